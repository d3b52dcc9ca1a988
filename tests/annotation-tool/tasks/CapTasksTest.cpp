// Screenshot tasks: the three modes over a picture, crops, names, a class
// that would leave its folder, and a clip whose width is no multiple of 4.
#include "CalibInfoManager.h"
#include "CapTask.h"
#include "CapTaskManager.h"
#include "CapTaskThread.h"
#include "CommonHelper.h"
#include "NoticeProbe.h"
#include "TestMedia.h"

#include "PollWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Brannock;

namespace {

// Builds a rectangle target whose single tag carries three sub tags, the middle one meaning
// "uncertain". An empty class name leaves the target without a page, and so without a class or
// tags to build a file name from.
clsTarget carTarget(int id, std::vector<clsVertex> vertices, const QString &className = QStringLiteral("car"))
{
    clsTarget target;
    target.TargetID = id;
    target.TargetType = 1;
    target.Vertex = std::move(vertices);
    if (!className.isEmpty()) {
        clsPropertyPage page;
        page.PropertyPageDescript = CommonHelper::ToLocal8Bit(className);
        clsTagGroup group;
        clsTag tag;
        for (const QString &text : {QStringLiteral("red"), QStringLiteral("不确定"), QStringLiteral("sedan")}) {
            clsSubTag subTag;
            subTag.SubTagDescript = CommonHelper::ToLocal8Bit(text);
            tag.SubTags.push_back(subTag);
        }
        group.Tags.push_back(tag);
        page.TagGroups.push_back(group);
        target.PropertyPages.push_back(page);
    }
    return target;
}

// A record of one channel for the media with the frames given.
std::shared_ptr<clsCalibInfo> recordOf(const QString &mediaPath, int mediaType,
                                       const std::map<std::string, std::vector<clsTarget>> &frames)
{
    // Frames and channel are copied into their containers, so each is filled completely before it
    // is added.
    auto record = std::make_shared<clsCalibInfo>();
    clsVideoChannel channel;
    channel.MediaInfo.MediaType = mediaType;
    channel.MediaInfo.FilePath = CommonHelper::ToLocal8Bit(mediaPath);
    for (const auto &entry : frames) {
        clsFrameInfo frame;
        frame.FrameNum = entry.first;
        // Targets are keyed by id; a second one with the same id in a frame would replace the
        // first.
        for (const clsTarget &target : entry.second)
            frame.mapTargets[target.TargetID] = target;
        // The key is built from the number text and the media type, while the frame keeps its own
        // FrameNum text. The last test relies on the two being separate.
        channel.VideoInfo.mapFrameInfos[clsFrameKey(entry.first, mediaType)] = frame;
    }
    record->VideoChannels.push_back(channel);
    return record;
}

// Runs a screenshot task of the media in the mode; the task's final status.
int capture(const QString &mediaPath, int kind, int mode)
{
    // The task learns only the media path, kind and mode from here. The record has to be in
    // CalibInfoManager under the same path before this is called.
    FileEntryInfo entry;
    entry.strPath = mediaPath;
    auto media = std::make_unique<SingleFileInfo>();
    media->strMediaPath = mediaPath;
    media->strPlayPath = mediaPath;
    media->nMediaType = kind;
    entry.media.push_back(std::move(media));
    auto *task = new CapTask;
    // Only a task that was refused is deleted here; -1 then differs from both final statuses.
    if (!task->Init(&entry, mode)) {
        delete task;
        return -1;
    }
    // The id is read before the task is handed to the manager, and the pointer is not touched
    // after that.
    const int taskID = task->GetTaskID();
    CapTaskManager *manager = CapTaskManager::GetInstance();
    EXPECT_TRUE(manager->AddTask(task));
    int status = -1;
    // Polls for up to 30 seconds. Status 3 ends the wait as well as 2, so a task that ends badly
    // fails the caller's check for 2 at once instead of using up the time.
    EXPECT_TRUE(waitUntil(
        [&] { return manager->GetTaskStatusWaiting(taskID, status) && (status == 2 || status == 3); },
        std::chrono::seconds(30)));
    EXPECT_TRUE(manager->IsAllDone());
    return status;
}

// Mean absolute difference of two pictures of one size, over all channels.
double meanDifference(const QImage &a, const QImage &b)
{
    // With three bytes per pixel in both pictures the loop can compare plain bytes, whatever
    // format each was loaded in.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    // A shot that is missing loads as a null image of another size, so it lands here and exceeds
    // every limit the tests use.
    if (x.size() != y.size())
        return 1e9;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        // Rows are fetched one at a time because QImage pads them to four bytes: 318 pixels take
        // 954 bytes in a row of 956.
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (3.0 * x.width() * x.height());
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden entries are included so that a stray file cannot go unnoticed. Folders are listed too
    // and are dropped by the isFile check below.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isFile())
            files.append(QDir(folder).relativeFilePath(path));
    }
    // The iterator promises no order, and the callers compare whole lists.
    files.sort();
    return files;
}

