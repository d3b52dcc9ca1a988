// upload_memory_bench [--pictures N,N,...] [--rounds N]
//
// How much memory an upload of a zip package takes in the process that
// holds the core, and whether it grows with the number of pictures the
// package holds. Makes a zip of 1,000 and one of 10,000 small JPEG pictures
// (distinct, in one folder, stored as a camera folder packed for upload gives
// them); then, for each round and each size, a process of its own that holds
// the core alone (the platform and its object storage run in another, so
// their records and TLS work stay out of the figure) logs in with a token
// and uploads the package as material into a detection data set the way
// the client asks for it (TalveroCore::uploadMaterialPic: the package's
// listing, then in the background its unpacking, the folder walk, the
// checks, the encryption and the upload of every picture) and waits for the
// upload's end, running its event loop as the client does.
//
// Prints, per run, that process's peak resident size (VmHWM) before the
// upload and at its end, the peak's growth from 1,000 to 10,000 pictures
// against the aim (at most 6 MiB), and the machine's load (one-minute load
// average) before and after each run: a figure from a loaded machine is
// not one to compare.

#include "../BenchFakeServer.h"
#include "../BenchUploadEnd.h"
#include "../BenchZip.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include "TalveroCore.h"
#include "transport/CPublicData.h"
#include "upload/UploadPicProcessMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

const double kAimGrowthMiB = 6;
const int kUploadTimeoutMs = 15 * 60 * 1000;

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    }
    return 0;
}

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

double mib(long kb)
{
    return double(kb) / 1024.0;
}

// "<folder>/pictures-<count>.zip": `count` distinct 64 x 64 JPEG pictures in
// one folder, stored.
bool makeZip(const QString& folder, int count, QString* zip)
{
    const QString pictures = folder + QStringLiteral("/pictures-%1").arg(count);
    const QString inside = pictures + QStringLiteral("/DCIM");
    if (!QDir().mkpath(inside))
        return false;
    QImage image(64, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, ((x ^ y) * 3) & 255));
    for (int i = 0; i < count; ++i) {
        image.setPixel(i % 64, (i / 64) % 64, qRgb(i & 255, (i >> 8) & 255, 0));  // no two alike
        if (!image.save(inside + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "JPG", 90))
            return false;
    }
    *zip = folder + QStringLiteral("/pictures-%1.zip").arg(count);
    const bool packed = packStoredZip(pictures, *zip);
    QDir(pictures).removeRecursively();
    return packed;
}

// The platform and its storage, in a process of their own: one detection
// data set for each of `runs` uploads. Prints the data sets' ids and a
// token, then serves until its input ends.
int serve(const std::string& programFolder, int runs)
{
    return serveFakePlatform(programFolder, [runs](FakePlatform& fake) {
        std::string ids;
        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            for (int i = 0; i < runs; ++i) {
                FakeDataSet dataSet;
                dataSet.id = fake.state().records.newId();
                dataSet.dataSetType = DATASET_DETECTION;
                dataSet.name = "upload " + std::to_string(i);
                fake.state().records.dataSets.push_back(dataSet);
                ids += std::to_string(dataSet.id) + ",";
            }
        }
        return ids + " " + fake.issueToken();
    });
}

