// The button-item list bases and the file preview strip.

#include "hub/widgets/PCFilePreviewWidget.h"
#include "QtWait.h"
#include "hub/widgets/NormalDelegate.h"
#include "hub/widgets/PCFilePreviewDelegate.h"
#include "hub/widgets/PCFilePreviewView.h"
#include "hub/widgets/videoEmptyFrame.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using ShareWidget::PCFilePreviewDelegate;
using ShareWidget::PCFilePreviewWidget;

// Picture files 1..n in a temporary folder (number -> path).
class PictureFolder
{
public:
    // Only missing files are written, so a second call with a larger count reuses the first ones.
    // The numbers start at 1, like the strip's own picture numbers.
    QMap<int, QString> make(int count)
    {
        QMap<int, QString> paths;
        for (int number = 1; number <= count; ++number) {
            const QString path = m_dir.filePath(QStringLiteral("p%1.png").arg(number));
            if (!QFile::exists(path)) {
                QImage image(64, 40, QImage::Format_RGB32);
                // The remainder keeps the hue inside 0 to 359: number 16 gives 368, which becomes
                // 8.
                image.fill(QColor::fromHsv((number * 23) % 360, 180, 200));
                image.save(path);
            }
            paths.insert(number, path);
        }
        return paths;
    }
    // A file that exists and opens but cannot be decoded, so the tests meet a failed decode rather
    // than a missing file.
    QString broken()
    {
        const QString path = m_dir.filePath("broken.png");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a picture");
        return path;
    }

private:
    QTemporaryDir m_dir;
};

class StripTest : public ::testing::Test
{
protected:
    // The window sizes expected in the tests follow from this width.
    void SetUp() override { m_strip.resize(603, 80); }
    // The numbers of the pictures kept in memory now. The tests take the first as the lowest and
    // the last as the highest.
    QList<int> held() const { return m_strip.delegate()->pictureNumbers(); }

    // Declared before the strip, so it is destroyed after it and the picture files outlive the
    // widget that reads them.
    PictureFolder m_pictures;
    PCFilePreviewWidget m_strip;
};

// The delegate is tried first without a view, on both sides of the limit: 29 paths are decoded at
// once, while 30 leave it empty and make it ask, by one signal, which pictures are needed. In the
// strip that question is answered straight away.
TEST_F(StripTest, FewerThanThirtyPathsAreDecodedAtOnceThirtyOnlyWhenVisible)
{
    PCFilePreviewDelegate alone;
    QSignalSpy needed(&alone, &PCFilePreviewDelegate::signalLoadNeedPicture);
    alone.setImagesMap(m_pictures.make(29));
    EXPECT_EQ(alone.pictureNumbers().size(), 29);
    // The files are 64 by 40, so the picture is held scaled to the tile and not in its own size.
    EXPECT_EQ(alone.picture(29).size(), QSize(82, 49));
    EXPECT_EQ(needed.count(), 0);
    alone.setImagesMap(m_pictures.make(30));
    EXPECT_TRUE(alone.pictureNumbers().isEmpty());
    EXPECT_EQ(needed.count(), 1);

    // The strip answers at once with its visible window only.
    m_strip.appendItems(30);
    m_strip.setImagesMap(m_pictures.make(30));
    // 603 / 86 is 7 in whole numbers, and two more allow for tiles cut off at the edges: 9
    // pictures out of 30.
    const int window = 603 / 86 + 2;
    EXPECT_EQ(held().size(), window);
    EXPECT_EQ(held().first(), 1);
}

TEST_F(StripTest, AfterAScrollOnlyTheVisibleWindowIsHeld)
{
    m_strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_strip));
    m_strip.appendItems(200);
    QCoreApplication::processEvents();  // the view lays its items out
    m_strip.setImagesMap(m_pictures.make(200));
    QScrollBar *bar = m_strip.view()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    // Read directly after the scroll with no event processing between, so the new window has to be
    // loaded within setValue.
    const QList<int> numbers = held();
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_GT(numbers.first(), 1);
    EXPECT_LE(numbers.size(), m_strip.width() / 86 + 2);
    // Numbers without a gap satisfy this: 96 to 104 gives 104 - 96 + 1 = 9. A picture left over
    // from the window at the start would stretch the span beyond the count.
    EXPECT_EQ(numbers.last() - numbers.first() + 1, numbers.size());  // one window, no leftovers
    bar->setValue(bar->maximum());
    EXPECT_EQ(held().last(), 200);
    EXPECT_FALSE(held().contains(numbers.first()));
}

