// What an upload's checks read of a zip package before it is unpacked: the
// package's own directory, or 7za's listing, give the same tree as the
// unpacked folder, and refuse what the unpacking refuses.
#include "UploadFixtures.h"

#include "upload/CArchiveUnpacker.h"
#include "upload/CPackageListing.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

using namespace uploadfixtures;

namespace {

const QStringList kPictures{QStringLiteral("*.jpg"), QStringLiteral("*.png")};

class PackageListingTest : public ::testing::Test
{
protected:
    std::string folder() const { return m_folder.path().toStdString() + "/"; }

    // "<folder>/<name>.zip" with the content of "<folder>/<name>/".
    QString zipFolder(const std::string& name)
    {
        const QString zip = QString::fromStdString(folder() + name + ".zip");
        QProcess pack;
        pack.setWorkingDirectory(QString::fromStdString(folder() + name));
        pack.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), zip, QStringLiteral(".")});
        EXPECT_TRUE(pack.waitForFinished(30000));
        EXPECT_EQ(pack.exitCode(), 0);
        return zip;
    }

    // A zip of empty stored entries with these raw names and flags, as
    // other packers write them.
    QString zipOf(const std::string& name, const std::vector<std::pair<QByteArray, quint16>>& entries)
    {
        QByteArray local;
        QByteArray directory;
        const auto le16 = [](QByteArray& out, quint32 value) {
            out.append(char(value & 0xff));
            out.append(char((value >> 8) & 0xff));
        };
        const auto le32 = [&le16](QByteArray& out, quint32 value) {
            le16(out, value & 0xffff);
            le16(out, value >> 16);
        };
        for (const auto& entry : entries) {
            const quint32 offset = quint32(local.size());
            le32(local, 0x04034b50);
            for (const quint32 value : {20u, quint32(entry.second), 0u, 0u, 0u})
                le16(local, value);
            for (int i = 0; i < 3; ++i)
                le32(local, 0);  // crc and sizes of an empty file
            le16(local, quint32(entry.first.size()));
            le16(local, 0);
            local.append(entry.first);
            le32(directory, 0x02014b50);
            for (const quint32 value : {20u, 20u, quint32(entry.second), 0u, 0u, 0u})
                le16(directory, value);
            for (int i = 0; i < 3; ++i)
                le32(directory, 0);
            le16(directory, quint32(entry.first.size()));
            for (int i = 0; i < 4; ++i)
                le16(directory, 0);
            le32(directory, entry.first.endsWith('/') ? 0x10 : 0x20);
            le32(directory, offset);
            directory.append(entry.first);
        }
        QByteArray end;
        le32(end, 0x06054b50);
        le32(end, 0);
        le16(end, quint32(entries.size()));
        le16(end, quint32(entries.size()));
        le32(end, quint32(directory.size()));
        le32(end, quint32(local.size()));
        le16(end, 0);
        const QString zip = QString::fromStdString(folder() + name + ".zip");
        QFile file(zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(local + directory + end);
        return zip;
    }

    // The package `zip` with `bytes` written over it at `at` from the first
    // record with the signature `from`.
    static void patch(const QString& zip, const QByteArray& from, int at, const QByteArray& bytes)
    {
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray content = file.readAll();
        const int start = content.indexOf(from);
        ASSERT_GE(start, 0);
        ASSERT_LE(start + at + bytes.size(), content.size());
        content.replace(start + at, bytes.size(), bytes);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(content), content.size());
    }

    QTemporaryDir m_folder;
};

const CPackageListing::Source kSources[] = {CPackageListing::Quick, CPackageListing::SevenZip};

// Runs `work` on a thread of its own on which the system call `number`
// fails with `error`, as a sandbox makes it fail; false when this system
// lets no process filter its own calls (`work` did not run then).
template <typename Work>
bool withCallFailing(long number, int error, Work work)
{
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    const unsigned arch = 0;
#endif
    sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{sizeof rules / sizeof rules[0], rules};
    bool filtered = false;
    // The filter stays with the thread (and ends with it): the rest of the
    // test program goes on unfiltered.
    std::thread([&] {
        filtered = arch != 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                   && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
        if (filtered)
            work();
    }).join();
    return filtered;
}

