/*
 * Tests the tag tree that BlendClafSetView shows for a data set whose tags can hold items of their
 * own. The labels are seeded into the fake platform, the data center fetches the data set list,
 * and the page then opens the set by its id. Clicks are played by calling the page's slots with a
 * model index. Results are read back from the page's model, its signals and dialogs, and the
 * requests the fake recorded.
 */
#include "DataSetWorkspaceFixture.h"

#include "FakeContent.h"
#include "FakeReply.h"
#include "data-set-management/BlendClafSetView.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CTableView.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <memory>
#include <mutex>

// The two-level tag tree of a multi-label data set, against the fake.
class TagTree : public DataSetWorkspaceFixture
{
protected:
    // Tags "A" (items "a1", "a2") and "B" (no items).
    int addTree(int application, DATASET_TYPE kind, DATASET_BIRD_TYPE bird)
    {
        // The type is kept in the data center's singleton, so it still holds when the test opens
        // the set after this helper has returned.
        CDataCenter::instance()->setApplicationType(application);
        const int set = addDataSet("tree", kind, bird);
        {
            // labels below refers into the guarded state, so it is used only inside this block;
            // the lock is released before the list request goes out.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            auto &labels = FakeContent::of(m_fake.state()).dataSets[set].labels;
            FakeTagNode a;
            a.id = "A";
            a.name = "A";
            for (const char *item : {"a1", "a2"}) {
                FakeTagNode child;
                child.id = item;
                child.name = item;
                a.children.push_back(child);
            }
            FakeTagNode b;
            b.id = "B";
            b.name = "B";
            // Assignment replaces whatever labels the set had, so the tree is exactly A with two
            // children, then B with none.
            labels = {a, b};
        }
        // The returned list is not used; the call is made so that the data center knows the new
        // set before the page asks for it by id.
        std::vector<_DataSetVerInfo_> sets;
        CDataCenter::instance()->getDataSetList(kind, bird, sets, DATASET_NATURE_TRAIN);
        return set;
    }

    // Walks the top-level rows only, because index() gets no parent; nested items such as "a1"
    // never appear in the result.
    QStringList names() const
    {
        QStringList texts;
        for (int row = 0; row < m_page.model()->rowCount(); ++row)
            texts << m_page.model()->index(row, BlendClafSetView::ColName).data(Lumafold::StatusTextRole).toString();
        return texts;
    }

    BlendClafSetView m_page;
};

TEST_F(TagTree, ShowsItemsUnderTheirTagAndActsOnTheClickedItem)
{
    const int set = addTree(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL);
    ASSERT_TRUE(m_page.showParticularSetInfo(set));
    ASSERT_EQ((QStringList{QStringLiteral("A"), QStringLiteral("B")}), names());
    // Only a tag with items gets a nested table.
    EXPECT_EQ(1, m_page.model()->rowCount(m_page.model()->index(0, 0)));
    EXPECT_EQ(0, m_page.model()->rowCount(m_page.model()->index(1, 0)));

    std::vector<_BasicTag_> items(2);
    items[0].tagName = "a1";
    items[0].tagID = "a1";
    items[1].tagName = "a2";
    items[1].tagID = "a2";
    // The test owns the nested table through the pointer, which deletes it when the body ends,
    // before the fixture's m_page goes.
    std::unique_ptr<Lumafold::CTableView> child(m_page.InserChildTabView(items, QStringLiteral("A"), QStringLiteral("A")));
    ASSERT_NE(nullptr, child);
    // Row 1 of the nested table is "a2", so a slot that took the first item or the parent's row
    // would be noticed below.
    const QModelIndex second = child->model()->index(1, BlendClafSetView::ColOperations);
    QSignalSpy viewed(&m_page, &BlendClafSetView::signalsingleSetViewed);
    m_page.slotChildTableOperatorIndexClicked(TABLE_OPERATOR_VIEW, second);
    ASSERT_EQ(1, viewed.count());
    EXPECT_EQ(set, viewed.at(0).at(0).toInt());
    EXPECT_EQ(QStringLiteral("a2"), viewed.at(0).at(1).toString());
    // Argument 2 belongs to the parent tag, while arguments 1 and 3 belong to the clicked item.
    EXPECT_EQ(QStringLiteral("A"), viewed.at(0).at(2).toString());
    EXPECT_EQ(QStringLiteral("a2"), viewed.at(0).at(3).toString());

    // A refused deletion keeps the tree and says why; an accepted one reloads.
    m_fake.script("/algorithms/dataset/tag/delete", FakeReply::envelope("500", "标签使用中"));
    m_page.DeleteTreeViewItems(m_page.model()->index(1, BlendClafSetView::ColOperations));
    auto *failure = m_page.findChild<Lumafold::CModalTipDialog *>(QStringLiteral("tagResultDialog"));
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ(QString::fromUtf8("删除失败\n标签使用中"), failure->contentText());
    delete failure;
    EXPECT_EQ(2, m_page.model()->rowCount());

    m_page.DeleteTreeViewItems(m_page.model()->index(1, BlendClafSetView::ColOperations));
    const std::vector<FakeRequest> deletes = m_fake.requestsTo("/algorithms/dataset/tag/delete");
    // The refused request is recorded too, so the accepted one is deletes[1].
    ASSERT_EQ(2u, deletes.size());
    EXPECT_EQ("B", deletes[1].field("labelTagSetId"));
    EXPECT_EQ(QStringList{QStringLiteral("A")}, names());
}

TEST_F(TagTree, OnlyMultiLabelSetsFillTheTree)
{
    struct Case {
        int application;
        DATASET_TYPE kind;
        DATASET_BIRD_TYPE bird;
        bool result;
    };
    const Case cases[] = {
        {APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false},
        {APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, false},
        {APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case seeds the same A and B, so an empty model comes from the kind of set and not
        // from missing labels.
        const int set = addTree(c.application, c.kind, c.bird);
        EXPECT_EQ(c.result, m_page.showParticularSetInfo(set));
        EXPECT_EQ(0, m_page.model()->rowCount());
    }
    EXPECT_FALSE(m_page.showParticularSetInfo(424242));
}
