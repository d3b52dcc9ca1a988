// The large viewer on data set items: side panel per kind, stepping, going
// to marking, the show-text box, the window buttons; the tag panel's lists.

#include "ClientTestSupport.h"

#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPictureOptWidget.h"
#include "media-viewer/CPlayVideoLabelWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"

#include "hub/widgets/PCFilePreviewView.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "tags/MarkSiderSubctrl.h"

#include "CCheckBox.h"
#include "QtWait.h"

#include <QTest>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using clienttest::ScopedClientState;

namespace {

// Opens the large viewer, or its tag panel alone, on made-up items and checks what reaches the
// screen and the item models. Marks built here go into picture records, and from there through
// showPicture or setPicMarks into the widgets. The application type in the shared CDataCenter
// decides the data set kind and with it the layout, so it has to be set before an opening, as
// open() and fill() do. Tests of the looks grab the window and count light and dark pixels. Items
// are numbered from 1 when opening, but from 0 in currentIndex.
_PicMark_ mark(const std::string &name, MARKTYPE shape = MARKTYPE_RECT,
               std::vector<std::pair<std::string, std::string>> levels = {})
{
    _PicMark_ result;
    result.shape = shape;
    // Only the part of the mark's shape carries the tag; the other holds a decoy.
    _MarkLabel_ &tag = shape == MARKTYPE_QUAD ? result.quad.markLabel : result.rect.markLabel;
    _MarkLabel_ &other = shape == MARKTYPE_QUAD ? result.rect.markLabel : result.quad.markLabel;
    tag.labelName = name;
    // If a list read the part of the wrong shape, "decoy" would turn up in it instead of the name.
    other.labelName = "decoy";
    for (const auto &level : levels) {
        _MarkLabelItem_ item;
        item.labelSetName = level.first;
        item.labelItemName = level.second;
        tag.labelItems.push_back(item);
    }
    // Both shapes describe the same square from 0.1 to 0.5, the corners running from top left to
    // top right, bottom right and bottom left. Tests can thus switch the shape without moving the
    // mark.
    result.quad.cornerCount = 4;
    result.quad.corners[0] = {0.1f, 0.1f};
    result.quad.corners[1] = {0.5f, 0.1f};
    result.quad.corners[2] = {0.5f, 0.5f};
    result.quad.corners[3] = {0.1f, 0.5f};
    result.rect.x1 = 0.1f;
    result.rect.y1 = 0.1f;
    result.rect.x2 = 0.5f;
    result.rect.y2 = 0.5f;
    return result;
}

// Keeps three saved pictures that also carry video names and durations, so the same items can be
// opened as pictures or as videos.
class LargeViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 0; i < 3; ++i) {
            _DownloadPicInfo_ picture;
            picture.imgName = "第" + std::to_string(i + 1) + "张.png";
            picture.localPath = m_dir.filePath(QString::fromStdString(picture.imgName)).toStdString();
            QImage image(400, 300, QImage::Format_RGB32);
            // The fill differs with the index (red 0, 40, 80), so the pictures are not alike.
            image.fill(QColor(40 * i, 90, 120));
            image.save(QString::fromStdString(picture.localPath));
            picture.marks = {mark("车"), mark("人")};
            picture.videoInfo.fileName = "clip" + std::to_string(i) + ".mp4";
            picture.videoInfo.duration = 65000;
            m_pictures.append(picture);
        }
        m_viewer.resize(1280, 721);
        m_viewer.show();
    }
    // The type has to be set first, since the data set's kind is read back from it a few lines
    // later. The index counts from 1.
    void open(int application, int index = 1)
    {
        CDataCenter::instance()->setApplicationType(static_cast<ApplicationType>(application));
        _DataSetVerInfo_ dataSet;
        dataSet.dataSetID = 5;
        dataSet.dataSetType = CDataCenter::instance()->getDataSetType();
        m_viewer.showPicture(dataSet, index, m_pictures);
    }
    COverlyWidget *overlay() { return m_viewer.display()->findChild<COverlyWidget *>(); }
    // Found by object name. If the name changes in the panel this returns null, and the tests call
    // through it unchecked.
    QWidget *checkFrame() { return m_viewer.tagPanel()->findChild<QWidget *>(QStringLiteral("checkFrame")); }
    QWidget *bottomFrame() { return m_viewer.tagPanel()->findChild<QWidget *>(QStringLiteral("BottomFrame")); }

    // Declared first, so it is destroyed last: the client state is restored only after the viewer
    // is gone.
    ScopedClientState m_state;
    QTemporaryDir m_dir;
    QList<_DownloadPicInfo_> m_pictures;
    CPlayVideoWidget m_viewer;
};

} // namespace