TEST_F(PackageListingTest, TheListingShowsTheFoldersAndPicturesOfTheUnpackedFolder)
{
    writePicture(folder() + "pack/cat/1.JPG", 16, 16);
    writePicture(folder() + "pack/cat/deep/a/b/c/2.jpg", 16, 16);
    writePicture(folder() + "pack/dog/.hidden.jpg", 16, 16);
    writeBytes(folder() + "pack/dog/readme.txt", "none");
    writePicture(folder() + "pack/.git/x.jpg", 16, 16);
    writePicture(folder() + "pack/猫咪/3.png", 16, 16);
    writePicture(folder() + "pack/.secret/深/4.png", 16, 16);
    writePicture(folder() + "pack/top.jpg", 16, 16);
    QDir().mkpath(QString::fromStdString(folder() + "pack/空"));
    const QString zip = zipFolder("pack");

    struct Case
    {
        QString folder;
        int depth;
        bool found;
    };
    const std::vector<Case> cases{
        {QString(), -1, true},
        {QString(), 0, true},
        {QStringLiteral("cat"), 0, true},  // the case of a name's ending does not count
        {QStringLiteral("cat/deep"), 3, true},
        {QStringLiteral("cat/deep"), 2, false},
        {QStringLiteral("dog"), -1, false},  // a hidden picture is none
        {QStringLiteral("猫咪"), 0, true},
        {QStringLiteral("空"), -1, false},
        {QStringLiteral("missing"), -1, false},
    };
    for (const CPackageListing::Source source : kSources) {
        CPackageListing listing;
        QString error;
        ASSERT_TRUE(listing.read(zip, error, source)) << error.toStdString();
        EXPECT_EQ(listing.folders(), (QStringList{"cat", "dog", "猫咪", "空"})) << source;
        EXPECT_EQ(listing.folders(QStringLiteral("cat/deep")), QStringList{"a"}) << source;
        for (const Case& c : cases)
            EXPECT_EQ(listing.containsFiles(c.folder, kPictures, c.depth), c.found)
                << source << " " << c.folder.toStdString() << " " << c.depth;
        // Hidden folders are never looked into from above.
        CPackageListing hiddenOnly;
        writePicture(folder() + "hidden/.a/1.jpg", 16, 16);
        ASSERT_TRUE(hiddenOnly.read(zipFolder("hidden"), error, source)) << error.toStdString();
        EXPECT_FALSE(hiddenOnly.containsFiles(QString(), kPictures)) << source;
        EXPECT_EQ(hiddenOnly.folders(), QStringList()) << source;
    }
}

TEST_F(PackageListingTest, NamesOtherPackersWriteAreReadAs7zaReadsThemAndUnsafeOnesRefused)
{
    const QByteArray gbk("\xc3\xa8/1.jpg");  // "猫/1.jpg" in GBK, not marked UTF-8
    struct Case
    {
        std::string name;
        std::vector<std::pair<QByteArray, quint16>> entries;
        std::string refusal;  // empty: read
    };
    const std::vector<Case> cases{
        {"utf8", {{QByteArray("猫/1.jpg"), 0x0800}, {QByteArray("猫/"), 0x0800}}, ""},
        {"implicit", {{QByteArray("a/b/1.jpg"), 0}}, ""},
        {"codepage", {{gbk, 0}}, ""},
        {"dotdot", {{QByteArray("ok/1.jpg"), 0}, {QByteArray("../1.jpg"), 0}}, "outside its folder"},
        {"inner", {{QByteArray("a/../../1.jpg"), 0}}, "outside its folder"},
        {"absolute", {{QByteArray("/tmp/1.jpg"), 0}}, "outside its folder"},
        {"enciphered", {{QByteArray("a/1.jpg"), 0x0001}}, "enciphered"},
        {"missing", {}, "cannot be read"},
    };
    for (const Case& c : cases) {
        const QString zip = c.name == "missing" ? QString::fromStdString(folder() + "none.zip") : zipOf(c.name, c.entries);
        CPackageListing quick;
        CPackageListing sevenZip;
        QString quickError;
        QString sevenZipError;
        const bool quickRead = quick.read(zip, quickError, CPackageListing::Quick);
        const bool sevenZipRead = sevenZip.read(zip, sevenZipError, CPackageListing::SevenZip);
        EXPECT_EQ(quickRead, c.refusal.empty()) << c.name << ": " << quickError.toStdString();
        EXPECT_EQ(sevenZipRead, c.refusal.empty()) << c.name << ": " << sevenZipError.toStdString();
        if (!c.refusal.empty()) {
            EXPECT_NE(quickError.toStdString().find(c.refusal), std::string::npos) << c.name;
            EXPECT_NE(sevenZipError.toStdString().find(c.refusal), std::string::npos) << c.name;
            continue;
        }
        EXPECT_EQ(quick.folders(), sevenZip.folders()) << c.name;
        EXPECT_EQ(quick.folders().size(), 1) << c.name;
        const QString top = quick.folders().value(0);
        EXPECT_TRUE(quick.containsFiles(top, kPictures)) << c.name;
        EXPECT_TRUE(sevenZip.containsFiles(top, kPictures)) << c.name;
    }
}

