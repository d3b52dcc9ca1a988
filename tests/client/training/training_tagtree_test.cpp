// The tag tree of the tag-based training form (the 40-picture rule, tick
// spreading, the collectors) and the FAQ accordion of the create page.
#include "ClientTestSupport.h"

#include "hub/CDataCenter.h"
#include "training/CCollapse.h"
#include "training/CCollapseWidget.h"
#include "training/CMixedCreateTrainModelChildPage.h"

#include "CLabel.h"
#include "CTreeView.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The form uses the two counts differently. The flat list enables a tag by its pictures: 40
// pictures with none marked is enough. Ticking a parent goes by the marked count: a label with 50
// pictures but 39 marked is skipped.
_BasicTag_ trainTag(const char *id, const char *name, int pictures, int marked = 0)
{
    _BasicTag_ tag;
    tag.tagID = id;
    tag.tagName = name;
    tag.fileNum = pictures;
    tag.labelImgNum = marked;
    return tag;
}

// Runs the tag-based form without a server behind it: tests hand tags to one of its fill methods,
// tick items in the resulting model or click them in the view, then read back check states or what
// a collector returns.
class TrainTagTree : public ::testing::Test
{
protected:
    // Finds an item by its path of rows. An index of -1 ends the path at the level above, so
    // item(1, 0) is a level-2 tag and item(1, 0, 1) a level-3 label. A row that does not exist
    // gives null.
    QStandardItem *item(int row, int child = -1, int grandChild = -1) const
    {
        QStandardItem *current = m_form.tagModel()->item(row);
        if (current && child >= 0)
            current = current->child(child);
        if (current && grandChild >= 0)
            current = current->child(grandChild);
        return current;
    }
    // A tick as the view applies it, followed by the click the form hears.
    void click(QStandardItem *target, Qt::CheckState state)
    {
        // The form's slot receives only an index, so the new state must be in the model before the
        // slot is called.
        m_form.tagModel()->setData(target->index(), state, Qt::CheckStateRole);
        m_form.TreeViewClicked(target->index());
    }
    // Two level-1 tags: "无目标" without pictures holding a tag of 10
    // pictures, and "车" holding "轿车" (labels marked 50 and 39) and
    // "卡车" (one label marked 45).
    void fillBlend()
    {
        _BlendOfBlendTag_ none;
        // Assigns only the base part of the tag, its id, name and counts. The list of child tags
        // belongs to the derived type and is filled separately.
        static_cast<_BasicTag_ &>(none) = trainTag("t0", "无目标", 0);
        _ClassifyOfBlendTag_ small;
        static_cast<_BasicTag_ &>(small) = trainTag("s0", "小", 10, 10);
        none.tags.push_back(small);
        _BlendOfBlendTag_ car;
        static_cast<_BasicTag_ &>(car) = trainTag("t1", "车", 400, 400);
        _ClassifyOfBlendTag_ saloon;
        static_cast<_BasicTag_ &>(saloon) = trainTag("s1", "轿车", 100, 89);
        saloon.items = {trainTag("l1", "白", 60, 50), trainTag("l2", "黑", 50, 39)};
        _ClassifyOfBlendTag_ truck;
        static_cast<_BasicTag_ &>(truck) = trainTag("s2", "卡车", 50, 45);
        truck.items = {trainTag("l3", "红", 50, 45)};
        // The list takes copies of both tags, so their labels have to be in place before this
        // line.
        car.tags = {saloon, truck};
        m_form.fillBlendTagTree({none, car});
    }

    // Declared before the form, so this state is set up before the form is built and outlives it.
    clienttest::ScopedClientState m_state;
    CMixedCreateTrainModelChildPage m_form;
};

