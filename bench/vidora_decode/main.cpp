// Decode rate of the video player on a 1080p H.264 clip, beside
// "ffmpeg -f null -" decoding the same clip in the same run, and the time
// from playVideo to the first shown frame of a stream served on loopback.
// Not a test: run it by hand.
//
//   vidora_decode_bench [runs]

#include "Quenlow.h"
#include "Vidora4.h"
#include "workers/CVideoManager.h"

// Answer at once: without it the host waits for the client's delayed ack
// between the headers and the body of every range.
#define CPPHTTPLIB_TCP_NODELAY true
#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Both the length of the generated clip and the exact count that ends a decode run, so the two
// must stay equal.
constexpr int kFrames = 500;  // 20 s at 25 frames per second
// 16 characters make the 128 bits passed to QUENLOW_SetEncryptKey; the player gets the same key
// through video.key.
const char kKey[] = "0123456789abcdef";

// The time covers process start and exit as well as the work; it is left untouched on failure, and
// callers that don't need it pass null.
bool runProgram(const QString &program, const QStringList &args, qint64 *elapsedMs)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return true;
}

// Sorts its own copy, so the caller keeps the run order. An even count gives the upper middle
// value: 10, 20, 30, 40 yields 30. The vector must not be empty.
qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Global because the callback is a plain function, and atomic because frames are counted while the
// main thread just sleeps and polls.
std::atomic<int> g_decoded{0};

void countFrame(long, char *, long, const VidoraFrameInfo *, void *, void *)
{
    ++g_decoded;
}

// Decodes the whole clip through a port with only a decode callback.
bool decodeThroughPlayer(const QString &clip, qint64 *elapsedMs)
{
    long port = -1;
    if (!Vidora4_GetPort(&port))
        return false;
    // A count left from the previous run would end the wait below at once.
    g_decoded = 0;
    QElapsedTimer timer;
    timer.start();
    // The callback is set before playback starts, so the first frames are counted too. A failed
    // step skips the rest and the wait.
    bool ok = Vidora4_OpenFile(port, clip.toUtf8().constData()) && Vidora4_SetDecCallBackMend(port, &countFrame, nullptr)
              && Vidora4_Play(port, 0);
    while (ok && g_decoded.load() < kFrames && timer.elapsed() < 300000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    *elapsedMs = timer.elapsed();
    Vidora4_FreePort(port);
    // The time was taken before the port was freed, so teardown is not measured. Extra frames fail
    // the run just as missing ones do.
    return ok && g_decoded.load() == kFrames;
}

// Converts the clip into an encrypted stream held in memory; the callback appends each piece to
// the byte array passed as its user pointer. Returns an empty array on failure.
QByteArray makeStream(const QString &clip)
{
    struct Sink
    {
        static void collect(QUENLOW_DETAIL_DATA *data, void *user)
        {
            static_cast<QByteArray *>(user)->append(reinterpret_cast<const char *>(data->pData), int(data->nDataLen));
        }
    };
    QByteArray bytes;
    QUENLOW_CREATE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nTargetType = QUENLOW_TARGET_STREAM;
    uint64_t handle = 0;
    if (QUENLOW_Create(&handle, &param) != QUENLOW_OK)
        return {};
    // Doubles as the state: -1 is failure, 0 to 99 is running, 100 is complete.
    int percent = 0;
    if (QUENLOW_RegisterDetailDataCallBack(handle, &Sink::collect, &bytes) != QUENLOW_OK
        || QUENLOW_SetEncryptKey(handle, 1, kKey, 128) != QUENLOW_OK
        || QUENLOW_Start(handle, clip.toUtf8().constData(), nullptr) != QUENLOW_OK)
        percent = -1;
    while (percent >= 0 && percent < 100) {
        if (QUENLOW_GetTransPercent(handle, &percent) != QUENLOW_OK)
            percent = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached after failure as well as success, and before the local array that the callback
    // writes to goes away.
    QUENLOW_Release(handle);
    return percent == 100 ? bytes : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number parses as 0 and becomes 1, so the medians always have a value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip1080.mp4");
    if (!runProgram("ffmpeg",
                    {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1920x1080:rate=25", "-frames:v", QString::number(kFrames), "-c:v", "libx264",
                     "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", clip},
                    nullptr))
        return 1;

    std::vector<qint64> player;
    std::vector<qint64> ffmpeg;
    // Taking turns within each run lets a change in machine load fall on both decoders.
    for (int run = 0; run < runs; ++run) {
        qint64 ms = 0;
        if (!decodeThroughPlayer(clip, &ms)) {
            std::fprintf(stderr, "the player did not decode all %d frames\n", kFrames);
            return 1;
        }
        player.push_back(ms);
        if (!runProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", clip, "-f", "null", "-"}, &ms))
            return 1;
        ffmpeg.push_back(ms);
    }
    // For example, a median of 2000 ms gives 500 * 1000 / 2000 = 250 frames/s.
    const double playerFps = kFrames * 1000.0 / median(player);
    const double ffmpegFps = kFrames * 1000.0 / median(ffmpeg);
    std::printf("1080p H.264, %d frames, median of %d runs\n", kFrames, runs);
    std::printf("  player decode     %8.1f frames/s (%lld ms)\n", playerFps, static_cast<long long>(median(player)));
    std::printf("  ffmpeg -f null -  %8.1f frames/s (%lld ms)\n", ffmpegFps, static_cast<long long>(median(ffmpeg)));
    std::printf("  ratio             %8.2f (aim: at least 0.8)\n", playerFps / ffmpegFps);

    // Time to the first shown frame: the encrypted stream on a loopback host.
    const QByteArray stream = makeStream(clip);
    if (stream.isEmpty()) {
        std::fprintf(stderr, "cannot make the stream\n");
        return 1;
    }
    httplib::Server server;
    const std::string body = stream.toStdString();
    server.Get("/video.mp4", [&body](const httplib::Request &, httplib::Response &response) {
        response.set_content(body, "application/octet-stream");
    });
    // The port is known before the serving thread starts, so the URL below can be built from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    CVideoManager *manager = CVideoManager::getInstance();
    std::atomic<bool> shown{false};
    // This thread runs no event loop while it waits, so a queued signal would not arrive. The
    // direct connection sets the flag on the emitting thread, hence the atomic.
    QObject::connect(manager, &CVideoManager::VideoTimeAddOneSecond, manager, [&shown] { shown = true; },
                     Qt::DirectConnection);
    _VideoInfo_ video;
    video.key = kKey;
    video.cloudUrl = "http://127.0.0.1:" + std::to_string(port) + "/video.mp4";
    // The size of the encrypted stream being served, not of the MP4 clip.
    video.fileSize = static_cast<int>(body.size());
    video.frameCount = kFrames;
    video.frameRate = 25;
    std::vector<qint64> firstFrame;
    for (int run = 0; run < runs; ++run) {
        shown = false;
        QElapsedTimer timer;
        timer.start();
        manager->playVideo(_DataSetVerInfo_(), video, 0, _PlayVideoLocation_{0, 0, 0, 0});
        // A run that shows nothing within 10 s enters the median as about 10,000 ms.
        while (!shown.load() && timer.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstFrame.push_back(timer.elapsed());
        manager->stopPlay();
    }
    // Playback ends while the host still answers. Stopping the server then makes listen_after_bind
    // return, which lets the join finish; the thread must be joined before it is destroyed.
    manager->stopAll();
    server.stop();
    serving.join();
    std::printf("  first shown frame after playVideo (loopback): %lld ms median (aim: under 1000)\n",
                static_cast<long long>(median(firstFrame)));
    return 0;
}