namespace {

// Shares of light and dark pixels in a part of a picture.
struct Tones
{
    // The two shares need not add up to 1, because greys from 110 to 200 count as neither.
    double light = 0;
    double dark = 0;
};

// Of 100 pixels with 60 at grey 50, 30 at 255 and 10 at 150, the result is light 0.3 and dark 0.6.
Tones tonesOf(const QImage &image)
{
    int light = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int value = qGray(image.pixel(x, y));
            light += value > 200 ? 1 : 0;
            dark += value < 110 ? 1 : 0;
        }
    }
    // At least 1, so an empty image gives two zeros instead of a division by zero. As a double it
    // also keeps the shares from being cut to whole numbers.
    const double total = std::max(1, image.width() * image.height());
    return {light / total, dark / total};
}

}  // namespace

TEST_F(LargeViewer, DarkControlsShowTheirTextArrowsAndWholeThumbnails)
{
    // The client's own style, whose push buttons have a white face.
    clienttest::ScopedBaseStyle style;
    // Repeats the three pictures until there are 3 + 20 = 23 items, enough to make the strip
    // scroll.
    for (int i = 0; i < 20; ++i)
        m_pictures.append(m_pictures.at(i % 3));
    open(APPLICATION_DETECTION);
    auto *zoomBar = m_viewer.display()->findChild<CPictureOptWidget *>();
    ASSERT_NE(nullptr, zoomBar);
    // Shown and raised by the test itself, so that the bar is in the grab and lies above its
    // siblings.
    zoomBar->show();
    zoomBar->raise();
    QApplication::processEvents();
    const QImage shot = m_viewer.grab().toImage();
    // Cuts a widget out of the grab of the whole window. Grabbing the widget alone would lose what
    // its ancestors paint behind it, and that decides whether the face looks dark.
    auto part = [&](QWidget *widget) {
        return shot.copy(QRect(widget->mapTo(&m_viewer, QPoint(0, 0)), widget->size()));
    };

    // "下载": white text and icon on the dark bar, not on a white face.
    auto *download = zoomBar->findChild<QPushButton *>(QStringLiteral("downloadBtn"));
    ASSERT_NE(nullptr, download);
    const Tones button = tonesOf(part(download));
    // Two checks belong together: mostly dark proves the face, a small share of light proves that
    // text or icon is visible on it.
    EXPECT_GT(button.dark, 0.5);
    EXPECT_GT(button.light, 0.03);

    // The strip's arrows: white arrows on the dark window.
    auto *strip = m_viewer.findChild<ShareWidget::PCFilePreviewWidget *>();
    ASSERT_NE(nullptr, strip);
    // Both arrows share this object name, so exactly two are expected.
    const QList<QPushButton *> arrows = strip->findChildren<QPushButton *>(QStringLiteral("DarkMode"));
    ASSERT_EQ(2, arrows.size());
    for (QPushButton *arrow : arrows) {
        const Tones tones = tonesOf(part(arrow));
        EXPECT_GT(tones.dark, 0.5);
        EXPECT_GT(tones.light, 0.005);
    }
    // Twenty-three items overflow the strip; no bar covers the thumbnails.
    auto *view = strip->findChild<ShareWidget::PCFilePreviewView *>();
    ASSERT_NE(nullptr, view);
    // The content must really be wider than the view; otherwise a hidden scroll bar would prove
    // nothing.
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

// The viewer's white-picture buttons under the pointer: the face behind the
// picture stays dark, so the picture still stands out.
TEST_F(LargeViewer, WhitePictureButtonsStayReadableUnderThePointer)
{
    clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    open(APPLICATION_DETECTION);
    // The window has to be on screen before pointer moves can reach its buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_viewer));
    auto *zoomBar = m_viewer.display()->findChild<CPictureOptWidget *>();
    ASSERT_NE(nullptr, zoomBar);
    zoomBar->show();
    zoomBar->raise();
    for (const char *name : {"minBtn", "maxBtn", "closeBtn", "preBtn", "nextBtn", "largeBtn", "shrinkBtn"}) {
        SCOPED_TRACE(name);
        auto *button = m_viewer.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(nullptr, button);
        QTest::mouseMove(button);
        QApplication::processEvents();
        // Makes sure the hover state is really on. Without it the pixels below would only describe
        // the button at rest.
        ASSERT_TRUE(button->underMouse());
        // Grabbed afresh for each button, because only the one under the pointer has its hover
        // look.
        const Tones tones =
            tonesOf(m_viewer.grab(QRect(button->mapTo(&m_viewer, QPoint(0, 0)), button->size())).toImage());
        EXPECT_GT(tones.dark, 0.5);
        EXPECT_GT(tones.light, 0.01);
    }
}

// A picture of another shape than the panel leaves bands around it: they are
// as dark as the viewer, not white.
TEST_F(LargeViewer, BandsAroundAPictureStayDark)
{
    QImage wide(1600, 200, QImage::Format_RGB32);
    wide.fill(QColor(40, 90, 120));
    // Replaces the file of the first picture before the opening loads it. At 8 to 1 the picture is
    // much flatter than the panel, so bands remain above and below.
    ASSERT_TRUE(wide.save(QString::fromStdString(m_pictures[0].localPath)));
    open(APPLICATION_DETECTION);
    QApplication::processEvents();
    CShowPictureWidget *display = m_viewer.display();
    const QImage shot = display->grab().toImage();
    ASSERT_GT(shot.height(), 100);
    // The top 20 rows lie within the upper band: on a display of 800 by 600 the picture would be
    // 100 high, with 250 left above it.
    const Tones band = tonesOf(shot.copy(0, 0, shot.width(), 20));
    // An exact comparison works here, since a count of zero divided by the total is exactly 0.0.
    EXPECT_EQ(0.0, band.light);
    EXPECT_GT(band.dark, 0.95);
}

// The viewer comes up centred on the client's window, with the wait cursor
// while its items open, and gives the cursor back afterwards.
TEST(LargeViewerOpening, OpensCentredOnTheClientUnderTheWaitCursor)
{
    ScopedClientState state;
    QWidget client;
    client.setGeometry(300, 200, 1000, 700);
    client.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&client));
    CPlayVideoWidget viewer;
    viewer.resize(800, 500);
    // Stays -1 if the callback is not run or finds no override cursor, so either case fails the
    // check.
    int cursorWhileFilling = -1;
    // The callback runs while the viewer opens, the only moment at which the wait cursor can be
    // observed.
    viewer.openOver(&client, [&]() {
        const QCursor *cursor = QApplication::overrideCursor();
        cursorWhileFilling = cursor ? cursor->shape() : -1;
    });
    EXPECT_EQ(Qt::WaitCursor, cursorWhileFilling);
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    EXPECT_TRUE(viewer.isVisible());
    // Measured against the client's frame, title bar included. The two pixels allowed below leave
    // room for rounding when halving sizes.
    const QPoint offset = viewer.geometry().center() - client.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(LargeViewer, LaysOutTheSidePanelByTheDataSetKind)
{
    // One row per application type, with the data set kind it must lead to and the parts that may
    // then be seen.
    const struct
    {
        int application;
        int kind;
        bool panel;
        bool checkFrame;
        bool tagTexts;
        bool video;
    } rows[] = {
        {APPLICATION_MULTI_CLASSIFY, 0, true, false, true, false},
        {APPLICATION_SINGLE_CLASSIFY, 1, false, false, true, false},
        {APPLICATION_DETECTION, 2, true, true, true, false},
        {APPLICATION_BLEND, 3, true, true, true, false},
        {APPLICATION_OCR, 4, true, true, true, false},
        {APPLICATION_IMAGE_CONTRAST, 10, false, false, false, false},
        {APPLICATION_VIDEO_BEHAVIOR, 11, true, false, true, true},
        {APPLICATION_VIDEO_CLASSIFY, 12, false, false, true, true},
    };
    for (const auto &row : rows) {
        // The same viewer is opened again for each row, so a row also checks that the layout of
        // the previous kind is undone.
        open(row.application);
        ASSERT_EQ(static_cast<int>(CDataCenter::instance()->getDataSetType()), row.kind);
        EXPECT_EQ(m_viewer.sidePanel()->isVisible(), row.panel) << row.kind;
        if (row.panel) {
            EXPECT_EQ(m_viewer.sidePanel()->currentIndex(), 0) << row.kind;
            // Of the kinds that show the panel, only kind 11 goes without the bottom frame.
            EXPECT_EQ(bottomFrame()->isVisible(), row.kind != 11) << row.kind;
        }
        EXPECT_EQ(checkFrame()->isVisible(), row.checkFrame) << row.kind;
        EXPECT_EQ(overlay()->tagTextShown(), row.tagTexts) << row.kind;
        EXPECT_EQ(m_viewer.display()->videoMode(), row.video) << row.kind;
        EXPECT_EQ(m_viewer.currentIndex(), 0) << row.kind;
        // Video kinds take the title from videoInfo, the others from the picture's own name; each
        // item has both.
        EXPECT_EQ(m_viewer.nameLabel()->text().toStdString(),
                  row.video ? "clip0.mp4" : m_pictures[0].imgName) << row.kind;
    }
}