// The measured process: the core alone uploads `zip` into the data set.
// Prints "<peak KiB before> <peak KiB at the end> <uploaded> <failed> <seconds>".
int upload(const std::string& programFolder, const QString& zip, int dataSetId, const std::string& token)
{
    CPublicData* store = CPublicData::getInstance();
    store->setModulePath(programFolder);
    store->loadConfig();
    store->setToken(token);
    int uploaded = -1;
    int failed = 0;
    double seconds = 0;
    long before = 0;
    {
        TalveroCore core;
        core.Init();
        store->setToken(token);
        const BenchUploadEnd end(dataSetId);
        _DataSetVerInfo_ dataSet;
        dataSet.dataSetID = dataSetId;
        dataSet.dataSetType = DATASET_DETECTION;
        before = statusKb("VmHWM:");
        QElapsedTimer clock;
        clock.start();
        std::string error;
        if (!core.uploadMaterialPic(dataSet, zip.toStdString(), error)) {
            std::fprintf(stderr, "the upload was refused: %s\n", error.c_str());
            return 1;
        }
        // The core's progress signals are queued to this thread, as to the
        // client's GUI thread, which takes them as they come.
        while (!end.ended() && clock.elapsed() < kUploadTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        QCoreApplication::processEvents();
        seconds = double(clock.nsecsElapsed()) / 1e9;
        if (end.ended()) {
            failed = end.failed();
            uploaded = end.total() - failed;
        }
        core.Finit();
    }
    std::printf("%ld %ld %d %d %.2f\n", before, statusKb("VmHWM:"), uploaded, failed, seconds);
    std::fflush(stdout);
    return uploaded < 0 ? 1 : 0;
}

struct Run
{
    int pictures = 0;
    long beforeKb = 0;
    long peakKb = 0;
    double loadBefore = 0;
    double loadAfter = 0;
    double seconds = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argv[2], std::max(1, std::atoi(argv[3])));
    if (argc == 6 && std::strcmp(argv[1], "--upload") == 0)
        return upload(argv[2], QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]), argv[5]);

    std::vector<int> sizes{1000, 10000};
    int rounds = 2;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0) {
            sizes.clear();
            for (const QString& size : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
                sizes.push_back(std::max(1, size.toInt()));
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[++i]));
        }
    }
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::string base = folder.path().toStdString() + "/";
    std::map<int, QString> zips;
    for (const int size : sizes) {
        std::printf("making a zip of %d pictures...\n", size);
        std::fflush(stdout);
        if (!makeZip(folder.path(), size, &zips[size])) {
            std::fprintf(stderr, "cannot make the zip of %d pictures\n", size);
            return 1;
        }
    }

    const int runs = rounds * int(sizes.size());
    QProcess server;
    const QStringList ready = launchFakePlatform(
        server, {QStringLiteral("--serve"), QString::fromStdString(base), QString::number(runs)}, 2);
    if (ready.isEmpty())
        return 1;
    const QStringList ids = ready[0].split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.size() != runs)
        return 1;

    std::vector<Run> done;
    int failures = 0;
    // The sizes take turns, so that a change of the machine's load over the
    // bench falls on both.
    for (int round = 0; round < rounds; ++round) {
        for (size_t s = 0; s < sizes.size(); ++s) {
            Run run;
            run.pictures = sizes[s];
            run.loadBefore = loadAverage();
            QProcess measured;
            measured.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            measured.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--upload"), QString::fromStdString(base), zips[run.pictures],
                            ids[int(done.size())], ready[1]});
            if (!measured.waitForFinished(kUploadTimeoutMs + 60000)) {
                measured.kill();
                measured.waitForFinished();
            }
            run.loadAfter = loadAverage();
            const QStringList figures =
                QString::fromUtf8(measured.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (measured.exitCode() != 0 || figures.size() != 5) {
                std::fprintf(stderr, "the upload of %d pictures failed\n", run.pictures);
                ++failures;
                continue;
            }
            run.beforeKb = figures[0].toLong();
            run.peakKb = figures[1].toLong();
            run.seconds = figures[4].toDouble();
            std::printf("%6d pictures: peak %.1f MiB (%.1f MiB before the upload), %s uploaded, %s failed, %.1f s "
                        "(load %.2f before, %.2f after)\n",
                        run.pictures, mib(run.peakKb), mib(run.beforeKb), qPrintable(figures[2]),
                        qPrintable(figures[3]), run.seconds, run.loadBefore, run.loadAfter);
            std::fflush(stdout);
            done.push_back(run);
        }
    }
    server.closeWriteChannel();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
    }

    // The lowest peak of each size over the rounds: what the work itself
    // needs, the least disturbed by the machine.
    std::map<int, long> lowest;
    for (const Run& run : done) {
        const auto found = lowest.find(run.pictures);
        if (found == lowest.end() || run.peakKb < found->second)
            lowest[run.pictures] = run.peakKb;
    }
    for (const auto& size : lowest)
        std::printf("lowest peak, %d pictures: %.1f MiB\n", size.first, mib(size.second));
    if (lowest.size() >= 2) {
        const long growth = lowest.rbegin()->second - lowest.begin()->second;
        std::printf("growth of the peak from %d to %d pictures: %.1f MiB (aim <= %.0f MiB)\n", lowest.begin()->first,
                    lowest.rbegin()->first, mib(growth), kAimGrowthMiB);
    }
    return failures == 0 ? 0 : 1;
}
