// The workspace's test page: filter tab with the import dialog, the version
// panel with the inheritance view, and the sample data set card.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"

#include "data-set-browsing/CDataSetVersionWidget.h"
#include "data-set-browsing/DataSetInheritWidget.h"
#include "data-set-browsing/InheritChildSetInfo.h"
#include "data-set-browsing/InheritDateSetVer.h"
#include "data-set-browsing/InheritSetInfo.h"
#include "data-set-creation/InputTypeCard.h"
#include "data-set-creation/InsertFilePopDialog.h"
#include "data-set-creation/LoacalInputTypeFrame.h"
#include "data-set-creation/insertFilePopContentFrame.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/q_tabtest_widget.h"
#include "data-set-management/s_testTabWidget.h"
#include "data-set-management/tmpTestClass.h"
#include "data-set-management/z_tabtest_widget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "tags/AIMultiLabelWidget.h"
#include "tags/CGroupFilterMainWidget.h"

#include "CFancyTabWidget.h"
#include "CIconPushButton.h"
#include "CSearchComboBox.h"
#include "CTableView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>

namespace {

using clienttest::utf8;

// Compares the exact colour without tolerance, so the sampled point must lie inside a solid stroke
// and not on a blended edge. A point outside the image gives an invalid colour, which counts as
// not blue; the narrow boxes below make use of that.
bool isBlue(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(53, 105, 244);
}

// The numbering goes on from a path of V1 and V2: versions(4) gives V3 to V6, with only the first
// marked as published. Zero gives an empty list.
std::vector<InheritVerInfo> versions(int n)
{
    std::vector<InheritVerInfo> list;
    for (int i = 0; i < n; ++i)
        list.push_back({"V" + std::to_string(i + 3), i == 0, "2021/04/12"});
    return list;
}

}  // namespace

class TestPage : public DataSetWorkspaceFixture
{
protected:
    // Null until the workspace has created the page, so a test checks the pointer before using it.
    tmpTestClass *testPage() { return m_workspace->findChild<tmpTestClass *>(); }
};

TEST_F(TestPage, OpensOnceWithItsCrumbAndTheCardTab)
{
    open(APPLICATION_DETECTION);
    // Counted before the first jump, so the test does not depend on how many crumbs the workspace
    // starts with. Two jumps may add one crumb only.
    const int before = m_workspace->crumb()->count();
    m_workspace->onSkipToTestWidget();
    m_workspace->onSkipToTestWidget();
    EXPECT_EQ(before + 1, m_workspace->crumb()->count());
    EXPECT_EQ(utf8("2.0版本测试页面"), m_workspace->crumb()->crumbTexts().last());
    ASSERT_NE(nullptr, testPage());
    EXPECT_EQ(2, testPage()->tabWidget()->currentIndex());
    EXPECT_EQ(testPage(), m_workspace->stack()->currentWidget());
}

