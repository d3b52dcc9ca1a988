// The task list with a picture, a folder and a video loaded, the screenshot
// mode dialog and the statistics dialog as a user sees them, grabbed from
// the screen. Run only with TALVERO_GRAB set to a folder (under Xvfb,
// QT_QPA_PLATFORM=xcb).

#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "ConfirmCap.h"
#include "DockWndEx.h"
#include "FileList.h"
#include "FileListItemWidget.h"
#include "FileListWidget.h"
#include "ScopedRunEnvironment.h"
#include "ScreenWindow.h"
#include "StatisticsDlg.h"
#include "TestMedia.h"

#include "CalibInfoFile.h"
#include "QtWait.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tasklist_screens_test {

// Media files are made in a temporary folder, loaded through the task list, and the screen is
// saved in three states: the loaded list, the screenshot mode dialog and the statistics. The
// picture and the video get annotation files, written before the list is given the media; the
// folder of pictures gets none. Loading goes on while the event loop runs, so the test waits for
// the three entries before the first grab. An empty path from grabFolder makes the test skip
// itself.
QString grabFolder()
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    // An unset variable gives an empty path, which is no folder, so both cases come back empty.
    return QFileInfo(out).isDir() ? out : QString();
}

// The wait keeps the event loop running so that shown windows finish painting. The result is false
// if the picture cannot be written; its format follows from the file extension.
bool grabScreen(const QString &out)
{
    QTest::qWait(400);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out);
}

// An annotation file of one channel with two classes over a few frames.
bool writeAnnotations(const QString &media, int mediaType, const QStringList &frames)
{
    Brannock::clsCalibInfo record;
    Brannock::clsVideoChannel channel;
    channel.MediaInfo.MediaType = mediaType;
    channel.MediaInfo.FilePath = CommonHelper::ToLocal8Bit(media);
    // The ids run on across frames: three frames of three targets get 1 to 9, so none recurs
    // within a file.
    int id = 1;
    for (const QString &frameText : frames) {
        Brannock::clsFrameInfo frame;
        frame.FrameNum = CommonHelper::ToLocal8Bit(frameText);
        // Two cars and one person go into each frame, so the video with three frames holds six
        // "轿车" and three "行人", and the picture with one frame holds two and one. The English name
        // just picks the description and is not stored.
        for (const char *className : {"car", "person", "car"}) {
            Brannock::clsTarget target;
            target.TargetID = id++;
            target.Vertex = {{0.2f, 0.2f}, {0.5f, 0.6f}};
            Brannock::clsPropertyPage page;
            page.PropertyPageDescript = CommonHelper::ToLocal8Bit(
                QString::fromUtf8(className) == QLatin1String("car") ? QStringLiteral("轿车") : QStringLiteral("行人"));
            target.PropertyPages.push_back(page);
            frame.mapTargets[target.TargetID] = target;
        }
        // The frame is copied into the map, so its targets must be complete here. The key takes
        // the same media type as the channel.
        channel.VideoInfo.mapFrameInfos[Brannock::clsFrameKey(frame.FrameNum, mediaType)] = frame;
    }
    record.VideoChannels.push_back(channel);
    const QString result = CalibInfoManager::ResultPathOf(media, false);
    // The folder of the result file may not exist yet; mkpath() makes it with its parents and
    // accepts one that is already there.
    QDir().mkpath(QFileInfo(result).path());
    // The encoded name is a temporary that lives until the end of this statement, so its pointer
    // stays valid during the call.
    return WriteCalibInfoToLocal(QFile::encodeName(result).constData(), &record, 0);
}

// Paints sky in the upper 240 rows and ground in the lower 160, with a red box from row 200 to 290
// that crosses the horizon.
QImage scenery(QColor sky, QColor ground)
{
    QImage picture(640, 400, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 640, 240, sky);
    painter.fillRect(0, 240, 640, 160, ground);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRect(200, 200, 180, 90);
    return picture;
}

TEST(MarquellScreens, TaskListStatisticsAndScreenshotMode)
{
    const QString out = grabFolder();
    if (out.isEmpty())
        GTEST_SKIP() << "set TALVERO_GRAB to a folder for the pictures";
    QTemporaryDir dir;
    ScopedRunEnvironment environment(dir.path() + QStringLiteral("/program"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    const QString picture = dir.path() + QStringLiteral("/路口抓拍_0012.jpg");
    ASSERT_TRUE(scenery(QColor(120, 170, 230), QColor(90, 90, 90)).save(picture));
    ASSERT_TRUE(writeAnnotations(picture, 1, {QStringLiteral("0")}));
    const QString folder = dir.path() + QStringLiteral("/停车场序列");
    QDir().mkpath(folder);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(scenery(QColor(250, 200, 120), QColor(60, 120, 60)).save(folder + QStringLiteral("/%1.png").arg(i)));
    const QString video = dir.path() + QStringLiteral("/camera_east.mp4");
    ASSERT_EQ(QString(), TestMedia::makeStandardClip(video));
    ASSERT_TRUE(writeAnnotations(video, 2, {QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("40")}));

    // The list writes "prev_open_path.txt" into the working folder when the
    // window goes: it goes before the folder is restored.
    auto ownedWindow = std::make_unique<QMainWindow>();
    QMainWindow &window = *ownedWindow;
    SetUpScreenWindow(window);
    auto *list = new FileList;
    auto *dock = new DockWndEx(&window, list, QStringLiteral("任务列表"));
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    // No player is connected here, so the test answers for it: a start request is reported back as
    // opened, and a close request gets true as its return value.
    QObject::connect(list, &FileList::Sig_StartPlay, [list](SingleFileInfo *, int) { emit list->Sig_SetOpenStatus(true); });
    QObject::connect(list, &FileList::Sig_CloseFile, []() { return true; });
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    window.resizeDocks({dock}, {300}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list->AddFile(picture);
    list->AddFolders({folder});
    list->AddFile(video);
    FileListWidget *entries = list->GetListWidget();
    // The count is tested first, so no entry widget is asked for until the three exist. Loading
    // may take up to 15 seconds.
    TALVERO_WAIT_TRUE(entries->count() == 3 && entries->EntryWidgetAt(2)->IsLoaded()
                          && entries->EntryWidgetAt(1)->IsLoaded() && entries->EntryWidgetAt(0)->IsLoaded(),
                      15000);
    EXPECT_TRUE(grabScreen(out + QStringLiteral("/task-list.png")));

    // The dialog is handed a pointer to this variable, so it is declared first and outlives the
    // dialog.
    int mode = 1;
    ConfirmCap confirm(&mode, &window);
    confirm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&confirm));
    EXPECT_TRUE(grabScreen(out + QStringLiteral("/confirm-cap.png")));
    // The grabs take the whole screen, so a dialog left open would appear in the next picture.
    confirm.hide();

    // The statistics are opened through their button, as a user would, and the dialog is fetched
    // after the click.
    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("pBtnCount")), Qt::LeftButton);
    StatisticsDlg *statistics = list->GetStatisticsDlg();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
    EXPECT_TRUE(grabScreen(out + QStringLiteral("/statistics.png")));
    statistics->hide();
    ownedWindow.reset();
    QDir::setCurrent(previous);
}

} // namespace tasklist_screens_test
