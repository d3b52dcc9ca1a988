/*
 * Drives the table, tree and header views in shown windows and judges them by what comes out:
 * grabbed pixels, recorded text, emitted signals, geometry and model state. Many cases share a
 * fixture with one model and one view. They add a row, set roles on its item afterwards and search
 * the painted cell for pixels of a known colour, and the place found can then be clicked or
 * hovered. Other cases build their own windows and count paints, moves, measurements or placements
 * through event filters, a proxy style or an overridden virtual, or compare a view with a
 * reference made another way. Qt defers layout and painting, so the event loop is often run
 * between a change and its check.
 */
#include "CFreezeParentTableView.h"
#include "CFreezeTableView.h"
#include "CHeaderView.h"
#include "CItemDataRole.h"
#include "CTableView.h"
#include "CTreeView.h"
#include "CTreeViewItem.h"
#include "CTreeViewModel.h"
#include "LumafoldGlobal.h"
#include "RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QToolTip>

#include <functional>

namespace {

using Lumafold::CTableView;

// A shown table of fixed size over a model the test fills.
class TableFixture : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no pixels are searched in a
    // window that never appeared.
    void SetUp() override
    {
        m_view.setModel(&m_model);
        m_view.resize(400, 200);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    // The model owns the returned item, and roles set on it later reach the view through the
    // model's change signal. The width is set after the append because an empty model has no
    // column to size; 380 fits inside the 400 pixel view, so the cell can be grabbed whole.
    QStandardItem *addRow(const QString &text)
    {
        auto *item = new QStandardItem(text);
        m_model.appendRow(item);
        m_view.setColumnWidth(0, 380);
        QApplication::processEvents();
        return item;
    }

    // grab() renders the viewport at once, so the picture shows the present state even if no paint
    // event has been handled yet. It is in device pixels: at a ratio of 2, a cell 380 wide gives
    // an image 760 wide.
    QImage cellImage(const QModelIndex &index)
    {
        return m_view.viewport()->grab(m_view.visualRect(index)).toImage();
    }

    // Centre of the pixels that satisfy match, in viewport coordinates.
    QPoint findPixels(const QModelIndex &index, const std::function<bool(const QColor &)> &match, int *count = nullptr)
    {
        const QRect cell = m_view.visualRect(index);
        const QImage image = cellImage(index);
        const qreal ratio = image.devicePixelRatio();
        // The result is the mean of all matching positions, not the middle of one connected patch:
        // two separate patches of the colour give a point between them.
        long sumX = 0, sumY = 0;
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (match(image.pixelColor(x, y))) {
                    sumX += x;
                    sumY += y;
                    ++found;
                }
            }
        }
        // Written before the early return, so a caller that expects no match gets a real 0 to
        // compare with.
        if (count)
            *count = found;
        // No viewport pixel has negative coordinates, so a caller can tell "not painted" by
        // testing x() against 0.
        if (found == 0)
            return QPoint(-1, -1);
        // The sums are image pixels relative to the cell; dividing by the ratio turns them into
        // viewport units. A sumX of 3000 over 100 pixels at a ratio of 2 gives 15, which is then
        // added to the cell's left edge.
        return cell.topLeft() + QPoint(int(sumX / found / ratio), int(sumY / found / ratio));
    }

    // The click goes to the viewport, since that child, not the view itself, receives an item
    // view's mouse input. Press and release are delivered directly; the event loop then handles
    // whatever they posted.
    void clickViewport(const QPoint &pos)
    {
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QApplication::processEvents();
    }

    // Accepts solid glyph pixels and rejects blended edges: (250, 50, 57) passes, while the same
    // red mixed half and half with white, about (252, 152, 156), fails. Counts based on it are
    // therefore lower than the number of pixels a text touches.
    static bool isStatusRed(const QColor &c) { return c.red() > 200 && c.green() < 110 && c.blue() < 110; }
    static bool isIconGreen(const QColor &c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; }
    // Lightness is the mean of the largest and the smallest channel: 0 for black, 255 for white.
    // The red (250, 50, 57) comes to (250 + 50) / 2 = 150, so a text in that colour is not counted
    // as ink.
    static bool isDarkInk(const QColor &c) { return c.lightness() < 140; }

    static QPixmap greenSquare()
    {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(0, 255, 0));
        return pixmap;
    }

    // Declared before the view and so destroyed after it: the view never outlives the model it
    // shows.
    QStandardItemModel m_model;
    CTableView m_view;
};

TEST_F(TableFixture, StatusTextIsPaintedInTheColourOfRole363)
{
    struct Row {
        const char *name;
        QVariant colour;
    };
    // Both rows describe one colour, as #FA3239 is (250, 50, 57); what differs is the type stored
    // in the role, a QColor or a string.
    const Row rows[] = {
        {"QColor", QColor(250, 50, 57, 255)},
        {"colour name", QStringLiteral("#FA3239")},
    };
    // Big bold strokes are wide enough to hold pixels of the pure text colour. Thin ones would
    // consist mostly of blends with the background, which isStatusRed() turns down.
    QFont bold = m_view.font();
    bold.setPixelSize(18);
    bold.setBold(true);
    m_view.setFont(bold);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStandardItem *item = addRow(QStringLiteral("display"));
        // By number, as the screens fill their models.
        item->setData(QStringLiteral("训练失败 FAILED"), 362);
        item->setData(row.colour, 363);
        int red = 0;
        // Only the count matters here, so the position returned is dropped.
        findPixels(item->index(), isStatusRed, &red);
        EXPECT_GT(red, 20);
    }

    // The same text without a colour mark is painted in the ordinary text colour.
    QStandardItem *plain = addRow(QStringLiteral("display"));
    plain->setData(QStringLiteral("训练失败 FAILED"), Lumafold::StatusTextRole);
    int red = 0, ink = 0;
    findPixels(plain->index(), isStatusRed, &red);
    // The second search keeps the zero above it honest: a text that was not painted at all would
    // have no red either.
    findPixels(plain->index(), isDarkInk, &ink);
    EXPECT_EQ(red, 0);
    EXPECT_GT(ink, 20);
}