TEST_F(StripTest, AFailedPictureKeepsItsNumberAndTheLaterOnesTheirs)
{
    const QMap<int, QString> good = m_pictures.make(2);
    m_strip.addItem(good[1]);
    // The failed picture still takes number 2. Were it skipped, the next file would move to 2 and
    // every later picture would sit under the wrong row.
    m_strip.addItem(m_pictures.broken());
    m_strip.addItem(good[2]);
    PCFilePreviewDelegate *delegate = m_strip.delegate();
    EXPECT_EQ(m_strip.rowCount(), 3);
    EXPECT_FALSE(delegate->picture(1).isNull());
    // Having an entry and having a picture are separate questions: a failed decode leaves an entry
    // with a null picture.
    EXPECT_TRUE(delegate->hasPictureEntry(2));
    EXPECT_TRUE(delegate->picture(2).isNull());
    EXPECT_FALSE(delegate->picture(3).isNull());
    EXPECT_EQ(delegate->pathMap().value(3), good[2]);

    // With a fallback picture the failed one shows that instead.
    m_strip.setFailedPixmap(QPixmap(4, 4), good[1]);
    // With the fallback set, the path map records the fallback's path under the new number too,
    // not the path that failed.
    m_strip.appendImage(m_pictures.broken());
    EXPECT_FALSE(delegate->picture(4).isNull());
    EXPECT_EQ(delegate->pathMap().value(4), good[1]);
}

TEST_F(StripTest, AnUndecodablePictureShowsTheEmptyPictureOnGrey)
{
    m_strip.appendItems(1);
    m_strip.setImagesMap({{1, m_pictures.broken()}});
    // Smaller than the tile and of a colour unlike the grey, so the picture and the background
    // around it can be told apart by single pixels.
    QPixmap empty(10, 10);
    empty.fill(Qt::red);
    m_strip.setEmptyPixmap(empty);
    m_strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_strip));
    const QRect item = m_strip.view()->visualRect(m_strip.model()->index(0, 0));
    const QImage shot = m_strip.view()->viewport()->grab().toImage();
    // The tile starts 3 pixels into the item and is 82 wide, so 41 more reach its middle; 24 is
    // about half of its height of 49.
    const QPoint centre = item.topLeft() + QPoint(3 + 41, 24);
    EXPECT_EQ(shot.pixelColor(centre), QColor(Qt::red));
    // 20 instead of 41 lies 21 pixels left of the middle, well clear of the picture, which reaches
    // only 5 pixels to each side.
    EXPECT_EQ(shot.pixelColor(item.topLeft() + QPoint(3 + 20, 24)), QColor("#f5f5f5"));
}

TEST_F(StripTest, RowLabelsAndTimesHaveTwoDigits)
{
    // Rows count from 0 and labels from 1. Two digits are a minimum and not a limit, so row 99
    // reads "100".
    const struct
    {
        int row;
        const char *label;
    } rows[] = {{0, "01"}, {8, "09"}, {9, "10"}, {99, "100"}};
    for (const auto &row : rows)
        EXPECT_EQ(PCFilePreviewDelegate::rowLabel(row.row), row.label) << row.row;
    EXPECT_EQ(PCFilePreviewDelegate::frameTimeText(QTime(1, 2, 3)), "01:02:03");
    EXPECT_EQ(PCFilePreviewDelegate::frameTimeText(QTime(12, 34, 56)), "12:34:56");
}

TEST_F(StripTest, RowSettersCheckTheirRow)
{
    m_strip.appendItems(3);
    EXPECT_TRUE(m_strip.setItemAlarm(1, true));
    const QModelIndex second = m_strip.model()->index(1, 0);
    // The tool tip is tied to the alarm flag: it appears when the flag is set and is empty again
    // once the flag is cleared.
    EXPECT_EQ(second.data(Qt::ToolTipRole).toString(), QString::fromUtf8("当前帧存在已结束但跨度不足4帧的行为"));
    EXPECT_TRUE(m_strip.setItemAlarm(1, false));
    EXPECT_EQ(second.data(Qt::ToolTipRole).toString(), "");
    // The nearest rows outside 0 to 2, one on each side; the setters refuse them by returning
    // false.
    for (int row : {-1, 3}) {
        EXPECT_FALSE(m_strip.setItemMarked(row, true)) << row;
        EXPECT_FALSE(m_strip.setItemDeleteMark(row, true)) << row;
    }
    m_strip.setImagesMap(m_pictures.make(3));
    const QMap<int, QString> before = m_strip.delegate()->pathMap();
    // This call takes a picture number from 1, not a row, so 0 and 4 are the ones just outside
    // three items. It returns nothing, so the unchanged path map is the evidence.
    m_strip.updateItemPath(m_pictures.broken(), 0);
    m_strip.updateItemPath(m_pictures.broken(), 4);
    EXPECT_EQ(m_strip.delegate()->pathMap(), before);
    m_strip.updateItemPath(m_pictures.broken(), 2);
    // No fallback picture was set in this test, so the undecodable file replaces the good picture
    // with a null one.
    EXPECT_TRUE(m_strip.delegate()->picture(2).isNull());
}

