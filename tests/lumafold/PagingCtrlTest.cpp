/*
 * Holds the full and the compact pager to the rules of their common base class, then checks the
 * full pager's own folding, layout and page buttons. The common rules are written once as
 * parameterised tests, which get new pagers from a factory and so run for both kinds. Pages count
 * from 0 in calls and signals but from 1 on the buttons. The folding test pins visiblePages() to
 * fixed lists, and the layout test then uses that function to work out what the pager should show.
 */
#include "CBasePagingCtrl.h"
#include "CSimplePagingCtrl.h"
#include "LumafoldGlobal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Lumafold::CAbstractPagingCtrl;
using PagerFactory = std::function<std::unique_ptr<CAbstractPagingCtrl>()>;

// Each call of make builds a new pager, so no row or test inherits another's page. The name
// becomes the end of the test's name, so it has to be unique and made of letters and digits.
struct PagerKind {
    const char *name;
    PagerFactory make;
};

// The pagers' arrows are pictures of the base style resource.
void loadBaseResource()
{
    QString sheet;
    Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), sheet, false);
}

class PagerRules : public ::testing::TestWithParam<PagerKind>
{
protected:
    // Runs once before the first test of the suite, so the resource is there when the factory
    // builds a pager.
    static void SetUpTestSuite() { loadBaseResource(); }
};

TEST_P(PagerRules, PageRequestsChangeOnlyToAnotherPageInRange)
{
    struct Row {
        int pageCount;
        int startPage;
        int request;
        int expectedPage;
        bool reported;
    };
    const Row rows[] = {
        {10, 3, 5, 5, true},
        {10, 3, 0, 0, true},
        {10, 3, 9, 9, true},
        {10, 3, 3, 3, false},  // the current page again
        {10, 3, -1, 3, false}, // an empty go-to box asks for -1
        {10, 3, 10, 3, false}, // one past the last page
        {0, 0, 0, 0, false},   // nothing to page through
        {1, 0, 1, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "count " << row.pageCount << " start " << row.startPage
                                        << " request " << row.request);
        auto pager = GetParam().make();
        // The count comes first, because a start page is accepted only if it is within range. The
        // spy is made after both calls, so that it records the request alone.
        pager->setPageCount(row.pageCount);
        pager->setCurrrentPage(row.startPage);
        QSignalSpy spy(pager.get(), &CAbstractPagingCtrl::currentChange);
        pager->setCurrrentPage(row.request);
        EXPECT_EQ(pager->currentPage(), row.expectedPage);
        // This has to stop the test on failure, since reading the first entry of an empty spy
        // below would be out of range.
        ASSERT_EQ(spy.count(), row.reported ? 1 : 0);
        if (row.reported) {
            EXPECT_EQ(spy.at(0).at(0).toInt(), row.expectedPage);
            // The signal carries the new page and then the one left: going from 3 to 5 reports (5,
            // 3).
            EXPECT_EQ(spy.at(0).at(1).toInt(), row.startPage);
        }
    }
}

