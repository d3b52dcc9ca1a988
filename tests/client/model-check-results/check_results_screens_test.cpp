// Pictures of the check result pages as a user sees them, written only when
// TALVERO_GRAB names a file prefix:
//   TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='CheckResultScreens.*'

#include "ClientTestSupport.h"
#include "ScopedProgramFolder.h"

#include "model-check-results/CChechSetResultWidget.h"
#include "model-check-results/CImageContrastCheckResult.h"
#include "model-check-results/CImageContrastSelectPicture.h"
#include "model-check-results/CVideoCheckResult.h"

#include "hub/CDataCenter.h"
#include "transport/CPublicData.h"

#include "CFancyTabWidget.h"
#include "VidoraWidgetSink.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Paints a simple scene of two fixed blocks on the given ground and saves it as a 1280x720 JPEG. A
// null rectangle leaves out the red block, which gives a background; a set one gives a foreground
// that differs from it in exactly that place.
QString picture(const QTemporaryDir &dir, const QString &name, const QColor &ground, const QRect &changed)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.fillRect(QRect(120, 420, 1040, 300), QColor(110, 120, 110));
    painter.fillRect(QRect(300, 160, 220, 260), QColor(180, 170, 150));
    if (!changed.isNull())
        painter.fillRect(changed, QColor(200, 60, 50));
    // Painting ends before the image is written, so that no painter is active on it while it is
    // saved.
    painter.end();
    const QString path = dir.filePath(name);
    image.save(path, "JPG", 90);
    return path;
}

class CheckResultScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the variable GTEST_SKIP leaves SetUp and the test body does not run, so an
        // ordinary test run opens no page and needs no ffmpeg here.
        m_out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
        if (m_out.isEmpty())
            GTEST_SKIP();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_style.ok());
    }

    // On a real display the screen is taken, so that the video the player
    // draws into its own window shows too.
    void grab(QWidget *page, const char *name)
    {
        page->move(0, 0);
        page->resize(1920, 1080);
        page->show();
        // The wait keeps the event loop turning, which gives layout, painting and the player time
        // to work before the picture is taken. A plain sleep would block them.
        QTest::qWait(1500);
        // With xcb the window is read from the screen; on other platforms the widget is asked to
        // paint itself, which needs no display but does not catch what another window draws.
        const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                                 ? QGuiApplication::primaryScreen()->grabWindow(page->winId())
                                 : page->grab();
        shot.save(m_out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    }

    QString m_out;
    QTemporaryDir m_dir;
    clienttest::ScopedBaseStyle m_style;
    clienttest::ScopedClientState m_state;
};

} // namespace

TEST_F(CheckResultScreens, ComparisonSceneWithRegions)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_IMAGE_CONTRAST);
    CImageContrastCheckResult page;
    _ModelVerInfo_ version;
    version.modelType = MODEL_IMAGE_CONTRAST;
    page.setModelVersion(version);
    page.tabWidget()->addButton()->click();
    page.tabWidget()->addButton()->click();
    CImageContrastSelectPicture *scene = page.scenePage(0);
    const QString background = picture(m_dir, QStringLiteral("bg.jpg"), QColor(150, 180, 210), QRect());
    QStringList foregrounds;
    // The red block moves 20 pixels to the right per picture, from x 640 to x 860 in the twelfth,
    // so the foregrounds can be told apart in the list. Its right edge then lies at 1020, still
    // inside the 1280 pixels.
    for (int i = 0; i < 12; ++i) {
        foregrounds << picture(m_dir, QStringLiteral("fg%1.jpg").arg(i), QColor(150, 180, 210),
                               QRect(640 + i * 20, 200, 160, 120));
    }
    scene->SlotDropBGPicture({background});
    scene->SlotDropPGPicture(foregrounds);
    // The result names its scene by number and its picture pair by their paths, so these are taken
    // from the scene and from the same strings that were dropped on it.
    ContrastCheckResult result;
    result.taskNum = scene->sceneNumber();
    result.bgPicPath = background.toStdString();
    result.fgPicPath = foregrounds.first().toStdString();
    // The rectangles are fractions of the picture size. The first gives 0.5 * 1280 = 640 and 0.277
    // * 720 = about 199, with a size of about 160x120, which is the red block of the first
    // foreground. The second gives about 300, 160, 220 and 260, the light block that picture()
    // always paints. Frames that miss these blocks in the grabbed picture point to wrong scaling.
    result.result = R"({"code":"200","data":{"results":[{"events":{"alertInfo":[
        {"target":{"confidence":955,"region":{"rect":{"x":"0.5","y":"0.277","w":"0.125","h":"0.167"}}}},
        {"target":{"confidence":612,"region":{"rect":{"x":"0.234","y":"0.222","w":"0.172","h":"0.361"}}}}]}}]}})";
    scene->SlotContrastCheckResult(result);
    grab(&page, "comparison");
}