TEST_F(StripTest, SteppingAndClickingReportTheCurrentNumber)
{
    m_strip.appendItems(3);
    QSignalSpy changed(&m_strip, &PCFilePreviewWidget::signalCurPageChanged);
    m_strip.prevBtnClicked();  // nothing current yet
    EXPECT_EQ(changed.count(), 0);
    m_strip.nextBtnClicked();
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the previous number and then the new one; 0 as the previous number means
    // that no item was current.
    EXPECT_EQ(changed.takeFirst(), (QList<QVariant>{0, 1}));
    m_strip.prevBtnClicked();  // on the first item
    EXPECT_EQ(changed.count(), 0);

    // Choosing a row from code reports nothing, unlike the step buttons and the mouse.
    m_strip.setCurrentRow(2);
    EXPECT_EQ(changed.count(), 0);
    m_strip.nextBtnClicked();  // on the last item
    EXPECT_EQ(changed.count(), 0);
    m_strip.prevBtnClicked();
    // takeFirst also empties the spy, so the count after the click below starts from zero.
    EXPECT_EQ(changed.takeFirst(), (QList<QVariant>{3, 2}));

    m_strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_strip));
    const QRect second = m_strip.view()->visualRect(m_strip.model()->index(1, 0));
    QTest::mouseClick(m_strip.view()->viewport(), Qt::LeftButton, {}, second.topLeft() + QPoint(10, 5));
    ASSERT_EQ(changed.count(), 1);
    // A click reports even when the current item does not change, with the same number twice,
    // whereas a step that cannot move stays silent.
    EXPECT_EQ(changed.takeFirst(), (QList<QVariant>{2, 2}));  // the current item again
}

TEST_F(StripTest, CallsFromAWorkerThreadRunOnTheGuiThread)
{
    QThread *gui = QThread::currentThread();
    QList<QThread *> touchedFrom;
    // The direct connection runs the lambda in whichever thread changes the model. A queued one
    // would run it in the receiver's thread and record that thread whatever happened.
    QObject::connect(m_strip.model(), &QAbstractItemModel::rowsInserted, m_strip.model(),
                     [&] { touchedFrom << QThread::currentThread(); }, Qt::DirectConnection);
    const QMap<int, QString> paths = m_pictures.make(5);
    const QString broken = m_pictures.broken();
    // The lambda uses the test's locals by reference, which holds because the test waits for the
    // worker before it leaves this scope.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        m_strip.clearItems();
        m_strip.addItem(paths[1]);
        m_strip.addItem(broken);
        m_strip.addItem(paths[3]);
        m_strip.setItemAlarm(1, true);
        m_strip.setCurrentRow(1);
    }));
    worker->start();
    // wait blocks the GUI thread without running its events. The worker can finish only if the
    // strip's calls hand their work over and return; a call that waited for the GUI thread would
    // run into the timeout.
    ASSERT_TRUE(worker->wait(5000));
    // The handed-over calls run while events are processed here. The third row does not yet mean
    // that the alarm and the current row, called after it, have been handled; the next line lets
    // those through.
    TALVERO_WAIT_EQ(m_strip.rowCount(), 3, 5000);
    QCoreApplication::processEvents();
    // One insertion for each added item, all to be made by the GUI thread.
    ASSERT_EQ(touchedFrom.size(), 3);
    for (QThread *thread : touchedFrom)
        EXPECT_EQ(thread, gui);
    EXPECT_EQ(m_strip.currentNumber(), 2);
    EXPECT_TRUE(m_strip.model()->index(1, 0).data(PCFilePreviewDelegate::ItemAlarmRole).toBool());
    // The order of the worker's calls is kept: the broken file is still number 2 and the good one
    // after it number 3.
    EXPECT_TRUE(m_strip.delegate()->picture(2).isNull());
    EXPECT_EQ(m_strip.delegate()->pathMap().value(3), paths[3]);
    EXPECT_FALSE(m_strip.delegate()->picture(3).isNull());
}

TEST_F(StripTest, TheEmptyCoverCoversTheWholeStrip)
{
    m_strip.show();
    m_strip.setEmptyFrameVisible(true);
    EXPECT_FALSE(m_strip.emptyFrame()->isHidden());
    EXPECT_EQ(m_strip.emptyFrame()->geometry(), m_strip.rect());
    // The cover has to follow the strip while it is showing, not only take its size when it is
    // switched on.
    m_strip.resize(700, 90);
    EXPECT_EQ(m_strip.emptyFrame()->geometry(), m_strip.rect());
    m_strip.showEmptyCover(false);
    EXPECT_TRUE(m_strip.emptyFrame()->isHidden());
}

