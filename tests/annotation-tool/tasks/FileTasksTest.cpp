// File tasks: classification, probing of pictures, folders and clips, the
// duplicate rule and the thumbnails.
#include "CalibInfoManager.h"
#include "FileTask.h"
#include "FileTaskManager.h"
#include "NonModalMessageBox.h"
#include "ScopedRunEnvironment.h"
#include "TestMedia.h"

#include "PollWait.h"
#include "QtWait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The defaults describe a path the manager refused. load() then returns before any poll, so status
// stays -1, which matches neither of the two final states, 2 (done) and 3 (failed).
struct Loaded
{
    int status = -1;
    FileEntryInfo entry;
    QPixmap thumbnail;
    QList<int> statusesSeen;
};

// Queues the path as the task list does and waits for the file thread.
Loaded load(const QString &path)
{
    FileTaskManager *manager = FileTaskManager::GetInstance();
    auto *task = new FileTask;
    FileEntryInfo entry;
    entry.strPath = path;
    task->SetFileInfo(&entry);
    // The ID is read before the task is handed over, because all later polling and the fetch of
    // the result go by ID and not by pointer.
    const int taskID = task->GetTaskID();
    Loaded loaded;
    // A refused task stays with the caller, so it is deleted here. AddTask refuses, for example, a
    // path whose key is still held.
    if (!manager->AddTask(task)) {
        delete task;
        return loaded;
    }
    int status = -1;
    manager->GetTaskStatusWaiting(taskID, status);
    // The first status is stored before the wait, because the polling below compares with last(),
    // which needs a list that is not empty.
    loaded.statusesSeen.append(status);
    // Tasks a destroyed task list left waiting are dropped.
    while (FileTask *waiting = manager->TakeWaitingTask()) {
        // Tasks queued earlier come out first. The loop ends at our own task, or when nothing is
        // waiting, and whatever else it takes out it must delete itself.
        if (waiting == task)
            break;
        delete waiting;
    }
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(manager->StartLoading(task));
    waitUntil([&] {
        manager->GetTaskStatusWaiting(taskID, status);
        // Only a change is recorded, so many polls in the same state leave one entry, and a clip
        // gives 4, 0, 1, 2.
        if (loaded.statusesSeen.last() != status)
            loaded.statusesSeen.append(status);
        return status == 2 || status == 3;
    });
    loaded.status = status;
    manager->GetTaskResult(taskID, &loaded.entry, &loaded.thumbnail);
    return loaded;
}

// The encoder is chosen by the format argument and not by the suffix, so a file named p.JPRG can
// hold a real JPEG. The path is returned so that a call can stand directly in a table of cases.
QString makePicture(const QString &path, const QSize &size, const char *format, QColor colour = Qt::darkCyan)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it must be filled before saving.
    picture.fill(colour);
    EXPECT_TRUE(picture.save(path, format)) << qPrintable(path);
    return path;
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test goes on.
// The bytes are flushed when the QFile closes at the end of the scope.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString shownNotice()
{
    NonModalMessageBox *box = NonModalMessageBox::Instance();
    auto *view = box ? box->findChild<QTextBrowser *>(QStringLiteral("textBrowser_Msg")) : nullptr;
    return view ? view->toPlainText() : QString();
}

struct FileTasks : ::testing::Test
{
    void SetUp() override
    {
        {
            // The box is made once per process, with the pictures of the
            // build's program folder.
            ScopedRunEnvironment boxEnvironment(QStringLiteral(MARQUELL_PROGRAM_FOLDER));
            NonModalMessageBox::Init();
        }
        // The environment for the box has already ended with the block above, so the two never
        // overlap. The program folder lies inside dir, which is declared first and therefore
        // outlives it.
        environment = std::make_unique<ScopedRunEnvironment>(dir.path() + QStringLiteral("/program"));
        // The notice box runs its own loop while shown: note what it shows
        // and confirm it.
        confirmBox.setInterval(20);
        QObject::connect(&confirmBox, &QTimer::timeout, [this] {
            NonModalMessageBox *box = NonModalMessageBox::Instance();
            if (!box || !box->isVisible())
                return;
            // The text is read before the click confirms the box. It is appended, so one test can
            // look for any notice shown since it began.
            notices += shownNotice();
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pBtnOK")), Qt::LeftButton);
        });
        confirmBox.start();
    }
    // The wait keeps the event loop running with the confirming timer still active, so a notice
    // that comes late is confirmed before the fixture's members are destroyed.
    void TearDown() override { QTest::qWait(100); }
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    QTemporaryDir dir;
    std::unique_ptr<ScopedRunEnvironment> environment;
    QTimer confirmBox;
    QString notices;
};

} // namespace