// Single-label pictures show no marks: neither the boxes nor the "无目标"
// label of a picture that an earlier opening of another kind showed.
TEST_F(LargeViewer, ASingleLabelPictureShowsNoMarksOfAnEarlierOpening)
{
    // Compared exactly, so only pixels in the full outline colour count, not blended edges. A
    // change of the overlay's colour has to be repeated here.
    const QColor outline(48, 143, 240);
    auto outlinePixels = [&]() {
        QApplication::processEvents();
        const QImage shot = m_viewer.display()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)) == outline ? 1 : 0;
        return count;
    };
    const struct
    {
        const char *name;
        bool noTarget;
    } rows[] = {{"车", false}, {"无目标", true}};
    // A mark with an ordinary name is drawn as a box. The name "无目标" brings up the label instead
    // and draws no box.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Every picture gets the mark, so the one opened second also has something that must stay
        // hidden.
        for (_DownloadPicInfo_ &picture : m_pictures)
            picture.marks = {mark(row.name)};
        open(APPLICATION_DETECTION);
        // First proves that the earlier opening did show the box or label; without that the checks
        // after the second opening could pass for nothing.
        ASSERT_EQ(overlay()->noTargetShown(), row.noTarget);
        ASSERT_EQ(outlinePixels() > 0, !row.noTarget);

        open(APPLICATION_SINGLE_CLASSIFY, 2);
        EXPECT_FALSE(overlay()->noTargetShown());
        EXPECT_EQ(outlinePixels(), 0);
    }
}