// The video marking page fills its switch strip while the strip's panel is
// still folded away at its first, narrow width, and unfolds it wider: every
// tile the wide strip shows has its own picture, none the loading one.
TEST_F(StripTest, ATileThatWideningBringsIntoViewShowsItsPicture)
{
    const int count = 301;
    QTemporaryDir folder;
    const QString loadingPath = folder.filePath(QStringLiteral("loading.png"));
    const QString picturePath = folder.filePath(QStringLiteral("video.png"));
    QImage loading(129, 69, QImage::Format_RGB32);
    loading.fill(Qt::black);
    ASSERT_TRUE(loading.save(loadingPath));
    QImage cover(129, 69, QImage::Format_RGB32);
    cover.fill(QColor(40, 160, 60));
    ASSERT_TRUE(cover.save(picturePath));

    // Set before the items are added, while the strip still has the narrow width from SetUp.
    m_strip.setItemSize(129, 69, 8);
    m_strip.appendItems(count);
    QMap<int, QString> placeholders;
    for (int number = 1; number <= count; ++number)
        placeholders.insert(number, loadingPath);
    m_strip.setImagesMap(placeholders);
    // Twelve are enough for every tile in view after widening: at 129 pixels or more for each,
    // 1100 pixels hold fewer than nine. Some of them lie outside the narrow strip when their path
    // changes, and those are the ones at risk of keeping the loading picture.
    for (int number = 1; number <= 12; ++number)
        m_strip.updateItemPath(picturePath, number);

    m_strip.resize(1100, 80);
    m_strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_strip));
    QCoreApplication::processEvents();

    QWidget *viewport = m_strip.view()->viewport();
    const QImage shot = viewport->grab().toImage();
    // A point near the middle of a tile: 64 is half the width of 129, counted from 8 pixels into
    // the item.
    const auto centreOf = [this](int row) {
        return m_strip.view()->visualRect(m_strip.model()->index(row, 0)).topLeft() + QPoint(8 + 64, 40);
    };
    // The first tile serves as the reference for the others. The cover's green is 120 above its
    // red, while the black loading picture has no difference, so the check below rules out
    // comparing loading pictures with each other.
    const QColor shown = shot.pixelColor(centreOf(0));
    ASSERT_GT(shown.green(), shown.red() + 40) << "the first tile shows the video's picture";
    int visibleTiles = 0;
    for (int row = 0; row < count; ++row) {
        // A tile counts as visible only if its middle is inside the viewport, since a pixel beyond
        // it could not be read from the shot.
        if (centreOf(row).x() >= viewport->width())
            break;
        ++visibleTiles;
        EXPECT_EQ(shot.pixelColor(centreOf(row)).name(), shown.name()) << "tile " << row + 1;
    }
    // Guards the loop above, which would pass without proof if it had stopped after one or two
    // tiles.
    EXPECT_GE(visibleTiles, 7);
}

// ---- NormalList ----

class RoleDelegate : public NormalDelegate
{
public:
    using NormalDelegate::NormalDelegate;
    // Splits each item into two areas: the leftmost ten pixels answer with a role, the rest with
    // -1, which the list treats as no button hit.
    int buttonRoleAt(QPoint pos, QStyleOptionViewItem option, QModelIndex) const override
    {
        return pos.x() < option.rect.left() + 10 ? 1234 : -1;
    }
};

TEST(NormalListTest, ReleasesBecomeClicksWithTheRoleOfTheAreaHit)
{
    NormalList list;
    list.resize(200, 200);
    list.standardModel()->appendRow(new QStandardItem("a"));
    RoleDelegate delegate;
    list.setListDelegate(&delegate);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // signalClicked has two overloads, so each spy has to name its argument list; the test depends
    // on which of the two is emitted.
    QSignalSpy plain(&list, QOverload<QModelIndex>::of(&NormalList::signalClicked));
    QSignalSpy withRole(&list, QOverload<QModelIndex, int>::of(&NormalList::signalClicked));
    const QRect item = list.visualRect(list.standardModel()->index(0, 0));

    // Two pixels in is inside the button area, so the click arrives with its role.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(2, 2));
    ASSERT_EQ(withRole.count(), 1);
    EXPECT_EQ(withRole.at(0).at(1).toInt(), 1234);
    // Thirty pixels in is past the button area, so the click comes through the overload without a
    // role.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(30, 2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, 180));  // beside the items
    ASSERT_EQ(plain.count(), 2);
    EXPECT_TRUE(plain.at(0).at(0).toModelIndex().isValid());
    // A click that hits no item is still reported, with an invalid index, so a receiver has to
    // check the index before using it.
    EXPECT_FALSE(plain.at(1).at(0).toModelIndex().isValid());
    // The pressed mark is kept in the item's data and must be gone once the button is released.
    EXPECT_FALSE(list.standardModel()->index(0, 0).data(NormalDelegate::MousePressedRole).toBool());
}

}  // namespace
