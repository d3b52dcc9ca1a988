// The paging bar and the breadcrumb bar.

#include "hub/widgets/AICrumb.h"
#include "QtWait.h"
#include "hub/widgets/AICrumbEllipse.h"
#include "hub/widgets/AICrumbSeparator.h"
#include "hub/widgets/AICrumbTitle.h"
#include "hub/widgets/CAIPageIntValidator.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CBaseComboBox.h"
#include "CBasePagingCtrl.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPopoverDialog.h"
#include "CPushButton.h"
#include "CSimplePagingCtrl.h"

#include <QSignalSpy>
#include <QTest>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// ---- CAIPagingCtrl ----

class PagingCtrlTest : public ::testing::Test
{
protected:
    // Looks a part up by its object name, since the bar's inner widgets are reached from here only
    // through the object tree. findChild returns null when the name or the type does not match,
    // and the helpers below use the result unchecked.
    template <typename T>
    T *child(const char *name) { return m_bar.findChild<T *>(QLatin1String(name)); }
    Lumafold::CLineEdit *gotoEdit() { return child<Lumafold::CLineEdit>("pagingGotoEdit"); }
    Lumafold::CBaseComboBox *chooser() { return child<Lumafold::CBaseComboBox>("pagingSizeChooser"); }
    QString label(const char *name) { return child<Lumafold::CLabel>(name)->text(); }

    // setPageSizeIndex takes a position in this list, not a size: index 1 stands for 20 items a
    // page.
    const QList<int> m_sizes{10, 20, 30, 40};
    CAIPagingCtrl m_bar;
};

// The first argument of each recorded emission, in the order sent, so that one comparison checks
// both how often the signal came and what it carried.
QList<int> sizesOf(const QSignalSpy &spy)
{
    QList<int> sizes;
    for (const QList<QVariant> &call : spy)
        sizes << call.at(0).toInt();
    return sizes;
}

TEST_F(PagingCtrlTest, PageSizesFillTheChooserAndReportTheFirstSizeOnce)
{
    // The spy is attached before the fill because the first size is reported from inside
    // setPageSizes.
    QSignalSpy sizes(&m_bar, &CAIPagingCtrl::pageNumberChange);
    m_bar.setPageSizes(95, m_sizes);
    ASSERT_EQ(chooser()->count(), 4);
    EXPECT_EQ(chooser()->itemText(0), QString::fromUtf8("10 条/页"));
    EXPECT_EQ(chooser()->itemText(3), QString::fromUtf8("40 条/页"));
    EXPECT_EQ(label("pagingTotalLabel"), QString::fromUtf8("共95条"));
    // The last page may be partly filled: 95 items at 10 a page make nine full pages and one of
    // five, so 10.
    EXPECT_EQ(label("pagingPageCountLabel"), QString::fromUtf8("/10页"));
    EXPECT_EQ(m_bar.pageCount(), 10);
    EXPECT_EQ(sizesOf(sizes), QList<int>{10});
    // isHidden reads the widget's own hide flag. isVisible would be false here whatever the bar
    // decided, because the bar itself is never shown in this test.
    EXPECT_FALSE(child<Lumafold::CLabel>("pagingTotalLabel")->isHidden());
    EXPECT_FALSE(chooser()->isHidden());

    // A refill first reports the emptied chooser.
    sizes.clear();
    m_bar.setPageSizes(95, m_sizes);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(sizesOf(sizes), (QList<int>{0, 10}));

    sizes.clear();
    // At 20 a page the 95 items need 4.75 pages, rounded up to 5.
    m_bar.setPageSizeIndex(1);
    EXPECT_EQ(m_bar.pageCount(), 5);
    EXPECT_EQ(sizesOf(sizes), QList<int>{20});
    m_bar.setPageSizeIndex(-1);  // ignored
    EXPECT_EQ(m_bar.pageSizeIndex(), 1);
}