TEST_F(TestPage, FilterTabShowsTheSampleTreeAndKeepsOneImportDialog)
{
    s_testTabWidget tab;
    tab.resize(1100, 800);
    // isVisible() is true only when the ancestors are shown as well, so the tab must be on screen
    // before the filter bar is checked.
    tab.show();
    EXPECT_FALSE(tab.filterBar()->isVisible());
    tab.filterButton()->click();
    EXPECT_TRUE(tab.filterBar()->isVisible());
    tab.filterButton()->click();
    EXPECT_FALSE(tab.filterBar()->isVisible());

    const _DataSetTagInfo_ tree = s_testTabWidget::sampleTagTree();
    ASSERT_EQ(2u, tree.blendTags.size());
    EXPECT_EQ("猫", tree.blendTags[0].tagName);
    EXPECT_EQ("狗", tree.blendTags[1].tagName);
    EXPECT_EQ(6u, tree.blendTags[1].tags.size());
    EXPECT_EQ("七月七日晴", tree.blendTags[1].tags[5].items[0].tagName);
    // The filter bar's chips of the first level, in the table's order.
    QStringList chips;
    // The search runs through all depths and returns chips of other levels too, hence the filter
    // by the two names. A chip that appeared twice would make the list too long and be noticed.
    for (AIMultiLabelWidget *chip : tab.filterBar()->findChildren<AIMultiLabelWidget *>()) {
        if (chip->text() == utf8("猫") || chip->text() == utf8("狗"))
            chips << chip->text();
    }
    EXPECT_EQ((QStringList{utf8("猫"), utf8("狗")}), chips);

    tab.popButton()->click();
    // A QPointer turns null once its object is deleted. This is how the test sees that the second
    // press destroyed the closed dialog and did not leave it hidden.
    QPointer<InsertFilePopDialog> first = tab.importDialog();
    ASSERT_TRUE(first);
    first->close();
    tab.popButton()->click();
    EXPECT_TRUE(first.isNull());
    int alive = 0;
    // Dialogs are top-level widgets even when they have a parent, so a forgotten one would be
    // counted here.
    for (QWidget *top : QApplication::topLevelWidgets())
        alive += qobject_cast<InsertFilePopDialog *>(top) ? 1 : 0;
    EXPECT_EQ(1, alive);

    // Both cards report 1; choosing one keeps the dialog on step 1.
    insertFilePopContentFrame *content = tab.importDialog()->content();
    QSignalSpy chosen(content->typeFrame(), &LoacalInputTypeFrame::CardFrameClicked);
    for (InputTypeCard *card : {content->typeFrame()->markedCard(), content->typeFrame()->unmarkedCard()})
        QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(2, chosen.count());
    EXPECT_EQ(1, chosen.at(0).at(0).toInt());
    EXPECT_EQ(1, chosen.at(1).at(0).toInt());
    EXPECT_EQ(0, content->tabWidget()->currentIndex());
    EXPECT_EQ(utf8("带标注导入"), content->typeFrame()->markedCard()->title());
    // Takes the content frame and both cards with it, so none of these pointers may be used from
    // here on.
    delete tab.importDialog();
}

TEST_F(TestPage, CardFoldsAndUnfoldsToItsFirstHeight)
{
    tmpTestClass page;
    page.resize(1200, 700);
    page.show();
    // Lets the pending show and layout events run; the heights measured below are settled only
    // after that.
    QApplication::processEvents();
    q_tabtest_widget *card = page.card();
    ASSERT_EQ(3, card->model()->rowCount());
    EXPECT_FALSE(card->emptyLabel()->isVisible());
    const int full = card->fullHeight();
    ASSERT_GT(full, 0);
    const int shown = card->height();
    // The height at first show is two pixels less than after unfolding. With a full height of 400
    // the card starts at 354, folds to 62 and comes back at 356.
    EXPECT_EQ(full - 36 - 10, shown);
    card->foldButton()->click();
    EXPECT_EQ(QStringLiteral("Fold"), card->foldButton()->property("state").toString());
    EXPECT_FALSE(card->table()->isVisible());
    EXPECT_EQ(62, card->height());
    card->foldButton()->click();
    EXPECT_EQ(QStringLiteral("unFold"), card->foldButton()->property("state").toString());
    EXPECT_TRUE(card->table()->isVisible());
    EXPECT_EQ(full - 36 - 8, card->height());
    // Showing the tab again does not shrink the card any further.
    page.tabWidget()->setCurrentIndex(0);
    page.tabWidget()->setCurrentIndex(2);
    EXPECT_EQ(full - 36 - 8, card->height());
}

