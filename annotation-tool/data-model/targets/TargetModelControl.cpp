/*
 * Holds the models of one frame, keyed by target ID in m_models, with m_shapeMap leading from
 * shape IDs back to target IDs. LoadFrameInfo borrows models from the pool and ClearModels returns
 * them, so a change of frame needs ClearModels first. The selection lives in three places:
 * m_selectedIDs, which survives ClearModels, m_selectedModels, which points into m_models, and the
 * selected flag of each shape. RefreshSelection derives the last two again after a load.
 * GetShapeInfoList then hands the canvas pointers to the shapes inside the models.
 */
#include "TargetModelControl.h"

#include "CalibInfoManager.h"
#include "TargetLoaders.h"
#include "TargetModel.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Also the key form of m_selectedPageNames, so names must be stored and looked up through this
// same conversion.
QString pageNameText(const Brannock::clsPropertyPage &page)
{
    return QString::fromLocal8Bit(page.PropertyPageName.c_str(), static_cast<int>(page.PropertyPageName.size()));
}

} // namespace

TargetModelControl::TargetModelControl(CalibInfoManager *store)
    : m_store(store ? store : CalibInfoManager::GetInstance())
{
}

TargetModelControl::~TargetModelControl()
{
    // The models belong to the pool and have to go back before the maps holding them disappear.
    ClearModels();
}

QSizeF TargetModelControl::ShapeBox(const MRK_SHAPE_INFO &shape)
{
    // front() must not be called on an empty list, so a shape without vertices gets a zero box.
    if (shape.points.isEmpty())
        return QSizeF(0, 0);
    // Starts from the first vertex, not from 0, so the origin does not stretch the box: x values
    // 0.2 and 0.5 give a width of 0.3.
    float minX = shape.points.front().x, maxX = minX;
    float minY = shape.points.front().y, maxY = minY;
    for (const MRK_NORM_POINT &point : shape.points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return QSizeF(maxX - minX, maxY - minY);
}

QSize TargetModelControl::ShapePixelSize(const MRK_SHAPE_INFO &shape, int width, int height)
{
    const QSizeF box = ShapeBox(shape);
    // Adding 0.5 before the cast rounds to the nearest pixel: a width of 0.15 in a 1024 pixel
    // picture is 153.6, plus 0.5 is 154.1, stored as 154.
    return QSize(static_cast<int>(box.width() * width + 0.5), static_cast<int>(box.height() * height + 0.5));
}

bool TargetModelControl::LoadFrameInfo(const Brannock::clsFrameInfo *frame)
{
    // Loading over held models is refused, not merged; the caller clears first.
    if (!frame || !m_models.isEmpty())
        return false;
    TargetModelManager *pool = TargetModelManager::GetInstance();
    for (const auto &entry : frame->mapTargets) {
        TargetModel *model = pool->Acquire();
        if (!model)
            continue;
        model->SetID(entry.first);
        // A target that fails any loader is skipped and its half-filled model goes back to the
        // pool; the load goes on and still returns true.
        if (!LoadTargetShapeType(&entry.second, model) || !LoadTargetPageAndStyle(&entry.second, model)
            || !LoadTargetVertices(&entry.second, model)) {
            pool->Release(model);
            continue;
        }
        // Comes after the loaders because the label is composed from the ID and the page.
        model->BuildLabel();
        if (TargetModel *former = m_models.value(entry.first, nullptr))
            pool->Release(former);
        m_models.insert(entry.first, model);
        m_shapeMap.insert(model->GetShapeInfo().shapeId, entry.first);
    }
    RefreshSelection();
    return true;
}

bool TargetModelControl::ClearModels()
{
    // These two hold borrowed pointers into the models, so they are emptied before the models are
    // released. m_selectedIDs is left alone on purpose: the next LoadFrameInfo selects the same
    // IDs again.
    m_selectedModels.clear();
    m_shapeList.clear();
    TargetModelManager *pool = TargetModelManager::GetInstance();
    for (TargetModel *model : std::as_const(m_models))
        pool->Release(model);
    m_models.clear();
    m_shapeMap.clear();
    return true;
}

bool TargetModelControl::ConvetToFrameInfo(Brannock::clsFrameInfo *frame)
{
    if (!frame)
        return false;
    for (TargetModel *model : std::as_const(m_models)) {
        const int id = model->GetID();
        // Clashes do not change the result: the entry in the frame stays, the model's record is
        // dropped and the method still returns true.
        if (frame->mapTargets.count(id) == 0)
            frame->mapTargets.emplace(id, model->ToTarget());
        else
            qDebug().noquote() << QStringLiteral("ConvetToFrameInfo: ") + QString::number(id)
                                      + QStringLiteral("已存在，ID信息出错");
    }
    return true;
}

QList<MRK_SHAPE_INFO *> &TargetModelControl::GetShapeInfoList()
{
    // The returned reference is this member, so each call overwrites the list of the previous one,
    // and its pointers hold only while the models stay out of the pool.
    m_shapeList.clear();
    const QMap<int, TargetModel *> &shown = m_showAll ? m_models : m_selectedModels;
    for (TargetModel *model : shown) {
        // Shapes of type 0 are left out only when everything is shown; a selected one is still
        // listed.
        if (m_showAll && model->GetShapeType() == 0)
            continue;
        m_shapeList.append(&model->GetShapeInfo());
    }
    return m_shapeList;
}

TargetListInfoPtr TargetModelControl::BuildTargetListInfo(int width, int height)
{
    if (width < 1 || height < 1)
        return TargetListInfoPtr();
    TargetListInfoPtr list = TargetListInfoPtr::create();
    for (TargetModel *model : std::as_const(m_models)) {
        TargetInfo row;
        row.targetID = model->GetID();
        const QSize size = ShapePixelSize(model->GetShapeInfo(), width, height);
        row.width = size.width();
        row.height = size.height();
        const std::string &descript = model->GetPropertyPage().PropertyPageDescript;
        row.classText = QString::fromLocal8Bit(descript.c_str(), static_cast<int>(descript.size()));
        list->targets.insert(row.targetID, row);
    }
    // QSet has no order, so with several IDs selected any of them may become the current one. An
    // ID that this frame lacks leaves currentTargetID at its default.
    if (!m_selectedIDs.isEmpty()) {
        const int first = *m_selectedIDs.constBegin();
        if (m_models.contains(first))
            list->currentTargetID = first;
    }
    return list;
}

void TargetModelControl::RefreshSelection()
{
    // Modes 0 and 1 select by target ID, mode 2 by page name.
    if (m_selectMode == 0 || m_selectMode == 1) {
        m_selectedModels.clear();
        QSet<int> held;
        for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
            const bool selected = m_selectedIDs.contains(it.key());
            it.value()->GetShapeInfo().selected = selected ? 1 : 0;
            if (selected) {
                held.insert(it.key());
                m_selectedModels.insert(it.key(), it.value());
            }
        }
        // IDs without a model here are forgotten: with 3 and 7 selected and models 3 and 9 held,
        // only 3 remains.
        m_selectedIDs = held;
    } else if (m_selectMode == 2) {
        // Selects every target whose page name is in the set; m_selectedIDs is not updated in this
        // mode.
        m_selectedModels.clear();
        for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
            const bool selected = m_selectedPageNames.contains(pageNameText(it.value()->GetPropertyPage()));
            it.value()->GetShapeInfo().selected = selected ? 1 : 0;
            if (selected)
                m_selectedModels.insert(it.key(), it.value());
        }
    }
}

