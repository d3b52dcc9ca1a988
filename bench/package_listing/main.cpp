// package_listing_bench [--entries N] [--runs N]
//
// Makes a zip of N pictures (stored, 8 to 40 KiB each, as a camera folder
// packed for upload gives them), then times N runs each of:
//  - a bare read of the package's central directory: the end record found,
//    the directory taken in one read and every entry's name decoded, which
//    is the least any listing does;
//  - plain reads: the bare read followed by one read of each entry's local
//    header with its name and a look at its signature, the least that a
//    listing which checks every local header (as the upload's does, against
//    damaged packages) asks of the kernel;
//  - the upload's quick listing (CPackageListing, its own reading), which
//    also checks each entry's local header against the directory and builds
//    the folder tree the upload's checks ask.
// Cached (the package in the page cache): in the calling thread's CPU time,
// the listing's ratio to the bare read (aim <= 2) and to the plain reads.
// Uncached (the package dropped from the page cache before each run, as a
// package just copied from elsewhere or long unread): in wall time, the
// listing beside the plain reads, which wait for the disk header by header.
// With the machine's load.
#include "../BenchZip.h"
#include "upload/CPackageListing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

quint32 le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

// The end record found and the central directory taken in one read;
// `count` its entries, -1 when there is no end record.
QByteArray readDirectory(QFile& file, int* count)
{
    const qint64 tailSize = std::min<qint64>(file.size(), 22 + 0xFFFF);
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    const auto* t = reinterpret_cast<const uchar*>(tail.constData());
    for (qint64 at = tailSize - 22; at >= 0; --at) {
        if (le32(t + at) == 0x06054b50) {
            *count = le16(t + at + 10);
            file.seek(le32(t + at + 16));
            return file.read(le32(t + at + 12));
        }
    }
    *count = -1;
    return QByteArray();
}

// The bare read: end record, directory in one read, names decoded; the
// number of names, or -1. With the local headers, also each local header
// with its name read on its own and its signature looked at; the number of
// headers found.
int directoryRead(const QString& zip, bool withLocalHeaders)
{
    QFile file(zip);
    int count = 0;
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray directory = readDirectory(file, &count);
    if (count < 0)
        return -1;
    const auto* d = reinterpret_cast<const uchar*>(directory.constData());
    const int fd = file.handle();
    std::vector<QString> names;
    names.reserve(size_t(count));
    uchar local[30 + 0xFFFF];
    int found = 0;
    qint64 at = 0;
    for (int i = 0; i < count && at + 46 <= directory.size(); ++i) {
        const int nameSize = le16(d + at + 28);
        names.push_back(QString::fromUtf8(directory.constData() + at + 46, nameSize));
        const ssize_t want = 30 + nameSize;
        if (withLocalHeaders && ::pread(fd, local, size_t(want), off_t(le32(d + at + 42))) == want
            && le32(local) == 0x04034b50)
            ++found;
        at += 46 + nameSize + le16(d + at + 30) + le16(d + at + 32);
    }
    return withLocalHeaders ? found : int(names.size());
}