TEST_F(TestPage, VersionPanelShowsItsSampleAndCardsKeepTheirPressedLook)
{
    CDataSetVersionWidget panel;
    EXPECT_EQ(12, panel.progressBar()->value());
    EXPECT_EQ(20, panel.progressBar()->maximum());
    const QList<InheritDateSetVer *> cards = panel.findChildren<InheritDateSetVer *>();
    ASSERT_EQ(5, cards.size());
    InheritDateSetVer *card = cards.first();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_EQ(QString::fromLatin1(InheritDateSetVer::kGreyStyle), card->styleSheet());
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_EQ(QString::fromLatin1(InheritDateSetVer::kNormalStyle), card->styleSheet());
    // The leave event before this one had restored the normal style. The grey look after the next
    // leave can therefore only come from the press, which has to outlast the pointer.
    QTest::mousePress(card, Qt::LeftButton);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_TRUE(card->isPressed());
    EXPECT_EQ(QString::fromLatin1(InheritDateSetVer::kGreyStyle), card->styleSheet());
    EXPECT_EQ(9, panel.filterBox()->count());
    // The sample path: V1 and V2, then V3 with V4 to V6 in the child box.
    EXPECT_EQ(2, panel.inheritWidget()->pathNodeCount());
    // Each path node is followed by an arrow: one from V1 to V2, and one from V2 to the child box.
    EXPECT_EQ(2, panel.inheritWidget()->arrowCount());
    EXPECT_EQ(4, panel.inheritWidget()->childBox()->nodeCount());
}

TEST_F(TestPage, InheritanceBoxWidthsAndBranchesFollowTheChildCount)
{
    // Each further child adds 292 pixels: 162 for one, 162 + 292 = 454 for two and 162 + 3 * 292 =
    // 1038 for four. The node centres follow the same step, at x 81, 373, 665 and 957.
    const struct
    {
        int children;
        int width;
        bool straightArrow;
        bool branches;
    } cases[] = {{1, 162, false, false}, {2, 454, true, false}, {4, 1038, true, true}};
    for (const auto &c : cases) {
        DataSetInheritWidget view;
        view.setInheritPath(versions(2), versions(c.children));
        InheritChildSetInfo *box = view.childBox();
        EXPECT_EQ(c.width, box->width()) << c.children;
        EXPECT_EQ(250, box->height());
        box->resize(box->size());
        const QImage image = box->grab().toImage();
        // x 200 lies between the first two nodes, where the straight arrow is drawn. With a single
        // child the image is only 162 wide, so the point is outside it and reads as not blue.
        EXPECT_EQ(c.straightArrow, isBlue(image, 200, 128)) << c.children;
        // Branch strip from y 161: vertical lines at the third and fourth nodes' centres.
        EXPECT_EQ(c.branches, isBlue(image, 665, 161 + 30)) << c.children;
        EXPECT_EQ(c.branches, isBlue(image, 957, 161 + 30)) << c.children;
        // The line under the first node's centre, from which the branches start, appears only
        // together with the branches themselves.
        EXPECT_EQ(c.branches, isBlue(image, 81, 161 + 30)) << c.children;
    }

    DataSetInheritWidget view;
    view.setInheritPath(versions(2), {});
    // Node, arrow, node, arrow, and the hidden box that always ends the row.
    EXPECT_EQ(5, view.rowWidgets().size());
    EXPECT_EQ(view.childBox(), view.rowWidgets().last());
    // The view itself is not shown here, so isVisibleTo() asks whether the box would appear along
    // with it.
    EXPECT_FALSE(view.childBox()->isVisibleTo(&view));
    // Children without a path have nothing to hang from, so the box stays hidden although three
    // versions were given.
    view.setInheritPath({}, versions(3));
    EXPECT_EQ(0, view.pathNodeCount());
    EXPECT_FALSE(view.childBox()->isVisibleTo(&view));
    // Fills the same view again after it was emptied; the box must end the row once more and not
    // stay in front of the new nodes.
    view.setInheritPath(versions(1), versions(1));
    EXPECT_EQ(view.childBox(), view.rowWidgets().last());
    InheritSetInfo *node = view.findChild<InheritSetInfo *>();
    ASSERT_NE(nullptr, node);
}

TEST_F(TestPage, NodeShowsStateAndDate)
{
    InheritSetInfo node;
    // The three values are the version's name, whether it is published, and the date, to which the
    // node adds its own ending.
    node.setVersionInfo({"V1", true, "2021/04/12"});
    EXPECT_EQ(utf8("已发布"), node.stateText());
    EXPECT_EQ(utf8("2021/04/12创建"), node.dateText());
    node.setVersionInfo({"V2", false, "2022/01/01"});
    EXPECT_EQ(utf8("未发布"), node.stateText());
}