bool TargetModelControl::UpdateSelection(const QList<MRK_SHAPE_INFO *> &shapes)
{
    m_selectedIDs.clear();
    m_selectedModels.clear();
    for (const MRK_SHAPE_INFO *shape : shapes) {
        // Null shapes and shapes of no held target are ignored, here and in UpdateShapes.
        if (!shape || !m_shapeMap.contains(shape->shapeId))
            continue;
        const int id = m_shapeMap.value(shape->shapeId);
        TargetModel *model = m_models.value(id, nullptr);
        if (!model)
            continue;
        model->GetShapeInfo().selected = shape->selected;
        if (shape->selected) {
            m_selectedIDs.insert(id);
            m_selectedModels.insert(id, model);
        }
    }
    return true;
}

bool TargetModelControl::UpdateShapes(const QList<MRK_SHAPE_INFO *> &shapes)
{
    for (const MRK_SHAPE_INFO *shape : shapes) {
        if (!shape || !m_shapeMap.contains(shape->shapeId))
            continue;
        if (TargetModel *model = m_models.value(m_shapeMap.value(shape->shapeId), nullptr))
            model->SetShapeInfo(shape);
    }
    return true;
}

// Marks every shape untouched, so the canvas does not take the new flags for edits. An ID that is
// not held leaves nothing selected.
void TargetModelControl::selectExactly(int targetID)
{
    m_selectedIDs.clear();
    m_selectedModels.clear();
    for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
        MRK_SHAPE_INFO &shape = it.value()->GetShapeInfo();
        shape.state = ShapeStateUntouched;
        shape.selected = it.key() == targetID ? 1 : 0;
        if (it.key() == targetID) {
            m_selectedIDs.insert(targetID);
            m_selectedModels.insert(targetID, it.value());
        }
    }
}

bool TargetModelControl::SelectOnly(int targetID)
{
    selectExactly(targetID);
    // With the filter on, GetShapeInfoList would return the chosen target alone.
    m_showAll = true;
    return true;
}

