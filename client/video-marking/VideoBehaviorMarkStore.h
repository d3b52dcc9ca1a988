#pragma once

#include "video-marking/VideoMarkTypes.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

// One box of a behaviour with the sampled frame it lies in.
struct VideoFrameBox
{
    int frameNo = -1;
    VedioRectMarkInfo box;
};

// The behaviour marks of the one open video: every box of every marked
// frame, grouped into behaviours (by behaviour id), each behaviour kept to one
// uninterrupted run of sampled frames (5 apart) from its first frame. It
// answers the marking page's questions and builds the record that is saved.
// GUI thread only.
class VideoBehaviorMarkStore
{
public:
    VideoBehaviorMarkStore() = default;
    VideoBehaviorMarkStore(const VideoBehaviorMarkStore &) = delete;
    VideoBehaviorMarkStore &operator=(const VideoBehaviorMarkStore &) = delete;

    void clear();
    void setFrameSize(int width, int height);
    void load(const std::map<int, _SingleFrameMark_> &marks);
    // Frames below 1 are ignored.
    void setFrameMarks(int frame, const _SingleFrameMark_ &marks);
    // False when the frame has no record; else whether it holds a box. The
    // boxes carry whether their behaviour spans enough frames.
    bool getFrameMarks(int frame, _SingleFrameMark_ &marks) const;
    void deleteBehavior(int behaviorId);
    void deleteBehaviorsOfTag(const std::string &tagId);
    // The behaviours with their flags for frame f (-100: for no frame) and the
    // largest behaviour id in use (0 when none).
    void listBehaviors(int frame, std::vector<BasicBehaviorTag> &rows, int &maxBehaviorId) const;
    // Stores the shown frame's record (frame > 0) and gives the strip entries
    // of marked frames, those of frames with a short behaviour, and adds the
    // short behaviours of the shown frame to shortIds.
    void collectFrameStates(int frame, const _SingleFrameMark_ &shown, std::map<int, int> &marked,
                            std::map<int, int> &shortEntries, std::map<int, int> &shortIds);
    bool getBehaviorBoxes(int behaviorId, std::vector<VideoFrameBox> &boxes) const;
    // Adds the box to frame f and to every following sampled frame that has a
    // record, up to the first that has none.
    void addBoxToFollowingFrames(int frame, int step, const _VideoInfo_ &video, const VedioRectMarkInfo &box);
    // Behaviours of those ids that start at frame f or later lose all boxes.
    void cutBehaviorsFrom(int frame, const std::vector<int> &behaviorIds);
    void retagBehavior(int behaviorId, const std::string &tagId);
    // The saved record: {"fileId", "labelSteps", "formData": [...]}. On failure
    // `message` tells why and `record` is left as it was.
    bool buildVideoMarkJson(const std::string &fileId, int step, const std::vector<BasicTag> &tags,
                            std::string &record, QString &message, bool noTarget,
                            const std::string &noTargetTagId) const;

    static QString formatTagCoord(const VedioRectMarkInfo &box);
    // The tag ids that behaviours with boxes carry, each once, in id order.
    std::vector<std::string> markedTagIds() const;

    const std::map<int, _SingleFrameMark_> &frames() const { return m_frameMarks; }
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }

private:
    struct Behavior
    {
        std::string labelTagId;
        std::vector<VideoFrameBox> boxes;
    };

    void rebuildBehaviors();
    void rebuildFrames();

    std::map<int, _SingleFrameMark_> m_frameMarks;
    std::map<int, Behavior> m_behaviors;  // by behaviour id alone
    int m_frameWidth = 0;
    int m_frameHeight = 0;
};