TEST_P(PagerRules, ShrinkingThePageCountClampsTheCurrentPageSilently)
{
    auto pager = GetParam().make();
    pager->setPageCount(10);
    pager->setCurrrentPage(8);
    QSignalSpy spy(pager.get(), &CAbstractPagingCtrl::currentChange);
    // Page 8 does not exist among four pages, so the current page drops to the last one, 3. With
    // no pages it becomes 0, and a negative count is kept as 0. None of this emits currentChange.
    pager->setPageCount(4);
    EXPECT_EQ(pager->currentPage(), 3);
    pager->setPageCount(0);
    EXPECT_EQ(pager->currentPage(), 0);
    pager->setPageCount(-5);
    EXPECT_EQ(pager->pageCount(), 0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_P(PagerRules, NextAndPreviousButtonsStepAndStopAtTheEnds)
{
    auto pager = GetParam().make();
    pager->setPageCount(2);
    auto *next = pager->findChild<QPushButton *>(QStringLiteral("m_pNextPageBtn"));
    auto *previous = pager->findChild<QPushButton *>(QStringLiteral("m_pPrePageBtn"));
    ASSERT_TRUE(next && previous);
    EXPECT_FALSE(previous->isEnabled());
    QSignalSpy spy(pager.get(), &CAbstractPagingCtrl::currentChange);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_FALSE(next->isEnabled());
    // The button is disabled on the last page, so this click does nothing. The spy thus sees two
    // changes, 0 to 1 and back.
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_EQ(spy.count(), 2);
}

// The last argument names the tests after the pager kind; without it they would be numbered.
INSTANTIATE_TEST_SUITE_P(
    BothPagers, PagerRules,
    ::testing::Values(PagerKind{"Full", [] { return std::unique_ptr<CAbstractPagingCtrl>(new Lumafold::CBasePagingCtrl); }},
                      PagerKind{"Compact", [] { return std::unique_ptr<CAbstractPagingCtrl>(new Lumafold::CSimplePagingCtrl); }}),
    [](const ::testing::TestParamInfo<PagerKind> &info) { return std::string(info.param.name); });

TEST(BasePagingCtrl, FoldsFarPagesIntoEllipses)
{
    struct Row {
        int pageCount;
        int current;
        QVector<int> expected;
    };
    // At most seven entries are shown, and -1 stands for an ellipsis. Seven pages still fit whole.
    // With ten, pages 0 to 3 keep the first five in view and pages 6 to 9 the last five; between
    // them the current page has one neighbour on each side, as in 0, -1, 3, 4, 5, -1, 9 for page
    // 4.
    const Row rows[] = {
        {0, 0, {}},
        {5, 2, {0, 1, 2, 3, 4}},
        {7, 6, {0, 1, 2, 3, 4, 5, 6}},
        {10, 0, {0, 1, 2, 3, 4, -1, 9}},
        {10, 3, {0, 1, 2, 3, 4, -1, 9}},
        {10, 4, {0, -1, 3, 4, 5, -1, 9}},
        {10, 5, {0, -1, 4, 5, 6, -1, 9}},
        {10, 6, {0, -1, 5, 6, 7, 8, 9}},
        {10, 9, {0, -1, 5, 6, 7, 8, 9}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.pageCount << " pages, current " << row.current);
        EXPECT_EQ(Lumafold::CBasePagingCtrl::visiblePages(row.pageCount, row.current, 7), row.expected);
    }
}

// What the full pager shows, in its layout's order: the page numbers, "…"
// for an ellipsis, the checked page in brackets.
QStringList shownEntries(const Lumafold::CBasePagingCtrl &pager)
{
    QStringList entries;
    QLayout *row = pager.layout();
    // The layout's first and last items are left out, as the page entries lie between them. Items
    // without a widget and hidden widgets are skipped too, so buttons that are kept but not in use
    // do not count.
    for (int i = 1; i + 1 < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        if (auto *button = qobject_cast<QPushButton *>(widget))
            entries << (button->isChecked() ? QStringLiteral("[%1]").arg(button->text()) : button->text());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            entries << label->text();
    }
    return entries;
}

// Builds the same notation from visiblePages(): ten pages with current page 5 give 1 … 5 [6] 7 …
// 10. The 7 must match the pager's own maximum.
QStringList expectedEntries(int pageCount, int current)
{
    QStringList entries;
    for (int page : Lumafold::CBasePagingCtrl::visiblePages(pageCount, current, 7)) {
        if (page < 0)
            entries << QStringLiteral("…");
        else
            entries << (page == current ? QStringLiteral("[%1]").arg(page + 1) : QString::number(page + 1));
    }
    return entries;
}

// Counts the layout requests that reach the watched object. Returning false lets each event go on
// to the pager, which still needs it to lay itself out.
struct LayoutRequests : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

// A list that starts again sets the same count more than once: the buttons
// then stay as laid out, and any change still shows.
TEST(BasePagingCtrl, TheSamePagesAgainLeaveTheButtonsAsLaidOutAndChangesShow)
{
    loadBaseResource();
    Lumafold::CBasePagingCtrl pager;
    pager.show();
    LayoutRequests requests;
    pager.installEventFilter(&requests);
    struct Step {
        const char *what;
        std::function<void()> act;
        bool laidOutAgain;
    };
    // The steps act on one pager in turn, each from the state the last one left, so their order
    // matters. Setting no page, for instance, also puts the current page back to 0 before twelve
    // pages are set.
    const Step steps[] = {
        {"ten pages", [&] { pager.setPageCount(10); }, true},
        {"ten pages again", [&] { pager.setPageCount(10); }, false},
        {"the same fold again", [&] { pager.setMaxCount(7); }, false},
        {"the current page again", [&] { pager.setCurrrentPage(0); }, false},
        {"page 6", [&] { pager.setCurrrentPage(5); }, true},
        {"ten pages once more", [&] { pager.setPageCount(10); }, false},
        {"page 2 (same entries, another checked)", [&] { pager.setCurrrentPage(1); }, true},
        {"three pages", [&] { pager.setPageCount(3); }, true},
        {"three pages again", [&] { pager.setPageCount(3); }, false},
        {"no page", [&] { pager.setPageCount(0); }, true},
        {"no page again", [&] { pager.setPageCount(0); }, false},
        {"twelve pages", [&] { pager.setPageCount(12); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Layout requests are posted, not sent at once. This call uses up those left from before,
        // so that the count starts clean; the one after the step delivers the step's own.
        QCoreApplication::processEvents();
        requests.count = 0;
        step.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownEntries(pager), expectedEntries(pager.pageCount(), pager.currentPage()));
        // Only whether a request came is compared, as the number of them for one change is of no
        // interest.
        EXPECT_EQ(requests.count > 0, step.laidOutAgain);
    }
}

TEST(BasePagingCtrl, ClickOnAPageButtonGoesToThatPage)
{
    loadBaseResource();
    Lumafold::CBasePagingCtrl pager;
    pager.setPageCount(3);
    QSignalSpy spy(&pager, &CAbstractPagingCtrl::currentChange);
    QPushButton *third = nullptr;
    // The page buttons share one object name, so the wanted one is found by its text; "3" is page
    // 2 in the pager's count.
    for (QPushButton *button : pager.findChildren<QPushButton *>(QStringLiteral("m_pPageBtn"))) {
        if (button->text() == QLatin1String("3"))
            third = button;
    }
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_EQ(pager.currentPage(), 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(third->isChecked());
    EXPECT_GT(pager.sizeHint().width(), 3 * 32);
}

} // namespace
