// The play and annotation window as its user sees it, grabbed from the
// screen (under Xvfb with TALVERO_GRAB set to a folder): four canvases on the
// drawing SDK, a video with annotated frames in the selected one, pictures in
// two others, with the tool bar, the time line, the play bar and the
// template list.

#include "CanvasTestHost.h"

#include "CDlgShow.h"
#include "CalibTestRecords.h"
#include "PlayConDlg.h"
#include "PropertyPageFixtures.h"
#include "QtWait.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateInfoList.h"
#include "TemplateManager.h"
#include "TestMedia.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a play window with a grid of four canvases, opens a video in canvas 0 and pictures in
// canvases 1 and 2, and saves a picture of the whole screen. Media, annotations and the shape
// template are prepared first; then the window is shown, the files are opened, the video is moved
// to an annotated frame, and the hint texts and template list are filled in. The test is skipped
// unless TALVERO_GRAB is set.
class PlayWindowScreen : public CanvasTestBase
{
protected:
    // Packs the length, frame count and size into the media record and leaves kind and path to the
    // four-argument Register, which fills them in itself. The clip below, with 2 seconds and 50
    // frames, is thus recorded at 25 frames a second.
    std::unique_ptr<SingleFileInfo> RegisterMedia(const QString &path, int kind, int channel, int seconds,
                                                  int frames, QSize size)
    {
        Brannock::clsMediaInfo info;
        info.FileTime = seconds;
        info.FrameNum = frames;
        info.FrameWidth = size.width();
        info.FrameHeight = size.height();
        return Register(path, kind, channel, info);
    }
};

} // namespace

TEST_F(PlayWindowScreen, FourCanvasesWithTheBarsTheTimeLineAndTheTemplateList)
{
    QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to the folder of the pictures to write";
    if (QFileInfo(out).isDir())
        out += QStringLiteral("/play-window-grid.png");

    program.Write(QStringLiteral("shape_type.txt"), "0");
    PropertyPageFixtures::WriteAllKinds(program);
    TargetPropertyPageDlg panel;
    ASSERT_TRUE(panel.Init(program.AlgorithmFile(), 1));
    // This keeps a pointer to a local, which is why it is set back to null at the end of the test.
    TargetPropertyPageDlg::SetPropertyPageInstance(&panel);
    PropertyPage carPage;
    ASSERT_TRUE(TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("car"), carPage));

    const QString clip = media.path() + QStringLiteral("/路口.mp4");
    ASSERT_EQ(TestMedia::makeStandardClip(clip), QString());
    auto video = RegisterMedia(clip, SingleFileInfo::KindVideo, 0, 2, 50, QSize(640, 360));
    // Frames 10 to 12 form a run of neighbours, while 0 and 30 stand alone, so the annotated
    // frames are both grouped and scattered.
    for (const char *frame : {"0", "10", "11", "12", "30"})
        ASSERT_TRUE(store.SetFrameInfo(clip, 0,
                                       MarquellTest::frame(frame, {LabelledBox(1, carPage, 0.2f, 0.3f, 0.45f, 0.7f),
                                                                   LabelledBox(2, carPage, 0.6f, 0.2f, 0.8f, 0.5f)})));
    ASSERT_TRUE(store.SetFrameInfo(clip, 0, MarquellTest::frame("0", {LabelledBox(1, carPage, 0.2f, 0.3f, 0.45f, 0.7f)})));

    // The canvases are handed raw pointers to these files, so their owners are declared before the
    // window and outlive it.
    std::vector<std::unique_ptr<SingleFileInfo>> pictures;
    const char *sources[] = {"testsrc2=size=1280x720", "smptehdbars=size=1280x720"};
    for (int i = 0; i < 2; ++i) {
        const QString path = media.path() + QStringLiteral("/街景%1.jpg").arg(i + 1);
        ASSERT_EQ(TestMedia::make({QLatin1String(sources[i])}, {QStringLiteral("-frames:v"), QStringLiteral("1")}, path),
                  QString());
        // The video has channel 0, so picture i takes channel i + 1; SetFrameInfo below must name
        // the same channel the file was registered under.
        pictures.push_back(RegisterMedia(path, SingleFileInfo::KindPicture, i + 1, 0, 1, QSize(1280, 720)));
        ASSERT_TRUE(store.SetFrameInfo(path, i + 1, MarquellTest::frame("0", {LabelledBox(3 + i, carPage, 0.3f, 0.3f, 0.6f, 0.8f)})));
    }

    ShapeTemplate gate;
    gate.TemplateName = QStringLiteral("gate-grid");
    gate.TemplateDescript = QStringLiteral("闸机");
    gate.Shapes[0] = {1, QStringLiteral("car"), {}};
    gate.Shapes[1] = {8, QStringLiteral("person"), {}};
    // Read before the template is added: the manager is a shared instance that may already hold
    // some, and with n of them the new one is expected at index n.
    const int templateIndex = TemplateManager::GetInstance()->GetTemplateCount();
    ASSERT_TRUE(TemplateManager::GetInstance()->AddTemplate(gate));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Marquell"));
    // The window owns this as its central widget and deletes it, so the test must not.
    auto *show = new CDlgShow(&window, &store);
    window.setCentralWidget(show);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(show->SetPlayWndCount(4));

    ASSERT_TRUE(show->OpenFileInWnd(1, pictures[0].get()));
    ASSERT_TRUE(show->OpenFileInWnd(2, pictures[1].get()));
    ASSERT_TRUE(show->OpenFileInWnd(0, video.get()));
    // The canvas reaches a frame some time after it is asked to, so the test waits for frame 0
    // before jumping, then for frame 10, which has stored boxes, before going on.
    TALVERO_WAIT_EQ(show->GetPlayWnd(0)->GetFrameText(), QStringLiteral("0"), 5000);
    show->GetPlayWnd(0)->JumpToFrame(10);
    TALVERO_WAIT_EQ(show->GetPlayWnd(0)->GetFrameText(), QStringLiteral("10"), 5000);
    // Both messages are set directly so that they appear in the picture; no search has run, and
    // the targets stored here have IDs 1 to 4.
    show->GetPlayConDlg()->On_SetHintInfo(QStringLiteral("目标 2 的属性没有设置完全！"));
    show->GetPlayConDlg()->SetSearchInfo(QStringLiteral("ID:5 不存在!"));

    TemplateInfoList *list = show->GetTemplateInfoList();
    ASSERT_TRUE(list->On_InfoListAddTemplate(1, templateIndex));
    list->On_InfoListUpdateShape(1, 0, 1);
    list->On_InfoListUpdateShape(1, 1, 2);
    list->On_BtnTreeVisionClicked();
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    show->update();
    // update() only schedules a repaint; this wait runs the event loop so that the painting
    // happens before the grab.
    QTest::qWait(600);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(out)) << out.toStdString();

    // Goes through all kPlayWndNum canvases, including those that never had a file opened.
    for (int i = 0; i < CDlgShow::kPlayWndNum; ++i)
        show->GetPlayWnd(i)->CloseWithoutSave();
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
}