TEST_F(TrainTagTree, FlatListDisablesTagsUnderFortyExceptForVideoKinds)
{
    struct Row
    {
        int applicationType;
        bool thirtyNineEnabled;
    } rows[] = {{1, false}, {0, false}, {4, false}, {6, true}, {7, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.applicationType);
        // Set before the fill, because the same two tags come out enabled or disabled according to
        // the application type: 39 pictures are too few for 1, 0 and 4, but enough for 6 and 7.
        CDataCenter::instance()->setApplicationType(row.applicationType);
        m_form.fillBasicTagTree({trainTag("a", "猫", 39), trainTag("b", "狗", 40)});
        // The form is filled again for each row of the table, so a count of 2 also shows that a
        // fill replaces the former tags instead of adding to them.
        ASSERT_EQ(2, m_form.tagModel()->rowCount());
        EXPECT_EQ(row.thirtyNineEnabled, item(0)->isEnabled());
        EXPECT_TRUE(item(1)->isEnabled());
        // A disabled tag keeps its check box; it is the enabled flag alone that bars the choice.
        EXPECT_TRUE(item(0)->isCheckable());
        EXPECT_EQ(QStringLiteral("a"), item(0)->data(CMixedCreateTrainModelChildPage::TopTagIdRole).toString());
    }
}

