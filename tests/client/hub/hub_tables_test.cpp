// Table widgets: the upload result table with its filter, the operation
// cells and the tag count table.

#include "hub/widgets/CShowUploadFailedStatisticsTableWidget.h"
#include "QtWait.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/ImageContrastTableOpIndexWidget.h"
#include "hub/widgets/TableTipsNameIndexWidget.h"
#include "hub/widgets/showTipsPicureNumberWidget.h"

#include "CCheckBox.h"
#include "CItemDataRole.h"
#include "CPopoverDialog.h"
#include "CTableView.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- Upload result table ----

_CheckVideoUploadResult_ result(int index, const char *name, const char *state, const char *message)
{
    // Success or failure travels in the state text; no separate flag is set here, so the counts,
    // colours and filters checked below all have to come from that wording.
    _CheckVideoUploadResult_ r;
    r.index = index;
    r.fileName = name;
    r.stateText = state;
    r.message = message;
    return r;
}

// Three uploads, two succeeded and one failed, in a table that is already on screen. The filter
// boxes are numbered 0 for succeeded, 1 for failed and 2 for a state none of these rows has;
// filterState() gives 3 when no box is ticked.
class UploadResultTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.resize(669, 446);
        m_table.show();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test clicks on a table
        // whose window never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_table));
        m_table.setUploadResultList({result(1, "a.mp4", "上传成功", "--"),
                                     result(2, "b.mp4", "上传失败", "视频时长没有超过6s"),
                                     result(3, "c.mp4", "上传成功", "--")});
    }

    // Reads the names from column 1 of the model, not from the view. A filter therefore has to
    // change the model's rows to be noticed; rows merely hidden in the view would still be listed
    // here.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < m_table.model()->rowCount(); ++row)
            names << m_table.model()->index(row, 1).data().toString();
        return names;
    }

    // Opens the popover and clicks one box, then leaves the popover open with nothing applied: the
    // caller has to confirm, reset or hide it. The click toggles, so choosing a box that is
    // already ticked unticks it. A failed ASSERT leaves this helper only, and the calling test
    // runs on.
    void choose(int filter)
    {
        m_table.filterButton()->click();
        ASSERT_TRUE(m_table.filterPopover()->isVisible());
        m_table.filterCheckBox(filter)->click();
    }

    CShowUploadFailedStatisticsTableWidget m_table;
};

TEST_F(UploadResultTableTest, SummaryCountsAndRowsWithTheFailedOneInRed)
{
    EXPECT_EQ(m_table.summary(), CShowUploadFailedStatisticsTableWidget::summaryText(2, 1));
    EXPECT_EQ(m_table.summary(),
              QString::fromUtf8("本次共上传成功 <font color=#000000 weight=500>2</font> 个视频，失败 "
                                "<font color=#FA3239 weight=500>1</font> 个视频"));
    QStandardItemModel *model = m_table.model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("上传结果"));
    EXPECT_EQ(model->index(1, 0).data().toString(), "2");
    EXPECT_EQ(model->index(1, 2).data(Lumafold::StatusTextRole).toString(), QString::fromUtf8("上传失败"));
    // The same red as in the summary: #FA3239 is 250, 50, 57 in decimal.
    EXPECT_EQ(model->index(1, 2).data(Lumafold::StatusColorRole).value<QColor>(), QColor(250, 50, 57));
    // A succeeded row stores no colour at all, which reads back as an invalid variant, rather than
    // some default colour.
    EXPECT_FALSE(model->index(0, 2).data(Lumafold::StatusColorRole).isValid());
    // The state is kept under its own role and the display text stays empty. Code that reads this
    // column through the default role, as shownNames() does for column 1, would get an empty
    // string.
    EXPECT_TRUE(model->index(0, 2).data(Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(model->index(1, 3).data().toString(), QString::fromUtf8("视频时长没有超过6s"));
}

TEST_F(UploadResultTableTest, FilterTakesEffectOnlyOnConfirm)
{
    const struct
    {
        // Filter 2 matches none of the three texts, so confirming it must empty the table instead
        // of falling back to showing all rows.
        int filter;
        QStringList names;
    } rows[] = {{0, {"a.mp4", "c.mp4"}}, {1, {"b.mp4"}}, {2, {}}};
    // The rounds build on each other: the popover keeps the last choice, and each new click
    // replaces it. In the second round, for example, the names before the click are a.mp4 and
    // c.mp4, and they must stay until confirm brings b.mp4.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.filter);
        const QStringList before = shownNames();
        choose(row.filter);
        EXPECT_EQ(shownNames(), before);  // pending only
        m_table.confirmButton()->click();
        EXPECT_FALSE(m_table.filterPopover()->isVisible());
        EXPECT_EQ(shownNames(), row.names);
        EXPECT_EQ(m_table.filterState(), row.filter);
        // The summary counts the whole upload, not the rows left by the filter, so it stays at 2
        // and 1 even when filter 2 shows nothing.
        EXPECT_EQ(m_table.summary(), CShowUploadFailedStatisticsTableWidget::summaryText(2, 1));
    }
    // Reset needs no confirm: it unticks the boxes and brings all three rows back in one click,
    // here from the empty table that filter 2 left.
    m_table.filterButton()->click();
    m_table.resetButton()->click();
    EXPECT_EQ(m_table.filterState(), 3);
    EXPECT_EQ(shownNames().size(), 3);
    for (int filter = 0; filter < 3; ++filter)
        EXPECT_FALSE(m_table.filterCheckBox(filter)->isChecked());
}