// A package whose directory looks plain but that 7za finds damaged is
// refused by the quick reading too, as the unpacking will refuse it: the
// upload is answered at once, not after its unpacking failed.
TEST_F(PackageListingTest, DamagedPackagesAreRefusedAs7zaRefusesThem)
{
    writePicture(folder() + "pack/cat/1.jpg", 16, 16);
    writePicture(folder() + "pack/cat/2.jpg", 16, 16);
    const QByteArray directoryEntry("PK\x01\x02", 4);
    const QByteArray endRecord("PK\x05\x06", 4);
    const QByteArray localHeader("PK\x03\x04", 4);
    struct Case
    {
        std::string name;
        QByteArray from;  // the record's signature
        int at;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        // The first entry's local header offset past the end of the file.
        {"local-header-far", directoryEntry, 42, QByteArray("\x52\x00\xff\xfa", 4)},
        // An end record that counts no entries and an empty directory at
        // the start, before entries that are there.
        {"end-record-counts-none", endRecord, 8, QByteArray(12, '\0')},
        // An end record whose count of this disk's entries is not the total.
        {"end-record-disk-count", endRecord, 8, QByteArray("\x0a\x2a", 2)},
        // The first entry on a disk other than the only one.
        {"entry-on-another-disk", directoryEntry, 34, QByteArray("\x00\x80", 2)},
        // The first entry's data, by its local header, reaching past the end.
        {"local-data-far", localHeader, 18, QByteArray("\x00\x00\x08\x00", 4)},
    };
    for (const Case& c : cases) {
        const QString zip = zipFolder("pack");
        const QString damaged = QString::fromStdString(folder() + c.name + ".zip");
        ASSERT_TRUE(QFile::rename(zip, damaged));
        patch(damaged, c.from, c.at, c.bytes);
        for (const CPackageListing::Source source : kSources) {
            CPackageListing listing;
            QString error;
            EXPECT_FALSE(listing.read(damaged, error, source)) << c.name << " " << source;
            EXPECT_EQ(error.toStdString(), "the package cannot be read") << c.name << " " << source;
        }
    }
}

