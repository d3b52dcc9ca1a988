// Edits that reach many frames of a channel in one call: ID changes with
// their replay, frame-target maps applied for undo and redo, and changes
// carried from the current frame into the others.

#include "CalibInfoManager.h"

#include "CalibStoreDetail.h"
#include "CommonHelper.h"

#include <algorithm>
#include <utility>

using namespace Brannock;
using CalibStore::FirstChannel;

namespace {

// Calls `apply(frame, mappedValue)` for each frame of the channel, in key
// order, whose frame text is a key of `map`.
template <class Map, class Apply>
void forEachMappedFrame(clsVideoChannel &channel, const Map &map, Apply apply)
{
    // The loop runs over the frames and looks each one up in `map`, so map entries whose frame no
    // longer exists are simply ignored. `apply` may change the frame it gets but must not add or
    // remove frames of the channel, because the iteration is still running.
    for (auto &entry : channel.VideoInfo.mapFrameInfos) {
        clsFrameInfo &frame = entry.second;
        const auto found = map.constFind(CalibStore::FrameTextOf(frame));
        if (found != map.constEnd())
            apply(frame, found.value());
    }
}

// A frame takes part in an ID change from `firstFrame` on.
bool fromFirstFrameOn(const clsVideoChannel &channel, const clsFrameInfo &frame, const QString &firstFrame)
{
    // Without a frame order "from here on" has no meaning, so every frame takes part.
    if (!CalibStore::HasFrameOrder(channel))
        return true;
    // Zero is included: the change starts with `firstFrame` itself.
    return CalibStore::CompareWithCurrent(channel, frame.FrameNum, firstFrame) >= 0;
}

// The result points into `page.TagGroups` and is valid only until that container is resized or
// destroyed. With duplicate descriptions the first group wins.
clsTagGroup *firstGroupDescribed(clsPropertyPage &page, const std::string &groupDescript)
{
    for (clsTagGroup &group : page.TagGroups) {
        if (group.TagGroupDescript == groupDescript)
            return &group;
    }
    return nullptr;
}

// As with groups, the first match wins and the pointer lives no longer than the group's tag
// container.
clsTag *firstTagDescribed(clsTagGroup &group, const std::string &tagDescript)
{
    for (clsTag &tag : group.Tags) {
        if (tag.TagDescript == tagDescript)
            return &tag;
    }
    return nullptr;
}

// The tag (G, D) of the target's first page; an empty tag when there is none.
clsTag sourceTagOf(const clsTarget &target, const std::string &groupDescript, const std::string &tagDescript)
{
    if (target.PropertyPages.empty())
        return clsTag();
    // The page is copied because the two finders take non-const references while the target is
    // const. The pointers below refer to this local copy, so the tag has to be returned by value.
    clsPropertyPage page = target.PropertyPages.front();
    clsTagGroup *group = firstGroupDescribed(page, groupDescript);
    clsTag *tag = group ? firstTagDescribed(*group, tagDescript) : nullptr;
    return tag ? *tag : clsTag();
}

// `Later` and `Earlier` both leave the current frame out; `Every` takes it in.
enum class FrameSide { Later, Earlier, Every };

// Visits the frames of every channel with the ID that lie on `side` of the
// current frame. False as soon as a frame of a channel without a frame order
// (a single picture) is met.
template <class Visit>
bool forEachFrameOnSide(clsCalibInfo &calibInfo, int channelID, const QString &currentFrame, FrameSide side,
                        Visit visit)
{
    for (clsVideoChannel &channel : calibInfo.VideoChannels) {
        if (channel.VideoChannelID != channelID)
            continue;
        for (auto &entry : channel.VideoInfo.mapFrameInfos) {
            // The test sits inside the frame loop, so a channel without frames never causes a
            // false. Frames already visited in an earlier channel with the same ID keep their
            // changes when false is returned.
            if (!CalibStore::HasFrameOrder(channel))
                return false;
            clsFrameInfo &frame = entry.second;
            // The sign gives the side: positive lies after the current frame, negative before it,
            // and zero is the current frame, which passes only for `Every`.
            const int order = CalibStore::CompareWithCurrent(channel, frame.FrameNum, currentFrame);
            const bool selected = side == FrameSide::Every || (side == FrameSide::Later && order > 0)
                                  || (side == FrameSide::Earlier && order < 0);
            if (selected)
                visit(frame);
        }
    }
    return true;
}

} // namespace

