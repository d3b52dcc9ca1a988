// The data set list's links (each row's operations and, for the detection
// kinds, its tag count) are drawn by one widget a cell: they must look, and
// answer the mouse and the keys, as the link buttons they replace.
#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "QtWait.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/widgets/CDrawnLinkRow.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CLinkButton.h"
#include "CTableView.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <vector>

namespace {

using clienttest::utf8;

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y) ? 1 : 0;
    return differing;
}

}  // namespace

class DataSetListLinks : public DataSetWorkspaceFixture
{
protected:
    // One data set of the kind, its list shown and active at the client's
    // default size.
    bool showList(int kind, DATASET_TYPE type, DATASET_BIRD_TYPE bird = BIRD_TYPE_ONE_LEVEL)
    {
        m_id = addDataSet("first", type, bird);
        return showKind(kind);
    }
    // The list of the kind's data sets (one stored already).
    bool showKind(int kind)
    {
        open(kind);
        m_workspace->resize(1280, 800);
        m_workspace->show();
        m_workspace->activateWindow();
        if (!QTest::qWaitForWindowActive(m_workspace.get(), 10000))
            return false;
        waitForList();
        QTest::qWait(50);
        return list()->model()->rowCount() == 1;
    }

    Lumafold::CTableView *view() const { return list()->tableView(); }
    CDrawnLinkRow *drawnCell(int column) const
    {
        return qobject_cast<CDrawnLinkRow *>(view()->indexWidget(list()->model()->index(0, column)));
    }

    // The operations of a detection set's row, whose reports the list does
    // not answer (its pages and dialogs are not under test here).
    CDrawnLinkRow *detectionOperations()
    {
        if (!showList(APPLICATION_DETECTION, DATASET_DETECTION))
            return nullptr;
        QObject::disconnect(list(), &CDateSetMangerTableView::signalTableIndexButtonClicked, list(),
                            &CDateSetMangerTableView::slotTableOperatorIndexClicked);
        return drawnCell(CDateSetMangerTableView::ColOperations);
    }

    QPoint inWindow(QWidget *widget, const QPoint &local) const { return widget->mapTo(m_workspace.get(), local); }
    // The pointer into the window, then to `local` of `widget`, as the window
    // system reports it.
    void pointAt(QWidget *widget, const QPoint &local)
    {
        const QPoint at = inWindow(widget, local);
        if (!m_entered) {
            QWindowSystemInterface::handleEnterEvent(m_workspace->windowHandle(), at, m_workspace->mapToGlobal(at));
            QCoreApplication::processEvents();
            m_entered = true;
        }
        QTest::mouseMove(m_workspace->windowHandle(), at);
        QCoreApplication::processEvents();
    }
    void press(QWidget *widget, const QPoint &local)
    {
        pointAt(widget, local);
        QTest::mousePress(m_workspace->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(widget, local));
        QCoreApplication::processEvents();
    }
    void release(QWidget *widget, const QPoint &local)
    {
        QTest::mouseRelease(m_workspace->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(widget, local));
        QCoreApplication::processEvents();
    }
    // The row under `cell` with `cell` alone over it (`other`, at the same
    // place, hidden), in the state `into` brings it to. Each look begins with
    // the pointer off the table, so that the row's hover is the table's as
    // the pointer came to the cell.
    QImage lookOf(QWidget *cell, QWidget *other, const std::function<void()> &into)
    {
        pointAt(m_workspace.get(), QPoint(5, 5));
        other->hide();
        cell->show();
        into();
        QTest::qWait(20);
        return view()->viewport()->grab(cell->geometry()).toImage();
    }

    // Every kind's operations, drawn, against the operation cell of link
    // buttons they replace.
    void checkEveryKindsLooks();

    int m_id = -1;
    bool m_entered = false;
};