void TargetModelControl::SelectNext()
{
    if (m_models.isEmpty())
        return;
    // Steps on from the highest selected ID and wraps at the end: among 2, 5 and 9, a selection of
    // 2 and 5 moves to 9, and 9 moves to 2.
    const int current = m_selectedModels.isEmpty() ? m_models.firstKey() : m_selectedModels.lastKey();
    auto it = m_models.constFind(current);
    if (it == m_models.cend())
        it = m_models.cbegin();
    ++it;
    if (it == m_models.cend())
        it = m_models.cbegin();
    selectExactly(it.key());
}

QList<TargetModel *> &TargetModelControl::GetSelectedTargets(QList<TargetModel *> &models) const
{
    models = m_selectedModels.values();
    return models;
}

Brannock::clsTarget *TargetModelControl::GetFirstSelectedTarget()
{
    if (m_selectedModels.isEmpty())
        return nullptr;
    // Points to the record inside the model with the lowest selected ID; the next ToTarget on that
    // model rebuilds it in place.
    return &m_selectedModels.first()->ToTarget();
}

int TargetModelControl::GetSelectedTargetID() const
{
    return m_selectedModels.isEmpty() ? -1 : m_selectedModels.firstKey();
}

bool TargetModelControl::HasSingleSelection() const
{
    return m_selectedModels.size() == 1;
}

int TargetModelControl::GetTargetIDByShapeID(int shapeID) const
{
    return m_shapeMap.value(shapeID, 0);
}

MRK_SHAPE_INFO *TargetModelControl::GetTargetShapeInfo(int targetID)
{
    TargetModel *model = m_models.value(targetID, nullptr);
    return model ? &model->GetShapeInfo() : nullptr;
}

// A target is incomplete when one of its tags has no sub-tag or has one with an empty value; a
// page without tags counts as complete.
bool TargetModelControl::AreAllTargetsComplete(QString &text) const
{
    text.clear();
    for (TargetModel *model : m_models) {
        bool complete = true;
        for (const Brannock::clsTagGroup &group : model->GetPropertyPage().TagGroups) {
            for (const Brannock::clsTag &tag : group.Tags) {
                if (tag.SubTags.empty())
                    complete = false;
                for (const Brannock::clsSubTag &subTag : tag.SubTags)
                    complete = complete && !subTag.SubTagValue.empty();
            }
        }
        if (!complete)
            text += QString::number(model->GetID()) + QLatin1Char(',');
    }
    if (text.isEmpty())
        return true;
    // Drops the comma after the last ID, so "4,9," becomes "4,9".
    text.chop(1);
    return false;
}

bool TargetModelControl::SetSelectMode(int mode)
{
    if (mode < 0 || mode > 2)
        return false;
    m_selectMode = mode;
    return true;
}

// Filtering remembers the selection by ID in mode 1 and by page name in mode 2; mode 0 changes
// nothing and returns false.
bool TargetModelControl::SetShowAll(bool showAll)
{
    if (m_selectMode == 1) {
        m_savedIDs.clear();
        if (showAll) {
            m_showAll = true;
        } else {
            m_showAll = false;
            for (int id : m_selectedModels.keys())
                m_savedIDs.insert(id);
        }
        return true;
    }
    if (m_selectMode == 2) {
        m_selectedPageNames.clear();
        if (showAll) {
            m_showAll = true;
        } else {
            m_showAll = false;
            for (TargetModel *model : std::as_const(m_selectedModels))
                m_selectedPageNames.insert(pageNameText(model->GetPropertyPage()));
            // Runs only after all names are collected, since it clears m_selectedModels. It widens
            // the selection to every target with one of those names.
            RefreshSelection();
        }
        return true;
    }
    return false;
}

bool TargetModelControl::LockUnselected(bool lock)
{
    // Locked targets stay visible; locking only takes away their selecting and editing.
    m_showAll = true;
    for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
        MRK_SHAPE_INFO &shape = it.value()->GetShapeInfo();
        const int selected = m_selectedModels.contains(it.key()) ? 1 : 0;
        if (lock) {
            shape.selectable = selected;
            shape.editable = selected;
        } else {
            shape.selectable = 1;
            shape.editable = 1;
        }
        shape.selected = selected;
        shape.state = ShapeStateUntouched;
    }
    m_unselectedLocked = lock;
    return true;
}

void TargetModelControl::RestoreSelection()
{
    // Sets the IDs only; models and shape flags follow at the next RefreshSelection.
    if (!m_showAll)
        m_selectedIDs = m_savedIDs;
    m_unselectedLocked = false;
}

void TargetModelControl::SetMaxID(int id)
{
    // Values below 1 are ignored. In ID mode 0 the next new target gets id + 1.
    if (id > 0)
        m_idCounter.exchange(id);
}
