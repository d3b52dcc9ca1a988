// Uploads 200 files of 1 MB to the fake object-storage host twice: through
// CHttpClient::UploadPicAPI from 8 threads, and through 8 parallel streams of
// `curl -F` processes. Prints files per second for both and their ratio, then
// the memory taken above the baseline while one 50 MB file is uploaded.
//
// Then the whole upload pipeline (parse task, upload threads: policy,
// encryption by the "aes" program, form upload) on 1,000 small pictures and
// on 100 pictures of 2 MB, beside `curl -F` posting the same files from as
// many streams as the pipeline has threads: files per second and CPU
// seconds per file (this process and its children) of both.

#include "../BenchFakeServer.h"
#include "../BenchUploadEnd.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include "TalveroCore.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"
#include "COutsideProgram.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

#include <QDir>
#include <QImage>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kFiles = 200;
const int kFileBytes = 1024 * 1024;
int kThreads = 8;
const long long kLargeBytes = 50LL * 1024 * 1024;

bool writeFile(const std::string& path, long long size)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(64 * 1024);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31 + 7);
    for (long long written = 0; written < size; written += static_cast<long long>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(block.size(), size - written)));
    return static_cast<bool>(out);
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

std::vector<_PolicyInfo_> policies(int dataSetId, int count)
{
    std::vector<_PolicyInfo_> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (CHttpClient::getInstance()->GetDetectionPolicyAPI("bench", dataSetId, "f" + std::to_string(i) + ".jpg",
                                                              1, 1, list[static_cast<size_t>(i)]) != 0) {
            std::fprintf(stderr, "policy request %d failed\n", i);
            std::exit(1);
        }
    }
    return list;
}

// Runs `work(i)` for i in [0, count) on kThreads threads; seconds taken.
template <typename Work>
double inParallel(int count, Work work, std::atomic<int>& failures)
{
    std::atomic<int> next{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                if (!work(i))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// CPU seconds of this process and of its ended children so far.
double cpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                 usage.ru_stime.tv_usec / 1e6;
    }
    return total;
}

// One `curl -F` form upload of `path` under `policy`. curl starts the way
// the pipeline starts its encryptor (posix_spawn), so neither side pays for
// copying this process's page tables; the reply goes to a file beside the
// picture.
bool curlUpload(const std::string& caFile, const _PolicyInfo_& policy, const std::string& name,
                const std::string& path)
{
    const std::string replyPath = path + ".reply";
    QStringList arguments{"-s", "--fail", "--cacert", QString::fromStdString(caFile), "-o",
                          QString::fromStdString(replyPath)};
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"name", name},
        {"key", policy.dir + policy.filename},
        {"policy", policy.policy},
        {"OSSAccessKeyId", policy.accessid},
        {"success_action_status", "200"},
        {"signature", policy.signature},
        {"callback", policy.callback}};
    for (const auto& text : texts)
        arguments << "--form-string" << QString::fromStdString(text.first + "=" + text.second);
    arguments << "-F" << QString::fromStdString("file=@" + path + ";filename=" + name);
    arguments << QString::fromStdString(policy.host);
    if (COutsideProgram::run("curl", arguments, 60000) != COutsideProgram::Ended)
        return false;
    QFile reply(QString::fromStdString(replyPath));
    const bool stored = reply.open(QIODevice::ReadOnly) && reply.readAll().contains("\"200\"");
    reply.remove();
    return stored;
}

// `count` pictures of `side` x `side` in `format` below `folder`; their paths.
std::vector<std::string> writePictures(const std::string& folder, int count, int side, const char* format)
{
    QDir().mkpath(QString::fromStdString(folder));
    QImage image(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, ((x ^ y) * 3) & 255));
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "p" + std::to_string(i) + "." + format);
        image.setPixel(i % side, 0, qRgb(i & 255, 0, 0));  // no two alike
        if (!image.save(QString::fromStdString(paths.back()), format))
            std::exit(1);
    }
    return paths;
}

// The pipeline on the pictures of `folder` as a material upload into a
// detection data set, then curl on the same files; prints one line each.
bool pipelineRun(const char* label, const std::string& folder, const std::vector<std::string>& paths,
                 int dataSetId, const std::string& caFile)
{
    const int count = int(paths.size());
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetID = dataSetId;
    dataSet.dataSetType = DATASET_DETECTION;
    // The finish signal comes from the thread that reports the last file.
    const BenchUploadEnd end(dataSetId);
    double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    UploadPicMgr::getInstance()->addMaterialTask(folder, dataSet);
    while (!end.ended() && timer.elapsed() < 900000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    int failed = end.failed();
    int success = end.total() - failed;
    if (!end.ended()) {  // cut off: the rate is that of the files done so far
        int total = 0;
        UploadPicProcessMgr::getInstance()->getDataSetUploadProcess(dataSetId, success, failed, total);
        std::printf("  (cut off after 900 s)\n");
    }
    const double pipelineSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double pipelineCpu = cpuSeconds() - cpu;

    const std::vector<_PolicyInfo_> curlPolicies = policies(dataSetId, count);
    std::atomic<int> curlFailures{0};
    cpu = cpuSeconds();
    const double curlSeconds = inParallel(
        count,
        [&](int i) {
            const std::size_t at = std::size_t(i);
            const std::string name = QFileInfo(QString::fromStdString(paths[at])).fileName().toStdString();
            return curlUpload(caFile, curlPolicies[at], name, paths[at]);
        },
        curlFailures);
    const double curlCpu = cpuSeconds() - cpu;

    const double pipelineRate = (success + failed) / pipelineSeconds;
    const double curlRate = count / curlSeconds;
    std::printf("pipeline, %s, %d upload threads\n", label, kThreads);
    std::printf("  pipeline (encrypted): %8.1f files/s  %.4f CPU s/file  (%.2f s, %d stored, %d failed)\n",
                pipelineRate, pipelineCpu / std::max(1, success + failed), pipelineSeconds, success, failed);
    std::printf("  curl -F (plain)     : %8.1f files/s  %.4f CPU s/file  (%.2f s, %d failed)\n", curlRate,
                curlCpu / count, curlSeconds, curlFailures.load());
    std::printf("  ratio               : %8.2f of curl\n", pipelineRate / curlRate);
    std::fflush(stdout);
    return success == count && curlFailures == 0;
}

// The platform and its storage run in a child process of their own, so
// that the server's TLS work does not share the measured process.
int serve(const std::string& programFolder)
{
    return serveFakePlatform(programFolder, [](FakePlatform& fake) {
        int dataSetId = 0;
        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            FakeDataSet dataSet;
            dataSet.id = dataSetId = fake.state().records.newId();
            dataSet.dataSetType = 2;
            dataSet.name = "bench";
            fake.state().records.dataSets.push_back(dataSet);
        }
        return std::to_string(dataSetId) + " " + fake.issueToken() + " " + fake.caFile();
    });
}