// Every kind's operations, drawn, against the operation cell of link buttons
// they replace, over the same row: pixel for pixel at rest, with each link
// under the pointer, held down and holding the keyboard's focus; at the same
// places and in the same order.
void DataSetListLinks::checkEveryKindsLooks()
{
    const struct Case
    {
        const char *what;
        int kind;
        DATASET_TYPE type;
        DATASET_BIRD_TYPE bird;
        bool upload;
        bool mark;
        const char *uploadText;
        std::vector<int> codes;
    } cases[] = {
        {"detection", APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, true, true, "上传图片",
         {TABLE_OPERATOR_VIEW, TABLE_OPERATOR_UPLOAD, TABLE_OPERATOR_MARK, TABLE_OPERATOR_DELETE}},
        {"video behaviour", APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, true, true,
         "上传视频", {TABLE_OPERATOR_VIEW, TABLE_OPERATOR_UPLOAD, TABLE_OPERATOR_MARK, TABLE_OPERATOR_DELETE}},
        {"video classification", APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false, false,
         "", {TABLE_OPERATOR_VIEW, TABLE_OPERATOR_DELETE}},
        {"image comparison", APPLICATION_IMAGE_CONTRAST, DATASET_IMAGE_CONTRAST, BIRD_TYPE_ONE_LEVEL, false, true, "",
         {TABLE_OPERATOR_VIEW, TABLE_OPERATOR_MARK, TABLE_OPERATOR_DELETE}},
    };
    for (const Case &c : cases)
        addDataSet(c.what, c.type, c.bird);
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(showKind(c.kind));
            CDrawnLinkRow *drawn = drawnCell(CDateSetMangerTableView::ColOperations);
            ASSERT_NE(nullptr, drawn);
            EXPECT_EQ(QVector<int>(c.codes.begin(), c.codes.end()), drawn->codes());

            // The cell of buttons as the list made it for the kind.
            auto *buttons = new CTableOperatorIndexWidget(view()->viewport());
            buttons->setMinimumWidth(128);
            buttons->setFixedHeight(60);
            buttons->setButtonVisible(true, c.upload, false, c.mark, false, false, true);
            if (c.upload)
                buttons->getUploadBtn()->setText(utf8(c.uploadText));
            buttons->setGeometry(drawn->geometry());
            buttons->hide();
            const auto buttonOf = [buttons](int code) -> QPushButton * {
                switch (code) {
                case TABLE_OPERATOR_VIEW: return buttons->getViewBtn();
                case TABLE_OPERATOR_UPLOAD: return buttons->getUploadBtn();
                case TABLE_OPERATOR_MARK: return buttons->getMarkBtn();
                case TABLE_OPERATOR_DELETE: return buttons->getDeleteBtn();
                default: return nullptr;
                }
            };
            const auto look = [&](QWidget *cell, const std::function<void()> &into) {
                return lookOf(cell, cell == drawn ? static_cast<QWidget *>(buttons) : drawn, into);
            };
            const auto away = [&](QWidget *cell) { pointAt(cell, QPoint(cell->width() - 2, 2)); };

            EXPECT_EQ(0, differingPixels(look(buttons, [&] { away(buttons); }), look(drawn, [&] { away(drawn); })));
            for (const int code : c.codes) {
                SCOPED_TRACE(code);
                QPushButton *button = buttonOf(code);
                ASSERT_NE(nullptr, button);
                buttons->show();
                EXPECT_EQ(QRect(button->mapTo(buttons, QPoint(0, 0)), button->size()), drawn->linkRect(code));
                EXPECT_EQ(button->text(), drawn->linkText(code));

                const QPoint centre = drawn->linkRect(code).center();
                const QImage hoveredButton = look(buttons, [&] {
                    away(buttons);
                    pointAt(buttons, centre);
                });
                EXPECT_TRUE(button->underMouse());
                const QImage hoveredLink = look(drawn, [&] {
                    away(drawn);
                    pointAt(drawn, centre);
                });
                EXPECT_EQ(code, drawn->hoveredCode());
                EXPECT_EQ(0, differingPixels(hoveredButton, hoveredLink));

                // Held down, then let go beside it: no click.
                const QImage downButton = look(buttons, [&] { press(buttons, centre); });
                EXPECT_TRUE(button->isDown());
                release(buttons, QPoint(buttons->width() - 2, 2));
                const QImage downLink = look(drawn, [&] { press(drawn, centre); });
                EXPECT_EQ(code, drawn->downCode());
                release(drawn, QPoint(drawn->width() - 2, 2));
                EXPECT_EQ(-1, drawn->downCode());
                EXPECT_EQ(0, differingPixels(downButton, downLink));


                // The keyboard's focus, brought by Tab (from the next link
                // back for the first).
                const int at = int(std::find(c.codes.begin(), c.codes.end(), code) - c.codes.begin());
                const QImage focusedButton = look(buttons, [&] {
                    away(buttons);
                    QPushButton *from = buttonOf(c.codes[size_t(at == 0 ? 1 : at - 1)]);
                    from->setFocus(Qt::OtherFocusReason);
                    QTest::keyClick(from, at == 0 ? Qt::Key_Backtab : Qt::Key_Tab);
                });
                EXPECT_TRUE(button->hasFocus());
                const QImage focusedLink = look(drawn, [&] {
                    away(drawn);
                    drawn->focusStop()->setFocus(Qt::TabFocusReason);  // on the first link
                    for (int i = 0; i < std::max(at, 1); ++i)
                        QTest::keyClick(drawn->focusStop(), Qt::Key_Tab);
                    if (at == 0)
                        QTest::keyClick(drawn->focusStop(), Qt::Key_Backtab);
                });
                EXPECT_EQ(code, drawn->focusedCode());
                EXPECT_EQ(0, differingPixels(focusedButton, focusedLink));
                view()->setFocus();
            }
            delete buttons;
        }
    }
}