TEST_F(UploadResultTableTest, ChoicesAreExclusiveAndUncheckingShowsAll)
{
    // Box 0 is ticked but not confirmed when box 1 is clicked in the same open popover, so the
    // exclusion has to work between pending choices too.
    choose(0);
    m_table.filterCheckBox(1)->click();
    EXPECT_FALSE(m_table.filterCheckBox(0)->isChecked());
    EXPECT_TRUE(m_table.filterCheckBox(1)->isChecked());
    m_table.confirmButton()->click();
    EXPECT_EQ(shownNames(), QStringList{"b.mp4"});

    // The confirmed box is still ticked when the popover opens again, which is why this second
    // choose(1) clears it instead of setting it.
    choose(1);  // unticks the only ticked box
    // Already 3 before confirm: filterState() follows the boxes, not the rows on show. Code that
    // needs the filter in effect cannot rely on it while a choice is pending.
    EXPECT_EQ(m_table.filterState(), 3);
    m_table.confirmButton()->click();
    EXPECT_EQ(shownNames().size(), 3);
}

TEST_F(UploadResultTableTest, ClosingWithoutConfirmKeepsTheTableAndTheBoxesAsClicked)
{
    // The failed filter is pending when the popover is hidden, so all three rows stay. Opening it
    // again does not set the boxes back to the filter in effect: box 1 is still ticked while the
    // table is unfiltered.
    choose(1);
    m_table.filterPopover()->hide();
    EXPECT_EQ(shownNames().size(), 3);
    m_table.filterButton()->click();
    EXPECT_TRUE(m_table.filterCheckBox(1)->isChecked());
    m_table.filterPopover()->hide();
}

// The state text holds both the word for success and the word for failure. The summary must count
// such a row once, as failed, giving 0 and 1, while each filter looks for its own word and so
// finds the row.
TEST(UploadResultTableEdge, MixedTextCountsAsFailedAndMatchesBothFilters)
{
    CShowUploadFailedStatisticsTableWidget table;
    table.setUploadResult({result(1, "x.mp4", "成功后失败", "--")});
    EXPECT_EQ(table.summary(), CShowUploadFailedStatisticsTableWidget::summaryText(0, 1));
    for (int filter : {0, 1}) {
        SCOPED_TRACE(filter);
        table.filterButton()->click();
        // A click toggles, so the guard keeps a box that is already ticked from being cleared,
        // which would show the row for the wrong reason. On the second pass box 0 is still ticked,
        // and clicking box 1 moves the choice.
        if (!table.filterCheckBox(filter)->isChecked())
            table.filterCheckBox(filter)->click();
        table.confirmButton()->click();
        EXPECT_EQ(table.model()->rowCount(), 1);
    }
}

TEST(UploadResultTableEdge, EmptyListGivesZeroCountsAndOnlyHeaders)
{
    CShowUploadFailedStatisticsTableWidget table;
    // An empty list still has to go through the normal set-up: the four columns are there, and the
    // summary is the usual sentence with two zeros, not an empty string.
    table.setUploadResultList({});
    EXPECT_EQ(table.summary(), CShowUploadFailedStatisticsTableWidget::summaryText(0, 0));
    EXPECT_EQ(table.model()->rowCount(), 0);
    EXPECT_EQ(table.model()->columnCount(), 4);
    EXPECT_NE(table.filterButton(), nullptr);
}

// ---- Operation cells ----

struct CellRow
{
    // The object name is the key by which the tests find a button, so renaming a button in the
    // widget breaks the lookup even though the user sees no change.
    const char *objectName;
    int code;
};

