// The target edits of a canvas window: new, changed, deleted and restored
// targets, class changes, inheritance into later frames, copy and paste and
// the ID hint, each undoable change described in the history.
#include "TargetModelControl.h"

#include "CalibInfoManager.h"
#include "History.h"
#include "NextTargetIDCounter.h"
#include "NonModalMessageBox.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "TargetLoaders.h"
#include "TargetModel.h"

namespace {

// Table rows show the page's description, while pen colour and minimum size are looked up by its
// name.
QString classTextOf(const Brannock::clsPropertyPage &page)
{
    return QString::fromLocal8Bit(page.PropertyPageDescript.c_str(),
                                  static_cast<int>(page.PropertyPageDescript.size()));
}

TargetInfoPtr makeTargetInfo(int id, const QSize &size, const QString &classText)
{
    TargetInfoPtr info = TargetInfoPtr::create();
    info->targetID = id;
    info->width = size.width();
    info->height = size.height();
    info->classText = classText;
    return info;
}

} // namespace

// Takes over the entry and passes both snapshots to it. An entry that refuses them is recycled, so
// the caller must not use it afterwards in either case. The entry must not be null.
void TargetModelControl::addHistory(HistoryInfo *entry, HistoryData *first, HistoryData *second)
{
    History *history = History::GetInstance();
    if (entry->SetSnapshots(first, second))
        history->AddInfo(entry);
    else
        history->RecycleInfo(entry);
}

// Works on a pool model and copies the computed colour and label back into the caller's shape. On
// a null result nothing was stored and the entry was not used, so it is still the caller's.
// displaced is written only when a model really is displaced, so the caller has to set it to null
// beforehand.
TargetInfoPtr TargetModelControl::AddNewTarget(MRK_SHAPE_INFO &shape, const Brannock::clsPropertyPage *page,
                                               int width, int height, HistoryInfo *entry, TargetModel *&displaced)
{
    TargetModelManager *pool = TargetModelManager::GetInstance();
    TargetModel *model = pool->Acquire();
    if (!model)
        return TargetInfoPtr();

    int idMode = 0;
    {
        // The settings object lives only for this block, so it is gone before BuildLabel, which
        // depends on the settings as well.
        LockedSettingValues settings;
        idMode = settings->stCalibOpt.IDMode;
    }
    int id = 0;
    if (idMode == 0) {
        // fetch_add returns the value before the addition, hence the + 1: a counter at 7 gives ID
        // 8 and itself ends at 8, so GetMaxID reports the ID just given.
        id = m_idCounter.fetch_add(1) + 1;
    } else if (idMode == 1) {
        // Reading does not advance this counter, so the ID may already be held in this frame; the
        // displacement below deals with that.
        id = NextTargetIDCounter.load();
    } else {
        // An unknown ID mode adds nothing, and the model acquired above has to go back.
        pool->Release(model);
        return TargetInfoPtr();
    }

    model->SetID(id);
    model->SetShapeInfo(&shape);
    if (page)
        model->SetPropertyPage(page);
    MRK_SHAPE_INFO &own = model->GetShapeInfo();
    // Needs the page set above, because the colour is looked up by its name.
    own.penColor = TargetPenColor(model->GetPropertyPage().PropertyPageName);
    own.state = ShapeStateUntouched;
    ShapeIdRaise(own.shapeId);
    model->BuildLabel();
    // The caller's shape is a separate record from the model's copy, so without this the drawn
    // shape would keep its old colour and label.
    shape.penColor = own.penColor;
    shape.label.reserved = own.label.reserved;
    shape.label.items = own.label.items;

    TargetInfoPtr info = makeTargetInfo(id, ShapePixelSize(shape, width, height), classTextOf(model->GetPropertyPage()));

    // The snapshot is a clone because the model itself goes on being edited; it is taken once
    // colour and label are final.
    if (entry)
        addHistory(entry, new HistoryData(true), new HistoryData(model->Clone()));

    // The former model is unlinked before the new one is inserted: if both carried the same shape
    // ID, removing it afterwards would delete the new entry. It is not released here, since it now
    // belongs to the caller.
    if (TargetModel *former = m_models.value(id, nullptr)) {
        displaced = former;
        m_shapeMap.remove(former->GetShapeInfo().shapeId);
        m_models.remove(id);
        m_selectedModels.remove(id);
    }
    m_shapeMap.insert(own.shapeId, id);
    m_models.insert(id, model);
    return info;
}

