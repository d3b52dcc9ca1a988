// Command-line options the widget benches share: "--runs N" (how many times
// each measure repeats) and "--grab FILE" (save a picture of the screen).
#pragma once

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>

struct BenchOptions
{
    int runs;
    QString grab;
};

inline BenchOptions readBenchOptions(int argc, char **argv, int defaultRuns)
{
    BenchOptions options{defaultRuns, QString()};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--grab") == 0)
            options.grab = QString::fromLocal8Bit(argv[i + 1]);
    }
    return options;
}
