// The training records of a model kind (paging, states, filters, refresh,
// stop, data set links) and the training page's states around them.
#include "TrainingFixture.h"
#include "ClientTestSupport.h"
#include "HeldAnswer.h"
#include "QtWait.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "shell/CTrainResultTable.h"
#include "shell/TalveroCS.h"
#include "training/CCreateTrainModelMainPage.h"
#include "training/CMixedCreateTrainModelChildPage.h"
#include "training/CTrainModelMainPage.h"
#include "training/CTrainModelTableView.h"
#include "training/CTrainRecordDelegate.h"
#include "training/NOModelTrainWidget.h"

#include "CFreezeParentTableView.h"
#include "CGoPagingCtrl.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CTableView.h"
#include "FakeReply.h"

#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QStandardItemModel>

#include <mutex>
#include "CPartAlertMsg.h"

namespace {

using clienttest::settle;
using clienttest::utf8;

class TrainingRecords : public TrainingFixture
{
protected:
    CTrainModelTableView *records(int applicationType = APPLICATION_DETECTION)
    {
        CTrainModelMainPage *training = page(applicationType);
        training->slotSelectedTypeChanged();
        return training->recordsPage();
    }
    static CTrainRecordDelegate *recordDelegate(CTrainModelTableView *table)
    {
        auto *view = named<QAbstractItemView>(table, "m_ModelTableView");
        return qobject_cast<CTrainRecordDelegate *>(view->itemDelegateForColumn(CTrainModelTableView::ColumnOperation));
    }
    // A left click on the link drawn in the cell, where the user sees it.
    static void clickLink(CTrainModelTableView *table, const QModelIndex &index)
    {
        CTrainRecordDelegate *delegate = recordDelegate(table);
        ASSERT_NE(nullptr, delegate);
        const QRect link = delegate->linkRect(index);
        ASSERT_FALSE(link.isEmpty());
        QTest::mouseClick(named<QAbstractItemView>(table, "m_ModelTableView")->viewport(), Qt::LeftButton,
                          Qt::NoModifier, link.center());
    }
    static QVariant cell(CTrainModelTableView *table, int row, int column, int role = Qt::DisplayRole)
    {
        return table->itemModel()->index(row, column).data(role);
    }
    static QStringList column(CTrainModelTableView *table, int column, int role = Qt::DisplayRole)
    {
        QStringList texts;
        for (int row = 0; row < table->itemModel()->rowCount(); ++row)
            texts << cell(table, row, column, role).toString();
        return texts;
    }
};

TEST_F(TrainingRecords, PagesThroughTwentyFiveVersionsAndHidesUnnamedTargets)
{
    addModel(MODEL_DETECTION, "分页", 26, [](FakeModel &model) {
        model.versions[3].platform = 200;  // a deployment record, never listed
    });
    CTrainModelTableView *table = records();
    ASSERT_EQ(25u, table->shownVersions().size());
    EXPECT_EQ(10, table->itemModel()->rowCount());
    EXPECT_EQ(25, named<Lumafold::CGoPagingCtrl>(table, "pagectrl")->total());
    named<Lumafold::CGoPagingCtrl>(table, "pagectrl")->setCurrrentPage(2);
    ASSERT_EQ(5, table->itemModel()->rowCount());
    QStringList lastFive;
    for (size_t i = 20; i < 25; ++i)
        lastFive << QString::fromStdString(table->shownVersions()[i].version);
    EXPECT_EQ(lastFive, column(table, CTrainModelTableView::ColumnVersion));
    EXPECT_FALSE(column(table, CTrainModelTableView::ColumnVersion).contains(QStringLiteral("V23")));
    // A new page size goes back to the first page.
    table->slotpageNumberChange(20);
    EXPECT_EQ(10, table->itemModel()->rowCount());
    EXPECT_EQ(utf8("训练完成后，可在 模型管理 中查看"), table->hintBar()->msgText());
}

// The records' headers name their columns for a Chinese-reading user: no
// English or internal name (the task id's column said "TaskID").
TEST_F(TrainingRecords, TheHeadersCarryNoEnglishWord)
{
    addModel(MODEL_DETECTION, "检测模型", 1);
    CTrainModelTableView *table = records();
    const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    for (int column = 0; column < CTrainModelTableView::ColumnCount; ++column) {
        const QString header = table->itemModel()->headerData(column, Qt::Horizontal).toString();
        EXPECT_FALSE(header.isEmpty()) << column;
        EXPECT_FALSE(word.match(header).hasMatch()) << header.toStdString();
    }
    EXPECT_EQ(utf8("任务ID"), table->itemModel()->headerData(1, Qt::Horizontal).toString());
}

TEST_F(TrainingRecords, TheDataCentreLeavesDeploymentRecordsOut)
{
    addModel(MODEL_DETECTION, "部署", 3, [](FakeModel &model) { model.versions[1].platform = 200; });
    std::vector<_ModelVerInfo_> versions;
    CDataCenter::instance()->getModelVerSortByCreateTime(MODEL_DETECTION, versions);
    ASSERT_EQ(2u, versions.size());
    for (const _ModelVerInfo_ &version : versions)
        EXPECT_NE(200, version.platform);
    EXPECT_GT(versions[0].createTime, versions[1].createTime);  // newest first
}

TEST_F(TrainingRecords, StatesTimesAndTheFailureTip)
{
    struct Row
    {
        int status;
        const char *reason;
        const char *endText;  // role 362 of column 6; null: no text
        const char *state;
        bool stopButton;
    } rows[] = {
        {1, "", "预计2026-03-01 10:00:00", "训练中", true},
        {0, "", "初始化中", "初始化中", true},
        {3, "", nullptr, "停止", false},
        {13, "", "2026-03-01 10:00:00", "成功", false},
        {-1, "", nullptr, "失败", false},
        {4, "E1=显存不足", nullptr, "失败", false},
    };
    const int count = static_cast<int>(sizeof rows / sizeof rows[0]);
    addModel(MODEL_DETECTION, "状态", count, [&](FakeModel &model) {
        for (int i = 0; i < count; ++i) {
            model.versions[static_cast<size_t>(i)].trainModelStatus = rows[i].status;
            model.versions[static_cast<size_t>(i)].trainingTime = "2026-03-01 10:00:00";
            model.versions[static_cast<size_t>(i)].trainResult = rows[i].reason;
        }
        model.versions[1].taskId.clear();
    });
    CTrainModelTableView *table = records();
    ASSERT_EQ(count, table->itemModel()->rowCount());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Listed newest first, as created.
        const Row &row = rows[i];
        const QVariant end = cell(table, i, CTrainModelTableView::ColumnEndTime, Lumafold::StatusTextRole);
        if (row.endText)
            EXPECT_EQ(utf8(row.endText), end.toString());
        else
            EXPECT_TRUE(cell(table, i, CTrainModelTableView::ColumnEndTime, Lumafold::NoTextRole).toBool());
        EXPECT_EQ(utf8(row.state), cell(table, i, CTrainModelTableView::ColumnState, Lumafold::StatusTextRole).toString());
        // "终止训练" only for a training that runs, drawn where a click reaches it.
        const QModelIndex operation = table->itemModel()->index(i, CTrainModelTableView::ColumnOperation);
        EXPECT_EQ(row.stopButton ? utf8("终止训练") : QString(),
                  operation.data(CTrainRecordDelegate::LinkTextRole).toString());
        EXPECT_EQ(row.stopButton, !recordDelegate(table)->linkRect(operation).isEmpty());
    }
    EXPECT_EQ(CTrainModelTableView::defaultFailureTip(),
              cell(table, 4, CTrainModelTableView::ColumnState, Lumafold::IconTipRole).toString());
    EXPECT_EQ(2, CTrainModelTableView::defaultFailureTip().split(QLatin1Char('\n')).size());
    EXPECT_EQ(utf8("显存不足"), cell(table, 5, CTrainModelTableView::ColumnState, Lumafold::IconTipRole).toString());
    EXPECT_TRUE(cell(table, 5, CTrainModelTableView::ColumnState, Lumafold::IconShownRole).toBool());
    // A version without task id waits in its cell; the others show theirs.
    EXPECT_EQ(QVariantList({false, true, false}),
              QVariantList({cell(table, 0, CTrainModelTableView::ColumnTaskId, CTrainRecordDelegate::WaitingRole).toBool(),
                            cell(table, 1, CTrainModelTableView::ColumnTaskId, CTrainRecordDelegate::WaitingRole).toBool(),
                            cell(table, 2, CTrainModelTableView::ColumnTaskId, CTrainRecordDelegate::WaitingRole).toBool()}));
    // The waiting row keeps the height the animation had.
    EXPECT_GE(named<QAbstractItemView>(table, "m_ModelTableView")->sizeHintForRow(1), 36);
    // No widget per cell: the page is painted.
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < CTrainModelTableView::ColumnCount; ++c)
            EXPECT_EQ(nullptr, named<QAbstractItemView>(table, "m_ModelTableView")->indexWidget(table->itemModel()->index(i, c)));
    }

    // The state filter: exact texts, initialising only under "不限".
    named<QComboBox>(table, "TrainTypeComBox")->setCurrentText(utf8("失败"));
    table->onSearch();
    EXPECT_EQ(2, table->itemModel()->rowCount());
    named<QComboBox>(table, "TrainTypeComBox")->setCurrentText(utf8("不限"));
    named<QLineEdit>(table, "searchlineEdit")->setText(utf8("状"));  // part of the name finds nothing
    table->onSearch();
    EXPECT_EQ(0, table->itemModel()->rowCount());
    EXPECT_EQ(CTrainModelTableView::ColumnCount, table->itemModel()->columnCount());
    table->Reset();
    EXPECT_EQ(count, table->itemModel()->rowCount());
    EXPECT_TRUE(named<QLineEdit>(table, "searchlineEdit")->text().isEmpty());
}

