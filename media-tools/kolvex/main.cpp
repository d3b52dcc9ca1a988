#include "KolvexJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

// Kolvex mode key target-type source destination
// Prints nothing; the callers judge the run by the files it leaves.
int main(int argc, char **argv)
{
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