TEST(ItemDataRole, EachRoleHasTheNumberTheScreensWrite)
{
    // Screens store cell data under these numbers directly; a renumbered
    // role would leave their cells unpainted without any other sign.
    const struct {
        Lumafold::CItemDataRole role;
        int number;
    } rows[] = {
        {Lumafold::CheckDisableRole, 360}, {Lumafold::StatusTextRole, 362}, {Lumafold::StatusColorRole, 363},
        {Lumafold::IconPlacementRole, 432}, {Lumafold::IconPixmapRole, 436}, {Lumafold::IconTipRole, 466},
        {Lumafold::IconShownRole, 476},     {Lumafold::MultiTextRole, 567},  {Lumafold::MultiColorRole, 568},
        {Lumafold::NoTextRole, 570},
    };
    // The number serves as the trace, so a failure names the role that moved.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(static_cast<int>(row.role), row.number);
    }
}

TEST_F(TableFixture, StatusColourHoldsUnderTheBaseStyleAndOnASelectedRow)
{
    QString sheet;
    // Fatal, because without the sheet the rest would run under the plain style and say nothing
    // about the case in the test's name.
    ASSERT_TRUE(Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), sheet, false));
    m_view.setStyleSheet(sheet);
    QFont bold = m_view.font();
    bold.setPixelSize(18);
    bold.setBold(true);
    m_view.setFont(bold);
    QStandardItem *item = addRow(QStringLiteral("display"));
    item->setData(QStringLiteral("失败 FAILED"), Lumafold::StatusTextRole);
    // The colour comes from TransStyleSheetMark() for a named mark instead of a literal, so this
    // also needs that mark to give a red that isStatusRed() accepts.
    item->setData(Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false), Lumafold::StatusColorRole);
    // Idle has to come first: once the row is current it stays selected, and the unselected state
    // could not be seen afterwards.
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "idle");
        if (selected)
            m_view.setCurrentIndex(item->index());
        QApplication::processEvents();
        int red = 0;
        findPixels(item->index(), isStatusRed, &red);
        EXPECT_GT(red, 20);
    }
}

TEST_F(TableFixture, TextListIsPaintedInItsColoursAndRole570HidesAllText)
{
    QFont large = m_view.font();
    large.setPixelSize(18);
    m_view.setFont(large);
    // The display text is empty, so red found in this cell can only come from the text list.
    QStandardItem *multi = addRow(QString());
    multi->setData(QStringList{QStringLiteral("异常")}, Lumafold::MultiTextRole);
    multi->setData(QVariantList{QColor(Qt::red)}, Lumafold::MultiColorRole);
    int red = 0;
    findPixels(multi->index(), isStatusRed, &red);
    EXPECT_GT(red, 10);

    QStandardItem *silent = addRow(QStringLiteral("has a display text"));
    // The item keeps a display text that would otherwise be painted; the role alone has to silence
    // it.
    silent->setData(true, Lumafold::NoTextRole);
    int ink = 0;
    findPixels(silent->index(), isDarkInk, &ink);
    // Exactly zero is wanted: a single dark pixel anywhere in the cell fails the check.
    EXPECT_EQ(ink, 0);
}

TEST_F(TableFixture, ClickOnTheCellPictureReportsRole436AndItsRectangle)
{
    QStandardItem *item = addRow(QString());
    item->setData(QStringLiteral("名称"), Lumafold::StatusTextRole);
    item->setData(greenSquare(), Lumafold::IconPixmapRole);
    item->setData(2, Lumafold::IconPlacementRole);
    QApplication::processEvents();

    // The click positions are taken from what was painted, not computed from margins and sizes, so
    // a change in the cell's layout does not make the clicks miss.
    const QPoint iconCentre = findPixels(item->index(), isIconGreen);
    const QPoint textCentre = findPixels(item->index(), isDarkInk);
    ASSERT_GE(iconCentre.x(), 0);
    ASSERT_GE(textCentre.x(), 0);
    EXPECT_GT(iconCentre.x(), textCentre.x()) << "role 432 = 2 puts the picture after the text";

    QSignalSpy rectSpy(&m_view, &CTableView::signalClickedPixmapRect);
    QSignalSpy roleSpy(&m_view, &CTableView::signalClickedPixmap);
    // The click away from the picture goes first, while the spy is still empty; the later counts
    // of exactly 1 then belong to the click on the picture alone.
    clickViewport(textCentre);
    EXPECT_EQ(rectSpy.count(), 0);

    clickViewport(iconCentre);
    ASSERT_EQ(rectSpy.count(), 1);
    ASSERT_EQ(roleSpy.count(), 1);
    EXPECT_EQ(rectSpy.at(0).at(0).value<QModelIndex>(), item->index());
    EXPECT_EQ(rectSpy.at(0).at(1).value<Lumafold::CItemDataRole>(), Lumafold::IconPixmapRole);
    // The rectangle has to be in viewport coordinates, the same ones the click used, or it would
    // not contain the clicked point.
    EXPECT_TRUE(rectSpy.at(0).at(2).toRect().contains(iconCentre));
    // Compared with the bare number here and with the enumerator above, so the two are tied
    // together in the emitted value too.
    EXPECT_EQ(roleSpy.at(0).at(1).value<Lumafold::CItemDataRole>(), 436);
}

