// Times the SDK merging ten 50 MB stream files and slicing a 500 MB one by
// 50 MiB, beside "ffmpeg -c copy" with the concat demuxer and the segment
// muxer on the same files in the same run, and prints MB/s and the ratio.
// Not a test: run it by hand.
//
//   mrk_edit_bench [seconds per piece, default 10; 25 makes pieces of about 50 MB]

#include "MRKEditSDK.h"
#include "StreamHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// True only if ffmpeg started, ended by itself within 30 minutes (1,800,000 ms) and returned 0.
// Its error output is passed through, so a failed call explains itself on the console.
bool RunProgram(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return process.waitForFinished(1800000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// A transport stream of about 40 Mbit/s, and the same as a stream file.
bool MakeStream(const QString& ts, const QString& streamFile, int seconds)
{
    // At 25 frames a second, -g 25 gives a key frame at least every second. A stream copy can only
    // cut at key frames, so this lets the segment muxer split close to whole seconds later.
    if (!RunProgram({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-t", QString::number(seconds), "-c:v",
                     "libx264", "-preset", "ultrafast", "-b:v", "40M", "-maxrate", "40M", "-bufsize", "80M", "-g",
                     "25", "-bf", "0", "-f", "mpegts", ts}))
        return false;
    // The stream file is the serialized header followed by the transport stream byte for byte, so
    // both programs work on the same video data.
    StreamHeader header;
    header.videoCodec = 0x100;
    const auto bytes = header.serialize();
    QFile in(ts);
    QFile out(streamFile);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    while (!in.atEnd())
        out.write(in.read(1 << 20));
    return true;
}

// Waits for the handle's edit job; false when it failed.
bool WaitForJob(MRK_HANDLE handle)
{
    // Polls every 5 ms until the fraction reaches 1 or the SDK answers non-zero, so a measured job
    // time can include about 5 ms of waiting.
    float percent = 0.0f;
    int answer = 0;
    while ((answer = MRK_Edit_GetPercent(handle, 2, &percent)) == 0 && percent < 1.0f)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return answer == 0;
}

// The size cancels out of the ratio, which is ffmpeg's time over the SDK's: 500 MB in 200 ms
// against 160 ms gives 2500 and 3125 MB/s, ratio 0.80. The aim is only printed, not checked.
void Report(const char* what, double megabytes, qint64 sdkMs, qint64 ffmpegMs, double aim)
{
    const double sdk = megabytes / (double(sdkMs) / 1000.0);
    const double ffmpeg = megabytes / (double(ffmpegMs) / 1000.0);
    std::printf("%-8s %7.1f MB  SDK %7.1f MB/s  ffmpeg %7.1f MB/s  ratio %.2f  (aim >= %.1f)\n", what, megabytes, sdk,
                ffmpeg, sdk / ffmpeg, aim);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("making a %d s and a %d s 720p stream...\n", seconds, 10 * seconds);
    std::fflush(stdout);
    const QString pieceTs = dir.filePath("piece.ts");
    const QString bigTs = dir.filePath("big.ts");
    if (!MakeStream(pieceTs, dir.filePath("piece.ps"), seconds) || !MakeStream(bigTs, dir.filePath("big.ps"), 10 * seconds)) {
        std::fprintf(stderr, "ffmpeg could not make the streams\n");
        return 1;
    }
    QStringList pieces;
    QFile list(dir.filePath("list.txt"));
    list.open(QIODevice::WriteOnly);
    // The SDK gets ten separate copies, while ffmpeg's list names the one transport stream ten
    // times.
    for (int i = 0; i < 10; ++i) {
        const QString copy = dir.filePath(QString("piece%1.ps").arg(i));
        QFile::copy(dir.filePath("piece.ps"), copy);
        pieces << copy;
        list.write(QString("file '%1'\n").arg(pieceTs).toUtf8());
    }
    list.close();
    // Sizes in units of 10^6 bytes, taken from the stream files and used for both programs' rates.
    const double pieceMb = double(QFileInfo(dir.filePath("piece.ps")).size()) / 1e6;
    const double bigMb = double(QFileInfo(dir.filePath("big.ps")).size()) / 1e6;

    MRK_HANDLE handle = MRK_Syst_CreateHandle((dir.path() + "/").toUtf8().constData(), 0);
    if (!handle)
        return 1;
    // The merge items hold bare pointers into these byte arrays, so all ten are stored before the
    // first pointer is taken, and the vector outlives the job.
    std::vector<QByteArray> paths;
    for (const QString& piece : pieces)
        paths.push_back(piece.toUtf8());
    MRK_MERGE_LIST merge{};
    merge.count = 10;
    for (int i = 0; i < 10; ++i)
        merge.items[i] = MRK_MERGE_ITEM{paths[i].constData(), nullptr, 2, 0, 0x7fffffff, 0};
    MRK_EDIT_PARAM edit{};
    for (int& value : edit.globalTime)
        value = -1;
    edit.initOption1 = edit.initOption2 = -1;
    edit.initValue3 = 2000;

    QElapsedTimer timer;
    timer.start();
    const QByteArray merged = dir.filePath("merged.ps").toUtf8();
    // The job is waited for only if it was accepted. The time covers the call and the wait, and
    // restart() both returns it and starts the clock for ffmpeg.
    const bool mergedOk = MRK_Edit_Merger(handle, &merge, &edit, merged.constData()) == 0 && WaitForJob(handle);
    const qint64 sdkMerge = timer.restart();
    const bool concatOk = RunProgram({"-f", "concat", "-safe", "0", "-i", dir.filePath("list.txt"), "-c", "copy",
                                      "-f", "mpegts", dir.filePath("concat.ts")});
    const qint64 ffmpegMerge = timer.restart();

    QDir().mkpath(dir.filePath("slices"));
    QDir().mkpath(dir.filePath("segments"));
    MRK_SLICE_CLIP_PARAM slice{2, 50, 2000, 0};
    const QByteArray big = dir.filePath("big.ps").toUtf8();
    const QByteArray slices = dir.filePath("slices").toUtf8();
    // Drops the time spent making folders and paths from the slicing figure.
    timer.restart();
    const bool slicedOk = MRK_Edit_FastClipSlice(handle, big.constData(), slices.constData(), &slice) == 0
        && WaitForJob(handle);
    const qint64 sdkSlice = timer.restart();
    // ffmpeg cuts by time where the SDK cuts by size. The big stream lasts ten times this segment
    // length, so about ten segments come out, and the two file counts printed at the end may
    // differ.
    const bool segmentOk = RunProgram({"-i", bigTs, "-c", "copy", "-f", "segment", "-segment_time",
                                       QString::number(seconds), dir.filePath("segments/s%03d.ts")});
    const qint64 ffmpegSlice = timer.restart();
    MRK_Syst_DestroyHandle(handle);

    // Checked only after all four jobs, so the message shows the state of each: 1 for success, 0
    // for failure.
    if (!mergedOk || !concatOk || !slicedOk || !segmentOk) {
        std::fprintf(stderr, "a job failed: merge %d concat %d slice %d segment %d\n", mergedOk, concatOk, slicedOk,
                     segmentOk);
        return 1;
    }
    Report("merge", 10 * pieceMb, sdkMerge, ffmpegMerge, 0.8);
    Report("slice", bigMb, sdkSlice, ffmpegSlice, 1.0);
    std::printf("slices: %d, segments: %d\n", int(QDir(dir.filePath("slices")).entryList(QDir::Files).size()),
                int(QDir(dir.filePath("segments")).entryList(QDir::Files).size()));
    return 0;
}
