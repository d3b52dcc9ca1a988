/*
 * Drives composite controls from both sides: mouse and key events go to their inner buttons and
 * edits, while spies and slots record what the controls report. Several tests pin down order, such
 * as whether a tab or a label still exists while its closing is being reported. Widgets that a
 * control drops may be destroyed by a deferred delete, so those tests flush such events before
 * they look at a guarded pointer.
 */
#include "CBaseComboBox.h"
#include "CBeginEndCalendarTimePopup.h"
#include "CFancyTabBar.h"
#include "CFancyTabWidget.h"
#include "CGoPagingCtrl.h"
#include "CIconTextProgressBar.h"
#include "CLabelWidget.h"
#include "CLineEdit.h"
#include "CMultipleLabelWidget.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CUpLoadFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

using Lumafold::CFancyTabWidget;
using Lumafold::CGoPagingCtrl;

// Deferred deletes normally wait for the event loop, which these tests do not return to. The null
// receiver delivers them for all objects at once.
void flushDeletes()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(GoPagingCtrl, NumberSetsPagesSilentlyAndKeepsTheChosenSize)
{
    CGoPagingCtrl bar;
    QSignalSpy pages(&bar, &CGoPagingCtrl::currentChange);
    QSignalSpy sizes(&bar, &CGoPagingCtrl::pageNumberChange);
    // The first size in the list becomes the current one: 95 entries at 10 a page make ten pages,
    // the last holding 5.
    bar.setNumber(95, {10, 20, 30, 40});
    EXPECT_EQ(bar.currentPageNumber(), 10);
    EXPECT_EQ(bar.pageCount(), 10);
    bar.setCurrrentPage(4);
    ASSERT_EQ(pages.count(), 1);
    // The new page comes first in the signal; the second value, 0, equals the page the bar was on
    // before.
    EXPECT_EQ(pages.at(0).at(0).toInt(), 4);
    EXPECT_EQ(pages.at(0).at(1).toInt(), 0);

    // Pages count from zero, so ten pages run from 0 to 9 and these two values lie just outside
    // either end. Both are dropped, not clamped.
    bar.setCurrrentPage(-1);
    bar.setCurrrentPage(10);
    EXPECT_EQ(bar.currentPage(), 4);

    bar.setNumber(95, {10, 20, 30, 40});
    EXPECT_EQ(bar.currentPage(), 0) << "a new total starts at the first page";
    EXPECT_EQ(pages.count(), 1) << "and reports nothing";
    EXPECT_EQ(sizes.count(), 0);
}

TEST(GoPagingCtrl, UserChoosesAPageSizeAndTypesAPage)
{
    CGoPagingCtrl bar;
    bar.showSubControl(7);
    bar.setNumber(95, {10, 20, 30, 40});
    // The inner controls are reached by object name, so renaming them breaks this test.
    auto *sizeBox = bar.findChild<Lumafold::CBaseComboBox *>(QStringLiteral("m_pPageSizeBox"));
    auto *goTo = bar.findChild<Lumafold::CLineEdit *>(QStringLiteral("m_pGoToEdit"));
    ASSERT_TRUE(sizeBox && goTo);
    EXPECT_EQ(sizeBox->itemText(1), QStringLiteral("20 条/页"));

    QSignalSpy sizes(&bar, &CGoPagingCtrl::pageNumberChange);
    // Key down moves the box from its first entry to its second, 20, and 95 entries at 20 a page
    // fill five pages.
    QTest::keyClick(sizeBox, Qt::Key_Down);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0).at(0).toInt(), 20);
    EXPECT_EQ(bar.currentPageNumber(), 20);
    EXPECT_EQ(bar.pageCount(), 5);

    // A later total whose sizes lack 20 falls back to the first size.
    bar.setNumber(95, {50, 100});
    // 95 entries at 50 a page make two pages, so only pages 0 and 1 can be reached in the rows
    // below.
    EXPECT_EQ(bar.currentPageNumber(), 50);
    EXPECT_EQ(bar.pageCount(), 2);

    struct Row {
        const char *typed;
        int expectedPage;
    };
    // The rows share one bar and depend on their order. Typed pages count from one, so "2" leads
    // to page 1; the empty text and 99 must then leave page 1 alone, which shows only because it
    // is not the first page. "1" finally goes back to page 0.
    const Row rows[] = {{"2", 1}, {"", 1}, {"99", 1}, {"1", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        goTo->setText(QString::fromLatin1(row.typed));
        QTest::keyClick(goTo, Qt::Key_Return);
        EXPECT_EQ(bar.currentPage(), row.expectedPage);
    }
}