TEST_F(LargeViewer, SteppingStopsAtBothEndsAndTheShownItemIsNotReloaded)
{
    open(APPLICATION_DETECTION);
    EXPECT_EQ(m_viewer.strip()->currentNumber(), 1);
    EXPECT_EQ(m_viewer.itemCount(), 3);
    // Already at the first item, so stepping back changes nothing instead of wrapping to the last.
    m_viewer.SlotPrePic();
    EXPECT_EQ(m_viewer.currentIndex(), 0);
    m_viewer.SlotNextPic();
    m_viewer.SlotNextPic();
    EXPECT_EQ(m_viewer.currentIndex(), 2);
    // The strip numbers its items from 1, so index 2 is its item 3.
    EXPECT_EQ(m_viewer.strip()->currentNumber(), 3);
    EXPECT_EQ(m_viewer.nameLabel()->text().toStdString(), m_pictures[2].imgName);
    m_viewer.SlotNextPic();
    EXPECT_EQ(m_viewer.currentIndex(), 2);

    // Choosing the strip item in view changes nothing (the tag list stays).
    QStandardItemModel *tags = m_viewer.tagPanel()->tagModel();
    // A tracer: loading any item rebuilds the tag list and would overwrite this text.
    tags->item(0)->setText(QStringLiteral("untouched"));
    m_viewer.SlotShowAppointIndexPicture(3, 3);
    EXPECT_EQ(tags->item(0)->text(), QStringLiteral("untouched"));
    // The second argument is the wanted number counted from 1: 3 was the item in view, 2 leads to
    // index 1. The list is rebuilt, and the tracer gives way to the real tag.
    m_viewer.SlotShowAppointIndexPicture(3, 2);
    EXPECT_EQ(m_viewer.currentIndex(), 1);
    EXPECT_EQ(tags->item(0)->text(), QStringLiteral("车"));
}

