/*
 * Ties the index of a hot-key action to the member of clsHotKeyValues that stores its text and to
 * the name of its capture field, and reads stored texts as key codes. The table holds pointers to
 * members, not values, so one constant table serves any record the caller passes. HotKeyActionAt
 * checks its index, whereas the HotKeyText functions rely on the caller to pass a valid one.
 */
#include "HotKeyTable.h"

#include <QByteArray>

namespace {

// Index order. Indexes 3/4, 23..31 and 33/34 are stored under other elements
// than their position in the record; the match-point field is kept under
// SubmitUseless, not MatchPoint.
const HotKeyAction kActions[kHotKeyCount] = {
    {&clsHotKeyValues::DelCalibRect, "m_pHotKey_DelCalibRect"},
    {&clsHotKeyValues::Rect, "m_pHotKey_Rect"},
    {&clsHotKeyValues::Poly, "m_pHotKey_poly"},
    {&clsHotKeyValues::Line, nullptr},
    {&clsHotKeyValues::BrokenLine, nullptr},
    {&clsHotKeyValues::Set, "m_pHotKey_Set"},
    {&clsHotKeyValues::ShowTarget, "m_pHotKey_ShowTarget"},
    {&clsHotKeyValues::Export, "m_pHotKey_Export"},
    {&clsHotKeyValues::Save, "m_pHotKey_Save"},
    {&clsHotKeyValues::BackPlay, "m_pHotKey_BackPlay"},
    {&clsHotKeyValues::Slow, "m_pHotKey_Slow"},
    {&clsHotKeyValues::BackFrame, "m_pHotKey_BackFrame"},
    {&clsHotKeyValues::PlayOrPause, "m_pHotKey_PlayOrPause"},
    {&clsHotKeyValues::Stop, "m_pHotKey_Stop"},
    {&clsHotKeyValues::AheadFrame, "m_pHotKey_AheadFrame"},
    {&clsHotKeyValues::Fast, "m_pHotKey_Fast"},
    {&clsHotKeyValues::Copy, "m_pHotKey_Copy"},
    {&clsHotKeyValues::Paste, "m_pHotKey_Paste"},
    {&clsHotKeyValues::PrevStep, "m_pHotKey_PrevStep"},
    {&clsHotKeyValues::NextStep, "m_pHotKey_NextStep"},
    {&clsHotKeyValues::Use, "m_pHotKey_Use"},
    {&clsHotKeyValues::PrevFile, "m_pHotKey_PrevFile"},
    {&clsHotKeyValues::NextFile, "m_pHotKey_NextFile"},
    {&clsHotKeyValues::SubmitUseless, "m_pHotKey_MatchPoint"},
    {&clsHotKeyValues::KeyLock, "m_pHotKey_Lock"},
    {&clsHotKeyValues::PicRecoverSize, "m_pHotKey_PicRecoverSize"},
    {&clsHotKeyValues::Loop, "m_pHotKey_Loop"},
    {&clsHotKeyValues::AdaptiveToWnd, "m_pHotKey_TargetAdaptiveToWnd"},
    {&clsHotKeyValues::Redo, "m_pHotKey_Redo"},
    {&clsHotKeyValues::Undo, "m_pHotKey_Undo"},
    {&clsHotKeyValues::MatchPoint, nullptr},
    {&clsHotKeyValues::Submit, nullptr},
    {&clsHotKeyValues::Maximization, "m_pHotKey_Maximization"},
    {&clsHotKeyValues::Skip, "m_pHotKey_Skip"},
    {&clsHotKeyValues::Thumbnail, nullptr},
    {&clsHotKeyValues::AddID, "m_pHotKey_AddID"},
    {&clsHotKeyValues::LocationCurWnd, "m_pHotKey_LocationCurWnd"},
    {&clsHotKeyValues::ClearCurWnd, "m_pHotKey_ClearCurWnd"},
};

} // namespace

const HotKeyAction *HotKeyActionAt(int index)
{
    // The pointer refers to the static table, so it stays valid and must not be freed.
    return index >= 0 && index < kHotKeyCount ? &kActions[index] : nullptr;
}

// Gives access to the text inside the caller's record: assigning to the result changes that
// record, and the reference lasts no longer than the record does.
std::string &HotKeyText(clsHotKeyValues &hotKeys, int index)
{
    // Applies the member pointer of the row to this record, so index 2 yields hotKeys.Poly. The
    // index is not checked here.
    return hotKeys.*(kActions[index].element);
}

const std::string &HotKeyText(const clsHotKeyValues &hotKeys, int index)
{
    return hotKeys.*(kActions[index].element);
}

int HotKeyCodeOf(const std::string &text)
{
    bool ok = false;
    // "65" gives 65, while an empty text, "65x" and "99999999999" fail to convert and give 0.
    const int code = QByteArray::fromStdString(text).toInt(&ok, 10);
    return ok ? code : 0;
}