// Under the client's style sheet, as users see them.
TEST_F(DataSetListLinks, EachKindsOperationsLookAsTheirLinkButtonsInEveryState)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    checkEveryKindsLooks();
}

// Under the bare style, which draws the keyboard's focus.
TEST_F(DataSetListLinks, EachKindsOperationsLookAsTheirLinkButtonsUnderTheBareStyle)
{
    checkEveryKindsLooks();
}

// A link's click reports its operation with its row, once, on the release
// over it; a press let go beside it, a press beside the links and another
// button report nothing, and the press beside goes on to the table. The
// pointer is a hand over a link only.
TEST_F(DataSetListLinks, AClickOnAnOperationReportsItAndOnlyIt)
{
    CDrawnLinkRow *drawn = detectionOperations();
    ASSERT_NE(nullptr, drawn);
    QSignalSpy reported(list(), &CDateSetMangerTableView::signalTableIndexButtonClicked);
    const QModelIndex row = list()->model()->index(0, CDateSetMangerTableView::ColOperations);

    for (const int code : drawn->codes()) {
        SCOPED_TRACE(code);
        reported.clear();
        const QPoint centre = drawn->linkRect(code).center();
        press(drawn, centre);
        EXPECT_EQ(0, reported.size());
        release(drawn, centre);
        ASSERT_EQ(1, reported.size());
        EXPECT_EQ(code, reported.at(0).at(0).toInt());
        EXPECT_EQ(row, reported.at(0).at(1).value<QModelIndex>());
        EXPECT_EQ(Qt::PointingHandCursor, drawn->cursor().shape());
        EXPECT_EQ(code, drawn->focusedCode());
    }

    reported.clear();
    const QRect first = drawn->linkRect(drawn->codes().front());
    press(drawn, first.center());
    pointAt(drawn, QPoint(drawn->width() - 2, first.center().y()));
    EXPECT_EQ(-1, drawn->downCode());
    release(drawn, QPoint(drawn->width() - 2, first.center().y()));
    EXPECT_EQ(0, reported.size());

    // Beside the links: an arrow, and the press is the table's.
    view()->setCurrentIndex(list()->model()->index(0, CDateSetMangerTableView::ColName));
    view()->clearSelection();
    const QPoint beside(drawn->width() - 2, 2);
    pointAt(drawn, beside);
    EXPECT_NE(Qt::PointingHandCursor, drawn->cursor().shape());
    EXPECT_EQ(-1, drawn->hoveredCode());
    press(drawn, beside);
    release(drawn, beside);
    EXPECT_EQ(0, reported.size());
    EXPECT_TRUE(view()->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_TRUE(view()->hasFocus());

    // The right button clicks nothing.
    const QPoint centre = first.center();
    QTest::mouseClick(m_workspace->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow(drawn, centre));
    QCoreApplication::processEvents();
    EXPECT_EQ(0, reported.size());
}

// The keyboard walks the links as it walked the buttons: Tab and the right
// arrow to the next, Shift+Tab and the left arrow back, past the last out of
// the cell; Space clicks the focused link on its release, Escape lets a
// held one go.
TEST_F(DataSetListLinks, TheKeysWalkAndClickTheLinksAsTheyDidTheButtons)
{
    CDrawnLinkRow *drawn = detectionOperations();
    ASSERT_NE(nullptr, drawn);
    QSignalSpy reported(list(), &CDateSetMangerTableView::signalTableIndexButtonClicked);
    const QVector<int> codes = drawn->codes();
    ASSERT_EQ(4, codes.size());

    drawn->focusStop()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(codes[0], drawn->focusedCode());
    QTest::keyClick(drawn->focusStop(), Qt::Key_Tab);
    EXPECT_EQ(codes[1], drawn->focusedCode());
    QTest::keyClick(drawn->focusStop(), Qt::Key_Right);
    EXPECT_EQ(codes[2], drawn->focusedCode());
    QTest::keyClick(drawn->focusStop(), Qt::Key_Left);
    EXPECT_EQ(codes[1], drawn->focusedCode());
    QTest::keyClick(drawn->focusStop(), Qt::Key_Backtab);
    EXPECT_EQ(codes[0], drawn->focusedCode());

    QTest::keyPress(drawn->focusStop(), Qt::Key_Space);
    EXPECT_EQ(codes[0], drawn->downCode());
    EXPECT_EQ(0, reported.size());
    QTest::keyRelease(drawn->focusStop(), Qt::Key_Space);
    ASSERT_EQ(1, reported.size());
    EXPECT_EQ(codes[0], reported.at(0).at(0).toInt());

    QTest::keyPress(drawn->focusStop(), Qt::Key_Space);
    QTest::keyClick(drawn->focusStop(), Qt::Key_Escape);
    EXPECT_EQ(-1, drawn->downCode());
    QTest::keyRelease(drawn->focusStop(), Qt::Key_Space);
    EXPECT_EQ(1, reported.size());

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(drawn->focusStop(), Qt::Key_Tab);
    EXPECT_EQ(codes[3], drawn->focusedCode());
    QTest::keyClick(drawn->focusStop(), Qt::Key_Tab);
    EXPECT_FALSE(drawn->focusStop()->hasFocus());
    drawn->focusStop()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(codes[3], drawn->focusedCode());
}

// The tag count: the whole cell is its link, as the button filling it was;
// it looks as that button at rest, under the pointer and held, shows the
// row's count and opens the count of the row's data set, and leaves the
// row's selection alone.
TEST_F(DataSetListLinks, TheTagCountLooksAndAnswersAsItsLinkButton)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    ASSERT_TRUE(showList(APPLICATION_DETECTION, DATASET_DETECTION));
    CDrawnLinkRow *drawn = drawnCell(CDateSetMangerTableView::ColTagCount);
    ASSERT_NE(nullptr, drawn);
    const QString count = drawn->linkText(0);
    EXPECT_EQ(QStringLiteral("0"), count);
    EXPECT_EQ(drawn->rect(), drawn->linkRect(0));

    auto *button = new Lumafold::CLinkButton(view()->viewport());
    button->setMode(1);
    button->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->setText(count);
    button->setGeometry(drawn->geometry());
    button->hide();
    const auto look = [&](QWidget *cell, const std::function<void()> &into) {
        return lookOf(cell, cell == drawn ? static_cast<QWidget *>(button) : drawn, into);
    };
    const QPoint centre = drawn->rect().center();
    // At rest (the pointer over the row's name), hovered, held.
    const QModelIndex name = list()->model()->index(0, CDateSetMangerTableView::ColName);
    const auto onName = [&] { pointAt(view()->viewport(), view()->visualRect(name).center()); };
    EXPECT_EQ(0, differingPixels(look(button, onName), look(drawn, onName)));
    const QImage hoveredButton = look(button, [&] { pointAt(button, centre); });
    const QImage hoveredLink = look(drawn, [&] { pointAt(drawn, centre); });
    EXPECT_EQ(0, differingPixels(hoveredButton, hoveredLink));
    EXPECT_EQ(Qt::ArrowCursor, drawn->cursor().shape());
    const QImage downButton = look(button, [&] { press(button, centre); });
    release(button, QPoint(-20, centre.y()));
    const QImage downLink = look(drawn, [&] { press(drawn, centre); });
    release(drawn, QPoint(-20, centre.y()));
    EXPECT_EQ(0, differingPixels(downButton, downLink));
    delete button;

    // The click opens the count of this row's data set (the dialog is not
    // under test).
    QObject::disconnect(list(), &CDateSetMangerTableView::signlShowPictureNumberByParticularSet, list(), nullptr);
    QSignalSpy opened(list(), &CDateSetMangerTableView::signlShowPictureNumberByParticularSet);
    view()->clearSelection();
    pointAt(drawn, QPoint(2, 2));
    pointAt(drawn, centre);
    press(drawn, centre);
    release(drawn, centre);
    ASSERT_EQ(1, opened.size());
    EXPECT_EQ(m_id, opened.at(0).at(0).toInt());
    // Neither the pointer passing over the count nor its click selects the
    // row (the table gives a cell under the moving mouse the focus, if the
    // cell takes it, and selects a focused cell's row); the link has the
    // focus.
    EXPECT_FALSE(view()->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_TRUE(drawn->focusStop()->hasFocus());
}