// An empty list reads as its one empty page, "1 /1页", never "0 /0页"; going
// to that page asks for nothing, and no other page can be typed.
TEST_F(PagingCtrlTest, AnEmptyListIsOneEmptyPage)
{
    QSignalSpy pages(&m_bar, &CAIPagingCtrl::currentChange);
    m_bar.setPageSizes(0, m_sizes);
    EXPECT_EQ(m_bar.pageCount(), 1);
    // Pages count from 0 in the API and from 1 in the box, so page 0 reads "1" below.
    EXPECT_EQ(m_bar.currentPage(), 0);
    EXPECT_EQ(label("pagingPageCountLabel"), QString::fromUtf8("/1页"));
    EXPECT_EQ(label("pagingTotalLabel"), QString::fromUtf8("共0条"));
    EXPECT_EQ(gotoEdit()->text(), "1");
    // The two neighbours of the only allowed number. validate takes its text and cursor position
    // by non-const reference, hence the local variables; the check rules out Acceptable but leaves
    // Invalid and Intermediate both open.
    for (const char *text : {"0", "2"}) {
        QString typed = QString::fromLatin1(text);
        int pos = typed.size();
        EXPECT_NE(gotoEdit()->validator()->validate(typed, pos), QValidator::Acceptable) << text;
    }
    // The box holds "1", which is page 0, the page already current, so nothing is emitted.
    QTest::mouseClick(m_bar.findChild<Lumafold::CPushButton *>("pagingGotoButton"), Qt::LeftButton);
    EXPECT_EQ(pages.count(), 0);
    m_bar.setTotalCount(-5);  // ignored
    EXPECT_EQ(m_bar.totalCount(), 0);
    // Filled later, the list counts its pages again.
    m_bar.setTotalCount(25);
    // The page size chosen by the fill still holds: 25 items at 10 a page round up to 3 pages.
    EXPECT_EQ(m_bar.pageCount(), 3);
    EXPECT_EQ(label("pagingPageCountLabel"), QString::fromUtf8("/3页"));
}

TEST_F(PagingCtrlTest, TheGoToBoxRefusesAPlusSign)
{
    // Made on its own with the range 1 to 10, so the rows test the validator without a bar. "10"
    // is the upper bound and is still accepted.
    CAIPageIntValidator validator(1, 10);
    const struct
    {
        const char *text;
        QValidator::State state;
    } rows[] = {
        {"+", QValidator::Invalid},
        {"+3", QValidator::Invalid},
        {"3+", QValidator::Invalid},
        {"3", QValidator::Acceptable},
        {"10", QValidator::Acceptable},
    };
    // The sign is refused at either end, and even alone: Invalid rather than Intermediate means it
    // cannot stand as the start of a number being typed.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        QString text = row.text;
        int pos = text.size();
        EXPECT_EQ(validator.validate(text, pos), row.state);
    }
}