// Copies the changed shape into its model and, while the target is marked too small, checks
// whether it has grown enough. labelChanged is only ever set to true, so the caller must start it
// at false. A null result means the shape belongs to no held target, and the entry was not used.
TargetInfoPtr TargetModelControl::UpdateTarget(MRK_SHAPE_INFO &shape, int width, int height, HistoryInfo *entry,
                                               bool &labelChanged)
{
    if (!m_shapeMap.contains(shape.shapeId))
        return TargetInfoPtr();
    TargetModel *model = m_models.value(m_shapeMap.value(shape.shapeId), nullptr);
    if (!model)
        return TargetInfoPtr();

    // The two clones enclose the copying of the shape and become the undo and redo states; without
    // an entry nobody would take them over, so none are made.
    TargetModel *before = entry ? model->Clone() : nullptr;
    model->SetShapeInfo(&shape);
    TargetModel *after = entry ? model->Clone() : nullptr;

    const QSize size = ShapePixelSize(shape, width, height);
    // Only targets that ApplyPropertyPage marked are measured against the minimum. Once the mark
    // is cleared, shrinking the box again does not bring the error back here.
    if (!model->IsSizeValid()) {
        const std::string &name = model->GetPropertyPage().PropertyPageName;
        const QSize minimum = GetEntityMinSize(QString::fromLocal8Bit(name.c_str(), static_cast<int>(name.size())));
        // Compared in whole pixels, as the target table shows them: a box
        // widened to exactly the minimum must count as large enough.
        if (minimum.width() <= size.width() && minimum.height() <= size.height()) {
            // Replaces the error label; the copies below carry the new one to the caller's shape.
            model->BuildLabel();
            shape.label.backColor = model->GetShapeInfo().label.backColor;
            shape.label.reserved = model->GetShapeInfo().label.reserved;
            shape.label.items = model->GetShapeInfo().label.items;
            model->SetSizeValid(true);
            labelChanged = true;
        }
    }

    TargetInfoPtr info = makeTargetInfo(model->GetID(), size, classTextOf(model->GetPropertyPage()));
    if (entry)
        addHistory(entry, new HistoryData(before), new HistoryData(after));
    return info;
}

TargetModel *TargetModelControl::TakeModelByShape(const MRK_SHAPE_INFO &shape)
{
    if (!m_shapeMap.contains(shape.shapeId))
        return nullptr;
    const int id = m_shapeMap.value(shape.shapeId);
    TargetModel *model = m_models.value(id, nullptr);
    if (!model)
        return nullptr;
    // Unlinked everywhere, so that ClearModels cannot release a model the caller now owns. The ID
    // stays in m_selectedIDs, unlike in RemoveTarget.
    m_shapeMap.remove(shape.shapeId);
    m_models.remove(id);
    m_selectedModels.remove(id);
    return model;
}

bool TargetModelControl::RemoveTarget(int targetID)
{
    TargetModel *model = m_models.take(targetID);
    // An ID that is not held counts as removed already.
    if (!model)
        return true;
    // The shape ID must be read before Release, which resets the model. The ID also leaves the
    // selection, so a later target with it is not selected by RefreshSelection.
    m_shapeMap.remove(model->GetShapeInfo().shapeId);
    m_selectedModels.remove(targetID);
    m_selectedIDs.remove(targetID);
    TargetModelManager::GetInstance()->Release(model);
    return true;
}

bool TargetModelControl::AddSelectedModel(TargetModel *model)
{
    if (!model)
        return false;
    const int id = model->GetID();
    m_selectedIDs.clear();
    m_selectedModels.clear();
    // A model already stored under the ID would otherwise be lost to the pool.
    TargetModel *former = m_models.value(id, nullptr);
    // Adding the model that is already stored must not release it, or the pool could hand it out
    // again while m_models still points to it.
    if (former && former != model) {
        m_shapeMap.remove(former->GetShapeInfo().shapeId);
        TargetModelManager::GetInstance()->Release(former);
    }
    m_shapeMap.insert(model->GetShapeInfo().shapeId, id);
    m_models.insert(id, model);
    m_selectedModels.insert(id, model);
    m_selectedIDs.insert(id);
    return true;
}

bool TargetModelControl::RestoreModel(const TargetModel *model)
{
    if (!model)
        return false;
    TargetModel *stored = m_models.value(model->GetID(), nullptr);
    // The shape IDs must agree as well: m_shapeMap still leads from the stored shape ID to this
    // target, and copying in a shape with another ID would break that lookup. The model passed in
    // is only copied from and stays with the caller.
    if (!stored || stored->GetShapeInfo().shapeId != model->GetShapeInfo().shapeId)
        return false;
    stored->SetPropertyPage(&model->GetPropertyPage());
    stored->SetShapeInfo(&model->GetShapeInfo());
    return true;
}