// A package of hundreds of entries has every local header checked: a
// damaged one is found wherever it lies, first, last or between. The quick
// reading leaves a package it finds damaged to 7za; with 7za stopped before
// it starts (it is never started then), what is listed is what the quick
// reading took, and a package it left is not listed: 7za lists these
// damaged ones without a complaint.
TEST_F(PackageListingTest, EveryLocalHeaderOfALargePackageIsChecked)
{
    const int count = 600;
    std::vector<std::pair<QByteArray, quint16>> entries;
    for (int i = 0; i < count; ++i)
        entries.emplace_back(QByteArray("p/") + QByteArray::number(1000 + i) + QByteArray(".jpg"), 0);
    const int localSize = 30 + entries.front().first.size();  // the same for every entry
    struct Case
    {
        std::string name;
        int entry;  // whose local header is changed; -1 none
        int at;     // in that header
        QByteArray bytes;
        bool listed;
    };
    const std::vector<Case> cases{
        {"intact", -1, 0, QByteArray(), true},
        {"name-differs-first", 0, 32, QByteArray("q"), false},
        {"name-differs-halfway", 300, 33, QByteArray("x"), false},
        {"signature-broken-last", count - 1, 0, QByteArray("XX"), false},
        {"method-differs-middle", 450, 8, QByteArray("\x08", 1), false},
    };
    const std::atomic<bool> stopped{true};
    for (const Case& c : cases) {
        const QString zip = zipOf(c.name, entries);
        if (c.entry >= 0)
            patch(zip, QByteArray("PK\x03\x04", 4), c.entry * localSize + c.at, c.bytes);
        CPackageListing listing;
        QString error;
        EXPECT_EQ(c.listed, listing.read(zip, error, CPackageListing::Quick, 600000, &stopped))
            << c.name << " " << error.toStdString();
        if (c.listed) {
            EXPECT_EQ(QStringList{QStringLiteral("p")}, listing.folders()) << c.name;
            EXPECT_TRUE(listing.containsFiles(QStringLiteral("p"), kPictures)) << c.name;
        } else {
            EXPECT_EQ(error.toStdString(), "7za did not finish listing the package") << c.name;
        }
    }
}

