// Start-up, teardown and the small pure services of the facade.

#include "ScopedProgramFolder.h"
#include "transport/CPublicData.h"
#include "TalveroCore.h"
#include "Tarnet.h"
#include "TarnetCapture.h"

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives TalveroCore through start-up, work and shutdown, and checks the traces it leaves on disk,
// in its signals and in its log. Fixture tests get a fresh temporary directory, handed to
// ScopedProgramFolder before the core is built, so the folders named here appear below that
// directory. Init has to come before a check on created folders, and Finit or the destructor
// before a check on removed ones. The last two suites need no directory: they look up registered
// type names and the default values of new records.
const char *const kTempFolders[] = {"uploadPicEncode", "pic", "picDecode", "uploadPic", "VideoFramePic"};

// Owns one temporary directory and one core per test. The core is built but not initialised, so a
// test decides for itself whether Init runs, and one of them depends on it never running.
class FacadeLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. TearDown still runs, and
        // resetting the two empty pointers does nothing.
        ASSERT_TRUE(m_dir.isValid());
        m_programFolder = std::make_unique<ScopedProgramFolder>(m_dir.path());
        m_core = std::make_unique<TalveroCore>();
    }

    void TearDown() override
    {
        // The core has to go first. Its destructor may still run Finit, which removes folders
        // below the program folder, so that folder must still be the temporary one at that moment.
        m_core.reset();
        m_programFolder.reset();
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    void writeFile(const QString &relative, const QByteArray &content = "x") const
    {
        // QFile does not create missing parent folders, so a nested path such as
        // "picDecode/sub/cover_0.jpeg" needs them made first.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        // A failed open leaves this helper only; the calling test carries on and is still reported
        // as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    std::unique_ptr<TalveroCore> m_core;
};

TEST_F(FacadeLifecycleTest, InitCreatesTheFiveTemporaryFoldersEmpty)
{
    // Three of the five folders start with content, one of it nested, and the other two do not
    // exist. Init therefore meets both cases: emptying a folder and creating it.
    writeFile("pic/old.jpg");
    writeFile("picDecode/sub/cover_0.jpeg");
    writeFile("VideoFramePic/1.jpeg");

    m_core->Init();

    for (const char *name : kTempFolders) {
        SCOPED_TRACE(name);
        const QDir folder(path(QString::fromLatin1(name)));
        // Checked before the listing because a missing folder also lists as empty and would pass
        // the next check.
        ASSERT_TRUE(folder.exists());
        // Hidden files count as leftovers, while "." and ".." must be left out or no folder would
        // look empty.
        EXPECT_TRUE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
    m_core->Finit();
}

TEST_F(FacadeLifecycleTest, FinitRemovesFourFoldersWithTheirContentAndKeepsTheFrames)
{
    m_core->Init();
    writeFile("uploadPicEncode/a/b.bin");
    writeFile("uploadPic/c.jpg");
    // Written after Init, since Init would empty this folder as well.
    writeFile("VideoFramePic/6.jpeg");

    m_core->Finit();

    // These are the entries of kTempFolders without "VideoFramePic". A folder added to that table
    // needs a decision here on whether Finit removes it.
    for (const char *name : {"uploadPicEncode", "pic", "picDecode", "uploadPic"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QDir(path(QString::fromLatin1(name))).exists());
    }
    EXPECT_TRUE(QFile::exists(path("VideoFramePic/6.jpeg")));
}

TEST_F(FacadeLifecycleTest, DestructorRunsAForgottenFinit)
{
    m_core->Init();
    writeFile("pic/left.jpg");

    // Destroys the core while Init is still unmatched by a Finit. The later reset in TearDown then
    // finds an empty pointer and does nothing.
    m_core.reset();

    EXPECT_FALSE(QDir(path("pic")).exists());
    EXPECT_TRUE(QDir(path("VideoFramePic")).exists());
}

TEST_F(FacadeLifecycleTest, DestroyingAnUninitialisedFacadeTouchesNoFolder)
{
    // Init is left out on purpose: the folder and its file come from the test, so a destructor
    // that cleaned up regardless would delete them.
    writeFile("pic/kept.jpg");

    m_core.reset();

    EXPECT_TRUE(QFile::exists(path("pic/kept.jpg")));
    EXPECT_FALSE(QDir(path("uploadPic")).exists());
}

TEST_F(FacadeLifecycleTest, NoTaskRunsAndTheMessageIsEmptied)
{
    m_core->Init();
    // Starts with text, so the check below can tell a cleared string from one that was left alone.
    std::string message = "left over";

    EXPECT_FALSE(m_core->IsExistTaskRunning(message));
    EXPECT_TRUE(message.empty());
    m_core->Finit();
}

TEST_F(FacadeLifecycleTest, AnUploadsProgressIsLoggedAtItsStartAndThenSparinglyButSignalledEachTime)
{
    int signalled = 0;
    QObject::connect(m_core.get(), &TalveroCore::uploadPicProcess,
                     [&signalled](int, int, int, int, bool, bool) { ++signalled; });
    TarnetCapture log;
    // The arguments are data set, success, failed, total and result. A call with nothing done yet
    // is the start of an upload, which has to be logged whatever was logged before.
    m_core->SlotUploadPicProcess(8, 0, 0, 500, true);
    EXPECT_EQ(1, log.count("[UploadPicProcess]setID:8, success:0, failed:0, sum:500"));
    // A file a signal, as fast as the upload threads report them.
    for (int done = 1; done <= 500; ++done)
        m_core->SlotUploadPicProcess(8, done, 0, 500, true);
    m_core->SlotUploadPicFinished(8, 0, 500, true);
    // One start, 500 single steps and one end give 1 + 500 + 1 = 502 signals, so thinning out the
    // log must not thin out the signal that drives the progress display.
    EXPECT_EQ(502, signalled);
    // There were 501 progress calls for this data set. The bound leaves the exact logging interval
    // open and only demands far fewer lines than calls; the log text is printed on failure.
    EXPECT_LT(log.count("[UploadPicProcess]setID:8,"), 100) << log.joined();
    // Another data set's start is logged although the first one's was just now.
    m_core->SlotUploadPicProcess(9, 0, 0, 3, true);
    EXPECT_EQ(1, log.count("[UploadPicProcess]setID:9, success:0, failed:0, sum:3"));
    // The finish slot gets the failed count and the total, so success is worked out as 500 - 0 =
    // 500.
    EXPECT_EQ(1, log.count("[UploadPicFinished]setID:8, success:500, failed:0, sum:500"));
}

TEST_F(FacadeLifecycleTest, UploadSlotsReportProgressAndEnd)
{
    struct Report
    {
        int dataSetId, success, failed, sum;
        bool uploadSuccess, finished;
    };
    std::vector<Report> reports;
    // A lambda connected without a receiver object runs directly in the emitting thread, so the
    // reports are complete as soon as the slots return.
    QObject::connect(m_core.get(), &TalveroCore::uploadPicProcess,
                     [&reports](int id, int success, int failed, int sum, bool ok, bool finished) {
                         reports.push_back({id, success, failed, sum, ok, finished});
                     });

    TarnetCapture log;

    m_core->SlotUploadPicProcess(7, 3, 1, 10, false);
    // The second argument is the failed count, not the successes: 10 in total minus 2 failed makes
    // the 8 expected in the log and in the signal.
    m_core->SlotUploadPicFinished(7, 2, 10, true);

    EXPECT_TRUE(log.contains("[UploadPicProcess]setID:7, success:3, failed:1, sum:10")) << log.joined();
    EXPECT_TRUE(log.contains("[UploadPicFinished]setID:7, success:8, failed:2, sum:10")) << log.joined();

    // Fatal, because the checks below index both reports.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].dataSetId, 7);
    EXPECT_EQ(reports[0].success, 3);
    EXPECT_EQ(reports[0].failed, 1);
    EXPECT_EQ(reports[0].sum, 10);
    // The result flag is passed through as given, while the finished flag depends on which slot
    // was called.
    EXPECT_FALSE(reports[0].uploadSuccess);
    EXPECT_FALSE(reports[0].finished);
    // The end reports the uploaded count as total minus failed.
    EXPECT_EQ(reports[1].success, 8);
    EXPECT_EQ(reports[1].failed, 2);
    EXPECT_EQ(reports[1].sum, 10);
    EXPECT_TRUE(reports[1].uploadSuccess);
    EXPECT_TRUE(reports[1].finished);
}

TEST_F(FacadeLifecycleTest, GivesTheFileDialogFilters)
{
    QString pictures;
    QString videos;

    m_core->getPicVideoFliter(pictures, videos);

    // The file dialog shows the filter names to a Chinese-reading user.
    EXPECT_EQ(pictures, QString::fromUtf8("图片 (*.jpg *.jpeg *.png *.bmp)"));
    EXPECT_EQ(videos, QString::fromUtf8("视频 (*.mp4)"));
}

TEST(FacadeMetaTypes, RecordsTravelUnderTheNamesTheSignalsUse)
{
    // Built before the lookups and otherwise unused: the names are expected in Qt's registry once
    // a core exists.
    TalveroCore core;
    // Queued connections find argument types by the name written in the signal, so aliases, the
    // reference form and the list form each need an entry of their own.
    const char *const names[] = {"UploadPicProcess",  "DownloadPicInfo&",      "DownloadPicInfo",
                                 "QList<DownloadPicInfo>", "DownloadPicParam", "DataSetVerInfo",
                                 "DataSetTagInfo",    "BasicTag",              "_BasicTag_",
                                 "CheckModelResult",  "StartModelCheckResult", "ContrastCheckResult",
                                 "CheckVideoUploadResult", "VedioFrameInfo",   "SmartMarkProcess",
                                 "SmartMarkType",     "ClientVerInfo"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType));
    }
    // An alias must lead to the same type id as the record itself; a second id would make Qt treat
    // the two as different types.
    EXPECT_EQ(QMetaType::type("DownloadPicInfo&"), qMetaTypeId<_DownloadPicInfo_>());
    EXPECT_EQ(QMetaType::type("SmartMarkProcess"), qMetaTypeId<_SmartMarkProcess_>());
}

