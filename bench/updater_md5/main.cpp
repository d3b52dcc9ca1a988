// Prints the MB/s of the updater's MD5 routine and of md5sum over the same
// 200 MB file (best of three each, page cache warm), and their ratio.
#include "CUpdateFileUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

// Fills a temporary file with pseudo-random bytes, then times both hashers on it in turn, keeping
// the shortest time of each. The digests from the last round decide the exit code, so a fast but
// wrong result still fails.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The argument counts MiB; the product is 64-bit, so 4096 gives 4294967296 bytes without
    // overflow.
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 200) * 1024 * 1024;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("payload.bin"));
    {
        // The scope closes the file, flushing its buffered bytes before either hasher opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // The fixed seed gives the same bytes on every run.
        std::mt19937_64 random(7);
        QByteArray block(1 << 20, '\0');
        for (qint64 written = 0; written < size; written += block.size()) {
            for (int i = 0; i < block.size(); i += 8) {
                const quint64 value = random();
                memcpy(block.data() + i, &value, 8);
            }
            file.write(block);
        }
    }
    const double megabytes = static_cast<double>(size) / (1024 * 1024);
    QString ours;
    QString theirs;
    double bestOurs = 1e9;
    double bestTheirs = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        ours = CUpdateFileUtil::getFileMd5(path);
        bestOurs = std::min(bestOurs, timer.nsecsElapsed() / 1e9);

        timer.restart();
        // Starting and ending the process counts towards md5sum's time.
        QProcess md5sum;
        md5sum.start(QStringLiteral("md5sum"), {path});
        md5sum.waitForFinished(-1);
        bestTheirs = std::min(bestTheirs, timer.nsecsElapsed() / 1e9);
        theirs = QString::fromLatin1(md5sum.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    }
    std::printf("file            %.0f MB\n", megabytes);
    std::printf("updater MD5     %.1f MB/s  %s\n", megabytes / bestOurs, qPrintable(ours));
    std::printf("md5sum          %.1f MB/s  %s\n", megabytes / bestTheirs, qPrintable(theirs));
    // Rates are size over time, so the times swap places: 0.4 s against 0.5 s gives 1.25.
    std::printf("ratio           %.2f (updater / md5sum)\n", bestTheirs / bestOurs);
    return ours == theirs ? 0 : 2;
}