// A name followed by its picture is painted whole whenever it fits its
// column, however its width rounds; only a name wider than its column is
// cut, with an ellipsis.
TEST_F(TableFixture, ANameBeforeItsPictureIsPaintedWholeWhenItFitsItsColumn)
{
    struct Row {
        const char *name;
        int pixelSize;
        int columnWidth;
        bool whole;
    };
    // The names and pixel sizes vary so that the text widths end in different fractions. In the
    // last row a column of 120 less a 24 pixel picture leaves at most 96 pixels for 50 characters,
    // under 2 pixels each, so that name must be cut.
    const Row rows[] = {
        {"fold8", 14, 260, true},
        {"dmg8", 14, 260, true},
        {"pk8big", 14, 260, true},
        {"fold8", 12, 260, true},
        {"dmg8", 13, 260, true},
        {"stream1", 16, 260, true},
        {"水果检测训练集", 14, 260, true},
        {"a data set name far too long for its narrow column", 14, 120, false},
    };
    QPixmap icon(24, 24);
    icon.fill(QColor(0, 255, 0));
    for (const Row &row : rows) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.pixelSize) + " px in "
                     + std::to_string(row.columnWidth) + " px");
        // clear() removes the columns along with the rows, so each round starts with a fresh
        // column that has lost the width of the round before.
        m_model.clear();
        QFont font = m_view.font();
        font.setPixelSize(row.pixelSize);
        m_view.setFont(font);
        QStandardItem *item = addRow(QString());
        item->setData(name, Lumafold::StatusTextRole);
        item->setData(icon, Lumafold::IconPixmapRole);
        item->setData(2, Lumafold::IconPlacementRole);
        // Must follow addRow(), which has just set this column to 380.
        m_view.setColumnWidth(0, row.columnWidth);
        QApplication::processEvents();

        // The recording device keeps the strings that were drawn, so the test compares text
        // exactly, where pixels could hardly tell a whole name from one cut by a letter.
        RecordingPaintDevice device;
        m_view.viewport()->render(&device);
        QStringList painted;
        for (const RecordedText &text : device.record().texts)
            painted << text.text;
        // The display text is empty, so the name is the one string to expect; more than one would
        // mean it was drawn in pieces or twice. The check is fatal since front() needs a non-empty
        // list.
        ASSERT_EQ(1, painted.size()) << painted.join(QLatin1Char('|')).toStdString();
        if (row.whole) {
            EXPECT_EQ(name.toStdString(), painted.front().toStdString());
        } else {
            const QString ellipsis(QChar(0x2026));
            ASSERT_TRUE(painted.front().endsWith(ellipsis)) << painted.front().toStdString();
            // With the ellipsis taken off, the rest must be the beginning of the name: the cut is
            // at its end, not at its start or middle.
            EXPECT_TRUE(name.startsWith(painted.front().chopped(1))) << painted.front().toStdString();
        }
    }
}

TEST_F(TableFixture, PictureBeforeTheTextWithoutPlacementAndWithRole476False)
{
    // IconPlacementRole is left unset on purpose, so the order seen is the default one.
    QStandardItem *item = addRow(QStringLiteral("标签"));
    item->setData(greenSquare(), Lumafold::IconPixmapRole);
    item->setData(false, Lumafold::IconShownRole);
    const QPoint iconCentre = findPixels(item->index(), isIconGreen);
    const QPoint textCentre = findPixels(item->index(), isDarkInk);
    // Checked first and fatally: a picture that was not found gives x = -1, which would pass the
    // comparison below as being left of the text.
    ASSERT_GE(iconCentre.x(), 0) << "role 476 false must not hide the picture";
    EXPECT_LT(iconCentre.x(), textCentre.x());
}

// moc stores signatures in normalised form, so a const QModelIndex & parameter reads as
// QModelIndex. indexOfSignal() returns -1 for a text it does not know, hence the checks against 0.
// The connection by pointer then shows that the signal carries the role to a receiver.
TEST_F(TableFixture, StringFormConnectionWithTheQualifiedRoleTypeWorks)
{
    QStandardItem *item = addRow(QStringLiteral("x"));
    item->setData(greenSquare(), Lumafold::IconPixmapRole);
    // moc does not handle classes local to a function, so this receiver has no slots that could be
    // named by text and is connected through a member pointer.
    struct Receiver : QObject {
        int role = 0;
        void onClicked(const QModelIndex &, Lumafold::CItemDataRole r) { role = r; }
    } receiver;
    // Callers connect by signature text; the role type must be spelt the same.
    EXPECT_GE(m_view.metaObject()->indexOfSignal(
                  "signalClickedPixmap(QModelIndex,Lumafold::CItemDataRole)"), 0);
    EXPECT_GE(m_view.metaObject()->indexOfSignal(
                  "signalClickedPixmapRect(QModelIndex,Lumafold::CItemDataRole,QRect)"), 0);
    QObject::connect(&m_view, &CTableView::signalClickedPixmap, &receiver, &Receiver::onClicked);
    clickViewport(findPixels(item->index(), isIconGreen));
    EXPECT_EQ(receiver.role, 436);
}

TEST_F(TableFixture, PictureTipShowsOverThePictureOnly)
{
    QStandardItem *item = addRow(QStringLiteral("失败"));
    item->setData(greenSquare(), Lumafold::IconPixmapRole);
    item->setData(true, Lumafold::IconShownRole);
    item->setData(QStringLiteral("显存不足"), Lumafold::IconTipRole);
    // Sends the help event directly instead of waiting for the hover delay, and returns the
    // visible tip's text or an empty string when none is up. The event carries both positions: the
    // local one selects the cell, the global one is where a tip is put on the screen.
    const auto askForTip = [this](const QPoint &pos) {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, pos, m_view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(m_view.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Over the text first: a hidden tip only fades out later.
    EXPECT_EQ(askForTip(findPixels(item->index(), isDarkInk)), QString());
    EXPECT_EQ(askForTip(findPixels(item->index(), isIconGreen)), QStringLiteral("显存不足"));
    // The tip is one per application, so it is dismissed here rather than left over for the next
    // test.
    QToolTip::hideText();
}

TEST_F(TableFixture, PressOnTheExpandArrowAlsoReportsAClickWhenAskedTo)
{
    QStandardItem *parent = addRow(QStringLiteral("模型"));
    parent->appendRow(new QStandardItem(QStringLiteral("版本")));
    // Without root decoration a tree view gives top-level rows no branch area, and there would be
    // no arrow to press.
    m_view.setRootIsDecorated(true);
    QApplication::processEvents();
    const QRect cell = m_view.visualRect(parent->index());
    // The branch area of a top-level row is one indentation wide and ends where the cell begins.
    // With an indentation of 20 and the cell starting at 20, the press lands at x = 10, the middle
    // of the arrow.
    const QPoint onArrow(cell.left() - m_view.indentation() / 2, cell.center().y());
    QSignalSpy clicked(&m_view, &QAbstractItemView::clicked);

    // Qt's tree view treats a press on the arrow as expanding or collapsing and emits no clicked
    // for it; this first press and release records that behaviour before the option is turned on.
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, onArrow);
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, onArrow);
    EXPECT_EQ(clicked.count(), 0);

    m_view.setEmitClickedOnArrowPressed(true);
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, onArrow);
    // Counted before the button is released, which shows that the extra signal comes with the
    // press.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>(), parent->index());
    // Ends the press, so the view is not left believing that a button is still held down.
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, onArrow);
}

