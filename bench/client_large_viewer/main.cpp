// Opens the large viewer on 500 camera-sized pictures and reports, measured
// in the same run:
//   - the time from the opening call to the first picture shown;
//   - the longest stall of the GUI thread while the thumbnail job hands the
//     strip its pictures (gaps between 1 ms timer ticks over two seconds).
// With --grab DIR it also writes PNG pictures of the viewer's screens (data
// set pictures with marks, check results, the check-video panel, tag rows).
//   client_large_viewer_bench [--grab DIR]

#include "CCheckBox.h"
#include "hub/CDataCenter.h"
#include "shell/ShellResources.h"
#include "LumafoldGlobal.h"
#include "media-viewer/CPlayVideoLabelWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowLabel.h"
#include "media-viewer/CShowPictureWidget.h"
#include "media-viewer/ShowVideoWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPictures = 500;
// The 500 list entries share these files in turn: entry 32 uses file 0 again. This keeps the setup
// short while the list stays long.
constexpr int kDistinctFiles = 32;

// Writes the JPEGs into folder, which must exist, and returns their paths in index order. The
// result of save() is not checked.
QStringList makePictures(const QString &folder)
{
    QStringList files;
    for (int i = 0; i < kDistinctFiles; ++i) {
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 53) % 360, 90, 170));
        // The painter is a temporary that ends with this statement, so the image is finished
        // before it is saved. The last rectangle, for i = 31, starts at x = 820 and is 420 wide,
        // so it ends at 1240, inside the 1280 pixels.
        QPainter(&image).fillRect(QRect(200 + i * 20, 150, 420, 300), QColor(250, 250, 245));
        const QString path = folder + QStringLiteral("/pic%1.jpg").arg(i);
        image.save(path, "JPG", 85);
        files << path;
    }
    return files;
}

// Makes a mark of fixed size from its first corner: x = 0.55, y = 0.35 gives a second corner at
// 0.8, 0.65. To stay within 1, x may be at most 0.75 and y at most 0.7.
_PicMark_ box(const char *name, float x, float y, std::vector<_MarkLabelItem_> levels = {})
{
    _PicMark_ mark;
    mark.rect.markLabel.labelName = name;
    mark.rect.markLabel.labelItems = std::move(levels);
    mark.rect.x1 = x;
    mark.rect.y1 = y;
    mark.rect.x2 = x + 0.25f;
    mark.rect.y2 = y + 0.3f;
    return mark;
}

