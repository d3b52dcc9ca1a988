/*
 * Checks the list that shows placed templates as tree rows with one child row per shape. Templates
 * are put into the shared TemplateManager first, and the list then builds its rows from a
 * placement ID and a template index. The tests call the list's slots directly, as the signals of a
 * control would, and inspect the tree items and the selection signal. InitTemplateInfoList runs
 * before any row is added.
 */
#include "ConfigFolder.h"
#include "NoticeProbe.h"
#include "TemplateInfoList.h"
#include "TemplateManager.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A three-shape template in the store; answers its index.
int ThreeShapeTemplate(const QString &name)
{
    // Unlike a cached template, a new one is added at every call, so each test passes its own name
    // and uses the index returned here.
    ConfigFolder config;
    ShapeTemplate three;
    three.TemplateName = name;
    three.TemplateDescript = name + QStringLiteral("描述");
    three.Shapes[0] = {1, QStringLiteral("car"), {}};
    three.Shapes[1] = {8, QStringLiteral("car"), {}};
    three.Shapes[2] = {3, QStringLiteral("car"), {}};
    TemplateManager *store = TemplateManager::GetInstance();
    const int index = store->GetTemplateCount();
    EXPECT_TRUE(store->AddTemplate(three));
    return index;
}

// Takes the last emission out of the list, so a list found empty afterwards proves that no further
// signal arrived.
QList<int> Emitted(QList<QList<int>> &chosen)
{
    return chosen.isEmpty() ? QList<int>() : chosen.takeLast();
}

} // namespace

TEST(TemplateInfoList, ShapeRowsFollowTheirTargetsAndClicksSelectThem)
{
    NoticeProbe notices;
    const int index = ThreeShapeTemplate(QStringLiteral("list-three"));
    TemplateInfoList list;
    ASSERT_TRUE(list.InitTemplateInfoList());
    EXPECT_TRUE(list.Tree()->isHidden());
    ASSERT_TRUE(list.On_InfoListAddTemplate(3, index));
    // ID 3 already has a row, so the second call is refused and reported through a notice.
    EXPECT_FALSE(list.On_InfoListAddTemplate(3, index));
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("模板编号：3 已存在，添加至信息列表失败！")));

    QTreeWidgetItem *row = list.Tree()->topLevelItem(0);
    ASSERT_EQ(row->childCount(), 3);
    EXPECT_EQ(row->text(1), QStringLiteral("list-three描述"));
    EXPECT_EQ(row->child(1)->text(1), QStringLiteral("   点"));

    struct Case
    {
        int targetID;
        QString shown;
        QColor background;
        Qt::ItemFlags flags;
    };
    // The order matters: the -1 case comes last and leaves child 1 at -1, which the click checks
    // below depend on.
    const Case cases[] = {
        {17, "17", QColor(96, 96, 96), Qt::ItemIsSelectable | Qt::ItemIsEnabled},
        {0, "0", QColor(192, 192, 192), Qt::ItemIsSelectable},
        {-1, "-1", QColor(35, 35, 35), Qt::ItemNeverHasChildren},
    };
    for (const Case &c : cases) {
        list.On_InfoListUpdateShape(3, 1, c.targetID);
        const QTreeWidgetItem *shape = row->child(1);
        EXPECT_EQ(shape->text(0), c.shown);
        EXPECT_EQ(shape->background(0).color(), c.background) << c.targetID;
        EXPECT_EQ(shape->background(1).color(), c.background) << c.targetID;
        EXPECT_EQ(shape->flags(), c.flags) << c.targetID;
    }
    // New rows show 0, greyed and not selectable.
    EXPECT_EQ(row->child(0)->background(0).color(), QColor(35, 35, 35));
    EXPECT_EQ(row->child(0)->flags(), Qt::ItemNeverHasChildren);

    QList<QList<int>> chosen;
    QObject::connect(&list, &TemplateInfoList::Sig_SelectLstTargetID, [&](QList<int> &ids) { chosen << ids; });
    list.On_InfoListUpdateShape(3, 2, 21);
    // Clicking the template row gathers the IDs of its shapes: child 0 still holds the 0 of a new
    // row, child 1 holds -1 and is left out, and child 2 holds 21.
    list.On_ItemClicked(row);
    EXPECT_EQ(Emitted(chosen), (QList<int>{0, 21}));
    list.On_ItemClicked(row->child(2));
    EXPECT_EQ(Emitted(chosen), QList<int>{21});
    // On_ItemClicked is called directly, so the item flags cannot hold the click back; the list
    // itself must ignore a shape at -1.
    list.On_ItemClicked(row->child(1));
    EXPECT_TRUE(chosen.isEmpty());

    // Unknown IDs and positions change nothing.
    list.On_InfoListUpdateShape(4, 0, 9);
    // The template has three shapes, so position 3 is one past the last.
    list.On_InfoListUpdateShape(3, 3, 9);
    list.On_InfoListDeleteTemplate(4);
    EXPECT_EQ(list.Tree()->topLevelItemCount(), 1);
    list.On_InfoListDeleteTemplate(3);
    EXPECT_EQ(list.Tree()->topLevelItemCount(), 0);
}

TEST(TemplateInfoList, OneRowOpensAtATimeAndTheSliderSetsTheOpacity)
{
    const int index = ThreeShapeTemplate(QStringLiteral("list-expand"));
    TemplateInfoList list;
    ASSERT_TRUE(list.InitTemplateInfoList());
    ASSERT_TRUE(list.On_InfoListAddTemplate(1, index));
    ASSERT_TRUE(list.On_InfoListAddTemplate(2, index));
    QTreeWidgetItem *first = list.Tree()->topLevelItem(0);
    QTreeWidgetItem *second = list.Tree()->topLevelItem(1);
    // Adding the second row opened it and closed the first; expanding by ID swaps the two.
    EXPECT_FALSE(first->isExpanded());
    EXPECT_TRUE(second->isExpanded());
    list.On_InfoListExpandTemplate(1);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_FALSE(second->isExpanded());

    list.On_BtnTreeVisionClicked();
    // isHidden is tested because the list window is never shown here, and isVisible would be false
    // for the tree in either state.
    EXPECT_FALSE(list.Tree()->isHidden());
    for (const auto &c : {std::pair<int, double>{30, 0.3}, {100, 1.0}}) {
        list.On_SliderTreeAlphaValueChanged(c.first);
        // Qt keeps the window opacity in 255 steps, so 0.3 comes back as about 0.298 and an exact
        // comparison would fail.
        EXPECT_NEAR(list.windowOpacity(), c.second, 0.01);
    }
}