TEST_F(LargeViewer, GoingToMarkingCountsInTheWholeDataSetWhenThePageIsKnown)
{
    // Item 3 has index 2 in its page. Pages count from 0, so page 2 of twenty gives 2 * 20 + 2 =
    // 42. If either value is -1, the index within the list is sent as it is.
    const struct
    {
        int pageSize;
        int page;
        int expected;
    } rows[] = {{20, 2, 42}, {-1, -1, 2}, {20, -1, 2}};
    for (const auto &row : rows) {
        // Going to marking hides the viewer, so every row has to show it again.
        m_viewer.show();
        open(APPLICATION_DETECTION, 3);
        m_viewer.setPageInfo(row.pageSize, row.page);
        QSignalSpy skipped(&m_viewer, &CPlayVideoWidget::sigSkipToMarkWidget);
        m_viewer.tagPanel()->skipButton()->click();
        EXPECT_EQ(skipped.count(), 0);  // queued: after the click
        TALVERO_WAIT_EQ(skipped.count(), 1, 2000);
        EXPECT_EQ(skipped.at(0).at(0).toInt(), row.expected);
        EXPECT_FALSE(m_viewer.isVisible());
    }
    // Item 4 (0-based 3) of page 2 of twenty.
    m_pictures.append(m_pictures.front());
    open(APPLICATION_DETECTION, 4);
    m_viewer.setPageInfo(20, 2);
    QSignalSpy skipped(&m_viewer, &CPlayVideoWidget::sigSkipToMarkWidget);
    // Called directly, the signal is out before the call returns. The delay seen above comes only
    // with the button.
    m_viewer.skipToMark();
    ASSERT_EQ(skipped.count(), 1);
    EXPECT_EQ(skipped.at(0).at(0).toInt(), 43);
}