// The client's own look: the Lumafold base style from the program folder
// beside this one, then the client's style sheet.
void applyClientStyle()
{
    initShellResources();
    QString base;
    Lumafold::InitResource(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/rcc/guiresource.rcc"),
                           base, false);
    // setStyleSheet replaces the application's whole sheet, so both parts go in as one string, the
    // client's last so that its rules win over equally specific base rules. If this file does not
    // open, the base is not applied either. Needs a constructed QApplication for qApp and the
    // program folder.
    QFile own(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
    if (own.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(base + QString::fromUtf8(own.readAll()));
}

// The rounds of events let pending layout and paint work finish before the widget is rendered;
// they do not wait for work still running on another thread. The folder must exist, as save() does
// not create it.
void grab(QWidget *widget, const QString &folder, const char *name)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString grabFolder;
    // Stopping one short of argc keeps argv[i + 1] valid; a --grab at the very end, with no folder
    // after it, is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--grab"))
            grabFolder = QString::fromLocal8Bit(argv[i + 1]);
    }
    applyClientStyle();
    // Removes the pictures when it is destroyed. Declared before the viewer, it outlives it, so
    // the files stay on disk for as long as the viewer may read them.
    QTemporaryDir dir;
    const QStringList files = makePictures(dir.path());
    QList<_DownloadPicInfo_> pictures;
    for (int i = 0; i < kPictures; ++i) {
        _DownloadPicInfo_ picture;
        picture.localPath = files.at(i % kDistinctFiles).toStdString();
        picture.imgName = "路口监控_" + std::to_string(i + 1) + ".jpg";
        picture.marks = {box("汽车", 0.1f, 0.2f), box("行人", 0.55f, 0.35f), box("非机动车", 0.35f, 0.6f)};
        pictures.append(picture);
    }
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetID = 1;
    dataSet.dataSetType = DATASET_DETECTION;

    CPlayVideoWidget viewer;
    viewer.resize(1280, 721);
    viewer.show();
    viewer.raise();
    // Handles the events of showing the window now, so they do not count towards the opening time.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    // A running client has decoded pictures before it opens the viewer: the
    // picture plugins are loaded and warm.
    QImage(files.at(1)).scaled(640, 360, Qt::KeepAspectRatio, Qt::FastTransformation);

    QElapsedTimer opening;
    opening.start();
    viewer.showPicture(dataSet, 1, pictures);
    // value(0) gives null rather than failing when the display has no direct QLabel child; the
    // wait below is then skipped.
    QLabel *shown = viewer.display()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(0);
    // Polls without sleeping, so the time ends soon after the label receives a pixmap. After 5
    // seconds the wait gives up and the elapsed time is reported all the same.
    while (shown && shown->pixmap(Qt::ReturnByValue).isNull() && opening.elapsed() < 5000)
        QApplication::processEvents();
    const double firstShownMs = opening.nsecsElapsed() / 1e6;

    // Timer ticks every millisecond; a long gap is a stalled GUI thread.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    // Ticks at 10 ms and 47 ms record a gap of 37 ms, the normal 1 ms interval included. The
    // captured variables are declared before the ticker, so they outlive it.
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    // Each call sleeps until an event arrives, and the ticker's own ticks wake it, so the clock is
    // checked again even when the viewer is idle.
    while (clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ticker.stop();

    std::printf("pictures: %d\n", kPictures);
    std::printf("first picture shown: %.1f ms (aim: under 50 ms)\n", firstShownMs);
    std::printf("longest GUI-thread stall while thumbnails load: %.1f ms (aim: under 30 ms)\n", longest / 1e6);

    // The screens come after both measurements, so drawing and saving them cannot change the
    // printed figures.
    if (!grabFolder.isEmpty()) {
        QDir().mkpath(grabFolder);
        grab(&viewer, grabFolder, "viewer_detection.png");
        viewer.tagPanel()->showTextCheckBox()->setChecked(false);
        grab(&viewer, grabFolder, "viewer_detection_no_text.png");
        // Switched back on so that the later screens are taken with the texts shown.
        viewer.tagPanel()->showTextCheckBox()->setChecked(true);

        std::vector<std::string> paths;
        for (int i = 0; i < 8; ++i)
            paths.push_back(files.at(i).toStdString());
        // Three cases for the screens below: the first path has targets, the second has an entry
        // with an empty list, and the other six have no entry at all. An empty list and a missing
        // key are therefore different states.
        std::map<std::string, std::vector<CheckResInfo>> results;
        CheckResInfo car;
        car.tagName = "汽车";
        car.confidence = 956;
        car.points = {{0.1f, 0.2f}, {0.4f, 0.6f}};
        car.classes = {{"颜色", 900, "红"}, {"车型", 870, "轿车"}};
        // Starts as a copy of car, so whatever is not overwritten is inherited; the classes are
        // cleared to keep the car's colour and type off the person.
        CheckResInfo person = car;
        person.tagName = "行人";
        person.confidence = 5;
        person.classes.clear();
        person.points = {{0.55f, 0.3f}, {0.7f, 0.8f}};
        results[paths[0]] = {car, person};
        results[paths[1]] = {};
        viewer.clearPicMarkMap();
        viewer.setPicMarkMap(results);
        viewer.showCheckResults(0, paths);
        viewer.SlotSelectCheckResult(viewer.checkModel()->index(1, 0));
        grab(&viewer, grabFolder, "viewer_check_results.png");
        // Moves from the first path to the second, the one with the empty list; the next call
        // moves on to a path without an entry.
        viewer.SlotNextPic();
        grab(&viewer, grabFolder, "viewer_check_no_target.png");
        viewer.SlotNextPic();
        grab(&viewer, grabFolder, "viewer_check_waiting.png");

        CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_BEHAVIOR);
        dataSet.dataSetType = DATASET_VIDEO_BEHAVIOR;
        // mid() returns a list of its own, so the edits below leave pictures unchanged. The six
        // entries still point at JPEG files; only their video name and duration are filled in, the
        // durations running from 95000 to 100000.
        QList<_DownloadPicInfo_> videos = pictures.mid(0, 6);
        for (int i = 0; i < videos.size(); ++i) {
            videos[i].videoInfo.fileName = "行为视频_" + std::to_string(i + 1) + ".mp4";
            videos[i].videoInfo.duration = 95000 + i * 1000;
        }
        viewer.showPicture(dataSet, 1, videos);
        viewer.tagPanel()->setVideoTags({"奔跑", "摔倒", "打架", "攀爬"});
        QApplication::processEvents();
        grab(&viewer, grabFolder, "viewer_video_behaviour.png");

        ShowVideoWidget panel;
        panel.resize(900, 506);
        panel.show();
        grab(&panel, grabFolder, "check_video_panel.png");

        CShowLabel rows;
        rows.resize(260, 300);
        rows.show();
        // The second text is far longer than the others, so the saved picture shows how a widget
        // 260 pixels wide treats a text that does not fit on one line.
        rows.setLabels({"奔跑", "摔倒在地并且长时间没有起身的异常行为", "打架", "walk"});
        grab(&rows, grabFolder, "tag_rows.png");
    }
    return 0;
}
