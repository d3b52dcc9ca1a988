/*
 * Hands each mark operation on, arguments unchanged, to the same-named method of the delegate in
 * m_markWidget. The delegate has the same interface as this class, so forwarders can stand one
 * behind another and a call runs down the chain until it reaches the object that does the work.
 * Every method tests the pointer first, which lets a container take calls before setMarkWidget has
 * run; such calls are lost, not stored and replayed later. Null is the one state tested, so a
 * delegate that is set must outlive the calls.
 */
#include "mark-editing/CMarkWidgetTransParent.h"
#include "DataSetDefine.h"

void CMarkWidgetTransParent::setToolType(int tool)
{
    if (m_markWidget)
        m_markWidget->setToolType(tool);
}

void CMarkWidgetTransParent::setMarkType(MARKTYPE type)
{
    if (m_markWidget)
        m_markWidget->setMarkType(type);
}

void CMarkWidgetTransParent::setDataSetTagInfo(const _DataSetTagInfo_ &tags)
{
    if (m_markWidget)
        m_markWidget->setDataSetTagInfo(tags);
}

void CMarkWidgetTransParent::setSelectMarkTag(_MarkLabel_ tag)
{
    if (m_markWidget)
        m_markWidget->setSelectMarkTag(tag);
}

void CMarkWidgetTransParent::refreshCurMarkTips()
{
    if (m_markWidget)
        m_markWidget->refreshCurMarkTips();
}

void CMarkWidgetTransParent::clearMark()
{
    if (m_markWidget)
        m_markWidget->clearMark();
}

// Without a delegate picture and message keep what the caller put there, so the false result comes
// with no explanation in message.
bool CMarkWidgetTransParent::getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool checkTags)
{
    return m_markWidget ? m_markWidget->getMarkInfo(picture, message, checkTags) : false;
}

void CMarkWidgetTransParent::setNoTarget(bool on)
{
    if (m_markWidget)
        m_markWidget->setNoTarget(on);
}

// Both lists are passed on as the caller's own objects, not as copies, so a change the delegate
// makes to them reaches the caller.
void CMarkWidgetTransParent::setSelectMarks(QVector<int> &selected, QVector<int> &highlighted)
{
    if (m_markWidget)
        m_markWidget->setSelectMarks(selected, highlighted);
}

void CMarkWidgetTransParent::deleteMarksByIndex(QVector<int> &indices)
{
    if (m_markWidget)
        m_markWidget->deleteMarksByIndex(indices);
}

void CMarkWidgetTransParent::deleteMarkByIndex(int index)
{
    if (m_markWidget)
        m_markWidget->deleteMarkByIndex(index);
}

void CMarkWidgetTransParent::setSelectTagState(bool open)
{
    if (m_markWidget)
        m_markWidget->setSelectTagState(open);
}

// False without a delegate means only that nobody could answer; it does not prove that there are
// marks.
bool CMarkWidgetTransParent::isMarkEmpty()
{
    return m_markWidget ? m_markWidget->isMarkEmpty() : false;
}

std::string CMarkWidgetTransParent::getNoTargetLabelID()
{
    return m_markWidget ? m_markWidget->getNoTargetLabelID() : std::string();
}

// There is no result that tells whether a delegate answered. The three outputs then keep their old
// values, so give them defined values before the call.
void CMarkWidgetTransParent::getCurMark(int &kind, _MarkRect_ &rect, _MarkQuad_ &quad)
{
    if (m_markWidget)
        m_markWidget->getCurMark(kind, rect, quad);
}

void CMarkWidgetTransParent::selectNextMark()
{
    if (m_markWidget)
        m_markWidget->selectNextMark();
}

void CMarkWidgetTransParent::deleteSelectMarks()
{
    if (m_markWidget)
        m_markWidget->deleteSelectMarks();
}

void CMarkWidgetTransParent::cancelMark()
{
    if (m_markWidget)
        m_markWidget->cancelMark();
}

void CMarkWidgetTransParent::setPressCtrl(bool held)
{
    if (m_markWidget)
        m_markWidget->setPressCtrl(held);
}

void CMarkWidgetTransParent::setPressKey(bool held)
{
    if (m_markWidget)
        m_markWidget->setPressKey(held);
}

void CMarkWidgetTransParent::setDragPicture(bool on)
{
    if (m_markWidget)
        m_markWidget->setDragPicture(on);
}

bool CMarkWidgetTransParent::copyMark(QString &json, QString &error)
{
    return m_markWidget ? m_markWidget->copyMark(json, error) : false;
}

// The map arrives by value and is copied again for the delegate, so the caller's map stays as it
// was.
bool CMarkWidgetTransParent::pasteVideoMark(const QString &json, std::map<int, int> behaviours, QString &error)
{
    return m_markWidget ? m_markWidget->pasteVideoMark(json, behaviours, error) : false;
}

bool CMarkWidgetTransParent::pasteMark(const QString &json, QString &error)
{
    return m_markWidget ? m_markWidget->pasteMark(json, error) : false;
}

void CMarkWidgetTransParent::getSelectMarks(QVector<int> &selected, QVector<int> &hovered)
{
    if (m_markWidget)
        m_markWidget->getSelectMarks(selected, hovered);
}

void CMarkWidgetTransParent::removeUntaggedCurMark()
{
    if (m_markWidget)
        m_markWidget->removeUntaggedCurMark();
}

void CMarkWidgetTransParent::setShowMarkText(bool show)
{
    if (m_markWidget)
        m_markWidget->setShowMarkText(show);
}

void CMarkWidgetTransParent::setWarnBehaviorIDs(const std::map<int, int> &behaviours)
{
    if (m_markWidget)
        m_markWidget->setWarnBehaviorIDs(behaviours);
}

// The list is not emptied here when there is no delegate; entries from an earlier use would remain
// in it.
void CMarkWidgetTransParent::getDeletedBehaviorIDs(QVector<int> &behaviours)
{
    if (m_markWidget)
        m_markWidget->getDeletedBehaviorIDs(behaviours);
}

void CMarkWidgetTransParent::selectMarkByBehaviorID(int behaviour)
{
    if (m_markWidget)
        m_markWidget->selectMarkByBehaviorID(behaviour);
}
