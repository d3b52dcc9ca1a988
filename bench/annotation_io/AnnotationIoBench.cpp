// Reads and writes an annotation file of 100,000 targets (about 20 MB)
// through the annotation file library, and parses and writes the same file
// with bare rapidjson, reporting time and peak memory of each.
//
// Every measurement runs in a child process of its own, so that its peak
// resident size is its own. Printed at the end: the library's time over bare
// rapidjson's for the read and for the write (aim: at most 1.5 each), both
// measured in the same run, with the machine's load beside them.
// Usage: annotation_io [folder] [targets]

#include "CalibInfoFile.h"
#include "LargeCalibTree.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Brannock;

namespace {

// Where the results go: the original standard output. The library's own
// progress lines, which would drown the table, go to /dev/null.
std::FILE *g_results = stdout;

// One read of the whole file, as the library reads it (a character-wise
// read would make the bare side slower than it need be).
std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg())), '\0');
    file.seekg(0);
    file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Runs `work` `rounds` times in a child process and prints the best time and
// the child's peak resident size; gives the best wall and CPU times in ms.
struct Times
{
    double wall;
    double cpu;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Times measure(const char *what, int rounds, const std::function<bool()> &work, long fileBytes)
{
    // The child's best time comes back through a shared page.
    void *shared = mmap(nullptr, 2 * sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("mmap");
        std::exit(1);
    }
    auto *bestShared = static_cast<double *>(shared);
    bestShared[0] = bestShared[1] = -1;
    std::fflush(g_results);
    malloc_trim(0); // what the parent freed does not count against the child
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        // The library's debugger lines too would drown the table.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        double best = 1e300;
        double bestCpu = 1e300;
        bool ok = true;
        for (int i = 0; i < rounds; ++i) {
            const double cpuStart = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            ok = work() && ok;
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count());
            bestCpu = std::min(bestCpu, processCpuMs() - cpuStart);
        }
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const double peakMb = usage.ru_maxrss / 1024.0;
        std::fprintf(g_results, "%-40s %8.1f ms (%8.1f ms CPU)   peak %7.1f MiB (%4.1fx file)%s\n", what, best,
                     bestCpu, peakMb,
                     usage.ru_maxrss * 1024.0 / static_cast<double>(fileBytes), ok ? "" : "   FAILED");
        std::fflush(g_results);
        bestShared[0] = ok ? best : -1;
        bestShared[1] = ok ? bestCpu : -1;
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const Times times{bestShared[0], bestShared[1]};
    munmap(shared, 2 * sizeof(double));
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const int targets = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string libraryFile = folder + "/annotation_io_bench.json";
    const std::string bareFile = folder + "/annotation_io_bench_bare.json";
    constexpr int rounds = 3;

    std::fflush(stdout);
    g_results = fdopen(dup(1), "w");
    const int null = open("/dev/null", O_WRONLY);
    if (!g_results || null < 0 || dup2(null, 1) < 0) {
        std::perror("cannot set up the output");
        return 1;
    }

    {
        const clsCalibInfo tree = largeCalibTree((targets + 9) / 10, 10, targets);
        if (!WriteCalibInfoToLocal(libraryFile.c_str(), &tree, 0)) {
            std::fprintf(stderr, "cannot write %s\n", libraryFile.c_str());
            return 1;
        }
    }
    const long fileBytes = static_cast<long>(readFile(libraryFile).size());
    std::fprintf(g_results, "annotation file: %d targets, %.1f MiB\n\n", targets, fileBytes / 1048576.0);

    measure("empty process (baseline)", 1, [] { return true; }, fileBytes);

    const double loadBefore = loadAverage();
    const Times libraryRead = measure("library read (ReadCalibInfoFromLocal)", rounds, [&] {
        clsCalibInfo read;
        return ReadCalibInfoFromLocal(libraryFile.c_str(), &read, 0);
    }, fileBytes);
    const Times bareRead = measure("bare rapidjson read + parse", rounds, [&] {
        const std::string text = readFile(libraryFile);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseNanAndInfFlag>(text.data(), text.size());
        return !document.HasParseError();
    }, fileBytes);

    Times libraryWrite{-1, -1};
    Times bareWrite{-1, -1};
    {
        // The tree is built before the child starts, so both write
        // measurements include holding the records (the library's) or the
        // document (bare rapidjson) in memory.
        const clsCalibInfo tree = largeCalibTree((targets + 9) / 10, 10, targets);
        libraryWrite = measure("library write (WriteCalibInfoToLocal)", rounds, [&] {
            return WriteCalibInfoToLocal(libraryFile.c_str(), &tree, 0);
        }, fileBytes);
    }
    {
        const std::string text = readFile(libraryFile);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseNanAndInfFlag>(text.data(), text.size());
        bareWrite = measure("bare rapidjson write + file write", rounds, [&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                              rapidjson::kWriteNanAndInfFlag>
                writer(buffer);
            document.Accept(writer);
            std::FILE *file = std::fopen(bareFile.c_str(), "wb");
            if (!file)
                return false;
            const bool written = std::fwrite(buffer.GetString(), 1, buffer.GetSize(), file) == buffer.GetSize();
            return std::fclose(file) == 0 && written;
        }, fileBytes);
    }
    std::remove(libraryFile.c_str());
    std::remove(bareFile.c_str());
    const double loadAfter = loadAverage();
    if (libraryRead.wall <= 0 || bareRead.wall <= 0 || libraryWrite.wall <= 0 || bareWrite.wall <= 0) {
        std::fprintf(g_results, "\na measurement failed: no ratio\n");
        return 1;
    }
    // The library's write also flushes the new file to disk before it
    // replaces the old one (a crash must leave one whole file); the bare
    // write leaves its bytes in the page cache.
    // Wall time, and CPU time, which a loaded machine inflates less (the
    // write's wait for the disk is not in it).
    std::fprintf(g_results, "\nratio read  library/bare: %.2f wall, %.2f CPU (aim: at most 1.5)\n",
                 libraryRead.wall / bareRead.wall, libraryRead.cpu / bareRead.cpu);
    std::fprintf(g_results, "ratio write library/bare: %.2f wall, %.2f CPU (aim: at most 1.5)\n",
                 libraryWrite.wall / bareWrite.wall, libraryWrite.cpu / bareWrite.cpu);
    std::fprintf(g_results, "load %.2f before, %.2f after\n", loadBefore, loadAfter);
    return 0;
}
