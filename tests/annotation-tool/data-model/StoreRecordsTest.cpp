// Whole records in the annotation store: load, copy out, close, write, save
// requests, bad input, and the hand-off of the annotation files to the core.

#include "CalibTestRecords.h"

#include "CalibInfoFile.h"

#include "facade/ConfigMarquell.h"
#include "upload/CMarkFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>

using namespace Brannock;
using namespace MarquellTest;

namespace {

// Each entry pairs a test name with a body that the parameterised test below runs on a fresh
// fixture. A failed ASSERT returns from the body alone, which still ends the test because nothing
// follows the call.
const StoreCase kRecordCases[] = {
    {"LoadStoresTheRecordUnderTheMediaPath",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_EQ(jsonOf(videoRecord(f.videoPath)), jsonOf(f.stored(f.videoPath)));
     }},
    {"LoadWithoutAnnotationFileStoresNothing",
     [](StoreFixture &f) {
         // The media file stays and its annotation file goes, so the load has nothing to read.
         // GetCalibInfo with a null output serves here as a plain check that no empty record was
         // left behind.
         QFile::remove(f.videoResult);
         EXPECT_FALSE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_FALSE(f.store.GetCalibInfo(f.videoPath, nullptr));
         EXPECT_FALSE(f.store.LoadCalibInfo(QString()));
         EXPECT_FALSE(f.store.LoadCalibInfo(f.path(QStringLiteral("v/missing.mp4"))));
     }},
    {"LoadOfAnOpenPathReplacesTheRecord",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // The stored record has frames 5, 40 and 100. Dropping 5 leaves two, so the count of
         // three after the second load proves that the file was read again over the unsaved
         // change. This holds for an open path; a path closed with a save still queued behaves
         // differently, see StoreReopen.
         ASSERT_TRUE(f.store.RemoveFrameInfo(f.videoPath, -1, QStringLiteral("5")));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_EQ(3u, f.stored(f.videoPath).VideoChannels.at(0).VideoInfo.mapFrameInfos.size());
     }},
    {"LoadWriteLoadKeepsTheRecordAndWritesVersionOne",
     [](StoreFixture &f) {
         // The file starts at version 0.9 so that the 1.0 found later can only come from the
         // write. WriteCalibInfo stamps the version both in the file and in the stored record.
         clsCalibInfo older = videoRecord(f.videoPath);
         older.FormatVersion = "0.9";
         ASSERT_TRUE(writeRecord(f.videoResult, older));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         const QString written = f.path(QStringLiteral("v/Result/written.json"));
         ASSERT_TRUE(f.store.WriteCalibInfo(f.videoPath, written, false));
         EXPECT_NE(std::string::npos, readBytes(written).find("\"FormatVersion\":\"1.0\""));
         EXPECT_EQ("1.0", f.stored(f.videoPath).FormatVersion);
         const clsCalibInfo first = f.stored(f.videoPath);
         // QFile::copy does not overwrite an existing file, so the old one has to go first. The
         // snapshot was taken after the write, hence it already carries version 1.0 and must match
         // the reloaded record exactly.
         QFile::remove(f.videoResult);
         ASSERT_TRUE(QFile::copy(written, f.videoResult));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_EQ(jsonOf(first), jsonOf(f.stored(f.videoPath)));
     }},
    {"ClosedWithPendingSaveIsWrittenOnceThenDropped",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // The true flag says that a save is still to come: the record disappears for readers but
         // stays available to WriteCalibInfo. A write whose last argument is true then releases
         // it, so a second write finds nothing.
         ASSERT_TRUE(f.store.RemoveCalibInfo(f.videoPath, true));
         EXPECT_FALSE(f.store.GetCalibInfo(f.videoPath, nullptr));
         const QString written = f.path(QStringLiteral("closed.json"));
         EXPECT_TRUE(f.store.WriteCalibInfo(f.videoPath, written, true));
         EXPECT_TRUE(QFileInfo::exists(written));
         EXPECT_FALSE(f.store.WriteCalibInfo(f.videoPath, written, true));
     }},
    {"ClosedRecordStaysUntilTheLastQueuedSave",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         ASSERT_TRUE(f.store.RemoveCalibInfo(f.videoPath, true));
         const QString written = f.path(QStringLiteral("closed.json"));
         // False as the last argument means that another save of this path is still queued, so the
         // closed record must outlive this write. The next call passes true and can still write
         // it.
         EXPECT_TRUE(f.store.WriteCalibInfo(f.videoPath, written, false));
         EXPECT_TRUE(f.store.WriteCalibInfo(f.videoPath, written, true));
     }},
    {"ClosedWithoutPendingSaveIsGone",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         ASSERT_TRUE(f.store.RemoveCalibInfo(f.videoPath, false));
         // Closing with false drops the record at once, so there is nothing left to write and a
         // second close reports false as well.
         EXPECT_FALSE(f.store.WriteCalibInfo(f.videoPath, f.path(QStringLiteral("gone.json")), true));
         EXPECT_FALSE(f.store.RemoveCalibInfo(f.videoPath, false));
     }},
    {"WriteFailureReportsFalse",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // WriteCalibInfo does not create missing folders. The second path lies in the folder
         // where closed.json is written successfully in another case, so there it is the file name
         // that gets refused.
         EXPECT_FALSE(f.store.WriteCalibInfo(f.videoPath, f.path(QStringLiteral("no/such/folder/x.json")), true));
         EXPECT_FALSE(f.store.WriteCalibInfo(f.videoPath, f.path(QStringLiteral("not-annotation.bin")), true));
     }},
    {"RequestSaveOfAPathNotOpenQueuesNothingAndMakesNoFolder",
     [](StoreFixture &f) {
         QSignalSpy flags(&f.store, &CalibInfoManager::Sig_SetFileInfoAlreadyHasCalibInfoFlag);
         const QString media = f.path(QStringLiteral("other/clip.mp4"));
         // The media file really exists, so the refusal comes from the path not being open in the
         // store. The store then answers with one signal carrying the path and two true flags
         // instead of queuing a task.
         touch(media);
         EXPECT_FALSE(f.store.RequestSave(media, QString()));
         ASSERT_EQ(1, flags.count());
         EXPECT_EQ(media, flags.at(0).at(0).toString());
         EXPECT_TRUE(flags.at(0).at(1).toBool());
         EXPECT_TRUE(flags.at(0).at(2).toBool());
         EXPECT_TRUE(f.queue.added().isEmpty());
         EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("other/Result"))));
     }},
    {"RequestSaveOfAFolderMakesItsResultFolderAndQueuesItsFile",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         // With the Result folder gone, its presence afterwards shows that RequestSave makes it.
         // It is made when the save is requested, before any write, because WriteCalibInfo fails
         // on a missing folder.
         QDir(f.folderPath + QStringLiteral("/Result")).removeRecursively();
         EXPECT_TRUE(f.store.RequestSave(f.folderPath, QString()));
         EXPECT_TRUE(QFileInfo(f.folderPath + QStringLiteral("/Result")).isDir());
         ASSERT_EQ(1, f.queue.added().size());
         EXPECT_EQ(f.folderPath, f.queue.added().at(0).mediaPath);
         EXPECT_EQ(f.folderResult, f.queue.added().at(0).resultPath);
     }},
    {"RequestSaveWithAResultPathQueuesItUnchanged",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         QDir(f.path(QStringLiteral("v/Result"))).removeRecursively();
         // A result path given by the caller is queued as it stands. Neither the default Result
         // folder nor the parent folder of the given path is made, so a caller using its own path
         // has to provide the folder.
         const QString explicitPath = f.path(QStringLiteral("elsewhere/cam.json"));
         EXPECT_TRUE(f.store.RequestSave(f.videoPath, explicitPath));
         ASSERT_EQ(1, f.queue.added().size());
         EXPECT_EQ(explicitPath, f.queue.added().at(0).resultPath);
         EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("v/Result"))));
         EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("elsewhere"))));
     }},
    {"RequestSaveRefusedByTheQueueReportsFalse",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         f.queue.setRefuse(true);
         EXPECT_FALSE(f.store.RequestSave(f.videoPath, QString()));
         CalibInfoManager withoutQueue;
         // Adding a null record opens the path with an empty one. Without that, RequestSave would
         // fail because the path is not open, and the missing queue would not be tested.
         ASSERT_TRUE(withoutQueue.AddCalibInfo(f.videoPath, nullptr));
         EXPECT_FALSE(withoutQueue.RequestSave(f.videoPath, QString()));
     }},
    {"AddOfAnOpenPathKeepsTheStoredRecord",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // An empty record is offered on purpose: had it replaced the loaded one, the comparison
         // that follows would differ.
         EXPECT_FALSE(f.store.AddCalibInfo(f.videoPath, std::make_shared<clsCalibInfo>()));
         EXPECT_EQ(jsonOf(videoRecord(f.videoPath)), jsonOf(f.stored(f.videoPath)));
         const QString other = f.path(QStringLiteral("new.mp4"));
         EXPECT_TRUE(f.store.AddCalibInfo(other, nullptr));
         const clsCalibInfo fresh = f.stored(other);
         EXPECT_TRUE(fresh.FormatVersion.empty());
         EXPECT_TRUE(fresh.VideoChannels.empty());
     }},
    {"AddedRecordIsSharedWithTheCaller",
     [](StoreFixture &f) {
         // The store keeps the pointer it is given and not a copy. Removing frame 40 through the
         // store therefore shows in the caller's object, whose frames drop from three to two. Code
         // that goes on using the pointer shares live data with the store.
         auto handed = std::make_shared<clsCalibInfo>(videoRecord(f.videoPath));
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, handed));
         ASSERT_TRUE(f.store.RemoveFrameInfo(f.videoPath, -1, QStringLiteral("40")));
         EXPECT_EQ(2u, handed->VideoChannels.at(0).VideoInfo.mapFrameInfos.size());
     }},
    {"CopiesOutNeverChangeTheStore",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         clsCalibInfo copy = f.stored(f.videoPath);
         copy.VideoChannels.clear();
         EXPECT_EQ(1u, f.stored(f.videoPath).VideoChannels.size());
     }},
    {"BadAnnotationFilesLeaveTheStoreUnchanged",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         const std::string before = jsonOf(f.stored(f.videoPath));
         const std::string good = readBytes(f.videoResult);
         // Four kinds of damage: a file cut in half, plain text, an object that breaks off after
         // its key, and an empty file. The size in the failure message tells them apart, the last
         // three being 15, 13 and 0 bytes long.
         for (const std::string &bad : {good.substr(0, good.size() / 2), std::string("not json at all"),
                                        std::string("{\"calibInfo\":"), std::string()}) {
             writeBytes(f.videoResult, bad);
             EXPECT_FALSE(f.store.LoadCalibInfo(f.videoPath)) << bad.size();
             EXPECT_EQ(before, jsonOf(f.stored(f.videoPath)));
         }
         // The folder was not open before, so this covers the other half of the rule: a failed
         // load must not leave an empty record under a new path.
         writeBytes(f.folderResult, "garbage");
         EXPECT_FALSE(f.store.LoadCalibInfo(f.folderPath));
         EXPECT_FALSE(f.store.GetCalibInfo(f.folderPath, nullptr));
     }},
};

