/*
 * Keeps the bookkeeping that ties drawn targets to the shapes of placed templates. A template's
 * target list is positional: entry k belongs to shape k, and -1 holds the place of a shape without
 * a target, so the list's length tells which shape comes next. Drawing appends to the list and
 * steps the current shape, while deletion and undo cut the list from its end and step back. Two
 * further maps lead from a target to its template and to its exact position. Saving turns each
 * list into a frame event, and loading rebuilds the lists and maps from those events.
 */
#include "TemplateControl.h"

#include "CalibInfo.h"
#include "CommonHelper.h"
#include "TemplateHelper.h"
#include "TemplateManager.h"

#include <algorithm>

void TemplateControl::EmitToolModeOfShape(int nShapeIndex)
{
    emit Sig_SetToolMode(
        TemplateHelper::ToSdkShapeType(TemplateManager::GetInstance()->GetShapeType(m_nCurTemplateIndex, nShapeIndex)));
}

int TemplateControl::ShapeCountOf(int nTemplateIndex) const
{
    return TemplateManager::GetInstance()->GetShapeCount(nTemplateIndex);
}

// NextShape and PrevShape divide by the shape count, so this must hold before either steps. The
// index is tested first, so the store is not asked about a negative one.
bool TemplateControl::CanStep() const
{
    return m_nCurTemplateIndex >= 0 && ShapeCountOf(m_nCurTemplateIndex) > 0;
}

// With 3 shapes, a list of 2 gives shape 2 and a full list of 3 wraps to 0, which starts a new
// placed template. The shape count comes from m_nCurTemplateIndex and not from the ID passed in,
// so callers set that index to the placed template's own before calling.
int TemplateControl::NextShapeIndexOf(int nTemplateID) const
{
    const int length = m_mapTemplateTargets.value(nTemplateID).size();
    const int shapes = m_nCurTemplateIndex >= 0 ? ShapeCountOf(m_nCurTemplateIndex) : 0;
    return shapes > 0 ? length % shapes : length;
}

void TemplateControl::SetTemplateIndex(int nIndex)
{
    // Shape 0 makes the next added target open a new placed template instead of continuing the
    // last one. A negative index deselects and leaves the tool mode as it is.
    m_nCurShapeIndex = 0;
    m_nCurTemplateIndex = nIndex;
    if (nIndex < 0)
        return;
    EmitToolModeOfShape(0);
}

int TemplateControl::GetCurShapeType() const
{
    return TemplateManager::GetInstance()->GetShapeType(m_nCurTemplateIndex, m_nCurShapeIndex);
}

QString TemplateControl::GetCurPropertyPageName() const
{
    return TemplateManager::GetInstance()->GetPropertyPageName(m_nCurTemplateIndex, m_nCurShapeIndex);
}

void TemplateControl::NextShape()
{
    if (!CanStep())
        return;
    const int n = ShapeCountOf(m_nCurTemplateIndex);
    m_nCurShapeIndex = (m_nCurShapeIndex + 1) % n;
    EmitToolModeOfShape(m_nCurShapeIndex);
}

void TemplateControl::PrevShape()
{
    if (!CanStep())
        return;
    const int n = ShapeCountOf(m_nCurTemplateIndex);
    // Adding n before subtracting keeps the dividend from going negative: with 3 shapes, index 0
    // gives (0 + 3 - 1) % 3 = 2.
    m_nCurShapeIndex = (m_nCurShapeIndex + n - 1) % n;
    EmitToolModeOfShape(m_nCurShapeIndex);
}

// Assigns a target to the current shape, or skips that shape when the ID is -1, then moves on. For
// a template of 3 shapes, the calls 7, -1, 9 leave the list {7, -1, 9} and the shape index back at
// 0, so the following call opens another placed template.
int TemplateControl::AddTargetToTemplate(int nTargetID)
{
    if (m_nCurShapeIndex == 0) {
        // The ID is the return value of a connected slot. 0 means no ID was given, and the method
        // stops before it enters anything in the maps.
        m_nCurTemplateID = emit Sig_GetNewTemplateID();
        if (m_nCurTemplateID == 0)
            return 0;
        m_mapTemplateIndex[m_nCurTemplateID] = m_nCurTemplateIndex;
        emit Sig_InfoListAddTemplate(m_nCurTemplateID, m_nCurTemplateIndex);
    }
    if (nTargetID == -1) {
        emit Sig_InfoListUpdateShape(m_nCurTemplateID, m_nCurShapeIndex, -1);
    } else {
        m_mapTargetTemplate[nTargetID] = m_nCurTemplateID;
        // This position outlives the target's removal: RemoveTemplateTarget leaves it in place,
        // and RestoreTemplateTarget reads it to put the target back.
        m_mapTargetShape[nTargetID] = {m_mapTemplateIndex.value(m_nCurTemplateID), m_nCurTemplateID, m_nCurShapeIndex};
        emit Sig_InfoListUpdateShape(m_nCurTemplateID, m_nCurShapeIndex, nTargetID);
    }
    // A skipped shape is appended too, otherwise later targets would slide to a lower shape index.
    m_mapTemplateTargets[m_nCurTemplateID].append(nTargetID);
    NextShape();
    return 0;
}

