// Feeds arbitrary packages (zip, 7z or anything else) to the listing that
// answers an upload's checks before the package is unpacked. Every input is
// read the quick way, from the package's own directory alone, without 7za:
// it must end in an answer, never a crash or a hang. Where that reading
// answers (the directory is plain), 7za must agree with it: both refuse the
// package or neither, and then the same tree (the folders below each folder,
// and whether each holds pictures or any file of its own). Two refusals may
// give different reasons: a damaged package that also holds a ".." is
// refused for either. Where the directory is not plain, the upload goes by
// 7za's listing alone, so there is nothing to compare.
//
// Starting 7za takes a thousand times longer than the quick reading, so the
// comparison runs on one input in PACKAGE_FUZZ_COMPARE_EVERY (64 unless
// set; 1 compares every input) of those the quick reading answers, chosen
// by the input's content: a failing input saved by libFuzzer fails again
// when run alone. run.sh then compares every input the run kept for the
// coverage it grew.

#include "upload/CPackageListing.h"

#include "Tarnet.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// 7za's listing of a damaged package stays well inside libFuzzer's own
// 10 s hang limit; one that takes longer answers as a stalled 7za does.
const int kListingMs = 8000;

const QStringList kPictures{QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")};
const QStringList kAnyFile{QStringLiteral("*")};

std::uint64_t compareEvery = 64;

bool writeFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
    file.close();
    return written;
}

// FNV-1a of the input: which inputs are compared depends on them alone.
std::uint64_t contentHash(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

[[noreturn]] void disagree(const char* what, const QString& folder, const QString& quick, const QString& sevenZip)
{
    std::fprintf(stderr, "the quick reading and 7za's disagree on %s in \"%s\": quick \"%s\", 7za \"%s\"\n", what,
                 qPrintable(folder), qPrintable(quick), qPrintable(sevenZip));
    std::abort();
}

// Walks the quick tree from `folder` down, at most `depth` more levels,
// and 7za's beside it when given.
void walk(const CPackageListing& quick, const CPackageListing* sevenZip, const QString& folder, int depth)
{
    const QStringList quickFolders = quick.folders(folder);
    if (sevenZip) {
        const QStringList sevenZipFolders = sevenZip->folders(folder);
        if (quickFolders != sevenZipFolders)
            disagree("the folders", folder, quickFolders.join(QLatin1Char('|')),
                     sevenZipFolders.join(QLatin1Char('|')));
    }
    for (const QStringList* patterns : {&kPictures, &kAnyFile}) {
        const bool quickHas = quick.containsFiles(folder, *patterns, 0);
        if (sevenZip && quickHas != sevenZip->containsFiles(folder, *patterns, 0))
            disagree(patterns == &kPictures ? "the pictures" : "the files", folder,
                     quickHas ? QStringLiteral("some") : QStringLiteral("none"),
                     quickHas ? QStringLiteral("none") : QStringLiteral("some"));
    }
    if (depth <= 0)
        return;
    for (const QString& child : quickFolders)
        walk(quick, sevenZip, folder.isEmpty() ? child : folder + QLatin1Char('/') + child, depth - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarnetSetLogFolder("/dev/null");
    if (const char* every = std::getenv("PACKAGE_FUZZ_COMPARE_EVERY"))
        compareEvery = std::max<std::uint64_t>(1, std::strtoull(every, nullptr, 10));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir scratch;
    static const QString package = scratch.path() + QStringLiteral("/package");
    if (!scratch.isValid() || !writeFile(package, data, size))
        return 0;

    CPackageListing quick;
    QString quickError;
    const bool quickRead = quick.read(package, quickError, CPackageListing::Directory);
    if (quickRead)
        walk(quick, nullptr, QString(), 8);
    const bool answered = quickRead || !quickError.isEmpty();
    if (!answered || contentHash(data, size) % compareEvery != 0)
        return 0;

    CPackageListing sevenZip;
    QString sevenZipError;
    const bool sevenZipRead = sevenZip.read(package, sevenZipError, CPackageListing::SevenZip, kListingMs);
    if (quickRead != sevenZipRead)
        disagree("the answer", QString(), quickRead ? QStringLiteral("read") : quickError,
                 sevenZipRead ? QStringLiteral("read") : sevenZipError);
    if (quickRead)
        walk(quick, &sevenZip, QString(), 8);
    return 0;
}