// 7za's listing is read as it comes, in pieces that cut its lines anywhere:
// between the lines of an entry, inside a name, inside a character of a
// name, and a name longer than one piece. Every entry comes out as the
// package's own directory gives it, in its order, with its size; none is
// lost at the end.
TEST_F(PackageListingTest, SevenZipsListingIsReadWholeWhereverItsLinesAreCutBetweenReads)
{
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        writeBytes(folder() + "many/组" + std::to_string(i % 30) + "/第" + std::to_string(i) + "张猫咪图片.jpg",
                   std::string(size_t(i % 97), 'x'));
    const QByteArray longName = QByteArray("长/") + QByteArray(40000, 'a') + QByteArray("猫.jpg");
    struct Case
    {
        const char* name;
        QString zip;
        int files;
    };
    const Case cases[] = {
        {"many", zipFolder("many"), count},
        {"long name",
         zipOf("long", {{QByteArray("a/1.jpg"), 0x0800}, {longName, 0x0800}, {QByteArray("长/2.jpg"), 0x0800}}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPackageListing directory;
        CPackageListing sevenZip;
        QString error;
        ASSERT_TRUE(directory.read(c.zip, error, CPackageListing::Directory)) << error.toStdString();
        ASSERT_TRUE(sevenZip.read(c.zip, error, CPackageListing::SevenZip)) << error.toStdString();
        ASSERT_EQ(sevenZip.files().size(), size_t(c.files));
        ASSERT_EQ(directory.files().size(), size_t(c.files));
        for (size_t i = 0; i < size_t(c.files); ++i) {
            EXPECT_EQ(sevenZip.files()[i].path.toStdString(), directory.files()[i].path.toStdString()) << i;
            EXPECT_EQ(sevenZip.files()[i].size, directory.files()[i].size) << i;
        }
        EXPECT_EQ(sevenZip.folders(), directory.folders());
    }
}

// Where a sandbox refuses the kernel's queued reads, or lets them be set up
// and then keeps failing them, a large package is read and checked all the
// same, and the reading ends.
TEST_F(PackageListingTest, ASandboxThatRefusesOrKeepsFailingQueuedReadsChangesNoListing)
{
    std::vector<std::pair<QByteArray, quint16>> entries;
    for (int i = 0; i < 300; ++i)
        entries.emplace_back(QByteArray("p/") + QByteArray::number(1000 + i) + QByteArray(".jpg"), 0);
    const QString intact = zipOf("intact", entries);
    const QString damaged = zipOf("damaged", entries);
    patch(damaged, QByteArray("PK\x03\x04", 4), (30 + entries.back().first.size()) * 299, QByteArray("XX"));
    struct Case
    {
        const char* name;
        long call;
        int error;
    };
    const Case cases[] = {
        {"refused", SYS_io_uring_setup, ENOSYS},
        {"failing", SYS_io_uring_enter, EAGAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool intactRead = false;
        bool damagedRead = true;
        QString error;
        const bool filtered = withCallFailing(c.call, c.error, [&] {
            CPackageListing listing;
            intactRead = listing.read(intact, error, CPackageListing::Directory)
                         && listing.containsFiles(QStringLiteral("p"), kPictures);
            damagedRead = CPackageListing().read(damaged, error, CPackageListing::Directory);
        });
        if (!filtered)
            GTEST_SKIP() << "this system lets no process filter its own system calls";
        EXPECT_TRUE(intactRead);
        EXPECT_FALSE(damagedRead);
    }
}

// The sizes the unpacking is judged by: the package's own directory gives
// what 7za lists, a zip64 size included.
TEST_F(PackageListingTest, TheListingGivesTheUnpackedSizesAs7zaListsThem)
{
    writeBytes(folder() + "sized/empty.jpg", "");
    writeBytes(folder() + "sized/a/small.jpg", std::string(1000, 'x'));
    writeBytes(folder() + "sized/a/big.bin", std::string(5 << 20, '\0'));
    const QString sized = zipFolder("sized");
    writeZipDeclaring(folder() + "lying.zip", "v/clip.mp4", std::string(1000, 'y'), 1ULL << 60);
    const QString lying = QString::fromStdString(folder() + "lying.zip");
    for (const CPackageListing::Source source : {CPackageListing::Directory, CPackageListing::SevenZip}) {
        SCOPED_TRACE(source);
        CPackageListing listing;
        QString error;
        ASSERT_TRUE(listing.read(sized, error, source)) << error.toStdString();
        EXPECT_EQ(listing.unpackedBytes(), quint64(1000 + (5 << 20)));
        EXPECT_EQ(listing.unpackedBytes(4 << 20), quint64(1000));
        const std::vector<CPackageListing::File> larger = listing.filesLargerThan(4 << 20);
        ASSERT_EQ(larger.size(), size_t(1));
        EXPECT_EQ(larger[0].path, QStringLiteral("a/big.bin"));
        EXPECT_EQ(larger[0].size, quint64(5 << 20));

        ASSERT_TRUE(listing.read(lying, error, source)) << error.toStdString();
        EXPECT_EQ(listing.unpackedBytes(), 1ULL << 60);
    }
}

// Files larger than an upload takes are never written, whatever their names
// (wildcard characters are names here); a package whose other files do not
// fit the disk is refused before anything is written.
TEST_F(PackageListingTest, UnpackingLeavesOutFilesTooLargeAndRefusesWhatTheDiskCannotHold)
{
    writeBytes(folder() + "mixed/p/small.jpg", std::string(1000, 'x'));
    writeBytes(folder() + "mixed/p/keep[1].jpg", std::string(1000, 'x'));
    writeBytes(folder() + "mixed/p/big.jpg", std::string(5 << 20, '\0'));
    writeBytes(folder() + "mixed/p/p[1]*.jpg", std::string(5 << 20, '\0'));
    const QString mixed = zipFolder("mixed");
    const QString target = QString::fromStdString(folder() + "out");
    QString error;
    std::vector<CPackageListing::File> skipped;
    bool noSpace = true;
    ASSERT_TRUE(CArchiveUnpacker::unpack(mixed, target, error, 60000, nullptr, 4 << 20, &skipped, &noSpace))
        << error.toStdString();
    EXPECT_FALSE(noSpace);
    QStringList skippedNames;
    for (const CPackageListing::File& file : skipped)
        skippedNames << file.path;
    skippedNames.sort();
    EXPECT_EQ(skippedNames, (QStringList{QStringLiteral("p/big.jpg"), QStringLiteral("p/p[1]*.jpg")}));
    EXPECT_EQ(QDir(target + QStringLiteral("/p")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("keep[1].jpg"), QStringLiteral("small.jpg")}));

    writeZipDeclaring(folder() + "lying.zip", "v/clip.mp4", std::string(1000, 'y'), 1ULL << 60);
    const QString refused = QString::fromStdString(folder() + "refused");
    EXPECT_FALSE(CArchiveUnpacker::unpack(QString::fromStdString(folder() + "lying.zip"), refused, error, 60000,
                                          nullptr, std::numeric_limits<quint64>::max(), &skipped, &noSpace));
    EXPECT_TRUE(noSpace);
    EXPECT_FALSE(QFileInfo::exists(refused));
}

} // namespace