bool TargetModelControl::SetTargetPropertyPage(int targetID, const Brannock::clsPropertyPage *page)
{
    TargetModel *model = m_models.value(targetID, nullptr);
    if (!page || !model)
        return false;
    model->SetPropertyPage(page);
    // Colour and label both derive from the page, so they follow its replacement.
    model->GetShapeInfo().penColor = TargetPenColor(model->GetPropertyPage().PropertyPageName);
    model->BuildLabel();
    model->GetShapeInfo().state = ShapeStateUntouched;
    return true;
}

// For each selected target: record the old state, change page, colour and label, record the new
// state, let the store carry the tags to other frames, then add one history entry. Returns true
// with nothing selected as well; false means the arguments were refused before any change.
bool TargetModelControl::ApplyPropertyPage(const QString &mediaPath, int channelID, const QString &frameText,
                                           int width, int height, const Brannock::clsPropertyPage *page,
                                           const QPair<QString, QString> *tagReference,
                                           QList<TargetInfoPtr> &changed)
{
    if (mediaPath.isEmpty() || frameText.isEmpty() || channelID < 0 || !page || !tagReference)
        return false;
    const QSize minimum = GetEntityMinSize(
        QString::fromLocal8Bit(page->PropertyPageName.c_str(), static_cast<int>(page->PropertyPageName.size())));

    History *history = History::GetInstance();
    for (TargetModel *model : std::as_const(m_selectedModels)) {
        FrameTargetMap before;
        // Must precede SetPropertyPage, since ToTarget builds the record from the current page.
        before.insert(frameText, model->ToTarget());

        const QString oldName = QString::fromLocal8Bit(model->GetPropertyPage().PropertyPageName.c_str());
        model->SetPropertyPage(page);
        // Only a change of class is reported; a change of tags alone adds no row. The row carries
        // 0 x 0 in place of the measured size.
        if (oldName != QString::fromLocal8Bit(page->PropertyPageName.c_str()))
            changed.append(makeTargetInfo(model->GetID(), QSize(0, 0), classTextOf(*page)));

        MRK_SHAPE_INFO &shape = model->GetShapeInfo();
        shape.state = ShapeStateUntouched;
        shape.penColor = TargetPenColor(model->GetPropertyPage().PropertyPageName);
        shape.selected = 1;
        const QSize size = ShapePixelSize(shape, width, height);
        // One side below the minimum is enough: with a minimum of 30 x 20, a box of 40 x 18 fails.
        // The flag makes UpdateTarget check again when the box is changed.
        if (minimum.width() > size.width() || minimum.height() > size.height()) {
            model->SetErrorLabel(QStringLiteral("Err:Size"));
            model->SetSizeValid(false);
        } else {
            model->BuildLabel();
        }

        // The after state is the whole changed target, so a redo of the class
        // change writes it back instead of removing it from the frame.
        FrameTargetMap after;
        after.insert(frameText, model->ToTarget());

        bool laterFrames = false;
        // Both switches are read in one block of their own, so the settings object is gone before
        // the store is called.
        bool earlierFrames = false;
        {
            LockedSettingValues settings;
            laterFrames = settings->stAllGlbConfig.stOtherConfig.bInheritTargetInfo;
            earlierFrames = settings->stAllGlbConfig.stOtherConfig.bInheritTargetInfoPos;
        }
        // Both maps already hold this frame's record and go to the store along with the tags, so
        // one history entry can span all the frames touched.
        m_store->ApplyTagToOtherFrames(mediaPath, channelID, frameText, &model->ToTarget(), *tagReference,
                                       laterFrames, earlierFrames, before, after);

        // Without an entry the change stands but cannot be undone. The maps are moved, so they
        // must not be read after this.
        if (HistoryInfo *entry = history->AcquireInfo()) {
            entry->SetInfo(10, 1, mediaPath, channelID);
            addHistory(entry, new HistoryData(std::move(before)), new HistoryData(std::move(after)));
        }
    }
    return true;
}

