#include "KolvexJob.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <string>
#include <vector>

// Kolvex mode key target-type source destination
// Prints nothing; the callers judge the run by the files it leaves.
int main(int argc, char **argv)
{
    // The run is short and its decoders, muxer and picture encoder each take
    // and give back frame-sized blocks. By default every block above 128 KiB
    // is mapped fresh and unmapped on release, and each thread keeps a pool
    // of its own, so every block paid its pages' first-touch faults again: a
    // good part of a run's time. One pool that keeps what was released serves
    // the later blocks from pages already touched.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // The tool prints nothing, also not the media libraries' diagnostics.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::close(devNull);
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    if (argc != 6)
        args.clear();
    KolvexJob job;
    return job.run(args);
}