// ---- ID changes ------------------------------------------------------------

bool CalibInfoManager::EditFirstChannel(const QString &mediaPath, int channelID,
                                        const std::function<void(clsVideoChannel &)> &edit)
{
    // The lock is held while `edit` runs. `edit` must therefore not call a method that locks
    // `m_mutex` again, since a `std::mutex` cannot be taken twice by one thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    if (clsVideoChannel *channel = FirstChannel(*calibInfo, channelID))
        edit(*channel);
    // True says that the record was found. If it has no channel with this ID, `edit` is not run
    // and the answer is still true.
    return true;
}

// Collects in `changes`, per frame text, the ID pairs that `ReplayTargetIDChanges` needs to undo
// or redo the edit. The answer does not tell whether a frame was changed; an empty `changes` does,
// if it was empty before.
bool CalibInfoManager::ModifyTargetID(QString mediaPath, int channelID, QString firstFrame, int oldID, int newID,
                                      TargetIDChangeMap &changes)
{
    if (oldID <= 0 || newID <= 0)
        return false;
    return EditFirstChannel(mediaPath, channelID, [&](clsVideoChannel &channel) {
        for (auto &entry : channel.VideoInfo.mapFrameInfos) {
            if (fromFirstFrameOn(channel, entry.second, firstFrame))
                ModifyTargetIDInFrame(entry.second, oldID, newID, changes);
        }
    });
}

// Expects the caller to hold the lock or own the frame, as it takes no lock itself. If only the
// old ID exists the target moves; if both exist they trade contents. For 3 to 7 the recorded pairs
// are (3,7) in the first case and (3,7), (7,3) in the second. False means that the frame and
// `changes` are untouched.
bool CalibInfoManager::ModifyTargetIDInFrame(clsFrameInfo &frameInfo, int oldID, int newID,
                                             TargetIDChangeMap &changes)
{
    if (oldID == newID || oldID <= 0 || newID <= 0)
        return false;
    auto &targets = frameInfo.mapTargets;
    const auto oldTarget = targets.find(oldID);
    if (oldTarget == targets.end())
        return false;
    QList<QPair<int, int>> pairs{qMakePair(oldID, newID)};
    const auto newTarget = targets.find(newID);
    if (newTarget == targets.end()) {
        // The target is taken out before `erase`, which destroys the map entry it lives in. Its
        // `TargetID` is then set by hand, because the map key and that field must agree.
        clsTarget moved = std::move(oldTarget->second);
        targets.erase(oldTarget);
        moved.TargetID = newID;
        targets.emplace(newID, std::move(moved));
    } else {
        // Both IDs are taken: the two targets swap everything but their IDs.
        clsTarget &a = oldTarget->second;
        clsTarget &b = newTarget->second;
        std::swap(a.TargetType, b.TargetType);
        std::swap(a.Vertex, b.Vertex);
        std::swap(a.PropertyPages, b.PropertyPages);
        // The second pair marks a swap, so that a replay moves both targets and not just one.
        pairs.append(qMakePair(newID, oldID));
    }
    changes.insert(CalibStore::FrameTextOf(frameInfo), pairs);
    return true;
}