class StoreRecords : public StoreFixture, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(StoreRecords, Case)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Edge, StoreRecords, ::testing::ValuesIn(kRecordCases), storeCaseName);

// What the save thread does with a queued task.
void writeQueued(StoreFixture &f)
{
    RecordingSaveQueue::Task task;
    // The write gets true as its last argument when the queue reports no further task for the
    // path, so a closed record is released by its last save and not by an earlier one.
    while (f.queue.takeNext(task)) {
        EXPECT_TRUE(f.store.WriteCalibInfo(task.mediaPath, task.resultPath,
                                           !f.queue.IsTaskPending(task.mediaPath, true)));
        f.queue.finished();
    }
}

// Counts the frames with the core's own parser instead of the store's reader. A file that cannot
// be parsed gives -1, which stays distinct from the 0 of a file without frames.
int frameCountOf(const QString &jsonPath)
{
    std::string mediaFolder;
    QJsonArray frames;
    if (!CMarkFileReader::parseJsonFile(jsonPath.toStdString(), std::string(), mediaFolder, frames))
        return -1;
    return frames.size();
}

} // namespace

using StoreHandOff = StoreFixture;

// The core finds what the tool saved, where it looks after the tool ends, and
// reads every frame of it.
TEST_F(StoreHandOff, TheCoreReadsTheSavedAnnotationFilesOfAFolderAndAPicture)
{
    ASSERT_TRUE(store.LoadCalibInfo(folderPath));
    // The file is deleted once it is loaded, so the frames counted at the end must come from the
    // save made here.
    QFile::remove(folderResult);

    // The name has two dots, and the result file is expected as shot.v2.json: just the last suffix
    // is replaced. The picture has no annotation file to load, so its record is built through
    // SetMediaInfo and SetFrameInfo.
    const QString picture = path(QStringLiteral("shots/shot.v2.jpg"));
    touch(picture);
    clsMediaInfo media;
    media.MediaType = kMediaPicture;
    media.FilePath = picture.toStdString();
    ASSERT_TRUE(store.SetMediaInfo(picture, media));
    ASSERT_TRUE(store.SetFrameInfo(picture, -1, frame("shot.v2.jpg", {target(4, "Car")})));

    ASSERT_TRUE(store.RequestSave(folderPath, QString()));
    ASSERT_TRUE(store.RequestSave(picture, QString()));
    writeQueued(*this);

    const QString pictureResult = path(QStringLiteral("shots/Result/shot.v2.json"));
    // The path is passed as UTF-8 with a newline after it, and in the next check before it. Both
    // must lead to the file the store wrote, so the lookup has to ignore the line break.
    EXPECT_EQ(folderResult, ConfigMarquell::markFileOf((folderPath + QLatin1Char('\n')).toUtf8()));
    EXPECT_EQ(pictureResult, ConfigMarquell::markFileOf((QLatin1Char('\n') + picture).toUtf8()));
    EXPECT_EQ(12, frameCountOf(folderResult));
    EXPECT_EQ(1, frameCountOf(pictureResult));
}