// Adds the position of a cell's check box to the table fixture, asked from the style that lays it
// out, so that a click hits the box and not the text beside it.
class CheckFixture : public TableFixture
{
protected:
    // Rebuilds as much of the delegate's option as the style needs to lay out box and text in the
    // cell. Without HasCheckIndicator the style would reserve no place for a box, and the centre
    // returned would be meaningless.
    QPoint checkBoxCentre(const QModelIndex &index)
    {
        QStyleOptionViewItem option;
        option.initFrom(m_view.viewport());
        // Must come after initFrom(), which sets rect to that of the whole viewport.
        option.rect = m_view.visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        return m_view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &m_view).center();
    }
};

TEST_F(CheckFixture, ItemWithRole360Of3CannotBeCheckedOthersCanBeforeClicked)
{
    QStandardItem *refused = addRow(QStringLiteral("运行中"));
    refused->setCheckable(true);
    refused->setCheckState(Qt::Unchecked);
    // This row's value 3 must refuse the tick, while the other row's value 1 must not: having the
    // role at all is not enough to block it.
    refused->setData(3, Lumafold::CheckDisableRole);
    QStandardItem *allowed = addRow(QStringLiteral("已完成"));
    allowed->setCheckable(true);
    allowed->setCheckState(Qt::Unchecked);
    allowed->setData(1, Lumafold::CheckDisableRole);

    // The state is read inside the slot, at the moment of the signal. Read after the click it
    // would look the same whichever of the two, change or signal, came first.
    QList<Qt::CheckState> statesAtClicked;
    QObject::connect(&m_view, &QAbstractItemView::clicked, [&](const QModelIndex &index) {
        statesAtClicked << static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    });

    clickViewport(checkBoxCentre(refused->index()));
    EXPECT_EQ(refused->checkState(), Qt::Unchecked);
    // Space toggles the current item's check in Qt's default delegate, so the keyboard is a second
    // way in that has to be refused as well.
    m_view.setCurrentIndex(refused->index());
    QTest::keyClick(m_view.viewport(), Qt::Key_Space);
    EXPECT_EQ(refused->checkState(), Qt::Unchecked);

    clickViewport(checkBoxCentre(allowed->index()));
    EXPECT_EQ(allowed->checkState(), Qt::Checked);
    // The refused click still emits clicked and the Space key does not, which makes two entries;
    // entry 1 therefore belongs to the allowed row.
    ASSERT_EQ(statesAtClicked.size(), 2);
    EXPECT_EQ(statesAtClicked.at(1), Qt::Checked) << "clicked must come after the check changed";
}

TEST_F(TableFixture, DefaultTextShowsOnlyWhileTheModelIsEmpty)
{
    m_view.setDefaultText(QStringLiteral("暂无数据"));
    QFont large = m_view.font();
    large.setPixelSize(20);
    m_view.setFont(large);
    // Counts the pixels darker than 200 in a box of 120 by 30 about the viewport's centre, where
    // the default text is expected. The limit is more generous than that of isDarkInk(), so a pale
    // grey text counts too.
    const auto inkInCentre = [this] {
        const QRect centre(m_view.viewport()->rect().center() - QPoint(60, 15), QSize(120, 30));
        const QImage image = m_view.viewport()->grab(centre).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkInCentre(), 10);
    // The rows carry empty texts, since a text of their own in the centre would be counted as ink
    // and hide the answer.
    for (int i = 0; i < 20; ++i)
        m_model.appendRow(new QStandardItem(QString()));
    QApplication::processEvents();
    EXPECT_EQ(inkInCentre(), 0);
}

TEST_F(TableFixture, MouseMoveReportsTheRowUnderThePointer)
{
    QStandardItem *item = addRow(QStringLiteral("row"));
    QSignalSpy spy(&m_view, &Lumafold::CAbstractItemView::signalMouseMove);
    // The event is built and sent by hand with no button held, so the result depends neither on
    // the real pointer nor on mouse tracking.
    const auto move = [this](const QPoint &pos) {
        QMouseEvent event(QEvent::MouseMove, pos, m_view.viewport()->mapToGlobal(pos), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &event);
    };
    move(m_view.visualRect(item->index()).center());
    // Five pixels above the viewport's bottom there is no row, as the table has just one. The
    // signal must still come, with an invalid index, so that a listener learns that the pointer
    // has left the rows.
    move(QPoint(10, m_view.viewport()->height() - 5));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).value<QModelIndex>(), item->index());
    EXPECT_FALSE(spy.at(1).at(0).value<QModelIndex>().isValid());
}

TEST_F(TableFixture, ChildWidgetIsNestedUnderItsRow)
{
    QStandardItem *item = addRow(QStringLiteral("parent"));
    // With several columns the span checked below has an effect; with one column a spanned row
    // would look like any other.
    m_model.setColumnCount(3);
    auto *child = new QWidget;
    child->setFixedHeight(72);
    // The widget needs a row to stand in, and the item has none, so this call has to create a
    // child row, open its parent, span the row and give it the widget's height of 72. The checks
    // below take these one by one.
    m_view.InsertChildTabWidget(item->index(), child);
    QApplication::processEvents();
    ASSERT_EQ(m_model.rowCount(item->index()), 1);
    const QModelIndex childIndex = m_model.index(0, 0, item->index());
    EXPECT_EQ(m_view.indexWidget(childIndex), child);
    EXPECT_TRUE(m_view.isExpanded(item->index()));
    EXPECT_TRUE(m_view.isFirstColumnSpanned(0, item->index()));
    EXPECT_EQ(m_view.visualRect(childIndex).height(), 72);
    EXPECT_TRUE(child->isVisible());
}