// Gives each test a picture in a temporary folder, which is deleted with the fixture. The record
// store outlives the test, so TearDown takes the picture's record out again.
struct CapTasks : ::testing::Test
{
    void SetUp() override
    {
        // Four quadrants of distinct colours, so a crop shows where it came from.
        QImage picture(200, 100, QImage::Format_RGB32);
        // Blue also rises from left to right, so a crop shifted sideways within one quadrant
        // differs too: the pixel at (150, 75) is (20, 20, 191).
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                picture.setPixel(x, y, qRgb(x < 100 ? 200 : 20, y < 50 ? 200 : 20, (x * 255) / 200));
        original = picture;
        QDir().mkpath(dir.path() + QStringLiteral("/pics"));
        picturePath = dir.path() + QStringLiteral("/pics/b.png");
        // PNG is lossless, so the file holds the same pixels as the copy kept in original.
        ASSERT_TRUE(picture.save(picturePath, "PNG"));
    }
    void TearDown() override { CalibInfoManager::GetInstance()->RemoveCalibInfo(picturePath, false); }
    // Removes any record under this path first, so a test can open another one in its place.
    void open(std::shared_ptr<clsCalibInfo> record)
    {
        CalibInfoManager::GetInstance()->RemoveCalibInfo(picturePath, false);
        ASSERT_TRUE(CalibInfoManager::GetInstance()->AddCalibInfo(picturePath, std::move(record)));
    }
    QString cap(const QString &relative) const { return dir.path() + QStringLiteral("/pics/Cap/") + relative; }

    QTemporaryDir dir;
    QString picturePath;
    QImage original;
};

} // namespace

TEST_F(CapTasks, EachModeWritesItsFilesWithExactCrops)
{
    // Vertices are fractions of the picture size: 0.1 to 0.5 of 200 gives 20 to 100 across, 0.2 to
    // 0.6 of 100 gives 20 to 60 down.
    const std::vector<clsVertex> box = {{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.1f, 0.6f}};
    open(recordOf(picturePath, 1, {{"0", {carTarget(7, box), carTarget(8, {}, QString())}}}));

    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeAll));
    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeTarget));
    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeClass));
    // Target 8 has no page, so it gets no file below Class and a bare frame number as its name
    // below Target.
    EXPECT_EQ(QStringList({"All/b/b.jpg", "Class/car/b_7.jpg", "Target/b/7/0_car_red_sedan.jpg", "Target/b/8/0.jpg"}),
              filesBelow(dir.path() + QStringLiteral("/pics/Cap")));

    // The shots are JPEG files and lossy, so a small mean difference is allowed instead of
    // equality.
    EXPECT_LT(meanDifference(original, QImage(cap("All/b/b.jpg"))), 4.0);
    // left 20, right 20 + 80 - 1, top 20, bottom 20 + 40 - 1.
    const QImage crop(cap("Target/b/7/0_car_red_sedan.jpg"));
    EXPECT_EQ(QSize(80, 40), crop.size());
    EXPECT_LT(meanDifference(original.copy(20, 20, 80, 40), crop), 4.0);
    EXPECT_LT(meanDifference(original.copy(20, 20, 80, 40), QImage(cap("Class/car/b_7.jpg"))), 4.0);
    // No vertices: the whole picture.
    EXPECT_EQ(QSize(200, 100), QImage(cap("Target/b/8/0.jpg")).size());
}

TEST_F(CapTasks, APictureWithoutFrameZeroWritesNothingAndSucceeds)
{
    // The target sits in frame "1", but a picture's targets are looked up in frame "0". The run
    // still ends with status 2 and does not even create the Cap folder.
    open(recordOf(picturePath, 1, {{"1", {carTarget(7, {{0.1f, 0.1f}, {0.2f, 0.2f}})}}}));
    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeTarget));
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/pics/Cap")).exists());
}

TEST_F(CapTasks, ShotsThatCannotBeWrittenAreToldToTheUserOnce)
{
    NoticeProbe notices;
    const std::vector<clsVertex> box = {{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.1f, 0.6f}};
    open(recordOf(picturePath, 1, {{"0", {carTarget(7, box), carTarget(8, box)}}}));
    // A file where the "Cap" folder belongs: no shot can be written.
    QFile blocker(dir.path() + QStringLiteral("/pics/Cap"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Failed shots do not change the task's status; the notice is the only sign of them.
    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeTarget));
    const QString shown = notices.Take();
    // Both targets fail, but one message gives the count of 2 and names the folder of the first,
    // target 7.
    EXPECT_TRUE(shown.contains(QStringLiteral("2张截图保存失败：") + cap(QStringLiteral("Target/b/7")))) << qPrintable(shown);
    EXPECT_EQ(1, shown.count(QStringLiteral("截图保存失败"))) << qPrintable(shown);
}