// Each row fills the box, triggers the jump by button or key, then checks the page, the text left
// in the box and the number of reports. The page is one less than the number in the box: "3"
// selects page 2.
TEST_F(PagingCtrlTest, GoToTakesTheBoxClampedToThePageCount)
{
    const struct
    {
        const char *name;
        const char *boxText;
        bool byEnterKey;
        int page;       // selected afterwards
        // An accepted jump rewrites the box with the page reached, so "9" becomes "5"; a refused
        // one leaves the text as it was.
        const char *boxAfter;
        int reports;    // currentChange emissions
    } rows[] = {
        {"in range", "3", false, 2, "3", 1},
        {"by the Enter key", "4", true, 3, "4", 1},
        {"beyond the count", "9", false, 4, "5", 1},
        {"empty box asks for nothing", "", false, 0, "", 0},
        {"zero asks for nothing", "0", false, 0, "0", 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new bar for each row, so the page one row selects cannot decide whether the next row
        // counts as a change.
        CAIPagingCtrl bar;
        bar.setPageSizes(95, m_sizes);  // 10 pages
        // 95 items at 20 a page leave 5 pages, which makes "9" too large: it clamps to the fifth
        // page, index 4.
        bar.setPageSizeIndex(1);        // 5 pages
        auto *edit = bar.findChild<Lumafold::CLineEdit *>("pagingGotoEdit");
        // setText fills the box without typing, so "0" and "9" get there although they lie outside
        // the pages.
        edit->setText(QString::fromUtf8(row.boxText));
        // Attached after the set-up, so only what the jump itself emits is counted.
        QSignalSpy pages(&bar, &CAIPagingCtrl::currentChange);
        if (row.byEnterKey)
            QTest::keyClick(edit, Qt::Key_Enter);
        else
            QTest::mouseClick(bar.findChild<Lumafold::CPushButton *>("pagingGotoButton"), Qt::LeftButton);
        EXPECT_EQ(bar.currentPage(), row.page);
        EXPECT_EQ(edit->text(), QString::fromUtf8(row.boxAfter));
        EXPECT_EQ(pages.count(), row.reports);
    }
}

TEST_F(PagingCtrlTest, PagesOutsideTheListLeaveTheGoToBoxAlone)
{
    m_bar.setPageSizes(95, m_sizes);
    m_bar.setCurrentPage(2);
    EXPECT_EQ(gotoEdit()->text(), "3");
    // Ten pages have the indexes 0 to 9, so 10 is the first one outside. The call changes neither
    // the box nor the current page.
    m_bar.setCurrentPage(10);
    EXPECT_EQ(gotoEdit()->text(), "3");
    EXPECT_EQ(m_bar.currentPage(), 2);

    QSignalSpy pages(&m_bar, &CAIPagingCtrl::currentChange);
    // The silent setter moves the bar's page and the box but emits nothing.
    m_bar.setCurrentPageSilent(5);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(m_bar.currentPage(), 5);
    EXPECT_EQ(gotoEdit()->text(), "6");
    // The compact pager is left behind on purpose of the silent call's contract: it still shows
    // page 2 from the last ordinary setCurrentPage, so the two may differ after a silent change.
    EXPECT_EQ(child<Lumafold::CSimplePagingCtrl>("pagingCompactPager")->currentPage(), 2);
}

// Three widths are tried from wide to narrow. The full pager gives way to the compact one first,
// and the total stays; only at the narrowest width do the total and the size chooser go too.
TEST_F(PagingCtrlTest, ANarrowBarSwitchesToTheCompactPagerThenDropsTheTotal)
{
    m_bar.setShowParts(7);
    m_bar.setPageSizes(2000, m_sizes);  // 200 pages
    auto *full = child<Lumafold::CBasePagingCtrl>("pagingFullPager");
    auto *compact = child<Lumafold::CSimplePagingCtrl>("pagingCompactPager");
    auto *total = child<Lumafold::CLabel>("pagingTotalLabel");

    m_bar.show();  // resize events reach shown widgets only
    m_bar.resize(1600, 32);
    // Lets any posted layout work finish before the hide flags are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(full->isHidden());
    EXPECT_TRUE(compact->isHidden());
    EXPECT_FALSE(total->isHidden());

    // Only the pager is swapped at this width; the total must survive it.
    m_bar.resize(680, 32);
    QCoreApplication::processEvents();
    EXPECT_TRUE(full->isHidden());
    EXPECT_FALSE(compact->isHidden());
    EXPECT_FALSE(total->isHidden());

    m_bar.resize(200, 32);
    QCoreApplication::processEvents();
    EXPECT_TRUE(total->isHidden());
    EXPECT_TRUE(chooser()->isHidden());
}

TEST_F(PagingCtrlTest, ACompactPagerClickReachesTheOwner)
{
    m_bar.setPageSizes(95, m_sizes);
    QSignalSpy pages(&m_bar, &CAIPagingCtrl::currentChange);
    // Setting the page on the inner pager stands in for a click on it. The bar must take over the
    // new page, update the box and pass the change on exactly once, not once more for its own
    // update.
    child<Lumafold::CSimplePagingCtrl>("pagingCompactPager")->setCurrrentPage(3);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 3);
    EXPECT_EQ(m_bar.currentPage(), 3);
    EXPECT_EQ(gotoEdit()->text(), "4");
}

// ---- AICrumb ----

QStringList threeTitles()
{
    return {QString::fromUtf8("数据集管理"), QString::fromUtf8("数据集详情"), QString::fromUtf8("标注")};
}