// A tag too small to train is greyed out, text and box, and its tip says
// why; the tags beside it look as before. In the flat list, the two-level
// and the three-level tree alike.
TEST_F(TrainTagTree, TagsTooSmallToChooseLookGreyAndSayWhy)
{
    // The test judges drawn pixels, so the client's style has to be applied, and the form shown
    // and exposed, before a picture is taken.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    auto *view = m_form.findChild<Lumafold::CTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(nullptr, view);
    m_form.resize(660, 735);
    m_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    // The darkest grey of a row's picture: its text and its check box.
    const auto darkest = [view](QStandardItem *target) {
        // The grab holds only what the viewport shows, and visualRect is given in viewport
        // coordinates, so the row is scrolled into view first.
        view->scrollTo(target->index());
        const QImage shot = view->viewport()->grab().toImage();
        // A row may reach past the viewport's edge; cutting it to the picture keeps pixel() inside
        // the image.
        const QRect row = view->visualRect(target->index()) & shot.rect();
        // qGray runs from 0 for black to 255 for white, so the search starts at white and keeps
        // the smallest value.
        int least = 255;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                least = std::min(least, qGray(shot.pixel(x, y)));
        return least;
    };
    CDataCenter::instance()->setApplicationType(1);
    _ClassifyOfBlendTag_ colour;
    static_cast<_BasicTag_ &>(colour) = trainTag("c", "颜色", 120, 120);
    colour.items = {trainTag("r", "红红红", 0), trainTag("g", "绿绿绿", 60, 60)};
    struct Case
    {
        const char *what;
        std::function<void()> fill;
        std::vector<int> small;   // path of the small tag
        std::vector<int> enough;  // path of a tag beside it
        // The number the small tag's tip must quote: "小" in the three-level tree has 10 pictures.
        int pictures;
    };
    // Paths are read as by item(): in the three-level tree {0, 0} is "小" under "无目标", and {1, 0,
    // 0} is "白" under "轿车" under "车".
    const Case cases[] = {
        {"flat", [this]() { m_form.fillBasicTagTree({trainTag("a", "猫猫猫", 0), trainTag("b", "狗狗狗", 60)}); },
         {0}, {1}, 0},
        {"two levels", [this, colour]() { m_form.fillClassifyTagTree({colour}); }, {0, 0}, {0, 1}, 0},
        {"three levels", [this]() { fillBlend(); }, {0, 0}, {1, 0, 0}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        // A row under a closed parent has no visual rectangle, so nothing of it could be measured.
        view->expandAll();
        QStandardItem *small = item(c.small[0], c.small.size() > 1 ? c.small[1] : -1, c.small.size() > 2 ? c.small[2] : -1);
        QStandardItem *enough =
            item(c.enough[0], c.enough.size() > 1 ? c.enough[1] : -1, c.enough.size() > 2 ? c.enough[2] : -1);
        ASSERT_TRUE(small && enough);
        EXPECT_FALSE(small->isEnabled());
        EXPECT_EQ(QString::fromUtf8("该标签有%1张图片，少于40张图片的标签不可选择").arg(c.pictures), small->toolTip());
        EXPECT_TRUE(enough->toolTip().isEmpty());
        const int greyed = darkest(small);
        const int plain = darkest(enough);
        // The two limits lie well apart: an ordinary row must hold something darker than 80, while
        // in a greyed row nothing, neither text nor box, may be as dark as 150.
        EXPECT_LT(plain, 80);
        EXPECT_GT(greyed, 150);
    }
}

// A real click on a tag's check box, as the user gives it: one click ticks
// the tag (and its sub-labels), a second unticks it, in the flat list and in
// the two-level tree.
TEST_F(TrainTagTree, OneClickOnTheCheckBoxTicksTheTagAndItsChildren)
{
    auto *view = m_form.findChild<Lumafold::CTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(nullptr, view);
    m_form.resize(660, 735);
    m_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    // Rebuilds enough of the item's style option to ask the view's style where it draws the check
    // box, then clicks the middle of it. This way the click follows the style in use and not a
    // fixed offset.
    auto clickCheckBox = [view](QStandardItem *target) {
        const QModelIndex index = target->index();
        view->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        // Set after initFrom, which fills rect with that of the whole viewport.
        option.rect = view->visualRect(index);
        // Without the check indicator feature the style would reserve no place for the box.
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = target->text();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    };

    CDataCenter::instance()->setApplicationType(1);
    m_form.fillBasicTagTree({trainTag("a", "猫", 50), trainTag("b", "狗", 60)});
    clickCheckBox(item(1));
    // Were the box flipped by both the view and the form's handler, one click would leave it as it
    // was.
    EXPECT_EQ(Qt::Checked, item(1)->checkState());
    std::vector<_BasicTag_> basic;
    ASSERT_TRUE(m_form.collectBasicTags(m_form.tagModel(), basic));
    ASSERT_EQ(1u, basic.size());
    EXPECT_EQ("狗", basic[0].tagName);
    clickCheckBox(item(1));
    EXPECT_EQ(Qt::Unchecked, item(1)->checkState());

    _ClassifyOfBlendTag_ colour;
    static_cast<_BasicTag_ &>(colour) = trainTag("c", "颜色", 120, 120);
    colour.items = {trainTag("r", "红", 60, 60), trainTag("g", "绿", 60, 60)};
    m_form.fillClassifyTagTree({colour});
    // The sub-labels are clicked below, so their rows must be open.
    view->expandAll();
    clickCheckBox(item(0));
    EXPECT_EQ(Qt::Checked, item(0)->checkState());
    EXPECT_EQ(Qt::Checked, item(0, 0)->checkState());
    EXPECT_EQ(Qt::Checked, item(0, 1)->checkState());
    // A sub-label can still be changed by itself after its parent's tick has spread to it.
    clickCheckBox(item(0, 0));
    EXPECT_EQ(Qt::Unchecked, item(0, 0)->checkState());
    clickCheckBox(item(0, 0));
    EXPECT_EQ(Qt::Checked, item(0, 0)->checkState());
}

TEST_F(TrainTagTree, BlendTreeKeepsNoTargetAndSpreadsTicksByMarkedCount)
{
    fillBlend();
    // The 40-picture limit does not disable this tag, though it does disable the child below it.
    EXPECT_TRUE(item(0)->isEnabled());      // "无目标" with 0 pictures
    EXPECT_FALSE(item(0, 0)->isEnabled());  // its level-2 tag with 10
    // A level-3 item carries the ids of its whole path, here t1, s1 and l2, so its ancestors need
    // not be looked up to identify it.
    EXPECT_EQ(QStringLiteral("t1"), item(1, 0, 1)->data(CMixedCreateTrainModelChildPage::TopTagIdRole).toString());
    EXPECT_EQ(QStringLiteral("s1"), item(1, 0, 1)->data(CMixedCreateTrainModelChildPage::SecondTagIdRole).toString());
    EXPECT_EQ(QStringLiteral("l2"), item(1, 0, 1)->data(CMixedCreateTrainModelChildPage::ThirdTagIdRole).toString());

    // Ticking a label ticks its parents; unticking it leaves them.
    click(item(1, 1, 0), Qt::Checked);
    EXPECT_EQ(Qt::Checked, item(1, 1)->checkState());
    EXPECT_EQ(Qt::Checked, item(1)->checkState());
    click(item(1, 1, 0), Qt::Unchecked);
    // "红" is the only label of "卡车", so the parent stays ticked even with no ticked label left.
    EXPECT_EQ(Qt::Checked, item(1, 1)->checkState());

    // Ticking the level-1 tag skips children marked under 40, with theirs.
    click(item(1), Qt::Checked);
    // "轿车" has 89 marked and is ticked. Of its labels "白" with 50 follows, while "黑" with 39 stays
    // out although it has 50 pictures.
    EXPECT_EQ(Qt::Checked, item(1, 0)->checkState());
    EXPECT_EQ(Qt::Checked, item(1, 0, 0)->checkState());
    EXPECT_EQ(Qt::Unchecked, item(1, 0, 1)->checkState());
    EXPECT_EQ(Qt::Checked, item(1, 1, 0)->checkState());
    std::vector<_BlendOfBlendTag_> blend;
    ASSERT_TRUE(m_form.collectBlendTags(m_form.tagModel(), blend));
    ASSERT_EQ(1u, blend.size());
    EXPECT_EQ("车", blend[0].tagName);
    ASSERT_EQ(2u, blend[0].tags.size());
    // Only "白" is collected under "轿车", as the spread left "黑" unticked.
    EXPECT_EQ(1u, blend[0].tags[0].items.size());

    // Unticking it unticks everything below, whatever the counts.
    item(1, 0, 1)->setCheckState(Qt::Checked);
    // "黑" was ticked directly in the model just before, so that a label under 40 is there to be
    // cleared: unticking must not apply the limit that ticking does.
    click(item(1), Qt::Unchecked);
    EXPECT_EQ(Qt::Unchecked, item(1, 0, 1)->checkState());
    EXPECT_EQ(Qt::Unchecked, item(1, 1)->checkState());

    // A ticked level-1 tag without ticked children gives an empty entry; an
    // unticked one gives nothing even with ticked labels.
    item(0)->setCheckState(Qt::Checked);
    item(1, 1, 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(m_form.collectBlendTags(m_form.tagModel(), blend));
    // The vector still held "车" from the earlier call. One entry now means the collector replaces
    // the contents and does not append.
    ASSERT_EQ(1u, blend.size());
    EXPECT_EQ("无目标", blend[0].tagName);
    EXPECT_TRUE(blend[0].tags.empty());
}

// The rule checked here: a tag with sub-labels is taken when one of them is ticked, whatever its
// own box says; a tag without sub-labels is taken by its own tick.
TEST_F(TrainTagTree, ClassifyCollectorTakesTicksOfSubLabelsOnly)
{
    _ClassifyOfBlendTag_ colour;
    static_cast<_BasicTag_ &>(colour) = trainTag("c", "颜色", 100, 90);
    colour.items = {trainTag("c1", "红", 50, 45), trainTag("c2", "绿", 50, 45), trainTag("c3", "蓝", 50, 45)};
    _ClassifyOfBlendTag_ shape;
    static_cast<_BasicTag_ &>(shape) = trainTag("s", "形状", 100, 90);
    shape.items = {trainTag("s1", "圆", 50, 45)};
    _ClassifyOfBlendTag_ alone;
    static_cast<_BasicTag_ &>(alone) = trainTag("a", "单独", 60, 60);
    m_form.fillClassifyTagTree({colour, shape, alone});
    std::vector<_ClassifyOfBlendTag_> tags;
    ASSERT_TRUE(m_form.collectClassifyTags(m_form.tagModel(), tags));
    // Nothing ticked is no failure: the collector returns true and an empty list.
    EXPECT_TRUE(tags.empty());

    // The states are set on the items without calling the form's click slot, so no tick spreads
    // and parent and children can disagree.
    item(0, 0)->setCheckState(Qt::Checked);
    item(0, 2)->setCheckState(Qt::Checked);
    item(1)->setCheckState(Qt::Checked);  // ticked, but none of its children
    item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(m_form.collectClassifyTags(m_form.tagModel(), tags));
    // "颜色" comes in through two ticked sub-labels though it is not ticked itself, "单独" through its
    // own tick. "形状" is left out.
    ASSERT_EQ(2u, tags.size());
    EXPECT_EQ("颜色", tags[0].tagName);
    ASSERT_EQ(2u, tags[0].items.size());
    // The order of the tree is kept and "绿" is passed over, so "蓝" moves up to index 1.
    EXPECT_EQ("蓝", tags[0].items[1].tagName);
    EXPECT_EQ("单独", tags[1].tagName);
    EXPECT_TRUE(tags[1].items.empty());

    std::vector<_BasicTag_> flat;
    // False stands for a missing model, unlike the empty but successful result above.
    EXPECT_FALSE(m_form.collectBasicTags(nullptr, flat));
    EXPECT_TRUE(m_form.collectBasicTags(m_form.tagModel(), flat));
    // This collector looks at the top-level boxes themselves, so from the same ticks it takes "形状"
    // and "单独" but not "颜色".
    ASSERT_EQ(2u, flat.size());  // the ticked top-level rows
}

// ---- The FAQ accordion ------------------------------------------------------------

QList<QRect> faqGeometries(const CCollapseWidget &faq)
{
    return {faq.entry(0)->geometry(), faq.entry(1)->geometry(), faq.entry(2)->geometry()};
}

// Sends a release with no press before it, and with the right button: the title reacts to the
// release alone. The event is handled before this returns, so callers can check the geometry at
// once.
void releaseOnTitle(QWidget *widget)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(FaqAccordion, OneEntryOpenAtATimeAtFixedPlaces)
{
    CCollapseWidget faq;
    // A closed entry is 36 high and entries stand 4 apart. With the first open at 136, the second
    // starts at 136 + 4 = 140 and the third at 140 + 36 + 4 = 180.
    const QList<QRect> firstOpen = {QRect(0, 0, 337, 136), QRect(0, 140, 337, 36), QRect(0, 180, 337, 36)};
    EXPECT_EQ(firstOpen, faqGeometries(faq));
    EXPECT_TRUE(faq.entry(0)->isExpanded());
    EXPECT_TRUE(faq.entry(0)->contentLabel()->text().startsWith(QStringLiteral("模型训练完成后")));
    EXPECT_EQ(CCollapse::arrowStyle(1, true), faq.entry(0)->arrowLabel()->styleSheet());
    EXPECT_TRUE(faq.entry(1)->contentLabel()->text().endsWith(QStringLiteral("具体适用的设备型号请咨询设备厂商的技术支持人员。")));

    // The steps build on each other: opening the third closes the first, opening the second closes
    // the third, and a second click on the open entry closes it, leaving all three shut.
    struct Step
    {
        int clicked;
        QList<QRect> after;
    } steps[] = {
        {2, {QRect(0, 0, 337, 36), QRect(0, 40, 337, 36), QRect(0, 80, 337, 236)}},
        {1, {QRect(0, 0, 337, 36), QRect(0, 40, 337, 136), QRect(0, 180, 337, 36)}},
        {1, {QRect(0, 0, 337, 36), QRect(0, 40, 337, 36), QRect(0, 80, 337, 36)}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.clicked);
        // A new spy for each step, made before the click, counts only the signals of that click.
        QSignalSpy collapsed(faq.entry(step.clicked), &CCollapse::signalAlreadyCollapse);
        releaseOnTitle(faq.entry(step.clicked)->titleFrame());
        EXPECT_EQ(step.after, faqGeometries(faq));
        // A height of 36 means the click closed the entry, which happens in the last step only.
        // The signal then carries the entry's own index.
        if (step.after[step.clicked].height() == 36) {
            ASSERT_EQ(1, collapsed.count());
            EXPECT_EQ(step.clicked, collapsed.first().first().toInt());
        }
    }
    // Asking for the state an entry has changes and emits nothing.
    QSignalSpy opened(faq.entry(0), &CCollapse::signalAlreadyExpand);
    // All entries are closed after the steps, so this asks for the state the first one already
    // has.
    faq.entry(0)->setExpand(false);
    EXPECT_EQ(0, opened.count());
    // The entries are numbered 0 to 2, so 3 names none of them and the places must stay as they
    // are.
    faq.slotsoneWidgetExpand(3);
    EXPECT_EQ(QRect(0, 80, 337, 36), faq.entry(2)->geometry());
    // A double click on a closed entry while another is open: all closed.
    faq.entry(0)->setExpand(true);
    // The first release opens the second entry and closes the first; the next one closes the
    // second again.
    releaseOnTitle(faq.entry(1)->titleFrame());
    releaseOnTitle(faq.entry(1)->titleFrame());
    EXPECT_FALSE(faq.entry(0)->isExpanded());
    EXPECT_FALSE(faq.entry(1)->isExpanded());
    EXPECT_EQ(QRect(0, 40, 337, 36), faq.entry(1)->geometry());
}

}  // namespace