// Every caption and cell text of the records shows whole: the widths are
// floors that grow to what the fonts need; a version the platform gives no
// completion time shows "--" there, not an empty cell.
TEST_F(TrainingRecords, EveryTextFitsItsColumn)
{
    const struct
    {
        int status;
        const char *time;
        const char *endText;
    } rows[] = {
        {1, "2026-12-16 10:00:00", "预计2026-12-16 10:00:00"},
        {0, "", "初始化中"},
        {13, "2026-12-16 10:00:00", "2026-12-16 10:00:00"},
        {13, "", "--"},
        {1, "", "--"},
        {4, "", nullptr},
    };
    const int count = static_cast<int>(sizeof rows / sizeof rows[0]);
    addModel(MODEL_DETECTION, "检测模型", count, [&](FakeModel &model) {
        for (int i = 0; i < count; ++i) {
            model.versions[static_cast<size_t>(i)].trainModelStatus = rows[i].status;
            model.versions[static_cast<size_t>(i)].trainingTime = rows[i].time;
        }
    });
    CTrainModelTableView *table = records();
    m_page->resize(1280, 800);
    settle();
    ASSERT_EQ(count, table->itemModel()->rowCount());
    auto *view = named<QTreeView>(table, "m_ModelTableView");
    QHeaderView *header = view->header();
    for (int column = 0; column < CTrainModelTableView::ColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        for (int row = 0; row < count; ++row) {
            const QModelIndex index = table->itemModel()->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            option.fontMetrics = QFontMetrics(view->font());
            option.rect = view->visualRect(index);
            EXPECT_GE(view->columnWidth(column), view->itemDelegate(index)->sizeHint(option, index).width())
                << "row " << row;
        }
    }
    for (int row = 0; row < count; ++row) {
        SCOPED_TRACE(row);
        if (rows[row].endText) {
            EXPECT_EQ(utf8(rows[row].endText),
                      cell(table, row, CTrainModelTableView::ColumnEndTime, Lumafold::StatusTextRole).toString());
        }
    }
    // The state filter's caption above its box.
    auto *caption = named<QLabel>(table, "label_4");
    EXPECT_EQ(utf8("训练状态"), caption->text());
    EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()));
}