// A change of the view's width resizes its stretched first column. The
// cells are drawn once for it, at their new places: the cell widgets stand
// where the new columns put them when the table is drawn, and nothing is
// drawn again after that.
TEST(TableView, AResizedColumnIsDrawnOnceWithItsCellsInPlace)
{
    // The table inside a window, as the screens hold it: a change of the
    // window's own size draws the whole window anyway.
    QWidget window;
    window.resize(500, 220);
    CTableView view(&window);
    view.setGeometry(0, 0, 400, 200);
    QStandardItemModel model(0, 3);
    view.setModel(&model);
    for (int row = 0; row < 4; ++row)
        model.appendRow({new QStandardItem(QStringLiteral("name")), new QStandardItem, new QStandardItem});
    view.header()->setStretchLastSection(false);
    view.header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view.header()->resizeSection(1, 80);
    view.header()->resizeSection(2, 60);
    std::vector<QWidget *> cells;
    for (int row = 0; row < 4; ++row) {
        cells.push_back(new QWidget);
        // The view takes ownership of an index widget, so the pointers in the vector are only for
        // looking and must not be deleted.
        view.setIndexWidget(model.index(row, 2), cells.back());
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets the draws of the first showing run out before the filter is installed, so they are not
    // taken for draws caused by a resize.
    QTest::qWait(50);

    // Sees the paints of the viewport and the moves of the cell widgets in the order they arrive.
    // A move before the first paint is the wanted placement; one after it means that cells were
    // drawn at an old place, which needs another draw.
    struct Watch : QObject
    {
        QObject *viewport = nullptr;
        int paints = 0;
        int movesAfterPaint = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && watched == viewport)
                ++paints;
            else if (event->type() == QEvent::Move && paints > 0)
                ++movesAfterPaint;
            // Returning false lets the event go on to its widget, so watching does not change what
            // happens.
            return false;
        }
    } watch;
    watch.viewport = view.viewport();
    view.viewport()->installEventFilter(&watch);
    for (QWidget *cell : cells)
        cell->installEventFilter(&watch);

    // Once wider than the starting 400 and once narrower. The other columns are given fixed widths
    // of 80 and 60, so the stretched one has to take up the difference.
    for (const int width : {460, 340}) {
        SCOPED_TRACE(width);
        watch.paints = 0;
        watch.movesAfterPaint = 0;
        const int before = view.columnWidth(0);
        view.resize(width, 200);
        // Work posted in one turn may be handled only in the next, so several turns are run to
        // give a late second draw the chance to be counted.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        // If the column had kept its width, the counts below would prove nothing.
        ASSERT_NE(before, view.columnWidth(0));
        EXPECT_EQ(1, watch.paints);
        EXPECT_EQ(0, watch.movesAfterPaint);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(view.visualRect(model.index(row, 2)).topLeft(), cells[size_t(row)]->pos()) << row;
    }
}

// The grid: each row's bottom pixel row across the viewport and, on rows
// that do not span, each shown column's last pixel column, all in the grid
// colour; nothing else of the table changes when it is shown.
TEST_F(TableFixture, GridLinesLieOnEachRowsBottomAndEachShownColumnsRightEdgeOnly)
{
    m_model.setColumnCount(4);
    for (int row = 0; row < 3; ++row) {
        QList<QStandardItem *> items;
        for (int column = 0; column < 4; ++column)
            items << new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column));
        m_model.appendRow(items);
    }
    // Puts a spanning row under row 1, so the table holds both kinds of row: three with separators
    // and one without.
    auto *nested = new QWidget;
    nested->setFixedHeight(30);
    m_view.InsertChildTabWidget(m_model.index(1, 0), nested);
    const int widths[] = {90, 70, 110, 60};
    for (int column = 0; column < 4; ++column)
        m_view.setColumnWidth(column, widths[column]);
    // A hidden column in the middle shows that no separator is left at the place where its edge
    // would have been.
    m_view.setColumnHidden(2, true);
    QApplication::processEvents();
    const QColor grid(255, 0, 255);
    m_view.setGridLineColor(grid);

    // Two grabs that differ only in the grid setting: the bare one records what each pixel off the
    // lines has to remain.
    m_view.showGridLine(false);
    const QImage bare = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    m_view.showGridLine(true);
    const QImage lined = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(bare.size(), lined.size());
    // The expected mask is built in logical pixels and compared pixel for pixel, which works only
    // at a ratio of 1.
    ASSERT_EQ(bare.devicePixelRatio(), 1.0);

    // Where the lines must be, from the rows' rectangles and the header.
    QImage expected(bare.size(), QImage::Format_Mono);
    // The mask has one bit a pixel, 1 for a line. A new QImage holds uninitialised memory, so it
    // has to be cleared before lines are marked.
    expected.fill(0);
    // Positions outside the image are skipped, because a row or column may reach past the viewport
    // and setPixel() accepts valid coordinates only.
    const auto mark = [&](int x, int y) {
        if (QRect(QPoint(0, 0), expected.size()).contains(x, y))
            expected.setPixel(x, y, 1);
    };
    const QHeaderView *head = m_view.header();
    std::vector<QModelIndex> rows;
    for (int row = 0; row < 3; ++row) {
        rows.push_back(m_model.index(row, 0));
        if (row == 1)
            rows.push_back(m_model.index(0, 0, m_model.index(1, 0)));
    }
    int linesDown = 0;
    for (const QModelIndex &index : rows) {
        const QRect rect = m_view.visualRect(index);
        ASSERT_FALSE(rect.isEmpty());
        for (int x = 0; x < bare.width(); ++x)
            mark(x, rect.bottom());
        if (index.parent().isValid())
            continue;  // the nested row spans: no separators
        for (int logical = 0; logical < 4; ++logical) {
            if (head->isSectionHidden(logical))
                continue;
            // The last pixel column inside the section. Unscrolled, column 0 is 90 wide from 0 and
            // ends at 89; column 1 is 70 wide from 90 and ends at 90 + 70 - 1 = 159.
            const int x = head->sectionViewportPosition(logical) + head->sectionSize(logical) - 1;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                mark(x, y);
            ++linesDown;
        }
    }
    // Three rows that do not span times three shown columns. This keeps the comparison from
    // passing with separators left out of the mask.
    EXPECT_EQ(linesDown, 9);

    // Two separate counts tell the failures apart: a line missing or in the wrong colour, and a
    // pixel changed where no line belongs.
    int wrongOnLine = 0;
    int changedOffLine = 0;
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            if (expected.pixelIndex(x, y) == 1)
                wrongOnLine += lined.pixelColor(x, y) != grid;
            else
                changedOffLine += lined.pixel(x, y) != bare.pixel(x, y);
        }
    }
    EXPECT_EQ(wrongOnLine, 0);
    EXPECT_EQ(changedOffLine, 0);
}