TEST(FacadeRecords, NewRecordsHoldTheDefaultsTheScreensRelyOn)
{
    const _DataSetVerInfo_ dataSet;
    EXPECT_EQ(dataSet.dataSetID, -1);
    EXPECT_EQ(dataSet.dataSetType, DATASET_SINGLE_CLASSIFY);
    EXPECT_EQ(dataSet.hybridType, BIRD_TYPE_ONE_LEVEL);
    EXPECT_EQ(dataSet.dataSetStatus, 2);
    EXPECT_EQ(dataSet.uploadState, UPLOAD_STATE_NONE);
    EXPECT_EQ(dataSet.taggingMode, MARKTYPE_RECT);

    const _ModelVerInfo_ version;
    EXPECT_EQ(version.modelID, -1);
    EXPECT_EQ(version.versionID, -1);
    EXPECT_EQ(version.platform, 200);
    EXPECT_EQ(version.trainState, TRAIN_STATE_TRAINING);
    EXPECT_EQ(version.algVersion, 1);
    EXPECT_EQ(version.extraText, "./");

    const _DataSetTagInfo_ tags;
    // Differs from _DataSetVerInfo_ above, which starts as single classification. Code that fills
    // a tag record for another kind has to set both fields.
    EXPECT_EQ(tags.dataSetType, DATASET_BLEND);
    EXPECT_EQ(tags.hybridType, BIRD_TYPE_BLEND_DETECTION);

    const _PlayVideoLocation_ location;
    EXPECT_EQ(location.id, -1);
    EXPECT_EQ(location.relativeTime, -1);

    const _LoginParam_ login;
    EXPECT_EQ(login.serverPort, -1);
    const _ApplyTypeValue_ apply;
    EXPECT_EQ(apply.platform, -1);
    EXPECT_EQ(apply.version, -1);
}

}  // namespace