TEST_F(CheckResultScreens, VideoPageWithResults)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_BEHAVIOR);
    // The player's frames reach the page as they do in the program.
    VidoraWidgetSink::install();
    const ScopedProgramFolder folder(m_dir.path());
    CVideoCheckResult page;
    std::vector<CheckVideoInfo> videos;
    for (int i = 0; i < 6; ++i) {
        CheckVideoInfo video;
        video.videoPath = m_dir.filePath(QStringLiteral("路口_%1.mp4").arg(i + 1));
        // Only the first video exists as a file, because it is the one the page starts with; the
        // others need just a cover for the list. The clip runs 10 seconds at 25 frames a second,
        // and ffmpeg has to be on the search path, otherwise execute() does not return 0 and the
        // test stops here.
        if (i == 0) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                        {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                                         "-t", "10", "-pix_fmt", "yuv420p", video.videoPath}),
                      0);
        }
        video.coverPath = picture(m_dir, QStringLiteral("cover_%1.jpg").arg(i), QColor(90 + i * 20, 130, 160), QRect());
        video.frameRate = 25;
        videos.push_back(video);
    }
    _ModelVerInfo_ version;
    version.modelType = MODEL_VIDEO_BEHAVIOR;
    page.setVideoList(version, videos);
    // The type of an alert picks the label that starts with the same number. At 25 frames a second
    // frame 75 lies at 3 seconds, frame 1520 at one minute and frame 92000 at 3680 seconds, or
    // 01:01:20. The last two lie beyond the 250 frames of the clip and serve to show longer times
    // in the table.
    const QString result = QStringLiteral(R"({"data":{"mapping":[{"labels":["1 奔跑","2 摔倒","3 打架"]}],"results":[
        {"frameNum":75,"events":{"alertInfo":[{"target":{"confidence":875,"type":1}},{"target":{"confidence":912,"type":2}}]}},
        {"frameNum":1520,"events":{"alertInfo":[{"target":{"confidence":603,"type":3}}]}},
        {"frameNum":92000,"events":{"alertInfo":[{"target":{"confidence":900,"type":1}}]}}]}})");
    // Results are matched to a video by its path, so the text has to equal the one given to
    // setVideoList.
    page.addCheckResult(videos[0].videoPath.toStdString(), {result});
    grab(&page, "video");
}

TEST_F(CheckResultScreens, MultiLabelCheckSetResults)
{
    const clienttest::ScopedCore core;
    ASSERT_TRUE(core.ok());
    _DataSetVerInfo_ checkSet;
    checkSet.dataSetID = 4711;
    checkSet.dataName = "路口车辆校验集";
    checkSet.dataSetType = DATASET_MULTI_CLASSIFY;
    checkSet.dataSetNature = DATASET_NATURE_CHECK;
    // The page is later handed just the id 4711. The record that ties this id to the name is
    // therefore put into the shared list before setCheckPrama is called.
    CPublicData::getInstance()->setDataSetList(DATASET_MULTI_CLASSIFY, {checkSet});
    CChechSetResultWidget page;
    _ModelVerInfo_ version;
    version.modelType = MODEL_MULTI_CLASSIFY;
    version.modelName = "车辆属性识别";
    version.version = "V3";
    page.setCheckPrama(version, checkSet.dataSetID);
    _CheckModelResult_ result;
    result.isCheckSet = 1;
    // The third class has no attr_1, so the picture also shows a first-level label without any
    // second level.
    result.result = QStringLiteral(R"({"code":"200","data":{"results":[{"clsRes":{
        "evl_report":"模型在颜色属性上表现良好，车型属性中的小类样本偏少，建议补充校验数据。",
        "class_1":{"label":"颜色","top1":0.9312,"attr_1":{"label":"红色","precision":0.95},"attr_2":{"label":"白色","precision":0.9},
                   "attr_3":{"label":"黑色","precision":0.88}},
        "class_2":{"label":"车型","top1":0.8123,"attr_1":{"label":"轿车","precision":0.86},"attr_2":{"label":"货车","precision":0.71}},
        "class_3":{"label":"朝向","top1":0.7}}}]}})");
    page.showCheckResult(result);
    grab(&page, "check-set");
    // The list belongs to a singleton that outlives the test, so it is emptied again to keep this
    // data set from reaching later tests.
    CPublicData::getInstance()->setDataSetList(DATASET_MULTI_CLASSIFY, {});
}