bool CalibInfoManager::ReplayTargetIDChanges(QString mediaPath, int channelID, const TargetIDChangeMap *pChanges,
                                             bool backwards)
{
    if (!pChanges)
        return false;
    return EditFirstChannel(mediaPath, channelID, [&](clsVideoChannel &channel) {
        forEachMappedFrame(channel, *pChanges, [backwards](clsFrameInfo &frame, const QList<QPair<int, int>> &pairs) {
            // Every moved target leaves before any is put back, so a swap
            // comes out right in both directions.
            std::vector<clsTarget> moved;
            // Take a swap recorded as (3,7), (7,3). Target 3 is lifted out as 7, then target 7 is
            // lifted out as 3, and only then are both put back. Putting the first one back at once
            // would meet the old 7 still in place, and `emplace` would not store it.
            for (const auto &pair : pairs) {
                const int from = backwards ? pair.second : pair.first;
                const int to = backwards ? pair.first : pair.second;
                const auto found = frame.mapTargets.find(from);
                // A target that has since gone from the frame is skipped, and the other pairs are
                // still replayed.
                if (found == frame.mapTargets.end())
                    continue;
                clsTarget copy = found->second;
                copy.TargetID = to;
                frame.mapTargets.erase(found);
                moved.push_back(std::move(copy));
            }
            for (clsTarget &target : moved)
                frame.mapTargets.emplace(target.TargetID, std::move(target));
        });
    });
}

// ---- Frame-target maps -------------------------------------------------------

bool CalibInfoManager::ApplyTargetsToFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets)
{
    // Takes maps such as those filled by `ApplyTagToOtherFrames`: `before` brings back the old
    // state, `after` the new one.
    if (!pTargets)
        return false;
    return EditFirstChannel(mediaPath, channelID, [&](clsVideoChannel &channel) {
        forEachMappedFrame(channel, *pTargets, [](clsFrameInfo &frame, const clsTarget &target) {
            const auto found = frame.mapTargets.find(target.TargetID);
            // Only a target that the frame still holds is written; a missing one is not added
            // here.
            if (found == frame.mapTargets.end())
                return;
            // Type -1 stands for "not in this frame", the mark `CopyTargetToLaterFrames` leaves in
            // `before`. Applying it therefore removes the target instead of storing an empty one.
            if (target.TargetType == -1)
                frame.mapTargets.erase(found);
            else
                found->second = target;
        });
    });
}

// Can put back the targets that `DeleteTargetInLaterFrames` collected in `removed`, since it works
// on frames where the target is missing.
bool CalibInfoManager::AddTargetsToFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets)
{
    if (!pTargets)
        return false;
    return EditFirstChannel(mediaPath, channelID, [&](clsVideoChannel &channel) {
        forEachMappedFrame(channel, *pTargets, [](clsFrameInfo &frame, const clsTarget &target) {
            frame.mapTargets.emplace(target.TargetID, target); // never replaces
        });
    });
}

bool CalibInfoManager::RemoveTargetsFromFrames(QString mediaPath, int channelID, const FrameTargetMap *pTargets)
{
    if (!pTargets)
        return false;
    return EditFirstChannel(mediaPath, channelID, [&](clsVideoChannel &channel) {
        forEachMappedFrame(channel, *pTargets, [](clsFrameInfo &frame, const clsTarget &target) {
            // Only the ID of the mapped target counts. Erasing an ID that the frame does not hold
            // does nothing.
            frame.mapTargets.erase(target.TargetID);
        });
    });
}

// ---- Changes carried into other frames -----------------------------------------