// The header's size hint is measured from its titles again only when what
// it is measured from changed: then it is what a header made anew gives.
TEST(HeaderView, MeasuresItsTitlesAgainOnlyWhenTheyChange)
{
    // Counts the requests for a header section's size, which is how QHeaderView measures a title,
    // and passes each on unchanged. The counter is mutable because the style function is const.
    struct Counting : QProxyStyle
    {
        mutable int measured = 0;
        QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                               const QWidget *widget) const override
        {
            if (type == CT_HeaderSection)
                ++measured;
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        }
    };
    auto *counting = new Counting;  // the view's own proxy: it owns it
    CTableView view;
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("状态"),
                                     QStringLiteral("操作")});
    view.setModel(&model);
    view.header()->setStretchLastSection(false);
    view.header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.header();
    // setStyle() does not take ownership, so the header is made the parent that deletes the style.
    counting->setParent(header);
    header->setStyle(counting);
    // Builds the reference: a new header with nothing remembered, given the same model, style,
    // font, sheet and hidden sections as the tested one. The model is set before the hiding
    // because it brings the sections. Whatever else may come to affect the hint has to be copied
    // here too.
    const auto madeAnew = [&]() {
        QHeaderView fresh(Qt::Horizontal);
        fresh.setModel(&model);
        fresh.setStyle(counting);
        fresh.setFont(header->font());
        fresh.setStyleSheet(header->styleSheet());
        for (int section = 0; section < header->count(); ++section)
            fresh.setSectionHidden(section, header->isSectionHidden(section));
        // The reference shares the counting style, so its own measuring is taken back out of the
        // count and the number stays that of the tested header.
        const int measuredBefore = counting->measured;
        const QSize hint = fresh.sizeHint();
        counting->measured = measuredBefore;
        return hint;
    };
    const QSize first = header->sizeHint();
    EXPECT_EQ(madeAnew(), first);

    // Resizes leave the titles as they are.
    counting->measured = 0;
    header->resizeSection(1, 90);
    EXPECT_EQ(first, header->sizeHint());
    view.resize(430, 200);
    QApplication::processEvents();
    EXPECT_EQ(first, header->sizeHint());
    view.hide();
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(first, header->sizeHint());
    // Equal hints alone cannot tell a remembered value from one measured again with the same
    // result; the zero does.
    EXPECT_EQ(0, counting->measured);

    // The changes pile up, each made on top of those before it. Hiding section 1, for one, matters
    // because the step before gave it a 30 pixel font. The order is therefore part of the test.
    const struct
    {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"a title of two lines", [&] { model.setHeaderData(2, Qt::Horizontal, QStringLiteral("状态\n上传")); }},
        {"a title's own font", [&] {
             QFont large = header->font();
             large.setPixelSize(30);
             model.setHeaderData(1, Qt::Horizontal, large, Qt::FontRole);
         }},
        {"that section hidden", [&] { header->setSectionHidden(1, true); }},
        {"a picture", [&] {
             QPixmap tall(16, 60);
             tall.fill(Qt::red);
             model.setHeaderData(3, Qt::Horizontal, tall, Qt::DecorationRole);
         }},
        {"the header's font", [&] {
             QFont font = header->font();
             font.setPixelSize(24);
             header->setFont(font);
         }},
        {"a style sheet", [&] { header->setStyleSheet(QStringLiteral("QHeaderView::section{padding:20px;}")); }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.what);
        // Asking before the change makes sure that a hint is already remembered, so one that was
        // not renewed would show up as a difference from the reference.
        const QSize before = header->sizeHint();
        change.change();
        const QSize after = header->sizeHint();
        EXPECT_EQ(madeAnew(), after);
        EXPECT_NE(before, after);
    }
}

TEST(HeaderView, HandsOutTheSameFilterButtonAcrossModelRebuilds)
{
    CTableView view;
    QStandardItemModel first(0, 4);
    view.setModel(&first);
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Lumafold::CHeaderView *header = view.getHeaderView();
    // Both getters must give one object: buttons set through one pointer belong to the header the
    // view really uses.
    ASSERT_EQ(static_cast<QHeaderView *>(header), view.header());
    EXPECT_EQ(header->GetFliterButton(2), nullptr);

    header->SetFliterButton(2);
    QPushButton *button = header->GetFliterButton(2);
    ASSERT_NE(button, nullptr);
    // The connection is made once, on the first button. If a later step replaced the button,
    // clicks on the new one would no longer be counted.
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

    QStandardItemModel second(0, 4);
    view.setModel(&second);
    // Asks for the same section again after the model was replaced, as code that refills a table
    // would; this must find the existing button and not add a second.
    header->SetFliterButton(2);
    QApplication::processEvents();
    EXPECT_EQ(header->GetFliterButton(2), button);
    EXPECT_EQ(header->findChildren<QPushButton *>().size(), 1);

    // The section's start in the header's viewport. The button has to lie between it and the
    // section's right edge, so it was placed again for the new model's columns.
    const int left = header->sectionViewportPosition(2);
    EXPECT_GE(button->x(), left);
    EXPECT_LE(button->geometry().right(), left + header->sectionSize(2));
    EXPECT_TRUE(button->isVisible());
    // Counts through the connection made before the model was replaced, which must have survived
    // it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    header->ChangeFliterButtonColor(2);
    // The state is kept as a dynamic property, which a style sheet can select on; both directions
    // are checked so that a reset really undoes the change.
    EXPECT_TRUE(button->property("active").toBool());
    header->resetFliterButtonColor(2);
    EXPECT_FALSE(button->property("active").toBool());
}

TEST(TreeView, ExpandAllAlsoExpandsRowsAddedLater)
{
    Lumafold::CTreeView view;
    QStandardItemModel model;
    view.setModel(&model);
    // Called while the model is still empty, with the invalid index as the root, so there is
    // nothing to expand yet and the wish has to be remembered for rows to come.
    view.ExpandAll(QModelIndex());
    auto *parent = new QStandardItem(QStringLiteral("parent"));
    model.appendRow(parent);
    auto *child = new QStandardItem(QStringLiteral("child"));
    parent->appendRow(child);
    // A third level gives the child something to open, so its own expansion can be checked and not
    // just that of the top row.
    child->appendRow(new QStandardItem(QStringLiteral("grandchild")));
    EXPECT_TRUE(view.isExpanded(parent->index()));
    EXPECT_TRUE(view.isExpanded(child->index()));
}