bool makeZip(const QString& folder, int entries, QString* zip)
{
    const QString pictures = folder + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    QRandomGenerator random(7);
    for (int i = 0; i < entries; ++i) {
        QByteArray bytes(int(8 * 1024 + random.bounded(32 * 1024)), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.generate());
        QFile file(pictures + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    *zip = folder + QStringLiteral("/pictures.zip");
    return packStoredZip(pictures, *zip);
}

// Drops the file's pages from the page cache (written out first: dirty
// pages stay); no privileges needed, unlike dropping every cache.
void dropFromPageCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The share of the file's pages in the page cache, in percent; -1 when it
// cannot be told.
double cachedPercent(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size == 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const size_t size = size_t(status.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + size_t(page) - 1) / size_t(page));
    double percent = -1;
    if (::mincore(map, size, resident.data()) == 0)
        percent = 100.0 * double(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }))
                  / double(resident.size());
    ::munmap(map, size);
    return percent;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int entries = 10000;
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--entries") == 0)
            entries = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    QTemporaryDir folder;
    QString zip;
    std::printf("making a zip of %d pictures...\n", entries);
    std::fflush(stdout);
    if (!folder.isValid() || !makeZip(folder.path(), entries, &zip)) {
        std::fprintf(stderr, "cannot make the zip\n");
        return 1;
    }
    // Both read from the page cache: one reading of each first.
    if (directoryRead(zip, false) != entries) {
        std::fprintf(stderr, "the bare read did not find %d names\n", entries);
        return 1;
    }
    QString error;
    CPackageListing warm;
    if (!warm.read(zip, error, CPackageListing::Quick) || !warm.containsFiles(QString(), {QStringLiteral("*.jpg")})) {
        std::fprintf(stderr, "the listing failed: %s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> bare, floor, listing, listingWall;
    const double loadBefore = loadAverage();
    QElapsedTimer wall;
    for (int run = 0; run < runs; ++run) {
        double start = threadCpuMs();
        directoryRead(zip, false);
        bare.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        directoryRead(zip, true);
        floor.push_back(threadCpuMs() - start);
        start = threadCpuMs();
        wall.start();
        CPackageListing package;
        package.read(zip, error, CPackageListing::Quick);
        listing.push_back(threadCpuMs() - start);
        listingWall.push_back(wall.nsecsElapsed() / 1e6);
    }
    const double bareMs = median(bare);
    const double listingMs = median(listing);
    const double floorMs = median(floor);
    // A listing that left the package to 7za would spend its time in 7za,
    // outside this thread: its wall time tells.
    std::printf("cached: listing of %d entries %.2f ms CPU (%.2f ms wall), bare directory read %.2f ms CPU: ratio "
                "%.2f (aim <= 2) (load %.2f before, %.2f after)\n",
                entries, listingMs, median(listingWall), bareMs, listingMs / bareMs, loadBefore, loadAverage());
    std::printf("cached: plain reads (bare read and one read per local header) %.2f ms CPU (%.2f times the bare "
                "read): listing / plain reads = %.2f\n",
                floorMs, floorMs / bareMs, listingMs / floorMs);
    std::fflush(stdout);

    std::vector<double> coldFloor, coldListing, leftCached;
    const double coldLoadBefore = loadAverage();
    for (int run = 0; run < runs; ++run) {
        dropFromPageCache(zip);
        leftCached.push_back(cachedPercent(zip));
        wall.start();
        if (directoryRead(zip, true) != entries) {
            std::fprintf(stderr, "the plain reads did not find %d local headers\n", entries);
            return 1;
        }
        coldFloor.push_back(wall.nsecsElapsed() / 1e6);
        dropFromPageCache(zip);
        wall.start();
        CPackageListing package;
        if (!package.read(zip, error, CPackageListing::Directory)) {
            std::fprintf(stderr, "the listing failed uncached: %s\n", qPrintable(error));
            return 1;
        }
        coldListing.push_back(wall.nsecsElapsed() / 1e6);
    }
    const double coldListingMs = median(coldListing);
    const double coldFloorMs = median(coldFloor);
    std::printf("uncached: listing %.2f ms wall (%.2f to %.2f), plain reads %.2f ms wall (%.2f to %.2f): listing / "
                "plain reads = %.2f (load %.2f before, %.2f after)\n",
                coldListingMs, *std::min_element(coldListing.begin(), coldListing.end()),
                *std::max_element(coldListing.begin(), coldListing.end()), coldFloorMs,
                *std::min_element(coldFloor.begin(), coldFloor.end()),
                *std::max_element(coldFloor.begin(), coldFloor.end()), coldListingMs / coldFloorMs, coldLoadBefore,
                loadAverage());
    const double left = *std::max_element(leftCached.begin(), leftCached.end());
    if (left > 5)
        std::printf("  %.0f%% of the package stayed in memory after a drop (a memory file system, TMPDIR?): the "
                    "uncached figures are not\n",
                    left);
    return 0;
}