// The bar holds 60 pixels' worth of titles, so only the first stays and the other two move into
// the pop-over. The parent widget tells where a title currently lives, and widening the bar has to
// move both back.
TEST(AICrumbTest, TitlesThatDoNotFitCollapseIntoThePopover)
{
    AICrumb crumb;
    crumb.setFixedSize(60, 24);
    crumb.setCrumbList(threeTitles());
    crumb.show();  // resize events reach shown widgets only
    ASSERT_EQ(crumb.collapsedCount(), 2);
    ASSERT_NE(crumb.popover(), nullptr);
    EXPECT_FALSE(crumb.ellipsis()->isHidden());
    const int rowWidth = crumb.popover()->width();
    EXPECT_GE(rowWidth, AICrumb::kMinPopoverWidth);
    // One row for each collapsed title, two here.
    EXPECT_EQ(crumb.popover()->height(), 2 * AICrumb::kPopoverRowHeight);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_NE(crumb.title(i)->parentWidget(), &crumb);
        // Each collapsed title fills the whole pop-over row rather than keeping the width of its
        // text.
        EXPECT_EQ(crumb.title(i)->width(), rowWidth);
    }
    EXPECT_EQ(crumb.title(0)->parentWidget(), &crumb);

    // Wide enough again: everything back in the bar, no ellipsis.
    crumb.setFixedSize(900, 24);
    EXPECT_EQ(crumb.collapsedCount(), 0);
    EXPECT_TRUE(crumb.ellipsis()->isHidden());
    EXPECT_EQ(crumb.title(2)->parentWidget(), &crumb);
}

TEST(AICrumbTest, ANotClickableBarNamesTheCollapsedTitlesInItsToolTip)
{
    AICrumb crumb;
    crumb.setClickable(false);
    // This bar is never shown and so gets no resize event. The width is set before the titles so
    // that the fill itself already finds too little room.
    crumb.setFixedSize(60, 24);
    crumb.setCrumbList(threeTitles());
    // Only the collapsed titles are named, joined by ">"; the first one is still readable in the
    // bar.
    EXPECT_EQ(crumb.ellipsis()->toolTip(), QString::fromUtf8("数据集详情>标注"));
    EXPECT_TRUE(crumb.title(1)->isHidden());
}

TEST(AICrumbTest, ALongTitleIsElidedInTheBarAndWholeInThePopover)
{
    AICrumb crumb;
    crumb.setFixedSize(1200, 24);
    crumb.show();
    // Sixty wide characters, enough to go over the limit for one title even though the bar itself
    // has plenty of room.
    const QString longTitle = QString(60, QChar(0x6807));
    crumb.setCrumbList({QString::fromUtf8("首页"), longTitle, QString::fromUtf8("末页")});
    EXPECT_EQ(crumb.title(1)->width(), AICrumb::kMaxTitleWidth);
    // The shortened text is what the title shows in the bar; the tool tip keeps the whole of it.
    EXPECT_NE(crumb.title(1)->text(), longTitle);
    EXPECT_EQ(crumb.title(1)->toolTip(), longTitle);

    crumb.setFixedSize(60, 24);
    // Narrowing moves the title into the pop-over, where its whole text has to be restored from
    // before the elision.
    EXPECT_EQ(crumb.title(1)->text(), longTitle);
}

// The separators the bar shows (one it keeps for later is hidden).
int shownSeparators(const AICrumb &crumb)
{
    // Relies on the hide flag, so it also works for bars that were never shown. A spare separator
    // is still a child of the bar and would be miscounted without this check.
    int shown = 0;
    for (const AICrumbSeparator *separator : crumb.findChildren<AICrumbSeparator *>())
        shown += separator->isHidden() ? 0 : 1;
    return shown;
}