void TemplateControl::RemoveEmptyTemplates()
{
    // The keys are copied first because the loop removes entries from the same map.
    const QList<int> ids = m_mapTemplateTargets.keys();
    for (const int id : ids) {
        const QList<int> &targets = m_mapTemplateTargets[id];
        if (std::any_of(targets.begin(), targets.end(), [](int t) { return t > 0; }))
            continue;
        emit Sig_InfoListDeleteTemplate(id);
        m_mapTemplateIndex.remove(id);
        m_mapTemplateTargets.remove(id);
    }
}

// Makes the current template follow the selection. An unfinished template holding a selected
// target comes first, and drawing resumes at its next shape. Failing that, the template of the
// last selected member is expanded without moving the drawing position. An empty selection expands
// the template with the largest ID.
void TemplateControl::UpdateSelectedTargets(QList<int> lstSelected)
{
    RemoveEmptyTemplates();
    if (lstSelected.isEmpty()) {
        if (!m_mapTemplateTargets.isEmpty()) {
            m_nCurTemplateID = m_mapTemplateTargets.lastKey();
            emit Sig_InfoListExpandTemplate(m_nCurTemplateID);
        }
        return;
    }
    for (auto it = m_mapTemplateTargets.constBegin(); it != m_mapTemplateTargets.constEnd(); ++it) {
        const int placed = it.key();
        const QList<int> &targets = it.value();
        if (targets.size() == ShapeCountOf(m_mapTemplateIndex.value(placed)))
            continue;
        if (!std::any_of(lstSelected.begin(), lstSelected.end(), [&](int s) { return targets.contains(s); }))
            continue;
        m_nCurTemplateID = placed;
        emit Sig_InfoListExpandTemplate(placed);
        // Must be set before NextShapeIndexOf, which takes the shape count from it.
        m_nCurTemplateIndex = m_mapTemplateIndex.value(placed);
        m_nCurShapeIndex = NextShapeIndexOf(placed);
        EmitToolModeOfShape(m_nCurShapeIndex);
        return;
    }
    for (int i = lstSelected.size() - 1; i >= 0; --i) {
        if (m_mapTargetTemplate.contains(lstSelected[i])) {
            m_nCurTemplateID = m_mapTargetTemplate.value(lstSelected[i]);
            emit Sig_InfoListExpandTemplate(m_nCurTemplateID);
            return;
        }
    }
}

// Turns the selection into the list of targets to delete. The last selected member decides which
// template is affected, and members of other templates drop out of the list. If all of that
// template's targets are selected, the whole template goes; otherwise only its last target does,
// so that no gap opens in the middle. Selected targets outside any template stay in the list.
QList<int> TemplateControl::DeleteTemplateTargets(QList<int> lstSelected)
{
    RemoveEmptyTemplates();
    int placed = -1;
    int count = 0;
    // Runs backwards so that removeAt does not shift the entries still to be visited.
    for (int i = lstSelected.size() - 1; i >= 0; --i) {
        const int s = lstSelected[i];
        if (!m_mapTargetTemplate.contains(s))
            continue;
        if (placed < 1) {
            placed = m_mapTargetTemplate.value(s);
            m_nCurTemplateIndex = m_mapTemplateIndex.value(placed);
            m_nCurShapeIndex = NextShapeIndexOf(placed);
        }
        if (m_mapTargetTemplate.value(s) == placed)
            ++count;
        else
            lstSelected.removeAt(i);
    }
    // Skipped shapes have no entry in this map, so they do not count as members. When no selected
    // target belongs to a template, both counts are 0 and the selection is returned unchanged.
    const int members = static_cast<int>(
        std::count_if(m_mapTargetTemplate.begin(), m_mapTargetTemplate.end(), [&](int p) { return p == placed; }));
    if (members == count) {
        for (const int t : m_mapTemplateTargets.value(placed))
            m_mapTargetTemplate.remove(t);
        // Removed before lastKey is read, so that the current ID passes to a template that still
        // exists.
        m_mapTemplateTargets.remove(placed);
        m_nCurShapeIndex = 0;
        if (m_nCurTemplateIndex >= 0)
            EmitToolModeOfShape(0);
        if (!m_mapTemplateTargets.isEmpty())
            m_nCurTemplateID = m_mapTemplateTargets.lastKey();
        emit Sig_InfoListDeleteTemplate(placed);
        return lstSelected;
    }

    lstSelected.erase(std::remove_if(lstSelected.begin(), lstSelected.end(),
                                     [this](int s) { return m_mapTargetTemplate.contains(s); }),
                      lstSelected.end());
    QList<int> &targets = m_mapTemplateTargets[placed];
    int last = -1;
    for (int i = targets.size() - 1; i >= 0; --i) {
        if (targets[i] != -1) {
            last = targets[i];
            break;
        }
    }
    if (last != -1)
        lstSelected.append(last);
    // Skipped shapes around the last target go with it, so the list ends in a real target again.
    // With 4 shapes, {5, -1, 7, -1} shrinks to {5} and the shape index steps 0, 3, 2, 1, ready to
    // draw shape 1.
    while (!targets.isEmpty() && (targets.last() == -1 || targets.last() == last)) {
        targets.removeLast();
        PrevShape();
        emit Sig_InfoListUpdateShape(placed, m_nCurShapeIndex, 0);
    }
    if (targets.isEmpty())
        m_mapTemplateTargets.remove(placed);
    m_mapTargetTemplate.remove(last);
    return lstSelected;
}