// In the default 1280 x 800 window the area right of the navigation is 1073
// wide: the ten columns fit the records' view there, every caption and the
// stop action whole and nothing behind a sideways scroll bar; wider, the
// names take the room.
TEST_F(TrainingRecords, TheColumnsFitTheViewOfTheDefaultWindow)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    addModel(MODEL_DETECTION, "检测模型", 3, [](FakeModel &model) {
        model.versions[0].trainModelStatus = 1;  // training: the stop action shows
        model.versions[1].trainModelStatus = 4;  // failed: the state's icon shows
    });
    CTrainModelTableView *table = records();
    auto *view = named<QTreeView>(table, "m_ModelTableView");
    QHeaderView *header = view->header();
    for (const int width : {1073, 1500}) {
        SCOPED_TRACE(width);
        m_page->resize(width, 640);
        settle();
        ASSERT_EQ(3, table->itemModel()->rowCount());
        EXPECT_EQ(0, view->horizontalScrollBar()->maximum());
        int columns = 0;
        for (int column = 0; column < CTrainModelTableView::ColumnCount; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            columns += header->sectionSize(column);
        }
        EXPECT_LE(columns, view->viewport()->width());
        // The stop action is painted in its cell: whole, and inside the view.
        const QModelIndex operation = table->itemModel()->index(0, CTrainModelTableView::ColumnOperation);
        const QRect stop = recordDelegate(table)->linkRect(operation);
        ASSERT_FALSE(stop.isEmpty());
        EXPECT_GE(stop.width(), view->fontMetrics().horizontalAdvance(utf8("终止训练")));
        EXPECT_TRUE(view->visualRect(operation).contains(stop));
        EXPECT_LE(stop.right(), view->viewport()->width());
    }
}