TEST(AICrumbTest, RemovingTitlesKeepsOneSeparatorFewerThanTitles)
{
    // An index below the range removes the first title and one above it the last: from A, B, C, -1
    // leaves "B,C" and 99 leaves "A,B".
    const struct
    {
        int index;
        const char *left;
    } rows[] = {
        {-1, "B,C"},
        {99, "A,B"},
        {1, "A,C"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        AICrumb crumb;
        crumb.setCrumbList({"A", "B", "C"});
        crumb.removeCrumb(row.index);
        EXPECT_EQ(crumb.crumbTexts().join(','), row.left);
        EXPECT_EQ(shownSeparators(crumb), 1);
        // The titles after the removed one move down: with index 1 removed, C was 2 and has to
        // answer as 1.
        EXPECT_EQ(crumb.title(1)->index(), 1);
        crumb.removeCrumb(0);
        EXPECT_EQ(crumb.count(), 1);
        EXPECT_EQ(shownSeparators(crumb), 0);
    }
    AICrumb empty;
    empty.removeCrumb(0);  // nothing to remove
    EXPECT_EQ(empty.count(), 0);
}

// The last title is the current node, so pressing it goes nowhere. Titles before it report their
// index in the whole list, even from the pop-over, where the order of rows is a different one.
TEST(AICrumbTest, PressingATitleOtherThanTheLastReportsItsIndex)
{
    AICrumb crumb;
    crumb.setFixedSize(60, 24);
    crumb.setCrumbList(threeTitles());
    QSignalSpy selected(&crumb, &AICrumb::sig_nodeSelected);

    QTest::mousePress(crumb.title(2), Qt::LeftButton);  // the last one
    EXPECT_EQ(selected.count(), 0);
    QTest::mousePress(crumb.title(1), Qt::LeftButton);  // collapsed, in the pop-over
    QTest::mousePress(crumb.title(0), Qt::LeftButton);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 0);

    // A single title is first and last at once, so the rule for the last one wins and it stays
    // silent.
    AICrumb single;
    single.setCrumbList({QString::fromUtf8("数据集管理")});
    QSignalSpy none(&single, &AICrumb::sig_nodeSelected);
    QTest::mousePress(single.title(0), Qt::LeftButton);
    EXPECT_EQ(none.count(), 0);
}

TEST(AICrumbTest, APressOnTheEllipsisThatClosedThePopoverDoesNotReopenIt)
{
    AICrumb crumb;
    QDateTime now = QDateTime::currentDateTime();
    // The lambda captures the variable by reference, so assigning to it moves the bar's time and
    // the test needs no sleeping.
    crumb.setClock([&now] { return now; });
    crumb.setFixedSize(60, 24);
    crumb.setCrumbList(threeTitles());
    crumb.show();
    QTest::mousePress(crumb.ellipsis(), Qt::LeftButton);
    QTest::mouseRelease(crumb.ellipsis(), Qt::LeftButton);
    ASSERT_TRUE(crumb.popover()->isVisible());

    crumb.popover()->hide();  // the press outside closed it
    QTest::mousePress(crumb.ellipsis(), Qt::LeftButton);
    // The clock has not moved since the hide, so this press counts as the one that closed the
    // pop-over.
    EXPECT_FALSE(crumb.popover()->isVisible());
    QTest::mouseRelease(crumb.ellipsis(), Qt::LeftButton);

    // Nine milliseconds after the hide is still too early. This refused press does not start the
    // wait again, as the next one, a millisecond later, succeeds: the limit is inclusive and runs
    // from the hide.
    now = now.addMSecs(9);
    QTest::mousePress(crumb.ellipsis(), Qt::LeftButton);
    EXPECT_FALSE(crumb.popover()->isVisible());
    QTest::mouseRelease(crumb.ellipsis(), Qt::LeftButton);
    now = now.addMSecs(1);  // 10 ms after the hide
    QTest::mousePress(crumb.ellipsis(), Qt::LeftButton);
    EXPECT_TRUE(crumb.popover()->isVisible());
    crumb.popover()->hide();
}

