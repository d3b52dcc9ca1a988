// tarnet_log_bench [--lines N] [--runs N]
//
// Each of 1 and 8 threads logs N lines of the form the upload threads write
// for a request (about 160 characters), all threads at once, into a folder
// of their own. Printed per run: the callers' mean time per line (aim < 2 us
// at 8 threads) in wall and in CPU time, the longest single call, and the
// time a flush then waits for the writer to put what is still queued into
// the file. The load of the machine stands beside each run.
#include "Tarnet.h"
#include "TarnetFlush.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

double threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

struct Run
{
    double meanUs = 0;   // the callers' time per line, averaged over threads
    double cpuUs = 0;    // the callers' CPU time per line: what a busy machine does not inflate
    double longestUs = 0;  // the longest single call
    double drainMs = 0;  // the flush after the callers are done
};

Run run(int threads, int lines)
{
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<double> perLineUs(size_t(threads), 0);
    std::vector<double> longestUs(size_t(threads), 0);
    std::vector<double> cpuUs(size_t(threads), 0);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            ++ready;
            while (!go.load())
                std::this_thread::yield();
            double longest = 0;
            const double cpuStart = threadCpuUs();
            const auto start = Clock::now();
            for (int i = 0; i < lines; ++i) {
                const auto before = Clock::now();
                tarnetLog(TARNET_ERROR, "BenchCore",
                          "[%s line=%d] [QThreadID:%p] PostRequest url=http://127.0.0.1:8080/algorithms/file/upload "
                          "dataSetId=%d fileName=p%d.jpg code=%d",
                          "UploadPicThread::uploadPic", 412, static_cast<void*>(&longest), 1000 + t, i, 200);
                longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - before).count());
            }
            perLineUs[size_t(t)] = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / lines;
            longestUs[size_t(t)] = longest;
            cpuUs[size_t(t)] = (threadCpuUs() - cpuStart) / lines;
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    go = true;
    for (std::thread& thread : running)
        thread.join();
    const auto flushStart = Clock::now();
    tarnetFlush();
    Run result;
    for (int t = 0; t < threads; ++t) {
        result.meanUs += perLineUs[size_t(t)] / threads;
        result.cpuUs += cpuUs[size_t(t)] / threads;
        result.longestUs = std::max(result.longestUs, longestUs[size_t(t)]);
    }
    result.drainMs = std::chrono::duration<double, std::milli>(Clock::now() - flushStart).count();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    int lines = 20000;
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    char folder[] = "/tmp/tarnet-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    tarnetSetLogFolder(folder);
    // The writer thread starts with the first line.
    tarnetLog(TARNET_INFO, "BenchCore", "start");
    tarnetFlush();
    for (int r = 0; r < runs; ++r) {
        for (const int threads : {1, 8}) {
            const double load = loadAverage();
            const Run result = run(threads, lines);
            std::printf("run %d, %d thread%s x %d lines: %.2f us a line a caller (%.2f us of its CPU; aim < 2 us "
                        "at 8), longest call %.1f us, flush after them %.1f ms (load %.2f)\n",
                        r + 1, threads, threads == 1 ? "" : "s", lines, result.meanUs, result.cpuUs,
                        result.longestUs, result.drainMs, load);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