TEST_F(LargeViewer, TheShowTextBoxHidesDetectionTextsAndKeepsItsStateAcrossOpenings)
{
    open(APPLICATION_DETECTION);
    Lumafold::CCheckBox *box = m_viewer.tagPanel()->showTextCheckBox();
    EXPECT_EQ(box->text(), QStringLiteral("显示标定框上的文字"));
    ASSERT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_FALSE(overlay()->tagTextShown());
    // Opening again must read the box rather than reset it: the texts stay hidden.
    open(APPLICATION_DETECTION);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(overlay()->tagTextShown());
    // The box counts for detection but not for single-label pictures, which show their texts
    // although it is still unchecked.
    open(APPLICATION_SINGLE_CLASSIFY);
    EXPECT_TRUE(overlay()->tagTextShown());
}

TEST_F(LargeViewer, SelectionFromTheTagPanelReachesTheOverlayOnlyForMarkKinds)
{
    open(APPLICATION_DETECTION);
    QVector<int> selected{1};
    QVector<int> hovered;
    m_viewer.SlotSlectLabelIndex(selected, hovered);
    // The selected index is the position of the mark in the picture, here the second of two.
    EXPECT_EQ(overlay()->selection(), std::set<int>{1});
    open(APPLICATION_MULTI_CLASSIFY);
    QVector<int> other{0};
    m_viewer.SlotSlectLabelIndex(other, hovered);
    // Empty in two respects: index 0 is not passed on for this kind, and the earlier selection of
    // 1 has not survived the new opening.
    EXPECT_TRUE(overlay()->selection().empty());
}

TEST_F(LargeViewer, MaximisingTwiceRestoresAndDurationsReadAsTimes)
{
    m_viewer.SlotTitleMax();
    EXPECT_EQ(m_viewer.windowState(), Qt::WindowMaximized);
    // The same slot maximises and restores, depending on the current state.
    m_viewer.SlotTitleMax();
    EXPECT_EQ(m_viewer.windowState(), Qt::WindowNoState);
    m_viewer.SlotTitleClose();
    EXPECT_FALSE(m_viewer.isVisible());

    // Fractions of a second are cut, not rounded: 999 ms is still 0:00:00. 3723000 ms are 3600 +
    // 120 + 3 seconds, so 1:02:03.
    EXPECT_EQ(CPlayVideoWidget::msToTime(999), QTime(0, 0, 0));
    EXPECT_EQ(CPlayVideoWidget::msToTime(3723000), QTime(1, 2, 3));
    EXPECT_EQ(CPlayVideoWidget::msToTime(3723999), QTime(1, 2, 3));
}

TEST_F(LargeViewer, ACancelledFolderDialogSavesNothing)
{
    open(APPLICATION_DETECTION);
    int asked = 0;
    QString caption;
    // Takes the place of the folder dialog, which would otherwise wait for a user. The empty
    // string it returns stands for a cancelled choice.
    m_viewer.setFolderChooser([&](QWidget *, const QString &text, const QString &) {
        ++asked;
        caption = text;
        return QString();
    });
    // Emitting the display's signal starts the same path as a request to download, without a
    // click.
    m_viewer.display()->signalDownloadPic();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(caption, QStringLiteral("请选择图片保存路径..."));
}

TEST_F(LargeViewer, ALaterOpeningsStripIsNotFedByAnEarlierJob)
{
    open(APPLICATION_DETECTION);
    QList<_DownloadPicInfo_> one{m_pictures.front()};
    _DataSetVerInfo_ dataSet;
    // Follows the first opening without a pause, so work that opening left pending can still run
    // during the wait. Its three items must not be added to this strip's single one.
    m_viewer.showPicture(dataSet, 1, one);
    QTest::qWait(200);
    EXPECT_EQ(m_viewer.strip()->rowCount(), 1);
    EXPECT_EQ(m_viewer.itemCount(), 1);
}

// ---- The tag panel's lists ---------------------------------------------------