TEST(AICrumbTest, AnOwnerMayRebuildTheBarFromItsSelectionSlot)
{
    AICrumb crumb;
    crumb.setFixedSize(900, 24);
    crumb.setCrumbList(threeTitles());
    // Runs inside the title's own mouse handling, so the title being pressed is taken out of the
    // bar while its code is still on the stack.
    QObject::connect(&crumb, &AICrumb::sig_nodeSelected, &crumb, [&crumb](int index) {
        crumb.clearCrumbs();
        // Keeps the titles up to and including the pressed one; index 0 keeps one.
        crumb.setCrumbList(threeTitles().mid(0, index + 1));
    });
    // The report comes with the press, so the release is still to be delivered to a title the bar
    // has already let go.
    QTest::mouseClick(crumb.title(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(crumb.count(), 1);
    EXPECT_EQ(crumb.crumbTexts(), QStringList{threeTitles().first()});
}

// The owner may go as far as deleting the bar from its selection slot: the
// pressed title, taken out of the bar, outlives it until its click is over.
TEST(AICrumbTest, AnOwnerMayDeleteTheBarFromItsSelectionSlot)
{
    QWidget window;
    auto *crumb = new AICrumb(&window);
    crumb->setFixedSize(900, 24);
    crumb->setCrumbList(threeTitles());
    window.show();
    // A QPointer turns null when its object is destroyed, which makes it possible to ask about the
    // title after the bar is gone.
    QPointer<QWidget> pressed = crumb->title(0);
    QObject::connect(crumb, &AICrumb::sig_nodeSelected, &window, [crumb]() {
        // Clearing first takes the pressed title out of the bar; as a child it would be destroyed
        // with the bar by the next line.
        crumb->clearCrumbs();
        delete crumb;
    });
    QTest::mouseClick(pressed, Qt::LeftButton);
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(pressed->isVisible());
    // Objects given to deleteLater are destroyed only when this event is delivered, and no event
    // loop is running here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pressed);
}

// A page opened after another was left takes the left page's title and
// separator again rather than new ones: it looks and answers as a bar built
// with its titles from the start (a long title left behind takes its tool
// tip and narrowing with it).
TEST(AICrumbTest, ATitleAddedAfterOneWasRemovedLooksAndAnswersAsANewOne)
{
    const QString first = QString::fromUtf8("数据集管理");
    const QString longTitle = QString(40, QChar(0x6807));
    AICrumb reused;
    reused.setFixedSize(900, 24);
    reused.show();
    reused.setCrumbList({first, longTitle});
    // Rendering lays the title out and styles it, so the reuse below starts from a title with its
    // tool tip and narrowing in place.
    reused.grab();
    ASSERT_EQ(reused.title(1)->toolTip(), longTitle);

    // Counts the child widgets added to the bar. It returns false so that the bar still receives
    // every event itself.
    struct Births : QObject
    {
        int made = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded)
                made += static_cast<QChildEvent *>(event)->child()->isWidgetType() ? 1 : 0;
            return false;
        }
    } births;
    // Installed after the first fill, whose titles and separator are new and must not count.
    reused.installEventFilter(&births);
    // Three rounds, so that a bar which reuses a title once but not repeatedly is caught as well.
    for (int visit = 0; visit < 3; ++visit) {
        reused.removeCrumb(reused.count() - 1);
        reused.addCrumb(QString::fromUtf8("图片"));
        reused.grab();
    }
    EXPECT_EQ(0, births.made) << "a title or separator made anew";
    // Added after the count was checked, because the bar has had only two titles so far and may
    // have to make the third.
    reused.addCrumb(QString::fromUtf8("标注"));

    AICrumb fresh;
    fresh.setFixedSize(900, 24);
    fresh.show();
    fresh.setCrumbList({first, QString::fromUtf8("图片"), QString::fromUtf8("标注")});
    // Both bars have the same size and texts, so any leftover look of the old title shows up as a
    // different pixel.
    EXPECT_EQ(fresh.grab().toImage(), reused.grab().toImage());
    ASSERT_EQ(reused.crumbTexts(), fresh.crumbTexts());
    for (int i = 0; i < reused.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, reused.title(i)->index());
        EXPECT_TRUE(reused.title(i)->toolTip().isEmpty());
        EXPECT_EQ(fresh.title(i)->width(), reused.title(i)->width());
        EXPECT_FALSE(reused.title(i)->drawsUnderline());
    }
    EXPECT_EQ(2, shownSeparators(reused));

    // The reused title reports its own place once per press.
    QSignalSpy selected(&reused, &AICrumb::sig_nodeSelected);
    QTest::mouseClick(reused.title(1), Qt::LeftButton);
    // More than one report would mean that each reuse had connected the title again.
    ASSERT_EQ(1, selected.count());
    EXPECT_EQ(1, selected.at(0).at(0).toInt());
}

TEST(AICrumbTest, AfterGoingBackTheNewLastTitleIsTheCurrentNode)
{
    AICrumb crumb;
    crumb.setFixedSize(900, 24);
    crumb.setCrumbList(threeTitles());
    crumb.show();
    crumb.grab();
    EXPECT_TRUE(crumb.title(2)->isCurrentStyled());
    crumb.removeCrumb(2);
    // Removing a title does not restyle the others at once; the new last one takes the current
    // look when the bar is next rendered, which the grab below brings about.
    EXPECT_FALSE(crumb.title(1)->isCurrentStyled());
    crumb.grab();
    EXPECT_TRUE(crumb.title(1)->isCurrentStyled());
    EXPECT_FALSE(crumb.title(0)->isCurrentStyled());
}

}  // namespace