namespace {

// An item closed with "是" and opened again before the save thread came to
// it: the changes made before closing are what the reopened item shows and
// what the queued save writes, whether or not the item had a file before.
struct ReopenCase
{
    const char *name;
    // Opens the item and changes it; its media path.
    std::function<QString(StoreFixture &)> openAndChange;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReopenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReopenCase &reopenCase, std::ostream *out)
{
    *out << reopenCase.name;
}

const ReopenCase kReopenCases[] = {
    {"WithAnOlderAnnotationFile",
     [](StoreFixture &f) {
         // EXPECT is used because an ASSERT contains a plain return, which does not compile in a
         // function returning a QString.
         EXPECT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // Without frame 40 the record differs from its file, so a reopen that read the file again
         // would be noticed.
         EXPECT_TRUE(f.store.RemoveFrameInfo(f.videoPath, -1, QStringLiteral("40")));
         return f.videoPath;
     }},
    {"BeforeItsFirstSave",
     [](StoreFixture &f) {
         const QString picture = f.path(QStringLiteral("shots/new.jpg"));
         touch(picture);
         clsMediaInfo media;
         media.MediaType = kMediaPicture;
         media.FilePath = picture.toStdString();
         EXPECT_TRUE(f.store.SetMediaInfo(picture, media));
         EXPECT_TRUE(f.store.SetFrameInfo(picture, -1, frame("new.jpg", {target(4, "Car")})));
         return picture;
     }},
};

class StoreReopen : public StoreFixture, public ::testing::WithParamInterface<ReopenCase>
{
};

TEST_P(StoreReopen, AnItemReopenedWhileItsSaveIsQueuedKeepsItsChanges)
{
    const QString mediaPath = GetParam().openAndChange(*this);
    clsCalibInfo record = stored(mediaPath);
    const std::string changed = jsonOf(record);
    // What a save writes and keeps.
    record.FormatVersion = "1.0";
    const std::string saved = jsonOf(record);
    // Closing with "是", as the file list does.
    ASSERT_TRUE(store.RequestSave(mediaPath, QString()));
    // The save is requested before closing. In the other order RequestSave would find the path not
    // open and queue nothing, and the queue would have no pending task to make this flag true.
    ASSERT_TRUE(store.RemoveCalibInfo(mediaPath, queue.IsTaskPending(mediaPath, false)));
    const QString resultPath = queue.added().at(0).resultPath;

    // Loading brings back the closed record that is waiting for its save. For the video this wins
    // over the older file; for the picture there is no file that could be read.
    EXPECT_TRUE(store.LoadCalibInfo(mediaPath));
    EXPECT_EQ(changed, jsonOf(stored(mediaPath)));
    writeQueued(*this);
    // The last queued write passes true, which would release a closed record. The reopened one
    // must survive it, now with version 1.0.
    EXPECT_EQ(saved, jsonOf(stored(mediaPath)));
    clsCalibInfo written;
    // The file is read without the store, so what is on disk is compared and not the record in
    // memory.
    ASSERT_TRUE(ReadCalibInfoFromLocal(QFile::encodeName(resultPath).constData(), &written, 0));
    EXPECT_EQ(saved, jsonOf(written));

    // The item is open once: closing it without a save drops its record.
    ASSERT_TRUE(store.RemoveCalibInfo(mediaPath, false));
    // If reopening had left a closed copy waiting beside the open record, this write would still
    // find it and succeed.
    EXPECT_FALSE(store.WriteCalibInfo(mediaPath, resultPath, true));
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Edge, StoreReopen, ::testing::ValuesIn(kReopenCases),
                         [](const ::testing::TestParamInfo<ReopenCase> &info) { return std::string(info.param.name); });

} // namespace