TEST(OperationCells, EachButtonReportsItsCodeEvenWhenRelabelled)
{
    // View, edit and delete carry the same codes, 11, 10 and 12, in both cell widgets. The two
    // upload buttons of the contrast cell have 17 and 18 instead of the general cell's 15, so a
    // receiver can tell them apart by number alone.
    const CellRow general[] = {{"viewBtn", 11},      {"UploadBtn", 15},    {"EditBtn", 10}, {"MarkBtn", 16},
                               {"ViewReportBtn", 13}, {"TrainStopBtn", 14}, {"DeleteBtn", 12}};
    CTableOperatorIndexWidget cell;
    // Relabelled before any click, so a code derived from the button's text would fail for this
    // button.
    cell.getUploadBtn()->setText(QString::fromUtf8("上传图片"));
    for (const CellRow &row : general) {
        SCOPED_TRACE(row.objectName);
        auto *button = cell.findChild<QPushButton *>(row.objectName);
        ASSERT_NE(button, nullptr);
        // A fresh spy for each button makes a count of one mean exactly this click; a button
        // connected twice would give two.
        QSignalSpy spy(&cell, &CTableOperatorIndexWidget::TableIndexButtonClicked);
        button->click();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), row.code);
    }
    // Two accessors for one button: they must return the same object, or a caller relabelling
    // through one would miss the button that the other returns.
    EXPECT_EQ(cell.uploadButton(), cell.getUploadBtn());

    const CellRow contrast[] = {
        {"viewBtn", 11}, {"ForePicUploadBtn", 17}, {"BackPicUploadBtn", 18}, {"EditBtn", 10}, {"DeleteBtn", 12}};
    ImageContrastTableOpIndexWidget sceneCell;
    for (const CellRow &row : contrast) {
        SCOPED_TRACE(row.objectName);
        auto *button = sceneCell.findChild<QPushButton *>(row.objectName);
        ASSERT_NE(button, nullptr);
        QSignalSpy spy(&sceneCell, &ImageContrastTableOpIndexWidget::TableIndexButtonClicked);
        button->click();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), row.code);
    }
}

TEST(OperationCells, HiddenOperationsTakeNoRoomAndTheRestStayLeft)
{
    CTableOperatorIndexWidget cell;
    cell.resize(450, 20);
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    // Leaves view, edit and delete. Upload, which sits between view and edit, is hidden so that a
    // gap left behind would show up in the positions below.
    cell.setButtonVisible(true, false, true, false, false, false, true);
    TALVERO_WAIT_TRUE(cell.getEditBtn()->isVisible(), 5000);
    EXPECT_FALSE(cell.getUploadBtn()->isVisible());
    QWidget *strip = cell.getTableIndexWidget();
    // Nested layouts settle one level per posted layout request.
    TALVERO_WAIT_TRUE(strip->width() < cell.width(), 5000);  // the buttons stay at the left edge
    // Each button sits in a frame of its own, and the frames are what the row lays out, so
    // positions are compared between frames and not between buttons.
    QWidget *viewFrame = cell.getViewBtn()->parentWidget();
    QWidget *editFrame = cell.getEditBtn()->parentWidget();
    QWidget *deleteFrame = cell.getDeleteBtn()->parentWidget();
    EXPECT_EQ(viewFrame->geometry().left(), 0);
    // QRect::right() is left + width - 1, so a neighbour that touches starts at right() + 1. A
    // frame 50 wide at 0 has its right at 49, and the next one starts at 50.
    EXPECT_EQ(editFrame->geometry().left(), viewFrame->geometry().right() + 1);  // no gap where upload was
    EXPECT_EQ(deleteFrame->geometry().left(), editFrame->geometry().right() + 1);
    // The 8 pixels of spacing belong to the frame, not to the row's layout. That is why they
    // vanish together with a hidden operation.
    EXPECT_EQ(viewFrame->width(), cell.getViewBtn()->width() + 8);


    cell.showOperators(false, false, false, false, false, false, false);
    for (auto *button : cell.findChildren<QPushButton *>())
        EXPECT_FALSE(button->isVisible());
}

// ---- Tag count table ----

_BasicTag_ tag(const char *name, int count)
{
    _BasicTag_ t;
    t.tagName = name;
    t.fileNum = count;
    return t;
}

// One row as the user sees it. The count stays text, as the model holds it, so a 0 that was shown
// as an empty cell would differ from "0".
struct ShownRow
{
    int indent;
    QString name;
    QString count;
    bool operator==(const ShownRow &o) const { return indent == o.indent && name == o.name && count == o.count; }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ShownRow.
// Without it a failed comparison would print the rows as raw bytes.
void PrintTo(const ShownRow &row, std::ostream *os)
{
    *os << row.indent << " " << row.name.toStdString() << " " << row.count.toStdString();
}

// Joins two sources: the name and indent come from the widget placed in column 0, the count from
// the model's column 1. A row without such a widget gives indent -1 and an empty name, so the
// comparison fails readably instead of crashing on a null pointer.
std::vector<ShownRow> shownRows(showTipsPicureNumberWidget &widget)
{
    std::vector<ShownRow> rows;
    auto *view = widget.findChild<Lumafold::CTableView *>("showTipsPicNumTableView");
    QStandardItemModel *model = widget.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        auto *cell = qobject_cast<TableTipsNameIndexWidget *>(view->indexWidget(model->index(row, 0)));
        rows.push_back({cell ? cell->indent() : -1, cell ? cell->tipsName() : QString(),
                        model->index(row, 1).data().toString()});
    }
    return rows;
}