TEST_F(CapTasks, AClassThatNamesAnotherFolderStaysInsideTheClassFolder)
{
    // Taken literally, this class would turn Cap/Class/../x into Cap/x, beside the Class folder.
    open(recordOf(picturePath, 1, {{"0", {carTarget(7, {{0.1f, 0.1f}, {0.4f, 0.4f}}, QStringLiteral("../x"))}}}));
    EXPECT_EQ(2, capture(picturePath, 1, CapTask::kModeClass));
    // Lists the whole temporary folder and not just Cap, so a shot written elsewhere would show
    // up. Two files are expected: the picture and one shot.
    QStringList files = filesBelow(dir.path());
    ASSERT_EQ(2, files.size()) << qPrintable(files.join(' '));
    ASSERT_TRUE(files.removeOne(QStringLiteral("pics/b.png")));
    const QString shot = files.first();
    EXPECT_TRUE(shot.startsWith(QStringLiteral("pics/Cap/Class/"))) << qPrintable(shot);
    EXPECT_TRUE(shot.endsWith(QStringLiteral("/b_7.jpg"))) << qPrintable(shot);
    // Four slashes mean pics, Cap, Class, one folder and the file: the class name has become a
    // single folder level.
    EXPECT_EQ(4, shot.count(QLatin1Char('/'))) << qPrintable(shot);
}

TEST_F(CapTasks, ANameOfPagesAndSubTagsLeavesUncertainOut)
{
    // The name joins the frame number, the page description and the sub tag texts with
    // underscores; without a page only the number is left.
    EXPECT_EQ(QStringLiteral("120_car_red_sedan"), CapTaskThread::MakeTargetShotName(120, carTarget(1, {})));
    EXPECT_EQ(QStringLiteral("37"), CapTaskThread::MakeTargetShotName(37, carTarget(1, {}, QString())));
    // A null rectangle stands for "no crop", which is why target 8 above is saved as the whole
    // picture.
    EXPECT_TRUE(CapTaskThread::TargetCropRect(carTarget(1, {}), 10, 10).isNull());
}

TEST(CapVideo, AClipOfWidth318GivesShotsThatMatchItsDecodedFrames)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/narrow.mp4");
    // One second at 25 frames per second gives frames 0 to 24, so 5 and 9 both exist. Without
    // B-frames, frames are decoded in the order they are shown.
    ASSERT_EQ(QString(), TestMedia::make({"testsrc=size=318x240:rate=25"},
                                         {"-t", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf",
                                          "0", "-pix_fmt", "yuv420p"},
                                         clip));
    const QString reference = dir.path() + QStringLiteral("/frame5.png");
    {
        QProcess ffmpeg;
        // The filter counts frames from 0, as the record does. The backslash keeps the comma
        // inside the expression, where it would otherwise separate two filters.
        ffmpeg.start("ffmpeg", {"-v", "error", "-i", clip, "-vf", "select=eq(n\\,5)", "-frames:v", "1", reference});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000));
        ASSERT_EQ(0, ffmpeg.exitCode()) << ffmpeg.readAllStandardError().constData();
    }
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    // Frame 5 has a target and frame 9 has none; only the first is expected to give a shot in this
    // mode.
    ASSERT_TRUE(store->AddCalibInfo(
        clip, recordOf(clip, 2, {{"5", {carTarget(3, {{0.25f, 0.25f}, {0.75f, 0.75f}})}}, {"9", {}}})));
    EXPECT_EQ(2, capture(clip, 2, CapTask::kModeAll));
    const QImage shot(dir.path() + QStringLiteral("/Cap/All/narrow/5.jpg"));
    ASSERT_EQ(QSize(318, 240), shot.size());
    // Rows read with the wrong length would slant the picture and push the mean difference up.
    EXPECT_LT(meanDifference(QImage(reference), shot), 6.0);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/Cap/All/narrow/9.jpg")));
    store->RemoveCalibInfo(clip, false);
}

TEST(CapVideo, AFrameNumberFromTheFileNamesNoPlaceOutsideTheCapFolder)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + QStringLiteral("/clip.mp4");
    ASSERT_EQ(QString(), TestMedia::make({"testsrc=size=160x120:rate=25"},
                                         {"-t", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf",
                                          "0", "-pix_fmt", "yuv420p"},
                                         clip));
    auto record = recordOf(clip, 2, {{"5", {carTarget(3, {{0.25f, 0.25f}, {0.75f, 0.75f}})}}});
    // The map key still comes from "5", so the task finds the frame in the clip, while this text
    // goes into the file name.
    record->VideoChannels.front().VideoInfo.mapFrameInfos.begin()->second.FrameNum = "../../../outside";
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    ASSERT_TRUE(store->AddCalibInfo(clip, record));
    EXPECT_EQ(2, capture(clip, 2, CapTask::kModeAll));
    // Three steps up from Cap/All/clip lead to the temporary folder itself, so this is where an
    // unescaped name would put the shot.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/outside.jpg")));
    // Each slash is written as %2F while the dots stay, which makes the whole text one plain file
    // name.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Cap/All/clip/..%2F..%2F..%2Foutside.jpg")));
    store->RemoveCalibInfo(clip, false);
}
