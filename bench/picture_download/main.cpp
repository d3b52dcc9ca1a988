// Pictures per second and peak memory of the core's picture download for a
// data set of enciphered pictures served by the fake platform on loopback,
// and in the same run the rate of a command-line pipeline doing the same
// work: curl fetching every file in parallel, then base64 and openssl
// deciphering them, three at a time like the core's pool.
//
//   bench_picture_download [pictures, default 500] [kilobytes each, default 500]
#include "FakeObjectStorage.h"
#include "FakePictureStore.h"
#include "FakePlatform.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

namespace {

// The one key for both sides: it enciphers every stored picture, travels with each file's record
// for the core, and goes in hex to openssl. Its 16 characters are the 16 bytes that aes-128 needs.
const char kKey[] = "0123456789abcdef";

// Peak resident memory of this process so far, in KiB.
long peakRssKb()
{
    // The kernel's high-water mark never falls during ordinary running, so a later reading is at
    // least as large as an earlier one and their difference is the growth of the peak. atol skips
    // the blanks after the colon and stops at the unit. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

bool runShell(const QString& script, const QString& folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.setProcessChannelMode(QProcess::ForwardedChannels);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // -1 waits without a time limit. A shell that cannot start, is killed or returns a nonzero
    // code counts as failure.
    return shell.waitForFinished(-1) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int kilobytes = argc > 2 ? std::atoi(argv[2]) : 500;

    QTemporaryDir folder;
    FakePlatform fake;
    FakeObjectStorage storage(fake);
    std::string error;
    if (!folder.isValid() || !fake.start(&error) || !storage.start(&error)) {
        std::fprintf(stderr, "cannot start the fake platform: %s\n", error.c_str());
        return 1;
    }
    const std::string programFolder = folder.path().toStdString() + "/";
    // The configuration has to be in the folder before loadConfig looks for it there.
    fake.writeClientConfig(programFolder);
    CPublicData* store = CPublicData::getInstance();
    store->setModulePath(programFolder);
    store->loadConfig();
    store->setToken(fake.issueToken());

    TalveroCore core;
    core.Init();
    _DataSetVerInfo_ dataSet;
    int code = 0;
    if (!core.CreateDataSet("bench", DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, dataSet, code,
                            error)) {
        std::fprintf(stderr, "cannot create the data set: %s\n", error.c_str());
        return 1;
    }
    // A fixed seed gives the same picture bytes on every run, so runs with equal arguments
    // compare.
    std::mt19937 random(7);
    std::string urls;
    for (int i = 1; i <= count; ++i) {
        std::string bytes(static_cast<size_t>(kilobytes) * 1024, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        FakeFile file;
        file.id = "B" + std::to_string(i);
        file.name = file.id + ".jpg";
        file.key = kKey;
        if (!FakePictureStore::add(fake, storage, dataSet.dataSetID, file, FakePictureStore::encipher(bytes, kKey))) {
            std::fprintf(stderr, "cannot store picture %d\n", i);
            return 1;
        }
        // One url and output pair per picture, in curl's config syntax. The output path is
        // relative, so it relies on the shell starting in the pipeline folder, where enc is made
        // below.
        urls += "url = \"" + storage.objectUrl() + "/pictures/" + file.id + "\"\noutput = \"enc/" + file.id + "\"\n";
    }
    // Taken once the pictures are made and stored, so that the cost of preparing them is not
    // charged to the core.
    const long baselineKb = peakRssKb();

    // The command-line pipeline.
    const QString work = folder.path() + QStringLiteral("/pipeline");
    QDir().mkpath(work + QStringLiteral("/enc"));
    QDir().mkpath(work + QStringLiteral("/dec"));
    std::ofstream(work.toStdString() + "/urls.txt") << urls;
    QString keyHex;
    // openssl takes -K in hex: the character 0 becomes 30, so the key begins 303132.
    for (char c : std::string(kKey))
        keyHex += QString::asprintf("%02x", static_cast<unsigned char>(c));
    QElapsedTimer timer;
    double load[1] = {0};
    const double loadBefore = getloadavg(load, 1) == 1 ? load[0] : -1;
    timer.start();
    // Each stored object is undone in layers: outer base64, AES, a prefix up to the first comma,
    // then the inner base64 that holds the picture. The && keeps deciphering from starting unless
    // curl succeeded, and -f makes an HTTP error count as a failure.
    const QString pipeline =
        QStringLiteral("curl -s -f --parallel --parallel-max 16 -K urls.txt && "
                       "ls enc | xargs -P 3 -I{} sh -c 'base64 -d enc/{} | openssl enc -d -aes-128-ecb -K %1 "
                       "| cut -d, -f2- | base64 -d > dec/{}'")
            .arg(keyHex);
    if (!runShell(pipeline, work)) {
        std::fprintf(stderr, "the curl and openssl pipeline failed\n");
        return 1;
    }
    const double pipelineSeconds = timer.elapsed() / 1000.0;

    // The core.
    int received = 0;
    // Connected before the download starts, so no early result goes uncounted.
    QObject::connect(&core, &TalveroCore::downloadPicRes, [&received](DownloadPicInfo&) { ++received; });
    _DownloadPicParam_ request;
    request.dataSetID = dataSet.dataSetID;
    int taskId = 0;
    timer.restart();
    core.startDownloadPic(request, taskId);
    // Processing events here lets results queued for this thread arrive. The loop gives up after
    // 600,000 ms, ten minutes, and a shortfall then shows in the rate and the exit code.
    while (received < count && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double coreSeconds = timer.elapsed() / 1000.0;
    const long peakKb = peakRssKb();
    core.Finit();

    // Uses what arrived, not what was asked for, so a run cut short is not credited with missing
    // pictures.
    const double coreRate = received / coreSeconds;
    const double pipelineRate = count / pipelineSeconds;
    // Two base64 layers each grow the data by 4/3, together 16/9: 500 KiB becomes about 889 KiB.
    std::printf("pictures: %d of %d KiB (stored enciphered, about %.0f KiB each)\n", count, kilobytes,
                kilobytes * 16.0 / 9.0);
    std::printf("core:     %d received in %.2f s, %.1f pictures/s\n", received, coreSeconds, coreRate);
    std::printf("pipeline: curl --parallel + base64 + openssl enc -d (3 at a time): %.2f s, %.1f pictures/s\n",
                pipelineSeconds, pipelineRate);
    const double loadAfter = getloadavg(load, 1) == 1 ? load[0] : -1;
    std::printf("ratio core/pipeline: %.2f (aim: at least 0.8), load %.2f before, %.2f after\n",
                coreRate / pipelineRate, loadBefore, loadAfter);
    // curl and openssl run as separate processes, so their own memory is not in these figures. An
    // increase of 0 means the earlier peak was never exceeded.
    std::printf("peak memory: baseline %ld KiB, after the core's run %ld KiB, increase %ld KiB\n", baselineKb,
                peakKb, peakKb - baselineKb);
    return received == count ? 0 : 1;
}
