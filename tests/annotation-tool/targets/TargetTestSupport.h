#pragma once

// Shapes, frames and record texts for the target model tests.

#include "CalibInfo.h"
#include "CalibTestRecords.h"
#include "History.h"
#include "MRKEditSDK.h"
#include "TargetModel.h"
#include "TargetModelControl.h"

#include <initializer_list>
#include <string>

namespace TargetTest {

inline MRK_SHAPE_INFO shape(int shapeId, int shapeType, std::initializer_list<MRK_NORM_POINT> points)
{
    MRK_SHAPE_INFO info;
    info.shapeId = shapeId;
    info.shapeType = shapeType;
    for (const MRK_NORM_POINT &point : points)
        info.points.append(point);
    return info;
}

// An axis-parallel box as the drawing engine reports a rectangle.
inline MRK_SHAPE_INFO box(int shapeId, float x0, float y0, float x1, float y1)
{
    return shape(shapeId, MRK_SHAPE_RECT, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline Brannock::clsPropertyPage page(const std::string &name, const std::string &descript,
                                      const std::string &tagValue = "1")
{
    Brannock::clsPropertyPage result;
    result.PropertyPageName = name;
    result.PropertyPageDescript = descript;
    result.IsDisplay = "1";
    Brannock::clsTagGroup group;
    group.TagGroupName = "g1";
    Brannock::clsTag tag;
    tag.TagName = "color";
    Brannock::clsSubTag subTag;
    subTag.SubTagName = "v";
    subTag.SubTagValue = tagValue;
    tag.SubTags.push_back(subTag);
    group.Tags.push_back(tag);
    result.TagGroups.push_back(group);
    return result;
}

// A stored target with vertices and a page, as a frame record holds it.
inline Brannock::clsTarget storedTarget(int id, int type, std::initializer_list<Brannock::clsVertex> vertices,
                                        const std::string &className = "car")
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = type;
    target.Vertex.assign(vertices.begin(), vertices.end());
    target.PropertyPages.push_back(page(className, className + " text"));
    return target;
}

inline Brannock::clsTarget storedBox(int id, float x0, float y0, float x1, float y1, const std::string &className = "car")
{
    return storedTarget(id, 1, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, className);
}

// The JSON text of a frame as the annotation file writes it: equal texts,
// equal frames.
inline std::string frameJson(const Brannock::clsFrameInfo &frame)
{
    Brannock::clsCalibInfo record = MarquellTest::videoRecord(QStringLiteral("/data/v.mp4"));
    Brannock::clsVideoChannel channel = MarquellTest::channel(0, 1, QStringLiteral("/data/v.mp4"));
    MarquellTest::addFrame(channel, frame);
    record.VideoChannels.clear();
    record.VideoChannels.push_back(channel);
    return MarquellTest::jsonOf(record);
}

// The frame a control writes back.
inline std::string controlJson(TargetModelControl &control)
{
    Brannock::clsFrameInfo frame = MarquellTest::frame("10");
    control.ConvetToFrameInfo(&frame);
    return frameJson(frame);
}

// Models handed out by the pool and not back. Entries back in the history's
// free pool keep their snapshots until reused; they are emptied first so the
// count shows only what the frame and the live history hold.
inline int LiveTargetModels()
{
    History *history = History::GetInstance();
    QList<HistoryInfo *> recycled;
    while (history->FreeCount() > 0)
        recycled.append(history->AcquireInfo());
    for (HistoryInfo *info : recycled) {
        info->SetSnapshots(new HistoryData(true), new HistoryData(true));
        history->RecycleInfo(info);
    }
    TargetModelManager *pool = TargetModelManager::GetInstance();
    return pool->CreatedCount() - pool->FreeCount();
}

} // namespace TargetTest