// The core's form upload beside curl on 200 files of 1 MB, then the memory
// one 50 MB upload takes.
bool transportRun(const std::string& base, int dataSetId, const std::string& caFile)
{
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(base + "f" + std::to_string(i) + ".bin");
        if (!writeFile(files.back(), kFileBytes))
            return false;
    }
    const std::vector<_PolicyInfo_> corePolicies = policies(dataSetId, kFiles);
    const std::vector<_PolicyInfo_> curlPolicies = policies(dataSetId, kFiles);

    std::atomic<int> coreFailures{0};
    const double coreSeconds = inParallel(
        kFiles,
        [&](int i) {
            _PolicyInfo_ policy = corePolicies[static_cast<size_t>(i)];
            std::string reference;
            return CHttpClient::getInstance()->UploadPicAPI("f" + std::to_string(i) + ".jpg",
                                                            files[static_cast<size_t>(i)], policy, reference,
                                                            "bench") == 0;
        },
        coreFailures);

    std::atomic<int> curlFailures{0};
    const double curlSeconds = inParallel(
        kFiles,
        [&](int i) {
            return curlUpload(caFile, curlPolicies[static_cast<size_t>(i)], "f" + std::to_string(i) + ".jpg",
                              files[static_cast<size_t>(i)]);
        },
        curlFailures);

    const double coreRate = kFiles / coreSeconds;
    const double curlRate = kFiles / curlSeconds;
    std::printf("upload_store: %d files of %d bytes, %d threads\n", kFiles, kFileBytes, kThreads);
    std::printf("  UploadPicAPI : %8.1f files/s  (%.2f s, %d failed)\n", coreRate, coreSeconds, coreFailures.load());
    std::printf("  curl -F      : %8.1f files/s  (%.2f s, %d failed)\n", curlRate, curlSeconds, curlFailures.load());
    std::printf("  ratio        : %8.2f of curl\n", coreRate / curlRate);

    // One large file: the form streams it from disk.
    const std::string large = base + "large.bin";
    if (!writeFile(large, kLargeBytes))
        return false;
    _PolicyInfo_ policy = policies(dataSetId, 1)[0];
    const long baseline = residentKb();
    std::atomic<bool> running{true};
    std::atomic<long> peak{baseline};
    std::thread sampler([&] {
        while (running) {
            const long now = residentKb();
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::string reference;
    const int result = CHttpClient::getInstance()->UploadPicAPI("large.jpg", large, policy, reference, "bench");
    running = false;
    sampler.join();
    std::printf("  50 MB upload : result %d, peak %.1f MB above the baseline\n", result,
                static_cast<double>(peak - baseline) / 1024.0);
    return coreFailures == 0 && curlFailures == 0 && result == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--serve")
        return serve(argv[2]);
    if (const char* threads = std::getenv("UPLOAD_BENCH_THREADS"))
        kThreads = std::max(1, std::atoi(threads));
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::string base = folder.path().toStdString() + "/";

    QProcess server;
    const QStringList ready = launchFakePlatform(server, {QStringLiteral("--serve"), QString::fromStdString(base)}, 3);
    if (ready.isEmpty())
        return 1;
    const int dataSetId = ready[0].toInt();
    CPublicData* store = CPublicData::getInstance();
    store->setModulePath(base);
    store->loadConfig();
    store->setToken(ready[1].toStdString());

    const std::string caFile = ready[2].toStdString();
    // UPLOAD_BENCH_PIPELINE_ONLY=1 skips the transport part, for profiling.
    const bool transportOk = std::getenv("UPLOAD_BENCH_PIPELINE_ONLY") || transportRun(base, dataSetId, caFile);

    // The whole pipeline, with as many curl streams as it has threads.
    bool pipelineOk = true;
    {
        TalveroCore core;
        core.Init();
        store->setToken(ready[1].toStdString());
        kThreads = UploadPicMgr::getInstance()->threadCount();
        const std::vector<std::string> small = writePictures(base + "small/", 1000, 64, "jpg");
        pipelineOk =
            pipelineRun("1,000 pictures of 64x64 JPEG", base + "small/", small, dataSetId, caFile) && pipelineOk;
        const std::vector<std::string> large2 = writePictures(base + "large2/", 100, 836, "bmp");
        pipelineOk = pipelineRun("100 pictures of 2 MB (836x836 BMP)", base + "large2/", large2, dataSetId, caFile)
                     && pipelineOk;
        core.Finit();
    }

    server.closeWriteChannel();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
    }
    return transportOk && pipelineOk ? 0 : 1;
}