// The home window's training results list only the trainings started from
// this client; before the first, the empty list says so.
TEST_F(TrainingRecords, TheEmptyTrainingResultsSayWhy)
{
    CTrainResultTable popover;
    popover.slotReadTrainResult();
    ASSERT_NE(nullptr, popover.proxyModel());
    EXPECT_EQ(0, popover.proxyModel()->rowCount());
    EXPECT_EQ(QString::fromUtf8("暂无从本客户端开始的训练"), popover.tableView()->defaultText());
}

TEST_F(TrainingRecords, StopSendsTheRequestThenRefreshesOrShowsTheRefusal)
{
    const int modelId = addModel(MODEL_DETECTION, "终止", 2, [](FakeModel &model) {
        model.versions[0].trainModelStatus = 1;
    });
    const int versionId = [&] {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return m_fake.state().records.findModel(modelId)->versions[0].id;
    }();
    CTrainModelTableView *table = records();
    const QModelIndex operation = table->itemModel()->index(0, CTrainModelTableView::ColumnOperation);
    EXPECT_EQ(versionId, operation.data(CTrainModelTableView::VersionIdRole).toInt());

    // The platform refuses first.
    m_fake.script("/algorithms/model/train/stop", FakeReply::envelope("500", "任务已结束"));
    emit table->signalStopTrainItems(operation);
    QStringList notices = shownNotices(table);
    ASSERT_EQ(1, notices.size());
    EXPECT_EQ(utf8("|终止模型训练失败\n任务已结束"), notices.first());
    EXPECT_EQ(utf8("训练中"), cell(table, 0, CTrainModelTableView::ColumnState, Lumafold::StatusTextRole).toString());

    // Confirmed through the dialog of the row's "终止训练".
    clickLink(table, operation);
    Lumafold::CModalTipDialog *confirm = nullptr;
    for (Lumafold::CModalTipDialog *dialog : table->findChildren<Lumafold::CModalTipDialog *>()) {
        if (dialog->isVisible() && dialog->contentTitle() == utf8("终止训练"))
            confirm = dialog;
    }
    ASSERT_NE(nullptr, confirm);
    EXPECT_EQ(utf8("终止后无法重新开始训练，确认终止训练吗？"), confirm->contentText());
    const size_t listsBefore = m_fake.requestsTo("/algorithms/model/record/list").size();
    confirm->GetConfirmBtn()->click();
    TALVERO_WAIT_TRUE(!table->isReloading(), 20000);
    EXPECT_EQ(2u, m_fake.requestsTo("/algorithms/model/train/stop").size());
    EXPECT_GT(m_fake.requestsTo("/algorithms/model/record/list").size(), listsBefore);  // refreshed
    EXPECT_EQ(utf8("停止"), cell(table, 0, CTrainModelTableView::ColumnState, Lumafold::StatusTextRole).toString());
}