TEST_F(FileTasks, ClassifyPathsBySuffixAndProbeThem)
{
    QDir().mkpath(path("set/sub"));
    makePicture(path("set/c.PNG"), {64, 48}, "PNG");
    makePicture(path("set/B.Jpeg"), {30, 20}, "JPG");
    writeText(path("set/a.txt"), "not a picture");
    // A picture one level down: the expected list has two entries without it, so a folder is not
    // searched recursively.
    makePicture(path("set/sub/d.png"), {10, 10}, "PNG");
    QDir().mkpath(path("damaged"));
    writeText(path("damaged/a.png"), "broken");
    makePicture(path("damaged/b.png"), {10, 10}, "PNG");
    QDir().mkpath(path("empty"));

    struct Case
    {
        const char *name;
        QString path;
        int status;
        int kind;
        QSize size;
        // Works only as a switch: any value but 0 turns on the comparison of the picture list,
        // which names its two entries itself.
        int pictures;
    };
    // p.JPRG and p.Jpg hold the same kind of JPEG data, so only the suffix decides, and its case
    // matters. The folder "set" takes the size of its first picture by name: B.Jpeg with 30 x 20,
    // not c.PNG with 64 x 48.
    const Case cases[] = {
        {"JPRG is a picture", makePicture(path("p.JPRG"), {40, 30}, "JPG"), 2, 1, {40, 30}, 0},
        {"jpeg is a picture", makePicture(path("p2.jpeg"), {8, 6}, "JPG"), 2, 1, {8, 6}, 0},
        {"Jpg is refused", makePicture(path("p.Jpg"), {40, 30}, "JPG"), 3, 0, {}, 0},
        {"folder lists PNG and Jpeg only", path("set"), 2, 3, {30, 20}, 2},
        {"damaged first picture fails the folder", path("damaged"), 3, 3, {}, 0},
        {"folder without pictures fails", path("empty"), 3, 0, {}, 0},
        {"missing path fails", path("nothing.jpg"), 3, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load(c.path);
        EXPECT_EQ(c.status, loaded.status);
        // Rows that expect a failure end here, so their kind and size are not compared.
        if (c.status != 2)
            continue;
        ASSERT_EQ(1u, loaded.entry.media.size());
        const SingleFileInfo &media = *loaded.entry.media.front();
        EXPECT_EQ(c.kind, media.nMediaType);
        EXPECT_EQ(c.size, QSize(media.nWidth, media.nHeight));
        EXPECT_EQ(c.path, media.strMediaPath);
        EXPECT_EQ(c.path, media.strPlayPath);
        // The thumbnail has this size whatever the source measures, be it 40 x 30 or 8 x 6.
        EXPECT_EQ(QSize(96, 64), loaded.thumbnail.size());
        EXPECT_FALSE(loaded.entry.bAnnotated);
        if (c.pictures) {
            EXPECT_EQ(QStringList({path("set/B.Jpeg"), path("set/c.PNG")}), media.lstPicturePaths);
        }
    }
}

TEST_F(FileTasks, AnUnsupportedSuffixIsNamedInTheNoticeBox)
{
    writeText(path("x.JPEG"), "whatever");
    EXPECT_EQ(3, load(path("x.JPEG")).status);
    // The notice reaches the string through the confirming timer, which may tick after load() has
    // returned, so the check waits instead of reading once.
    TALVERO_WAIT_TRUE(notices.contains(QStringLiteral("x.JPEG文件格式不支持")), 2000);
}

TEST_F(FileTasks, AnUnreadablePictureLoadsAtZeroSizeWithThePlaceholder)
{
    writeText(path("bad.jpg"), "no picture here");
    const Loaded loaded = load(path("bad.jpg"));
    // A single damaged picture counts as loaded, unlike a folder whose first picture is damaged,
    // which ends with 3.
    ASSERT_EQ(2, loaded.status);
    EXPECT_EQ(QSize(0, 0), QSize(loaded.entry.media.front()->nWidth, loaded.entry.media.front()->nHeight));
    const QImage shown = loaded.thumbnail.toImage();
    EXPECT_EQ(QSize(96, 64), shown.size());
    Brannock::clsMediaInfo info;
    // Loading also enters the media in the process-wide store, where it is found with the same
    // path as media path and play path.
    ASSERT_TRUE(CalibInfoManager::GetInstance()->GetMediaInfoByFilePath(path("bad.jpg"), path("bad.jpg"), info));
    EXPECT_EQ(1, info.MediaType);
    EXPECT_EQ(0, info.FrameWidth);
}

TEST_F(FileTasks, TheSamePathIsRefusedUntilItsKeyIsRemoved)
{
    const QString picture = makePicture(path("twice.png"), {20, 10}, "PNG");
    EXPECT_EQ(2, load(picture).status);
    FileTask second;
    FileEntryInfo entry;
    entry.strPath = picture;
    second.SetFileInfo(&entry);
    // The key outlives the finished load, so the path is still refused. The refusal also leaves
    // ownership with the test, which is why this task can live on the stack.
    EXPECT_FALSE(FileTaskManager::GetInstance()->AddTask(&second));
    EXPECT_TRUE(FileTaskManager::GetInstance()->RemoveFileKey(picture));
    // The first removal took the key, so a second one finds nothing and says so.
    EXPECT_FALSE(FileTaskManager::GetInstance()->RemoveFileKey(picture));
    EXPECT_EQ(2, load(picture).status);

    int status = -1;
    // An ID far above those handed out is still answered with true and status 1, the value of a
    // task in work, so the return value does not tell whether a task exists.
    EXPECT_TRUE(FileTaskManager::GetInstance()->GetTaskStatus(second.GetTaskID() + 100000, status));
    EXPECT_EQ(1, status);
}

TEST_F(FileTasks, AClipGivesItsKindSizeLengthAndFrameCount)
{
    const QString clip = path("clip.mp4");
    ASSERT_EQ(QString(), TestMedia::makeStandardClip(clip));
    const Loaded loaded = load(clip);
    ASSERT_EQ(2, loaded.status);
    // Waiting (4), handed over (0), in work (1), done (2).
    EXPECT_EQ(QList<int>({4, 0, 1, 2}), loaded.statusesSeen);
    const SingleFileInfo &media = *loaded.entry.media.front();
    EXPECT_EQ(2, media.nMediaType);
    EXPECT_EQ(QSize(640, 360), QSize(media.nWidth, media.nHeight));
    Brannock::clsMediaInfo info;
    ASSERT_TRUE(CalibInfoManager::GetInstance()->GetMediaInfoByFilePath(clip, clip, info));
    EXPECT_EQ(2, info.MediaType);
    EXPECT_EQ(2, info.FileTime);
    EXPECT_EQ(50, info.FrameNum);
    EXPECT_EQ(640, info.FrameWidth);
    // The thumbnail is the clip's first frame, not the placeholder.
    const QImage thumb = loaded.thumbnail.toImage();
    // Pixel (48, 32) is the centre of the 96 x 64 thumbnail.
    EXPECT_NE(QImage(QStringLiteral(":/Velistra/Resources/invalid.jpg")).scaled(96, 64).pixel(48, 32),
              thumb.pixel(48, 32));
}

TEST_F(FileTasks, AClipWithoutAFrameInTimeGetsThePlaceholderNotThePreviousPicture)
{
    // A red picture of thumbnail size is loaded first, so a thumbnail left over from it would show
    // pure red at the centre.
    const QString picture = makePicture(path("red.png"), {96, 64}, "PNG", Qt::red);
    ASSERT_EQ(2, load(picture).status);
    const QString clip = path("late.mp4");
    ASSERT_EQ(QString(), TestMedia::makeStandardClip(clip));
    FileTaskManager::GetInstance()->SetFirstFrameWaitMs(0);
    const Loaded loaded = load(clip);
    // The manager is shared by the whole process, so the wait is restored before the first ASSERT
    // that could leave the test early.
    FileTaskManager::GetInstance()->SetFirstFrameWaitMs(5000);
    ASSERT_EQ(2, loaded.status);
    const QImage thumb = loaded.thumbnail.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(qRgb(255, 0, 0), thumb.pixel(48, 32));
    // The player's size stands.
    EXPECT_EQ(640, loaded.entry.media.front()->nWidth);
}
