// Rotating backups of saved annotation files and the save of every record
// when the tool crashes.

#include "CalibTestRecords.h"

#include "CalibInfoFile.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <mutex>

#include <sys/wait.h>
#include <unistd.h>

using namespace Brannock;
using namespace MarquellTest;

namespace {

// Collects the debug lines the store writes while it lives.
class DebugLines
{
public:
    DebugLines() { m_previous = qInstallMessageHandler(&DebugLines::handle); }
    // Puts the old handler back before clearing. The list is static and outlives the object, so
    // lines left in it would be seen by the next user.
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    static QStringList captured()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    // Static because Qt wants a plain function. The message type is ignored, so warnings are
    // collected along with debug lines.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().append(message);
    }
    // The mutex and the list are local statics, created at first use and shared by the static
    // handler and captured().
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler m_previous = nullptr;
};

struct Backups : StoreFixture
{
    // The clip exists on disk and has an open record before each test. PrepareBackupPath gives no
    // path to media without one.
    void SetUp() override
    {
        StoreFixture::SetUp();
        clip = path(QStringLiteral("v/clip.mp4"));
        touch(clip);
        ASSERT_TRUE(store.AddCalibInfo(clip, nullptr));
        folder = CalibInfoManager::BackupFolderOf(clip);
        ASSERT_FALSE(folder.isEmpty());
    }

    // Puts files into the folder behind the store's back: it learns of them only through
    // ListBackupFiles.
    void backupFiles(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            touch(folder + QLatin1Char('/') + QString::fromLatin1(name));
    }

    // Sorted as text, which equals number order as long as the numbers have one digit.
    QStringList onDisk() const
    {
        return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }

    QString clip;
    QString folder;
};

// The largest number counts, not the number of files, so the gap between 2 and 7 is not filled and
// 8 follows. "other#ID9.json" and "clipper.json" belong to different names and "clip.txt" has
// another ending, so none of them has a say.
TEST_F(Backups, NextNumberFollowsTheLargestOnDisk)
{
    backupFiles({"clip#ID1.json", "clip#ID2.json", "clip#ID7.json", "other#ID9.json", "clipper.json", "clip.txt"});
    store.ListBackupFiles(clip);
    EXPECT_EQ(folder + QStringLiteral("/clip#ID8.json"), store.PrepareBackupPath(clip));
    EXPECT_TRUE(folder.startsWith(programFolder + QStringLiteral("/backup/clip_")));
    // The folder name has a fixed length: 8 characters for "/backup/", 5 for "clip_" and 8 more
    // that follow the name.
    EXPECT_EQ(programFolder.size() + 8 + 5 + 8, folder.size());
}

TEST_F(Backups, PlainNameCountsAsNumberZero)
{
    backupFiles({"clip.json"});
    store.ListBackupFiles(clip);
    EXPECT_EQ(folder + QStringLiteral("/clip#ID1.json"), store.PrepareBackupPath(clip));
}

// Without ListBackupFiles the ID4 on disk is unknown and numbering starts at 1. Listing has to
// come first if numbers are to continue.
TEST_F(Backups, AMediaNeverListedStartsAtOne)
{
    backupFiles({"clip#ID4.json"});
    EXPECT_EQ(folder + QStringLiteral("/clip#ID1.json"), store.PrepareBackupPath(clip));
}