// Needs held models, but an empty selection succeeds without doing anything.
bool TargetModelControl::InheritTargetNew(const QString &mediaPath, int channelID, const QString &frameText)
{
    if (mediaPath.isEmpty() || frameText.isEmpty() || channelID < 0 || m_models.isEmpty())
        return false;
    History *history = History::GetInstance();
    for (TargetModel *model : std::as_const(m_selectedModels)) {
        FrameTargetMap before;
        FrameTargetMap after;
        // Stops at the first target the store refuses. Targets handled before it stay written,
        // each with its own history entry.
        if (!m_store->CopyTargetToLaterFrames(mediaPath, channelID, frameText, &model->ToTarget(), before, after))
            return false;
        if (HistoryInfo *entry = history->AcquireInfo()) {
            entry->SetInfo(10, 1, mediaPath, channelID);
            addHistory(entry, new HistoryData(std::move(before)), new HistoryData(std::move(after)));
        }
    }
    return true;
}

// Appends to the clipboard without emptying it. The copies are pool models of their own,
// independent of later edits here, and whoever holds the clipboard has to release them.
bool TargetModelControl::CopyTargetModel(QList<TargetModel *> &clipboard) const
{
    TargetModelManager *pool = TargetModelManager::GetInstance();
    for (TargetModel *model : m_selectedModels) {
        TargetModel *copy = pool->Acquire();
        if (!copy)
            continue;
        copy->SetShapeInfo(&model->GetShapeInfo());
        copy->SetID(model->GetID());
        copy->SetPropertyPage(&model->GetPropertyPage());
        clipboard.append(copy);
    }
    return true;
}

// Works in two passes: all IDs are checked before anything is inserted, so a clash with a held
// target leaves the frame as it was. Null entries are skipped in both.
bool TargetModelControl::PasteTargetModel(const QList<TargetModel *> *clipboard)
{
    if (!clipboard)
        return false;
    for (const TargetModel *model : *clipboard) {
        if (model && m_models.contains(model->GetID())) {
            NonModalMessageBox::ShowMessage(QStringLiteral("目标框ID:") + QString::number(model->GetID())
                                            + QStringLiteral("冲突，无法复制!"));
            return false;
        }
    }
    for (const TargetModel *model : *clipboard) {
        if (!model)
            continue;
        // The clipboard keeps its own models, so it can be pasted again into another frame.
        TargetModel *copy = model->Clone();
        if (!copy)
            continue;
        MRK_SHAPE_INFO &shape = copy->GetShapeInfo();
        shape.state = MRK_STATE_IDLE;
        // A fresh shape ID keeps m_shapeMap unambiguous: pasting the same entry twice must not
        // give two targets one shape. The target ID stays as copied.
        shape.shapeId = ShapeIdNext();
        // Two clipboard entries of one ID: the later one wins, the earlier
        // goes back to the pool rather than being lost.
        if (TargetModel *former = m_models.value(copy->GetID(), nullptr)) {
            m_shapeMap.remove(former->GetShapeInfo().shapeId);
            TargetModelManager::GetInstance()->Release(former);
        }
        m_models.insert(copy->GetID(), copy);
        m_shapeMap.insert(shape.shapeId, copy->GetID());
    }
    return true;
}

// The maximum in the text is this window's own counter, not a value looked up in the file. A count
// of 0 is reported in the same wording.
QString TargetModelControl::laterFramesHint(const QString &mediaPath, int channelID, const QString &frameText,
                                            int targetID)
{
    const unsigned int frames =
        m_store->CountFramesWithTarget(mediaPath, channelID, targetID, frameText, QStringLiteral("LASTFRAME"));
    return QStringLiteral("当前ID后续还存在") + QString::number(frames) + QStringLiteral("帧，当前最大ID为")
           + QString::number(m_idCounter.load());
}

QString TargetModelControl::CheckIDInLaterFrames(const QString &mediaPath, int channelID, const QString &frameText)
{
    if (mediaPath.isEmpty() || frameText.isEmpty() || channelID < 0)
        return QString();
    // A frame count makes sense for one ID only; with none or several selected, the text gives
    // just the maximum ID.
    if (m_selectedModels.size() != 1)
        return QStringLiteral("当前最大ID为") + QString::number(m_idCounter.load());
    return laterFramesHint(mediaPath, channelID, frameText, m_selectedModels.firstKey());
}

QString TargetModelControl::CheckGivenIDInLaterFrames(const QString &mediaPath, int channelID,
                                                      const QString &frameText, int targetID)
{
    if (mediaPath.isEmpty() || frameText.isEmpty() || channelID < 0)
        return QString();
    // IDs below 1 get just the maximum ID. Any other is counted whether or not this frame holds
    // it.
    if (targetID < 1)
        return QStringLiteral("当前最大ID为") + QString::number(m_idCounter.load());
    return laterFramesHint(mediaPath, channelID, frameText, targetID);
}