bool CalibInfoManager::ApplyTagToOtherFrames(QString mediaPath, int channelID, QString currentFrame,
                                             const clsTarget *pTarget, QPair<QString, QString> tag,
                                             bool laterFrames, bool earlierFrames, FrameTargetMap &before,
                                             FrameTargetMap &after)
{
    if (!pTarget)
        return false;
    // With neither direction asked for there is nothing to do, and this counts as success even if
    // no record is open.
    if (!laterFrames && !earlierFrames)
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    const std::string groupDescript = CommonHelper::ToLocal8Bit(tag.first);
    // The tag is looked up once, in the target's first page, and copied, so each frame receives
    // the same value. It is an empty tag when the group or tag is not there.
    const clsTag source = sourceTagOf(*pTarget, groupDescript, CommonHelper::ToLocal8Bit(tag.second));
    const int targetID = pTarget->TargetID;
    // Asking for both directions selects `Every`, so the current frame is changed and recorded
    // along with the others.
    const FrameSide side = laterFrames && earlierFrames ? FrameSide::Every
                           : laterFrames                ? FrameSide::Later
                                                        : FrameSide::Earlier;
    return forEachFrameOnSide(*calibInfo, channelID, currentFrame, side, [&](clsFrameInfo &frame) {
        const auto found = frame.mapTargets.find(targetID);
        if (found == frame.mapTargets.end())
            return;
        clsTarget &stored = found->second;
        const QString frameText = CalibStore::FrameTextOf(frame);
        // The old state must be stored before the edit below, because `stored` refers to the
        // target inside the frame.
        before.insert(frameText, stored);
        clsTagGroup *group = stored.PropertyPages.empty()
                                 ? nullptr
                                 : firstGroupDescribed(stored.PropertyPages.front(), groupDescript);
        // When the first page of the stored target already has the group and the tag, only that
        // tag is replaced and the rest of the target's pages stay. Otherwise there is no place to
        // put it, and the target takes over all pages of `pTarget`.
        if (clsTag *storedTag = group ? firstTagDescribed(*group, source.TagDescript) : nullptr)
            *storedTag = source;
        else
            stored.PropertyPages = pTarget->PropertyPages;
        after.insert(frameText, stored);
    });
}

bool CalibInfoManager::CopyTargetToLaterFrames(QString mediaPath, int channelID, QString currentFrame,
                                               const clsTarget *pTarget, FrameTargetMap &before,
                                               FrameTargetMap &after)
{
    if (!pTarget)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    const int targetID = pTarget->TargetID;
    return forEachFrameOnSide(*calibInfo, channelID, currentFrame, FrameSide::Later, [&](clsFrameInfo &frame) {
        const QString frameText = CalibStore::FrameTextOf(frame);
        const auto found = frame.mapTargets.find(targetID);
        if (found != frame.mapTargets.end()) {
            // The frame's own version goes into `before` first, as the next line overwrites the
            // target completely, not just its pages.
            before.insert(frameText, found->second);
            found->second = *pTarget;
        } else {
            // A before-state of type -1: the target was not in this frame.
            clsTarget absent;
            // The ID has to be set even on this placeholder, because `ApplyTargetsToFrames` finds
            // the target to erase by it.
            absent.TargetID = targetID;
            before.insert(frameText, absent);
            frame.mapTargets.emplace(targetID, *pTarget);
        }
        after.insert(frameText, *pTarget);
    });
}

bool CalibInfoManager::DeleteTargetInLaterFrames(QString mediaPath, int channelID, QString currentFrame,
                                                 int targetID, FrameTargetMap &removed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    clsCalibInfo *calibInfo = OpenRecordLocked(NormalisePath(mediaPath));
    if (!calibInfo)
        return false;
    return forEachFrameOnSide(*calibInfo, channelID, currentFrame, FrameSide::Later, [&](clsFrameInfo &frame) {
        const auto found = frame.mapTargets.find(targetID);
        if (found == frame.mapTargets.end())
            return;
        // Copied first, since the entry is erased at the end of this visit. Frames without the
        // target were left above and keep their events as they are.
        removed.insert(CalibStore::FrameTextOf(frame), found->second);
        auto &events = frame.mapFrameEvents;
        // The loop header does not advance: erasing an event already yields the next iterator, and
        // a further step would skip one.
        for (auto event = events.begin(); event != events.end();) {
            auto &eventTargets = event->second.Targets;
            // `std::remove` only moves the remaining IDs forward and returns their new end. For
            // targets 3, 7, 3 and ID 3, `kept` points behind the 7 at index 1, so `hadTarget` is
            // true and the `erase` cuts the list down to 7. Without a match `kept` is the end and
            // the `erase` does nothing.
            const auto kept = std::remove(eventTargets.begin(), eventTargets.end(), targetID);
            const bool hadTarget = kept != eventTargets.end();
            eventTargets.erase(kept, eventTargets.end());
            // Only an event that the removal left without targets goes; one
            // that had none before is someone else's and stays.
            if (hadTarget && eventTargets.empty())
                event = events.erase(event);
            else
                ++event;
        }
        frame.mapTargets.erase(found);
    });
}
