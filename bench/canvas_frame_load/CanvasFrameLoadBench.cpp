// A video frame of 500 targets, from the decoded-frame callback to
// Sig_UpdateTargetInfoList on the GUI thread. Aim: median 5 ms, 99th
// percentile 10 ms. No other program loads frames this way, so there is no
// peer figure; the machine's load is printed beside ours.

#include "BenchOptions.h"
#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "FakeMRK.h"
#include "History.h"
#include "RunEnvironment.h"
#include "SaveTaskQueue.h"
#include "SettingsStore.h"
#include "TargetModelControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTargets = 500;
constexpr int kStoredFrames = 10;

class NoSaves : public SaveTaskQueue
{
public:
    bool AddTask(QString, QString) override { return true; }
    bool IsTaskPending(QString, bool) override { return false; }
};

Brannock::clsFrameInfo frameOf(int frameNo)
{
    Brannock::clsFrameInfo frame;
    frame.FrameNum = std::to_string(frameNo);
    for (int id = 1; id <= kTargets; ++id) {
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
        target.PropertyPages.push_back(page);
        frame.mapTargets.emplace(id, target);
    }
    return frame;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 300);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    QTemporaryDir folder;
    RunEnvironment::SetProgramFolder(folder.path());
    LoadSettingValues();
    NoSaves saves;
    CalibInfoManager store(&saves);

    const QString path = folder.path() + QStringLiteral("/clip.mp4");
    QFile(path).open(QIODevice::WriteOnly);
    Brannock::clsMediaInfo info;
    info.MediaType = 2;
    store.SetMediaInfo(path, info);
    info.FilePath = path.toStdString();
    store.AddVideoChannel(path, 0, info);
    for (int frame = kStoredFrames; frame >= 1; --frame)
        store.SetFrameInfo(path, 0, frameOf(frame));
    FakeMRK::setMediaInfo(FakeMRK::videoInfo(1920, 1080, 1000, 40));

    CPlayWnd canvas(0, nullptr, &store);
    canvas.resize(1280, 720);
    SingleFileInfo file;
    file.strMediaPath = path;
    file.strPlayPath = path;
    file.nMediaType = SingleFileInfo::KindVideo;
    if (!canvas.OpenFile(&file)) {
        std::fprintf(stderr, "the canvas did not open the video\n");
        return 1;
    }

    Clock::time_point delivered;
    Clock::time_point listed;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&canvas, &CPlayWnd::Sig_UpdateTargetInfoList, &canvas, [&](TargetListInfoPtr list) {
        if (!list || list->targets.size() != kTargets)
            return;
        listed = Clock::now();
        done = true;
        loop.quit();
    });

    std::vector<double> millis;
    const int warmUp = 10;
    for (int sample = 0; sample < options.runs + warmUp; ++sample) {
        const int frameNo = 1 + sample % kStoredFrames;
        canvas.SeekToFrame(frameNo, false);
        MRK_FRAME_DATA frame{};
        frame.kind = 1;
        frame.frameNo = frameNo;
        frame.width = 1920;
        frame.height = 1080;
        done = false;
        // The player's decoding thread hands the frame over.
        std::thread player([&] {
            delivered = Clock::now();
            canvas.ProcessPlayCallBack(&frame);
        });
        player.join();
        if (!done) {
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done) {
            std::fprintf(stderr, "frame %d was not loaded\n", frameNo);
            return 1;
        }
        if (sample >= warmUp)
            millis.push_back(std::chrono::duration<double, std::milli>(listed - delivered).count());
    }

    std::printf("canvas_frame_load: %d frames of %d targets, callback to Sig_UpdateTargetInfoList\n",
                int(millis.size()), kTargets);
    std::printf("  ours:  median %.2f ms, 99th percentile %.2f ms\n", percentile(millis, 0.5), percentile(millis, 0.99));
    std::printf("  peer:  none (no other program loads a canvas frame)\n");
    std::printf("  aim:   median 5 ms, 99th percentile 10 ms\n");
    std::printf("  load:  %s\n", qPrintable(loadAverage()));
    canvas.CloseWithoutSave();
    History::GetInstance()->Clear();
    return 0;
}
