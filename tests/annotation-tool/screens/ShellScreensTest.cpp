// The tool's main window parts as a user sees them, in the dark look: the
// target table dock, the time line under the canvas, the gauges, and the
// exit wait dialog over it all. Run only with TALVERO_GRAB set to a folder
// (under Xvfb, QT_QPA_PLATFORM=xcb).

#include "ApplyDarkStyle.h"
#include "CalibInfoManager.h"
#include "CalibTestRecords.h"
#include "CloseWaitDlg.h"
#include "DockWndEx.h"
#include "EditWndContainer.h"
#include "StatusGauges.h"
#include "TargetInfoList.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace shell_screens_test {

using namespace MarquellTest;

// Plain labels fill the places of the canvas, the task list and the property page, while the
// docks, the gauges, the target table and the time line are the tool's own widgets, fed with
// made-up data. The dark style goes on before the first widget is made. The annotation record is
// in the store before the time line is told to read it, and the window is exposed before the time
// line gets its file and position. Style and palette belong to the whole application, so they are
// noted at the start and put back at the end.
TEST(MarquellScreens, MainWindowPartsAndExitWait)
{
    const QString folder = qEnvironmentVariable("TALVERO_GRAB");
    // Several pictures with fixed names are written, so the path of a single picture will not do
    // here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        GTEST_SKIP() << "set TALVERO_GRAB to a folder for the pictures";
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QPalette previousPalette = QApplication::palette();
    // The name is kept and not the pointer, because setStyle() deletes the style it replaces. The
    // name is enough for setStyle() to build the style again.
    const QString previousStyle = QApplication::style()->objectName();
    ApplyDarkStyle(*application);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Marquell V1.0.0"));
    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    auto *canvas = new QLabel(QStringLiteral("画面"));
    canvas->setAlignment(Qt::AlignCenter);
    canvas->setStyleSheet(QStringLiteral("background:#202020;color:#777777;font-size:28px;"));
    // The stretch of 1 gives the canvas the height left over, while the time line below is capped
    // at 65 pixels.
    layout->addWidget(canvas, 1);
    auto *timeline = new EditWndContainer(centre);
    timeline->setMaximumHeight(65);
    layout->addWidget(timeline);
    window.setCentralWidget(centre);

    auto *tasks = new QLabel(QStringLiteral("任务列表内容"));
    window.addDockWidget(Qt::LeftDockWidgetArea, new DockWndEx(&window, tasks, QStringLiteral("任务列表")));
    auto *targets = new TargetInfoList;
    window.addDockWidget(Qt::LeftDockWidgetArea, new DockWndEx(&window, targets, QStringLiteral("标定信息列表")));
    auto *page = new QLabel(QStringLiteral("属性页"));
    window.addDockWidget(Qt::RightDockWidgetArea, new DockWndEx(&window, page, QStringLiteral("标定框属性")));
    StatusGauges gauges(window.statusBar());
    gauges.InitStatusGauges();
    gauges.SetGaugeValues(37, 93);
    window.statusBar()->showMessage(QStringLiteral("磁盘空间不足10G，请清理空间！"));

    auto list = TargetListInfoPtr::create();
    const QStringList classes = {QStringLiteral("汽车"), QStringLiteral("行人"), QStringLiteral("非机动车")};
    // Ids run 3, 6, 9 up to 18. The first round gives id 3, size 57 x 41 and class index 1, "行人";
    // the third gives index 0, "汽车".
    for (int id = 1; id <= 6; ++id) {
        TargetInfo info;
        info.targetID = id * 3;
        info.width = 40 + id * 17;
        info.height = 30 + id * 11;
        info.classText = classes.at(id % 3);
        list->targets.insert(info.targetID, info);
    }
    // 9 is the id of the third round, so the current target is one the list holds.
    list->currentTargetID = 9;
    targets->On_UpdateTargetInfoList(list);

    CalibInfoManager store;
    timeline->SetCalibStore(&store);
    TimelineFile file;
    file.entryPath = file.mediaPath = QStringLiteral("/media/road.mp4");
    file.mediaKind = 2;
    auto record = std::make_shared<Brannock::clsCalibInfo>();
    Brannock::clsVideoChannel video = channel(-1, Brannock::kMediaVideo, file.mediaPath);
    video.MediaInfo.FileTime = 120;
    video.MediaInfo.FrameNum = 3000;
    // The frames all lie below the FrameNum of 3000. 400 and 410 are close neighbours, which shows
    // how near marks are drawn.
    for (int f : {30, 180, 400, 410, 1200, 2210, 2800})
        addFrame(video, frame(std::to_string(f), {target(1), target(2)}));
    // The channel is copied into the record, so its frames have to be in it by now.
    record->VideoChannels.push_back(video);
    ASSERT_TRUE(store.AddCalibInfo(file.entryPath, record));

    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    timeline->UpdateFile(&file);
    timeline->On_UpdateCalibInfoList(file.entryPath, file.mediaPath);
    // Both 400 and 1200 are among the frames given targets above.
    timeline->Scene()->SetCurFramePos(400);
    timeline->Scene()->On_FramePressed(1200);
    QTest::qWait(400);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/main-window-parts.png")));
    // grab() renders the time line widget by itself, where grabWindow(0) takes the whole screen.
    EXPECT_TRUE(timeline->grab().save(folder + QStringLiteral("/timeline.png")));

    CloseWaitDlg wait(&window);
    // frameGeometry() is in screen coordinates and includes a title bar if there is one, so the
    // dialog covers that too.
    wait.move(window.frameGeometry().topLeft());
    wait.setFixedSize(window.frameGeometry().size());
    wait.show();
    // show() returns at once, unlike exec(), and the wait runs the event loop so that the dialog
    // gets painted.
    QTest::qWait(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/exit-wait.png")));
    wait.hide();

    QApplication::setPalette(previousPalette);
    QApplication::setStyle(previousStyle);
}

} // namespace shell_screens_test