// PrepareBackupPath makes room before the new file is written: with five on disk it deletes the
// lowest number and returns the next path. Four files remain, and the caller's copy makes five
// again. A plain "clip.json" counts as the oldest.
TEST_F(Backups, TheSixthBackupDeletesTheOldest)
{
    struct Row
    {
        std::initializer_list<const char *> files;
        const char *next;
        const char *deleted;
    };
    const Row rows[] = {
        {{"clip#ID1.json", "clip#ID2.json", "clip#ID3.json", "clip#ID4.json", "clip#ID5.json"}, "clip#ID6.json",
         "clip#ID1.json"},
        {{"clip.json", "clip#ID1.json", "clip#ID2.json", "clip#ID3.json", "clip#ID4.json"}, "clip#ID5.json",
         "clip.json"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.deleted);
        // A store remembers the backups it has listed, so each row takes a new one. The folder is
        // emptied as well, or files of the row before would be listed again.
        CalibInfoManager fresh;
        ASSERT_TRUE(fresh.AddCalibInfo(clip, nullptr));
        QDir(folder).removeRecursively();
        backupFiles(row.files);
        fresh.ListBackupFiles(clip);
        EXPECT_EQ(folder + QLatin1Char('/') + QString::fromLatin1(row.next), fresh.PrepareBackupPath(clip));
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(row.deleted)));
        EXPECT_EQ(4, onDisk().size());
    }
}

// The second listing must not enter the same files twice. Each round then removes one file and
// adds one: 6 replaces 1, 7 replaces 2 and 8 replaces 3, leaving 4 to 8.
TEST_F(Backups, ListingTwiceKeepsFiveBackups)
{
    backupFiles({"clip#ID1.json", "clip#ID2.json", "clip#ID3.json", "clip#ID4.json", "clip#ID5.json"});
    store.ListBackupFiles(clip);
    store.ListBackupFiles(clip);
    for (int round = 0; round < 3; ++round)
        touch(store.PrepareBackupPath(clip)); // the save thread's copy
    EXPECT_EQ((QStringList{QStringLiteral("clip#ID4.json"), QStringLiteral("clip#ID5.json"),
                           QStringLiteral("clip#ID6.json"), QStringLiteral("clip#ID7.json"),
                           QStringLiteral("clip#ID8.json")}),
              onDisk());
}

TEST_F(Backups, AFailedDeleteIsLoggedAndTheRotationGoesOn)
{
    DebugLines debug;
    backupFiles({"clip#ID2.json", "clip#ID3.json", "clip#ID4.json", "clip#ID5.json", "clip#ID6.json"});
    store.ListBackupFiles(clip);
    // The file disappears after it was listed, so the store's attempt to delete it fails. The next
    // path is still returned and the failure only logged.
    QFile::remove(folder + QStringLiteral("/clip#ID2.json"));
    EXPECT_EQ(folder + QStringLiteral("/clip#ID7.json"), store.PrepareBackupPath(clip));
    EXPECT_TRUE(DebugLines::captured().contains(QStringLiteral("SaveCalibInfo : 删除文件失败")));
}

// The three media share the base name "clip" but differ in folder or extension, and each gets its
// own backup folder.
TEST_F(Backups, MediaOfTheSameNameKeepTheirOwnBackups)
{
    const QString sameName = path(QStringLiteral("w/clip.mp4"));
    const QString picture = path(QStringLiteral("v/clip.jpg"));
    touch(sameName);
    touch(picture);
    ASSERT_TRUE(store.AddCalibInfo(sameName, nullptr));
    ASSERT_TRUE(store.AddCalibInfo(picture, nullptr));
    const QStringList folders{folder, CalibInfoManager::BackupFolderOf(sameName),
                              CalibInfoManager::BackupFolderOf(picture)};
    EXPECT_EQ(3, QSet<QString>(folders.begin(), folders.end()).size());
    backupFiles({"clip#ID1.json"});
    // Six backups of each of the other two media reach the limit and drop their own first one. The
    // clip's single backup must survive that, as it would not in a shared folder.
    for (int i = 0; i < 6; ++i) {
        touch(store.PrepareBackupPath(sameName));
        touch(store.PrepareBackupPath(picture));
    }
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/clip#ID1.json")));
    EXPECT_EQ(5, QDir(CalibInfoManager::BackupFolderOf(sameName)).entryList(QDir::Files).size());
}