// Gives each test its own tab widget, already on the screen so that clicks reach laid out
// controls. A failed assertion in SetUp keeps the test body from running.
class TabFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tabs.resize(500, 300);
        m_tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tabs));
    }
    CFancyTabWidget m_tabs;
};

TEST_F(TabFixture, TabIShowsStackedPageI)
{
    // The spy comes before the first tab, because adding that tab already makes it current and
    // reports index 0.
    QSignalSpy changed(&m_tabs, &CFancyTabWidget::currentChanged);
    auto *first = new QWidget;
    m_tabs.addTab(first, QStringLiteral("训练集"));
    m_tabs.addTab(new QWidget, QStringLiteral("校验集"));
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
    m_tabs.setCurrentIndex(1);
    EXPECT_EQ(m_tabs.stackedWidget()->currentIndex(), 1);

    // A page replaced directly in the stack is what its tab shows.
    auto *replacement = new QWidget;
    // Taking a page out of a stacked widget does not delete it, hence the delete. The replacement
    // goes in at the same index, so tabs and pages match again before the tab is chosen.
    m_tabs.stackedWidget()->removeWidget(first);
    delete first;
    m_tabs.stackedWidget()->insertWidget(0, replacement);
    m_tabs.setCurrentIndex(0);
    EXPECT_EQ(m_tabs.stackedWidget()->currentWidget(), replacement);
}

TEST_F(TabFixture, AddControlAppendsAContainerAndASlotMayRemoveItAgain)
{
    m_tabs.addTab(new QWidget, QStringLiteral("一"));
    int reportedIndex = -1;
    QPointer<QWidget> container;
    bool removeInSlot = false;
    // One connection serves both clicks: the flag decides whether the slot leaves the new tab in
    // place or removes it while the signal is still being delivered.
    QObject::connect(&m_tabs, &CFancyTabWidget::addedItem, &m_tabs, [&](int index, QWidget *widget) {
        reportedIndex = index;
        container = widget;
        EXPECT_EQ(m_tabs.widget(index), widget);
        if (removeInSlot)
            m_tabs.removeTab(index);
    });
    QTest::mouseClick(m_tabs.addButton(), Qt::LeftButton);
    EXPECT_EQ(reportedIndex, 1);
    EXPECT_EQ(m_tabs.count(), 2);

    // The second click appends at index 2 and the slot takes that tab away at once, so the count
    // is back at 2 when the click returns.
    removeInSlot = true;
    QTest::mouseClick(m_tabs.addButton(), Qt::LeftButton);
    EXPECT_EQ(reportedIndex, 2);
    EXPECT_EQ(m_tabs.count(), 2);
    flushDeletes();
    EXPECT_TRUE(container.isNull());
}

TEST_F(TabFixture, CloseIsReportedWhileTheTabExistsAndTheTabGoesAfterwards)
{
    m_tabs.setTabsClosable(true);
    QPointer<QWidget> page = new QWidget;
    m_tabs.addTab(new QWidget, QStringLiteral("一"));
    m_tabs.addTab(page, QStringLiteral("二"));
    int countInSlot = -1;
    QWidget *pageInSlot = nullptr;
    // Count and page are read inside the slot, where the index must still point at the tab being
    // closed.
    QObject::connect(&m_tabs, &CFancyTabWidget::tabCloseRequested, &m_tabs, [&](int index) {
        countInSlot = m_tabs.count();
        pageInSlot = m_tabs.widget(index);
    });
    // The tab bar returns null if the style puts no control on this side, so that is checked
    // before the click.
    QWidget *closeControl = m_tabs.tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(closeControl, nullptr);
    QTest::mouseClick(closeControl, Qt::LeftButton);
    // Two tabs during the signal and one after it: the slot removes nothing, so the widget drops
    // tab and page itself. A plain QTabWidget leaves that to the receiver.
    EXPECT_EQ(countInSlot, 2);
    EXPECT_EQ(pageInSlot, page.data());
    EXPECT_EQ(m_tabs.count(), 1);
    EXPECT_EQ(m_tabs.stackedWidget()->count(), 1);
    flushDeletes();
    EXPECT_TRUE(page.isNull());
}