// Takes back a target's place in its template. It leaves the list only from the end, together with
// the skipped shapes beside it; a target that belongs to no template needs nothing and counts as
// success.
bool TemplateControl::RemoveTemplateTarget(int nTargetID)
{
    if (!m_mapTargetShape.contains(nTargetID))
        return true;
    const int placed = m_mapTargetShape.value(nTargetID).nTemplateID;
    if (m_mapTemplateTargets.contains(placed)) {
        m_nCurTemplateIndex = m_mapTemplateIndex.value(placed);
        QList<int> &targets = m_mapTemplateTargets[placed];
        // One past the last filled shape, so the first PrevShape lands on the entry just removed:
        // for a full list of 4, (4 + 4 - 1) % 4 = 3.
        m_nCurShapeIndex = targets.size();
        while (!targets.isEmpty() && (targets.last() == -1 || targets.last() == nTargetID)) {
            targets.removeLast();
            PrevShape();
        }
        if (targets.isEmpty()) {
            m_mapTemplateTargets.remove(placed);
            m_mapTemplateIndex.remove(placed);
        }
    }
    m_mapTargetTemplate.remove(nTargetID);
    return true;
}

bool TemplateControl::RestoreTemplateTarget(int nTargetID)
{
    if (!m_mapTargetShape.contains(nTargetID))
        return true;
    const TemplateShapeRef ref = m_mapTargetShape.value(nTargetID);
    const int placed = ref.nTemplateID;
    if (!m_mapTemplateTargets.contains(placed)) {
        // Pads the other templates to full length, so {5} of 4 shapes becomes {5, -1, -1, -1}.
        // UpdateSelectedTargets then treats them as finished and does not resume drawing in them.
        for (auto it = m_mapTemplateTargets.begin(); it != m_mapTemplateTargets.end(); ++it) {
            const int shapes = ShapeCountOf(m_mapTemplateIndex.value(it.key()));
            while (it.value().size() < shapes)
                it.value().append(-1);
        }
        m_nCurTemplateIndex = ref.nTemplateIndex;
        QList<int> targets;
        // Fills the skipped shapes before the target again: starting at shape 0 with a recorded
        // shape 2, the list becomes {-1, -1, target}.
        while (m_nCurShapeIndex < ref.nShapeIndex && CanStep()) {
            targets.append(-1);
            NextShape();
        }
        targets.append(nTargetID);
        m_mapTemplateTargets[placed] = targets;
        m_mapTemplateIndex[placed] = ref.nTemplateIndex;
    } else {
        QList<int> &targets = m_mapTemplateTargets[placed];
        while (m_nCurShapeIndex < ref.nShapeIndex && CanStep()) {
            targets.append(-1);
            NextShape();
        }
        targets.append(nTargetID);
    }
    m_mapTargetTemplate[nTargetID] = placed;
    NextShape();
    return true;
}