TEST(TreeView, ColumnSizedToContentsBeforeTheModelHasItAndAfterAClear)
{
    Lumafold::CTreeView view;
    QStandardItemModel model;
    view.setModel(&model);
    // An empty model has no column 0 yet: asking must not crash, and the
    // column takes the mode once rows bring it.
    view.setColumnResizeToContents(0);
    model.appendRow(new QStandardItem(QStringLiteral("tag")));
    EXPECT_EQ(QHeaderView::ResizeToContents, view.header()->sectionResizeMode(0));
    // clear() takes the column away again, so the request that follows is made in the same empty
    // state as the first, but on a view that has already had a column.
    model.clear();
    view.setColumnResizeToContents(0);
    model.appendRow(new QStandardItem(QStringLiteral("tag")));
    EXPECT_EQ(QHeaderView::ResizeToContents, view.header()->sectionResizeMode(0));
}

TEST(TreeView, WithoutSeparationAClickOnTheTextTicksBeforeClicked)
{
    Lumafold::CTreeView view;
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("a long enough label to click on"));
    item->setCheckable(true);
    model.appendRow(item);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Starts as a state that neither click should produce, so a value left untouched by the slot
    // cannot pass for Checked.
    Qt::CheckState atClicked = Qt::PartiallyChecked;
    QObject::connect(&view, &QAbstractItemView::clicked, [&](const QModelIndex &index) {
        atClicked = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    });
    // The label is long so that the middle of the cell falls on the text, well away from the box
    // at its left edge.
    const QPoint onText = view.visualRect(item->index()).center();

    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(item->checkState(), Qt::Unchecked) << "separated: only the box ticks";

    // The same click at the same place follows; only this setting differs between the two results.
    view.setCheckBoxSeparation(false);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(item->checkState(), Qt::Checked);
    EXPECT_EQ(atClicked, Qt::Checked);
}

TEST(TreeViewModel, InsertsARowObjectAsOneItemPerColumn)
{
    Lumafold::CTreeViewModel model;
    // The columns have to be there first, because the row is spread over as many items as the
    // model has columns.
    model.insertColumns(0, 5);
    auto *row = new Lumafold::CTreeViewItem;
    // Only columns 0 and 3 get data, and column 3 two roles, so the checks can tell whether each
    // value arrived in its own column and role.
    row->SetText(0, QStringLiteral("模型A"));
    row->SetData(3, Lumafold::StatusTextRole, QStringLiteral("失败"));
    row->SetData(3, Lumafold::MultiColorRole, QVariantList{QColor(Qt::red)});
    // The row object is handed over with this call and not used again here.
    ASSERT_TRUE(model.insertRow(0, row));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("模型A"));
    EXPECT_EQ(model.index(0, 3).data(Lumafold::StatusTextRole).toString(), QStringLiteral("失败"));
    EXPECT_FALSE(model.insertRow(5, new Lumafold::CTreeViewItem)) << "out of range, still freed";
}

} // namespace

