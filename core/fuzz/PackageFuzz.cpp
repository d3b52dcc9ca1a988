// Feeds arbitrary packages (zip, 7z or anything else) to the listing that
// answers an upload's checks before the package is unpacked. The package is
// read twice: the quick way (its own zip directory where that is plain) and
// as 7za lists it, which is what the unpacking goes by. Every package must
// end in an answer, never a crash or a hang, and the two readings must agree:
// both refuse the package or neither, and then the same tree (the folders
// below each folder, and whether each holds pictures or any file of its own).
// Two refusals may give different reasons: a damaged package that also holds
// a ".." is refused for either.

#include "upload/CPackageListing.h"

#include "Tarnet.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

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

bool writeFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
    file.close();
    return written;
}

[[noreturn]] void disagree(const char* what, const QString& folder, const QString& quick, const QString& sevenZip)
{
    std::fprintf(stderr, "the quick reading and 7za's disagree on %s in \"%s\": quick \"%s\", 7za \"%s\"\n", what,
                 qPrintable(folder), qPrintable(quick), qPrintable(sevenZip));
    std::abort();
}

// Walks both trees from `folder` down, at most `depth` more levels.
void compare(const CPackageListing& quick, const CPackageListing& sevenZip, const QString& folder, int depth)
{
    const QStringList quickFolders = quick.folders(folder);
    const QStringList sevenZipFolders = sevenZip.folders(folder);
    if (quickFolders != sevenZipFolders)
        disagree("the folders", folder, quickFolders.join(QLatin1Char('|')), sevenZipFolders.join(QLatin1Char('|')));
    for (const QStringList* patterns : {&kPictures, &kAnyFile}) {
        const bool quickHas = quick.containsFiles(folder, *patterns, 0);
        if (quickHas != sevenZip.containsFiles(folder, *patterns, 0))
            disagree(patterns == &kPictures ? "the pictures" : "the files", folder,
                     quickHas ? QStringLiteral("some") : QStringLiteral("none"),
                     quickHas ? QStringLiteral("none") : QStringLiteral("some"));
    }
    if (depth <= 0)
        return;
    for (const QString& child : quickFolders)
        compare(quick, sevenZip, folder.isEmpty() ? child : folder + QLatin1Char('/') + child, depth - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tarnetSetLogFolder("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir scratch;
    static const QString package = scratch.path() + QStringLiteral("/package");
    if (!scratch.isValid() || !writeFile(package, data, size))
        return 0;

    CPackageListing quick;
    CPackageListing sevenZip;
    QString quickError;
    QString sevenZipError;
    const bool quickRead = quick.read(package, quickError, CPackageListing::Quick, kListingMs);
    const bool sevenZipRead = sevenZip.read(package, sevenZipError, CPackageListing::SevenZip, kListingMs);
    if (quickRead != sevenZipRead)
        disagree("the answer", QString(), quickRead ? QStringLiteral("read") : quickError,
                 sevenZipRead ? QStringLiteral("read") : sevenZipError);
    if (quickRead)
        compare(quick, sevenZip, QString(), 8);
    return 0;
}
