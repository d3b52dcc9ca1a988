// What the canvas benches share: a program folder of their own with the
// tool's settings, an annotation store whose saves go nowhere, a video file
// registered in it as the task list registers one (FakeMRK reports it as
// 1920 x 1080 pixels, 1000 frames), frames of many boxes to store, and the
// figures printed beside the machine's load.
#pragma once

#include "CalibInfoManager.h"
#include "FakeMRK.h"
#include "RunEnvironment.h"
#include "SaveTaskQueue.h"
#include "SettingsStore.h"
#include "SingleFileInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace CanvasBench {

class NoSaves : public SaveTaskQueue
{
public:
    bool AddTask(QString, QString) override { return true; }
    bool IsTaskPending(QString, bool) override { return false; }
};

struct Video
{
    Video()
        : store(&saves)
    {
        RunEnvironment::SetProgramFolder(folder.path());
        LoadSettingValues();
        path = folder.path() + QStringLiteral("/clip.mp4");
        QFile(path).open(QIODevice::WriteOnly);
        Brannock::clsMediaInfo info;
        info.MediaType = SingleFileInfo::KindVideo;
        store.SetMediaInfo(path, info);
        info.FilePath = path.toStdString();
        store.AddVideoChannel(path, 0, info);
        FakeMRK::setMediaInfo(FakeMRK::videoInfo(1920, 1080, 1000, 40));
        file.strMediaPath = path;
        file.strPlayPath = path;
        file.nMediaType = SingleFileInfo::KindVideo;
    }

    QTemporaryDir folder;
    NoSaves saves;
    CalibInfoManager store;
    QString path;
    SingleFileInfo file;
};

// A frame of `targets` boxes spread over the picture, each with a class page
// (a tag value too when `tagged`).
inline Brannock::clsFrameInfo boxesFrame(int frameNo, int targets, bool tagged)
{
    Brannock::clsFrameInfo frame;
    frame.FrameNum = std::to_string(frameNo);
    for (int id = 1; id <= targets; ++id) {
        Brannock::clsTarget target;
        target.TargetID = id;
        target.TargetType = 1;
        const float x = float((id * 37 + frameNo) % 90) / 100.0f;
        const float y = float((id * 53) % 90) / 100.0f;
        target.Vertex = {{x, y}, {x + 0.05f, y}, {x + 0.05f, y + 0.08f}, {x, y + 0.08f}};
        Brannock::clsPropertyPage page;
        page.PropertyPageName = id % 2 ? "car" : "person";
        page.PropertyPageDescript = id % 2 ? "车" : "人";
        page.IsDisplay = "1";
        if (tagged) {
            Brannock::clsSubTag value;
            value.SubTagName = "red";
            value.SubTagValue = "1";
            Brannock::clsTag tag;
            tag.TagName = "color";
            tag.SubTags.push_back(value);
            Brannock::clsTagGroup group;
            group.TagGroupName = "attr";
            group.Tags.push_back(tag);
            page.TagGroups.push_back(group);
        }
        target.PropertyPages.push_back(page);
        frame.mapTargets.emplace(id, target);
    }
    return frame;
}

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace CanvasBench