// "刷新" reads the kind's models off the GUI thread: the button waits
// disabled while the platform has not answered and the rows follow the
// answer when it arrives. The hold on the answer is released from the GUI
// thread's own events, so a read made on the GUI thread would have it
// released inside the click.
TEST_F(TrainingRecords, RefreshReadsThePlatformWhileTheWindowAnswers)
{
    addModel(MODEL_DETECTION, "旧模型", 1);
    CTrainModelTableView *table = records();
    ASSERT_EQ(QStringList{QStringLiteral("旧模型")}, column(table, CTrainModelTableView::ColumnModelName));
    {
        // On the platform only: the core's cache learns of it from "刷新".
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.addModel(MODEL_DETECTION, "新模型", 1);
    }
    auto *refresh = named<QPushButton>(table, "updateBtn");
    ASSERT_NE(nullptr, refresh);

    HeldAnswer modelList(m_fake, "/algorithms/model/list/page");
    modelList.act([&]() { refresh->click(); });
    EXPECT_TRUE(table->isReloading());
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(QStringList{QStringLiteral("旧模型")}, column(table, CTrainModelTableView::ColumnModelName));
    TALVERO_WAIT_TRUE(!table->isReloading(), 20000);
    EXPECT_FALSE(modelList.releasedDuringAction());
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ((QStringList{QStringLiteral("新模型"), QStringLiteral("旧模型")}),
              column(table, CTrainModelTableView::ColumnModelName));
}

TEST_F(TrainingRecords, DataSetLinkOpensThatSet)
{
    const int setId = addDataSet("训练集", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 123);
    addModel(MODEL_DETECTION, "链接", 2, [setId](FakeModel &model) { model.versions[0].dataSetId = setId; });
    std::vector<_DataSetVerInfo_> sets;
    CDataCenter::instance()->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, sets, DATASET_NATURE_TRAIN);
    CTrainModelTableView *table = records();
    EXPECT_EQ(QStringLiteral("123"), cell(table, 0, CTrainModelTableView::ColumnPictures).toString());
    EXPECT_EQ(QStringLiteral("--"), cell(table, 1, CTrainModelTableView::ColumnDataSet).toString());
    EXPECT_TRUE(recordDelegate(table)->linkRect(table->itemModel()->index(1, CTrainModelTableView::ColumnDataSet)).isEmpty());
    QSignalSpy opened(AISignalStation::instance(), &AISignalStation::showParticularset);
    // A press that leaves the link before its release opens nothing, as on a button.
    auto *viewport = named<QAbstractItemView>(table, "m_ModelTableView")->viewport();
    const QRect link = recordDelegate(table)->linkRect(table->itemModel()->index(0, CTrainModelTableView::ColumnDataSet));
    ASSERT_FALSE(link.isEmpty());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, link.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(link.center().x(), link.bottom() + 20));
    settle();
    EXPECT_EQ(0, opened.count());
    clickLink(table, table->itemModel()->index(0, CTrainModelTableView::ColumnDataSet));
    EXPECT_EQ(0, opened.count());  // queued
    settle();
    ASSERT_EQ(1, opened.count());
    EXPECT_EQ(setId, opened.first().at(0).toInt());
    EXPECT_EQ(utf8("训练集"), opened.first().at(1).toString());
}