// At the size "查看标签" gives it, the two columns fill the list: no empty
// column after the counts.
TEST(TagCountTable, TheColumnsFillTheList)
{
    _DataSetTagInfo_ tags;
    tags.basicTags = {tag("车牌", 42), tag("表格", 40)};
    showTipsPicureNumberWidget widget;
    widget.setFixedSize(700, 334);
    widget.showTags(tags, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto *view = widget.findChild<Lumafold::CTableView *>("showTipsPicNumTableView");
    ASSERT_TRUE(view);
    // The viewport is the area without frame or scroll bars, so equality means that the columns
    // neither leave a strip free nor run over the edge.
    EXPECT_EQ(view->viewport()->width(), view->columnWidth(0) + view->columnWidth(1));
    EXPECT_GE(view->columnWidth(0), 306);
}

TEST(TagCountTable, FlatKindsShowOneUnindentedRowPerTag)
{
    _DataSetTagInfo_ tags;
    // A tag without pictures still gets its row, and the rows keep the order of the list: dog
    // stays in the middle with 0.
    tags.basicTags = {tag("cat", 3), tag("dog", 0), tag("bird", 12)};
    tags.blendTags.resize(1);  // ignored for flat kinds
    showTipsPicureNumberWidget widget;
    widget.showTags(tags, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    EXPECT_EQ(shownRows(widget), (std::vector<ShownRow>{{0, "cat", "3"}, {0, "dog", "0"}, {0, "bird", "12"}}));
    EXPECT_EQ(widget.model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("标签名称"));
    EXPECT_EQ(widget.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("图片数量"));
}

TEST(TagCountTable, TreeKindsIndentSubTagsAndLabelsDepthFirst)
{
    // Three levels: a top tag holds sub tags, and a sub tag holds the labels. Each level adds 20
    // to the indent, so vehicle is at 0, car at 20, red and blue at 40. Parents come before their
    // children.
    _DataSetTagInfo_ tags;
    _BlendOfBlendTag_ top;
    top.tagName = "vehicle";
    top.fileNum = 9;
    _ClassifyOfBlendTag_ sub;
    sub.tagName = "car";
    sub.fileNum = 5;
    sub.items = {tag("red", 2), tag("blue", 3)};
    top.tags = {sub};
    tags.blendTags = {top};
    // A decoy: a tree kind must take its rows from blendTags alone, or a fifth row would appear.
    tags.basicTags = {tag("ignored", 1)};

    showTipsPicureNumberWidget widget;
    widget.showTags(tags, DATASET_BLEND, BIRD_TYPE_BLEND);
    EXPECT_EQ(shownRows(widget), (std::vector<ShownRow>{
                                     {0, "vehicle", "9"}, {20, "car", "5"}, {40, "red", "2"}, {40, "blue", "3"}}));

    // A kind whose tree is empty shows only the headers.
    widget.showTags(_DataSetTagInfo_(), DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE);
    // The same widget showed four rows a moment ago, so this also proves that a new call replaces
    // the old rows instead of adding to them.
    EXPECT_EQ(widget.model()->rowCount(), 0);
    EXPECT_EQ(widget.model()->columnCount(), 2);
}

TEST(TagCountTable, KindsWithFlatTags)
{
    // DATASET_BLEND appears twice with opposite answers, so the data set type alone does not
    // decide: the second argument does for that type.
    const struct
    {
        DATASET_TYPE type;
        DATASET_BIRD_TYPE bird;
        bool flat;
    } rows[] = {{DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, true}, {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, true},
                {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, true},   {DATASET_BLEND, BIRD_TYPE_BLEND, false},
                {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false}, {DATASET_OCR, BIRD_TYPE_NONE, false},
                {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.type) * 10 + int(row.bird));
        EXPECT_EQ(showTipsPicureNumberWidget::isFlatKind(row.type, row.bird), row.flat);
    }
}

TEST(TagCountTable, AnUnknownDataSetLeavesTheTableAsItIs)
{
    _DataSetTagInfo_ tags;
    tags.basicTags = {tag("cat", 3)};
    showTipsPicureNumberWidget widget;
    widget.showTags(tags, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    // The lookup fails after rows were already shown. The table must not be cleared first and
    // filled later, or the cat row would be lost.
    widget.setDataSetID(12345);  // no core here: nothing is found
    EXPECT_EQ(widget.model()->rowCount(), 1);
}

}  // namespace