// A path ending in ".." or in a slash has no usable file name, so it gets an empty backup path
// even when, like the first, its record is open. Nothing may be created in the program folder
// along the way. The last path has a good name but no open record, which is refused as well.
TEST_F(Backups, NamesThatCannotNameABackupGetNone)
{
    const QString up = path(QStringLiteral("v/.."));
    ASSERT_TRUE(store.AddCalibInfo(up, nullptr));
    EXPECT_TRUE(CalibInfoManager::BackupFolderOf(up).isEmpty());
    store.ListBackupFiles(up);
    EXPECT_TRUE(store.PrepareBackupPath(up).isEmpty());
    EXPECT_TRUE(store.PrepareBackupPath(path(QStringLiteral("v/slash/"))).isEmpty());
    EXPECT_TRUE(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(store.PrepareBackupPath(path(QStringLiteral("v/never-open.mp4"))).isEmpty());
}

using CrashSave = StoreFixture;

TEST_F(CrashSave, WritesEveryOpenRecordBesideItsMedia)
{
    ASSERT_TRUE(loadBoth());
    ASSERT_TRUE(store.AddCalibInfo(path(QStringLiteral("bare")), nullptr));
    // The results are removed after loading, so finding them again proves that SaveAllCalibInfo
    // wrote them.
    QFile::remove(videoResult);
    QDir(folderPath + QStringLiteral("/Result")).removeRecursively();
    store.SaveAllCalibInfo();
    EXPECT_TRUE(QFileInfo::exists(videoResult));
    EXPECT_TRUE(QFileInfo::exists(folderResult));
    EXPECT_EQ("1.0", stored(path(QStringLiteral("bare"))).FormatVersion);
}

// A child process that crashes with one record open and one closed while its
// save was queued: its SIGSEGV handler saves both before the process dies.
CalibInfoManager *g_crashingStore = nullptr;

// A signal handler receives only the signal number, so the store is reached through the global
// pointer. After saving, the default action is restored and the signal raised again, so the
// process still dies of SIGSEGV. The signal is blocked while its handler runs, so that death comes
// when the handler returns.
void saveAllOnCrash(int signalNumber)
{
    g_crashingStore->SaveAllCalibInfo();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

TEST_F(CrashSave, AForkedChildThatCrashesLeavesItsRecordsWritten)
{
    ASSERT_TRUE(loadBoth());
    // Both records are changed after loading, so old contents can't pass for a good save: one
    // video frame is removed and img99.jpg is added to the folder's 12 frames.
    ASSERT_TRUE(store.RemoveFrameInfo(videoPath, -1, QStringLiteral("40")));
    ASSERT_TRUE(store.SetFrameInfo(folderPath, -1, frame("img99.jpg", {target(8, "Car")})));
    ASSERT_TRUE(store.RemoveCalibInfo(folderPath, true));
    QFile::remove(videoResult);
    QFile::remove(folderResult);

    // Set before fork, so the child's copy of memory already holds it.
    g_crashingStore = &store;
    // Only the calling thread lives on in the child, so the save still queued for the closed
    // folder record is left to the handler.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child alone; the parent, which runs the other tests, keeps its own
        // handling of SIGSEGV.
        struct sigaction action {};
        action.sa_handler = saveAllOnCrash;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, nullptr);
        // volatile keeps the compiler from dropping the write that causes the crash.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
        _exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // Death by the signal, not a normal exit, shows that the handler passed the crash on after
    // saving.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    // Read from disk, because the parent's memory shows nothing of what the child did. The 13
    // frames of the folder are the 12 loaded and the one added.
    clsCalibInfo video;
    ASSERT_TRUE(ReadCalibInfoFromLocal(QFile::encodeName(videoResult).constData(), &video, 0));
    EXPECT_EQ(2u, video.VideoChannels.at(0).VideoInfo.mapFrameInfos.size());
    clsCalibInfo folder;
    ASSERT_TRUE(ReadCalibInfoFromLocal(QFile::encodeName(folderResult).constData(), &folder, 0));
    EXPECT_EQ(13u, folder.VideoChannels.at(0).VideoInfo.mapFrameInfos.size());
}

} // namespace