namespace {

// Works on the tag panel alone; the lists are read from its model, so no window has to be shown.
class TagPanel : public ::testing::Test
{
protected:
    // Reads the mark indexes of a row that holds a list of them. Child rows and multi-label rows
    // hold a single number in the same role and are read with toInt.
    QList<int> ids(QStandardItem *item) { return item->data(SideBarRoles::SideBarIdRole).value<QList<int>>(); }
    QStandardItemModel *fill(int application, std::vector<_PicMark_> marks)
    {
        // Comes before setPicMarks, since the type decides whether marks are grouped, listed
        // singly or split by entry.
        CDataCenter::instance()->setApplicationType(static_cast<ApplicationType>(application));
        _DownloadPicInfo_ picture;
        picture.marks = std::move(marks);
        m_panel.setPicMarks(picture);
        return m_panel.tagModel();
    }

    ScopedClientState m_state;
    CPlayVideoLabelWidget m_panel;
};

} // namespace

TEST_F(TagPanel, MixedListsGroupMarksByExactNameWithTheShapeAsSubLevel)
{
    QStandardItemModel *model = fill(APPLICATION_BLEND, {mark("Car"), mark("Car", MARKTYPE_QUAD, {{"颜色", "红"}}),
                                                         mark("car", MARKTYPE_QUAD)});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->text(), QStringLiteral("Car"));
    // Marks 0 and 1 share the row "Car" although one is a rectangle and one a quadrilateral. "car"
    // differs in case and gets a row of its own.
    EXPECT_EQ(ids(model->item(0)), (QList<int>{0, 1}));
    ASSERT_EQ(model->item(0)->rowCount(), 2);
    // Without levels the child names its shape in words; with levels it shows them as "颜色:红"
    // instead.
    EXPECT_EQ(model->item(0)->child(0)->data(SideBarRoles::SideBarLinesRole).toStringList(),
              QStringList{QStringLiteral("(矩形标注)")});
    EXPECT_EQ(model->item(0)->child(1)->data(SideBarRoles::SideBarLinesRole).toStringList(),
              QStringList{QStringLiteral("颜色:红")});
    EXPECT_EQ(model->item(0)->child(1)->data(SideBarRoles::SideBarIdRole).toInt(), 1);
    EXPECT_EQ(model->item(1)->child(0)->data(SideBarRoles::SideBarLinesRole).toStringList(),
              QStringList{QStringLiteral("(四边形标注)")});

    // The next picture replaces the list whole.
    model = fill(APPLICATION_BLEND, {});
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(TagPanel, PlainAndMultiLabelListsKeepOneRowPerMarkOrEntry)
{
    // Two marks of the same name stay two rows here, unlike in the mixed list. Only the one with a
    // level gets a child.
    QStandardItemModel *model = fill(APPLICATION_DETECTION, {mark("车"), mark("车", MARKTYPE_RECT, {{"a", "b"}})});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->rowCount(), 0);
    EXPECT_EQ(model->item(1)->rowCount(), 1);
    EXPECT_EQ(ids(model->item(1)), QList<int>{1});

    // Rows come from entries, not marks: "x" has no entry and gets no row, while the three entries
    // of the second mark give three rows, all with the mark's index 1.
    model = fill(APPLICATION_MULTI_CLASSIFY, {mark("x"), mark("", MARKTYPE_RECT, {{"天气", "晴"}, {"季节", "夏"}, {"时", "午"}})});
    ASSERT_EQ(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->item(row)->data(SideBarRoles::SideBarIdRole).toInt(), 1);
    EXPECT_EQ(model->item(2)->text(), QStringLiteral("时:午"));
}

TEST_F(TagPanel, AVideoListsItsFirstSixtyFourNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i)
        names.push_back("行为" + std::to_string(i));
    m_panel.setVideoTags(names);
    QStandardItemModel *model = m_panel.tagModel();
    // Names past the 64th are dropped from the end, so the last row is "行为63" and its id list
    // holds its own position, 63.
    ASSERT_EQ(model->rowCount(), 64);
    EXPECT_EQ(model->item(63)->text(), QStringLiteral("行为63"));
    EXPECT_EQ(ids(model->item(63)), QList<int>{63});
}