TEST(MultipleLabelWidget, ClosingALabelRemovesItThenReportsItsId)
{
    Lumafold::CMultipleLabelWidget strip;
    strip.setEditable(false);
    strip.addLabel(QStringLiteral("猫"), 7, true);
    strip.addLabel(QStringLiteral("狗"), 9, true);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));

    QString first, second;
    // The text comes back through the second output argument, and the return value tells whether
    // the id is known: 8 was never added.
    ASSERT_TRUE(strip.labelContent(9, first, second));
    EXPECT_EQ(second, QStringLiteral("狗"));
    EXPECT_EQ(strip.getLabelWidgetPointer(9)->labelContent(), QStringLiteral("狗"));
    EXPECT_FALSE(strip.labelContent(8, first, second));
    const int widthOfTwo = strip.labelWidgetWidth();
    EXPECT_GT(widthOfTwo, strip.getLabelWidgetPointer(7)->sizeHint().width());

    // Starts as false, so the check also fails if the signal never arrives.
    bool goneWhenReported = false;
    QSignalSpy closed(&strip, &Lumafold::CMultipleLabelWidget::labelClosed);
    QObject::connect(&strip, &Lumafold::CMultipleLabelWidget::labelClosed, [&](int id) {
        goneWhenReported = strip.getLabelWidgetPointer(id) == nullptr && strip.labelCount() == 1;
    });
    // Fetched before the click, because afterwards a lookup by this id returns null.
    QPointer<Lumafold::CLabelWidget> chip = strip.getLabelWidgetPointer(7);
    QTest::mouseClick(chip->closeButton(), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 7);
    EXPECT_TRUE(goneWhenReported);
    EXPECT_LT(strip.labelWidgetWidth(), widthOfTwo);
    // The click comes from a button inside the label, so the label has to outlive the handling of
    // that click; it need only be gone once deferred deletes have run.
    flushDeletes();
    EXPECT_TRUE(chip.isNull());
}

TEST(UpLoadFrame, CloseIsReportedAndTheOwnerDecidesAboutTheFrame)
{
    Lumafold::CUpLoadFrame frame;
    frame.resize(250, 38);
    frame.setUpFileName(QStringLiteral("model_v2.zip"));
    frame.setErrorTips(QStringLiteral("/data/model_v2.zip"));
    frame.show();
    QSignalSpy closed(&frame, &Lumafold::CUpLoadFrame::signalCloseBtnClicked);
    QTest::mouseClick(frame.getCloseBtnPointer(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    // The frame neither hides nor resets itself on the click; removing it is left to whoever
    // receives the signal.
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.upFileName(), QStringLiteral("model_v2.zip"));
}

TEST(IconTextProgressBar, StyleSheetPropertySetsTheFilledColour)
{
    QWidget host;
    // In a Qt style sheet the "::" of a namespace is written "--", and "qproperty-" assigns a
    // declared property of the widget it selects.
    host.setStyleSheet(QStringLiteral("Lumafold--CIconTextProgressBar#progressBar_2{qproperty-m_roundColor:#00FF00;}"));
    Lumafold::CIconTextProgressBar bar(&host);
    bar.setObjectName(QStringLiteral("progressBar_2"));
    bar.setFixedSize(268, 4);
    bar.setWidth(4);
    bar.setCustomText(QString());
    bar.setValue(50);
    // The sheet is applied when the widget is polished for showing, so the object name it selects
    // by has to be set before this.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(bar.roundColor(), QColor(0, 255, 0));
    const QImage image = bar.grab().toImage();
    // A grabbed image counts device pixels, so widget coordinates are scaled by this ratio. At
    // value 50 of a bar 268 wide the fill ends near 134; 60 and 200 lie well to either side.
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(int(60 * ratio), int(2 * ratio)), QColor(0, 255, 0));
    EXPECT_NE(image.pixelColor(int(200 * ratio), int(2 * ratio)), QColor(0, 255, 0));
}

TEST(BeginEndCalendarTimePopup, ConfirmedRangeIsReportedInOrderAndThePopupCloses)
{
    QWidget owner;
    owner.show();
    Lumafold::CBeginEndCalendarTimePopup popup(false, &owner);
    popup.SetDate(QDate(2026, 1, 1), QDate(2026, 1, 31));
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy changed(&popup, &Lumafold::CBeginEndCalendarWidget::SignalDateChanged);

    // The later day is picked first on purpose, so the signal has to sort the two ends. The first
    // pick also starts a new range in place of January, which leaves the confirm button disabled
    // until the second.
    popup.pickDate(QDate(2026, 3, 20));
    EXPECT_FALSE(popup.confirmButton()->isEnabled()) << "one end is not a range";
    popup.pickDate(QDate(2026, 3, 2));
    QTest::mouseClick(popup.confirmButton(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(changed.at(0).at(1).toDate(), QDate(2026, 3, 20));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.beginDate(), QDate(2026, 3, 2));
}

} // namespace
