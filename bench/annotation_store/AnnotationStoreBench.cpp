// The annotation store's costs beside what they are made of:
//  - a video record of 10,000 frames x 20 targets written by
//    CalibInfoManager::WriteCalibInfo (lock, version, library write) beside a
//    bare WriteCalibInfoToLocal of the same record; aim: within 1.1x;
//  - CalibInfoManager::GetNextTargetID over 50 open records of 1,000 frames
//    x 10 targets; aim: under 20 ms.
// Usage: annotation_store [folder]

#include "CalibInfoFile.h"
#include "CalibInfoManager.h"
#include "LargeCalibTree.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The library reports each write on standard output; the results go to the
// original one.
std::FILE *g_results = stdout;

double bestMs(int rounds, const std::function<bool()> &work, bool &ok)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ok = work() && ok;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    std::fflush(stdout);
    g_results = fdopen(dup(1), "w");
    const int null = open("/dev/null", O_WRONLY);
    if (!g_results || null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) {
        std::perror("cannot set up the output");
        return 1;
    }

    // ---- Write of one large record ------------------------------------------
    const std::string storeFile = folder + "/annotation_store_bench.json";
    const std::string bareFile = folder + "/annotation_store_bench_bare.json";
    const QString media = QString::fromStdString(folder + "/bench.mp4");
    auto record = std::make_shared<Brannock::clsCalibInfo>(largeCalibTree(10000, 20));
    CalibInfoManager store;
    store.AddCalibInfo(media, record);
    bool ok = true;
    constexpr int kWriteRounds = 9;
    // Alternating rounds, so that both see the same state of the disk cache.
    double storeMs = 1e300;
    double bareMs = 1e300;
    for (int i = 0; i < kWriteRounds; ++i) {
        storeMs = std::min(storeMs, bestMs(1, [&] {
            return store.WriteCalibInfo(media, QString::fromStdString(storeFile), false);
        }, ok));
        bareMs = std::min(bareMs, bestMs(1, [&] {
            return WriteCalibInfoToLocal(bareFile.c_str(), record.get(), 0);
        }, ok));
    }
    std::fprintf(g_results, "record of 10,000 frames x 20 targets\n");
    std::fprintf(g_results, "  CalibInfoManager::WriteCalibInfo     %8.1f ms\n", storeMs);
    std::fprintf(g_results, "  bare WriteCalibInfoToLocal           %8.1f ms\n", bareMs);
    std::fprintf(g_results, "  ratio %.3fx (aim: within 1.10x)%s\n\n", storeMs / bareMs, ok ? "" : "   FAILED");
    std::remove(storeFile.c_str());
    std::remove(bareFile.c_str());
    record.reset();
    store.RemoveCalibInfo(media, false);

    // ---- Next free target ID over many records --------------------------------
    CalibInfoManager many;
    for (int i = 0; i < 50; ++i) {
        const QString path = QStringLiteral("/data/videos/clip%1.mp4").arg(i);
        many.AddCalibInfo(path, std::make_shared<Brannock::clsCalibInfo>(
                                    largeCalibTree(1000, 10, -1, 100 + i, path.toStdString())));
    }
    int nextID = 0;
    const double nextMs = bestMs(20, [&] {
        nextID = many.GetNextTargetID();
        return nextID == 11;
    }, ok);
    std::fprintf(g_results, "GetNextTargetID over 50 records of 1,000 frames x 10 targets\n");
    std::fprintf(g_results, "  CalibInfoManager::GetNextTargetID    %8.3f ms (next ID %d; aim: under 20 ms)%s\n",
                 nextMs, nextID, ok ? "" : "   FAILED");
    std::fflush(g_results);
    return ok ? 0 : 1;
}