namespace {

TEST(FreezeTableView, FormLayoutIsKeptAndATableAloneFillsTheFrame)
{
    struct Row {
        const char *name;
        bool formLayout;
    };
    // The two ways a frame gets its table: placed by a layout that the form has already put on the
    // frame, or simply created as its child with no layout given.
    for (const Row &row : {Row{"form", true}, Row{"code", false}}) {
        SCOPED_TRACE(row.name);
        Lumafold::CFreezeTableView frame;
        QVBoxLayout *formLayout = row.formLayout ? new QVBoxLayout(&frame) : nullptr;
        auto *table = new Lumafold::CFreezeParentTableView(&frame);
        if (formLayout) {
            // Zero margins make the expected result the same in both cases: the table takes the
            // whole of contentsRect().
            formLayout->setContentsMargins(0, 0, 0, 0);
            formLayout->addWidget(table);
        }
        frame.resize(320, 200);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        if (formLayout) {
            // A widget has a single layout, so the frame must leave the one it was given in place
            // instead of adding its own.
            EXPECT_EQ(frame.layout(), formLayout);
        }
        EXPECT_EQ(table->geometry(), frame.contentsRect());
    }
}

// A page switched away from hides its table: the table's cells are placed
// when it shows again, not while it goes out of sight, and they stand where
// their rows and columns are then, whatever changed while it was hidden.
class PlacementCountingTable : public CTableView
{
public:
    // Counts the calls of updateEditorGeometries(), the virtual function through which Qt's item
    // views put their index widgets in place. The override still calls the base, so the cells are
    // really moved.
    int placements = 0;

protected:
    void updateEditorGeometries() override
    {
        ++placements;
        CTableView::updateEditorGeometries();
    }
};

TEST(TableView, AHiddenTablePlacesItsCellsWhenShownAgainWhereTheyThenBelong)
{
    QStackedWidget pages;
    pages.resize(500, 260);
    auto *view = new PlacementCountingTable;
    auto *other = new QWidget;
    pages.addWidget(view);
    pages.addWidget(other);
    QStandardItemModel model(0, 3);
    view->setModel(&model);
    for (int row = 0; row < 4; ++row)
        model.appendRow({new QStandardItem(QStringLiteral("name")), new QStandardItem, new QStandardItem});
    view->header()->setStretchLastSection(false);
    view->header()->resizeSection(0, 100);
    view->header()->resizeSection(1, 80);
    std::vector<QWidget *> cells;
    for (int row = 0; row < 4; ++row) {
        cells.push_back(new QWidget);
        view->setIndexWidget(model.index(row, 2), cells.back());
    }
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    QTest::qWait(20);

    // The counter starts after the first showing, and the check follows the switch directly, so it
    // sees only what hiding the page itself sets off.
    view->placements = 0;
    pages.setCurrentIndex(1);
    EXPECT_EQ(0, view->placements);

    struct Change {
        const char *what;
        std::function<void()> act;
    };
    // The changes add up from round to round, starting with a plain hide and show. Each is made
    // while the table is out of sight, so the placement on showing has to take it in.
    const Change changes[] = {
        {"nothing", [] {}},
        {"a wider column before the cells", [&] { view->header()->resizeSection(1, 130); }},
        {"a row above the cells", [&] {
             model.insertRow(0, {new QStandardItem(QStringLiteral("new")), new QStandardItem, new QStandardItem});
         }},
        {"a smaller window", [&] { pages.resize(420, 200); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        // The first round is already on this page; the later ones have to leave the table's page
        // again before changing anything.
        pages.setCurrentIndex(1);
        QApplication::processEvents();
        change.act();
        QApplication::processEvents();
        pages.setCurrentIndex(0);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // Goes from the widget to its row and back, not by a fixed row number: once a row has been
        // inserted at the top, the first cell belongs to row 1, and the new row has no widget.
        for (QWidget *cell : cells) {
            const QModelIndex index = view->indexAt(cell->geometry().center());
            ASSERT_TRUE(index.isValid());
            EXPECT_EQ(view->indexWidget(index), cell);
            EXPECT_EQ(view->visualRect(index).topLeft(), cell->pos());
            EXPECT_TRUE(cell->isVisible());
        }
    }
}

// A table whose style sheet covers it whole draws its own background and
// the window under it is left out of the window's draws; whatever its sheet
// and state, it shows what a table drawn the usual way shows. The usual way
// is a table that never claims to cover itself, beside it in the window.
class CoverlessTable : public CTableView
{
protected:
    bool backgroundCoversView() const override { return false; }
};

TEST(TableView, ABackgroundThatCoversTheTableLeavesOutWhatLiesUnderItAndLooksTheSame)
{
    // Keeps the region of the window's latest paint event, which tells which parts of the window
    // itself were asked to draw.
    struct PaintWatch : QObject
    {
        QRegion last;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                last = static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } windowPaints;
    QWidget window;
    // The name lets the sheet address the window alone; a rule without a selector would give the
    // tables the same background.
    window.setObjectName(QStringLiteral("ground"));
    window.setStyleSheet(QStringLiteral("QWidget#ground { background: rgb(236, 241, 250); }"));
    window.resize(680, 220);
    // The tables are declared after the window, so they are destroyed first and leave it. The
    // other way round the window would delete children that live on the stack.
    CTableView own(&window);
    CoverlessTable usual;
    // The class declares no constructor that takes a parent, so the table is put into the window
    // afterwards.
    usual.setParent(&window);
    QStandardItemModel model(0, 2);
    for (const char *name : {"训练集", "校验集", "video-12"})
        model.appendRow({new QStandardItem(QString::fromUtf8(name)), new QStandardItem(QStringLiteral("12"))});
    own.setGeometry(20, 10, 300, 180);
    usual.setGeometry(360, 10, 300, 180);
    for (CTableView *view : {static_cast<CTableView *>(&own), static_cast<CTableView *>(&usual)})
        view->setModel(&model);
    window.installEventFilter(&windowPaints);
    // The focus is the window's, but where a case gives it to the tables.
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int turn = 0; turn < 5; ++turn)
            QTest::qWait(10);
    };
    // What the window shows of a table and the ground around it.
    const auto shown = [&window](const QWidget &view) {
        const QImage all = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        const qreal ratio = all.devicePixelRatio();
        const QRect area = view.geometry().adjusted(-6, -6, 6, 6);
        // The grabbed picture is in device pixels, so the rectangle is scaled by the ratio before
        // it is cut out.
        return all.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    };

    struct Case
    {
        const char *what;
        const char *sheet;
        bool covers;
        std::function<void(QWidget *)> state;
    };
    const auto none = [](QWidget *) {};
    // A sheet covers only if it paints the whole rectangle opaque: round corners, a margin or an
    // alpha of 120 let the ground through. The cases run in order and share the tables, so the one
    // that disables them is followed by one that enables them again under the same sheet.
    const Case cases[] = {
        {"plain with a border", "QTreeView { background: white; border: 1px solid #CDD0E1; }", true, none},
        {"rounded", "QTreeView { background: white; border: 1px solid #CDD0E1; border-radius: 8px; }", false, none},
        {"see-through", "QTreeView { background: rgba(255, 255, 255, 120); }", false, none},
        {"with a margin", "QTreeView { background: white; margin: 4px; }", false, none},
        {"see-through while disabled",
         "QTreeView { background: white; } QTreeView:disabled { background: transparent; }", false,
         [](QWidget *view) { view->setEnabled(false); }},
        {"enabled again", "QTreeView { background: white; } QTreeView:disabled { background: transparent; }", true,
         [](QWidget *view) { view->setEnabled(true); }},
        {"see-through with the focus",
         "QTreeView { background: white; } QTreeView:focus { background: rgba(0, 0, 255, 40); }", false,
         [](QWidget *view) { view->setFocus(); }},
        {"no sheet", "", false, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the focus back from the table that a previous case may have given it to, as :focus
        // rules would otherwise still apply.
        window.setFocus();
        own.setStyleSheet(QString::fromLatin1(c.sheet));
        usual.setStyleSheet(QString::fromLatin1(c.sheet));
        // Each in the state in turn (the focus is one table's at a time).
        c.state(&usual);
        settle();
        const QImage usualLook = shown(usual);
        c.state(&own);
        settle();
        EXPECT_EQ(c.covers, own.drawsOwnBackground());
        EXPECT_FALSE(usual.drawsOwnBackground());
        EXPECT_EQ(usualLook, shown(own));
        // The window drawn again: the table's area is left to the table
        // where it covers it, and it still looks the same.
        windowPaints.last = QRegion();
        // The region was emptied just before, so what is read below comes from this update and not
        // from an earlier draw.
        window.update();
        settle();
        // Checks both directions: where the table covers itself its rectangle must be missing from
        // the window's painting, and where it does not the window must have painted there.
        EXPECT_EQ(c.covers, windowPaints.last.intersected(own.geometry()).isEmpty());
        EXPECT_EQ(usualLook, shown(own));
    }

    // A sheet that no longer covers the table, given while it is hidden,
    // shows as the usual table's once it is shown again.
    for (CTableView *view : {static_cast<CTableView *>(&own), static_cast<CTableView *>(&usual)})
        view->setStyleSheet(QStringLiteral("QTreeView { background: white; }"));
    settle();
    // The tables have to start out covered, or the change to a sheet that does not cover would go
    // untested.
    ASSERT_TRUE(own.drawsOwnBackground());
    for (CTableView *view : {static_cast<CTableView *>(&own), static_cast<CTableView *>(&usual)}) {
        // The sheet is changed between hiding and showing, so the decision about covering has to
        // be made anew without relying on a draw in between.
        view->hide();
        view->setStyleSheet(QStringLiteral("QTreeView { background: white; border-radius: 10px; }"));
        view->show();
    }
    settle();
    EXPECT_FALSE(own.drawsOwnBackground());
    EXPECT_EQ(shown(usual), shown(own));
}
} // namespace