bool TemplateControl::SaveTemplatesToFrame(Brannock::clsFrameInfo *pFrame, bool leavingFrame)
{
    if (!pFrame)
        return false;
    RemoveEmptyTemplates();
    TemplateManager *store = TemplateManager::GetInstance();
    for (auto it = m_mapTemplateTargets.constBegin(); it != m_mapTemplateTargets.constEnd(); ++it) {
        const int placed = it.key();
        QList<int> targets = it.value();
        if (!targets.isEmpty()) {
            const int index = m_mapTemplateIndex.value(placed);
            // Shapes not yet reached are stored as -2, on a copy of the list. The padding is
            // needed because loading accepts an event only if it has as many targets as the
            // template has shapes.
            while (targets.size() < store->GetShapeCount(index))
                targets.append(-2);
            Brannock::clsFrameEvent event;
            event.FrameEventID = placed;
            event.FrameEventType = kTemplateEventFlag;
            event.FrameEventTarget.TargetID = placed;
            event.Targets.assign(targets.begin(), targets.end());
            Brannock::clsPropertyPage page;
            page.PropertyPageName = CommonHelper::ToLocal8Bit(store->GetTemplateName(index));
            page.PropertyPageDescript = CommonHelper::ToLocal8Bit(store->GetTemplateDescript(index));
            event.PropertyPages.push_back(page);
            pFrame->mapFrameEvents[placed] = event;
        }
    }
    if (leavingFrame) {
        for (const int placed : m_mapTemplateTargets.keys())
            emit Sig_InfoListDeleteTemplate(placed);
    }
    return true;
}

// Rebuilds placed templates from the flagged events. An event is passed over unless a template
// with the stored name has the same description and shape count, and each real target exists in
// the frame with the type its shape expects.
bool TemplateControl::LoadTemplatesFromFrame(const Brannock::clsFrameInfo *pFrame)
{
    if (!pFrame)
        return false;
    TemplateManager *store = TemplateManager::GetInstance();
    for (const auto &entry : pFrame->mapFrameEvents) {
        const Brannock::clsFrameEvent &event = entry.second;
        if (!(event.FrameEventType & kTemplateEventFlag) || event.PropertyPages.empty())
            continue;
        const Brannock::clsPropertyPage &page = event.PropertyPages.front();
        int index = -1;
        const int count = store->GetTemplateCount();
        for (int i = 0; i < count && index < 0; ++i)
            if (CommonHelper::ToLocal8Bit(store->GetTemplateName(i)) == page.PropertyPageName)
                index = i;
        if (index < 0 || CommonHelper::ToLocal8Bit(store->GetTemplateDescript(index)) != page.PropertyPageDescript
            || static_cast<int>(event.Targets.size()) != store->GetShapeCount(index))
            continue;
        QList<int> targets(event.Targets.begin(), event.Targets.end());
        bool matches = true;
        for (int k = targets.size() - 1; k >= 0 && matches; --k) {
            const int t = targets[k];
            if (t > 0) {
                const auto found = pFrame->mapTargets.find(t);
                matches = found != pFrame->mapTargets.end() && found->second.TargetType == store->GetShapeType(index, k);
            } else if (k == targets.size() - 1) {
                // Going from the end, this strips trailing entries without a target, so the length
                // again marks the next shape: {5, -1, -2, -2} becomes {5}. A gap before a later
                // target stays.
                targets.removeLast();
            }
        }
        if (!matches)
            continue;
        const int placed = entry.first;
        m_nCurTemplateID = placed;
        for (int k = 0; k < targets.size(); ++k) {
            if (targets[k] > 0) {
                m_mapTargetTemplate[targets[k]] = placed;
                m_mapTargetShape[targets[k]] = {index, placed, k};
            }
        }
        m_mapTemplateTargets[placed] = targets;
        m_mapTemplateIndex[placed] = index;
        emit Sig_InfoListAddTemplate(placed, index);
    }
    return true;
}

int TemplateControl::NewTemplateID(const Brannock::clsFrameInfo *pStoredFrame) const
{
    int largest = m_mapTemplateTargets.isEmpty() ? 0 : m_mapTemplateTargets.lastKey();
    // Map keys are ordered, so the last one is the largest: with placed ID 4 and event key 9 the
    // result is 10.
    if (pStoredFrame && !pStoredFrame->mapFrameEvents.empty())
        largest = std::max(largest, pStoredFrame->mapFrameEvents.rbegin()->first);
    // The lower bound of 0 keeps the result at 1 or more even if the stored keys are negative,
    // since 0 stands for no ID.
    return std::max(largest, 0) + 1;
}

// The chosen template index is kept, so the same template can go on being placed. No signal is
// sent, so the template list is not told.
bool TemplateControl::Clear()
{
    m_nCurShapeIndex = 0;
    m_nCurTemplateID = 0;
    m_mapTemplateTargets.clear();
    m_mapTargetTemplate.clear();
    m_mapTemplateIndex.clear();
    m_mapTargetShape.clear();
    return true;
}