// ---- The training page ------------------------------------------------------------

TEST_F(TrainingRecords, PageStatesAcrossEntriesAndReturns)
{
    CTrainModelMainPage *training = page(APPLICATION_DETECTION);
    // No model: the no-model state, one crumb node, no title bar.
    training->slotSelectedTypeChanged();
    EXPECT_EQ(CTrainModelMainPage::NoModelPage, training->currentPage());
    EXPECT_EQ(1, training->crumb()->count());
    EXPECT_TRUE(training->pageHistory().isEmpty());
    QSignalSpy createModel(training, &CTrainModelMainPage::SwitchToModelCreateWidget);
    training->noModelPage()->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    EXPECT_EQ(1, createModel.count());

    // Models without trainings: the records, empty.
    addModel(MODEL_DETECTION, "空");
    training->slotSelectedTypeChanged();
    EXPECT_EQ(CTrainModelMainPage::RecordsPage, training->currentPage());
    EXPECT_EQ(0, training->recordsPage()->itemModel()->rowCount());
    EXPECT_TRUE(training->titleBar()->isHidden());

    named<QPushButton>(training->recordsPage(), "m_addTrainBtn")->click();
    EXPECT_EQ(CTrainModelMainPage::CreatePage, training->currentPage());
    EXPECT_EQ(2, training->crumb()->count());
    EXPECT_FALSE(training->titleBar()->isHidden());
    training->slotsSkipToCreateModelMainPage();  // a second request changes nothing
    EXPECT_EQ(2, training->crumb()->count());
    EXPECT_EQ(QList<int>({0, 1}), training->pageHistory());

    // The return button goes back and resets the forms.
    named<QPushButton>(training->createPage(), "BeginTrainBtn")->setEnabled(false);
    static_cast<QPushButton *>(training->returnButton())->click();
    EXPECT_EQ(CTrainModelMainPage::RecordsPage, training->currentPage());
    EXPECT_EQ(1, training->crumb()->count());
    EXPECT_TRUE(training->titleBar()->isHidden());
    EXPECT_TRUE(named<QPushButton>(training->createPage(), "BeginTrainBtn")->isEnabled());
    static_cast<QPushButton *>(training->returnButton())->click();  // one entry: nothing
    EXPECT_EQ(QList<int>({0}), training->pageHistory());

    // Left on the create page, a kind without models shows the no-model
    // state without the title bar.
    training->slotsSkipToCreateModelMainPage();
    page(APPLICATION_OCR)->slotSelectedTypeChanged();
    EXPECT_EQ(CTrainModelMainPage::NoModelPage, training->currentPage());
    EXPECT_TRUE(training->titleBar()->isHidden());
    EXPECT_TRUE(training->returnButton()->isHidden());
    EXPECT_EQ(1, training->crumb()->count());
}

TEST_F(TrainingRecords, TheModelAreasRequestEndsOnTheCreatePageWithTwoCrumbs)
{
    addModel(MODEL_DETECTION, "模型");
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    TalveroCS workspace(nullptr);
    workspace.slotsSkipToTrainModelView();
    CTrainModelMainPage *training = workspace.trainingPage();
    ASSERT_NE(nullptr, training);
    EXPECT_EQ(CTrainModelMainPage::CreatePage, training->currentPage());
    EXPECT_EQ(2, training->crumb()->count());
    EXPECT_EQ(training, workspace.areaStack()->currentWidget());
}

}  // namespace
