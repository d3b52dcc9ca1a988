// The check-set chooser with its dialog and the check-way cards, and the
// check-set results page against the fake platform: submission, result
// tables, the change of check set and the CSV export.

#include "CheckResultsFixture.h"
#include "ClientTestSupport.h"
#include "QtWait.h"

#include "model-check-results/CChechSetResultWidget.h"
#include "model-check-results/CSelectCheckSetLayout.h"
#include "model-check-results/CSelectCheckWayCard.h"
#include "model-check-results/CSelectCheckWayCardOver.h"
#include "model-check-results/CheckSetDialog.h"

#include "hub/CDataCenter.h"

#include "CDialogWithBottom.h"
#include "CLabel.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "FakeContent.h"
#include "FakeRequest.h"
#include "FakeTraining.h"
#include "TalveroCore.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <mutex>

namespace {

using clienttest::utf8;

// Drives the check-set chooser, its dialog, the check-way card and the results page as a user
// would, with clicks and typed searches, and compares their models, labels and signals with fixed
// texts. Check sets and versions are put into the fake platform first, and the application type in
// CDataCenter has to fit their kind. The page then submits a version with a check set; its table
// is filled either by a reply handed straight to showCheckResult or by the core's own result.
// Submissions arrive later than the call, so tests wait for the recorded request before they clear
// or read the list.
const char kStatisticRoute[] = "/algorithms/datasets/label-status/statistic";
const char kCheckSetCheckRoute[] = "/algorithms/models/verify";

// Reads the display text of each row in model order, so a comparison covers order and row count
// too; an empty model gives an empty list.
QStringList columnTexts(const QStandardItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QStringList headerTexts(const QStandardItemModel *model)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// Runs `act` on the next modal dialog as soon as it shows.
void onNextModalDialog(std::function<void(QWidget *)> act)
{
    // Has to be called before the step that opens the dialog, because that step does not return
    // while the dialog is open; the dialog's own event loop delivers the ticks. The action is
    // copied into the lambda, so it outlives this call.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Stopped before the action runs, so a tick during the action cannot start it a second
        // time. The timer is deleted later, not here, because its own signal is still being
        // handled.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

void clickRow(CSelectCheckSetLayout *chooser, int row, int column = 0)
{
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table itself. The row must be listed: for an index outside the model the rectangle is empty
    // and the click selects nothing.
    Lumafold::CTableView *table = chooser->tableView();
    const QRect cell = table->visualRect(chooser->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// As a member of the fixture, m_state is built before SetUp and destroyed after TearDown, so it
// spans the whole test, including members of derived fixtures.
class CheckSets : public CheckResultsFixture
{
protected:
    clienttest::ScopedClientState m_state;
};

} // namespace

TEST_F(CheckSets, ChooserCountsMarkedPicturesAndAsksStatisticsOnlyWhereNeeded)
{
    addCheckSet(DATASET_SINGLE_CLASSIFY, "single", MARKTYPE_RECT, 40);
    addCheckSet(DATASET_VIDEO_CLASSIFY, "videos", MARKTYPE_RECT, 40);
    // 10 marked and 2 without a target count as done, which gives 12. With the 5 unmarked that
    // makes 17 pictures; the 3 waiting ones are left out of both numbers, hence "12/17" for a set
    // of 20.
    std::vector<int> states(10, FILE_MARKED);
    states.insert(states.end(), 2, FILE_NO_TARGET);
    states.insert(states.end(), 5, FILE_UNMARKED);
    states.insert(states.end(), 3, FILE_WAITING);
    addCheckSet(DATASET_DETECTION, "boxes", MARKTYPE_RECT, 20, states);

    const struct
    {
        int applicationType;
        const char *name;
        const char *counts;
        // The two classification sets show their full picture count on both sides without asking.
        // Only the detection set, whose pictures can be unmarked, costs a statistic request.
        int statisticRequests;
    } cases[] = {
        {APPLICATION_SINGLE_CLASSIFY, "single", "40/40", 0},
        {APPLICATION_VIDEO_CLASSIFY, "videos", "40/40", 0},
        {APPLICATION_DETECTION, "boxes", "12/17", 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        CDataCenter::instance()->setApplicationType(row.applicationType);
        // Cleared in each round, so the count below belongs to this chooser alone.
        m_fake.clearRequests();
        CSelectCheckSetLayout chooser;
        chooser.showCheckSetList(MARKTYPE_RECT);
        EXPECT_EQ(columnTexts(chooser.model(), 0), QStringList{QString::fromUtf8(row.name)});
        EXPECT_EQ(columnTexts(chooser.model(), 1), QStringList{QString::fromUtf8(row.counts)});
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(headerTexts(chooser.model()), (QStringList{utf8("校验集名称"), utf8("已标注图片/图片")}));
        EXPECT_EQ(m_fake.countTo(kStatisticRoute), row.statisticRequests);
        // Each cell carries its set's id and its text as tool tip.
        EXPECT_EQ(chooser.model()->index(0, 1).data(Qt::ToolTipRole).toString(), QString::fromUtf8(row.counts));
        // Read from column 1 on purpose: the id is in the count cell as well, so it can be found
        // from either column.
        EXPECT_EQ(chooser.model()->index(0, 1).data(CSelectCheckSetLayout::kCheckSetIdRole).toInt(),
                  chooser.checkSets().front().dataSetID);
    }
}

// An empty chooser says why: no check set at all, none of the version's mark
// shape, or none that the search matches.
TEST_F(CheckSets, AnEmptyListSaysWhy)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    CSelectCheckSetLayout chooser;
    chooser.showCheckSetList(MARKTYPE_RECT);
    EXPECT_EQ(chooser.model()->rowCount(), 0);
    EXPECT_EQ(chooser.tableView()->defaultText(), utf8("暂无校验集"));

    // The only set now has the other shape. The rectangle list stays empty, but its text changes
    // from "no check set" to "none with rectangle marks".
    addCheckSet(DATASET_DETECTION, "quad", MARKTYPE_QUAD, 3);
    chooser.showCheckSetList(MARKTYPE_RECT);
    EXPECT_EQ(chooser.model()->rowCount(), 0);
    EXPECT_EQ(chooser.tableView()->defaultText(), utf8("暂无矩形标注的校验集"));
    chooser.showCheckSetList(MARKTYPE_QUAD);
    EXPECT_EQ(chooser.model()->rowCount(), 1);

    // Setting the text is enough to filter the list; showCheckSetList is not called again.
    chooser.searchLine()->setText(QStringLiteral("none"));
    EXPECT_EQ(chooser.model()->rowCount(), 0);
    EXPECT_EQ(chooser.tableView()->defaultText(), utf8("搜索无结果"));
}

// The dialog's confirm button follows the selection; a search (regular
// expression, case-sensitive) drops the selection and never offers a check
// set of the other mark shape.
TEST_F(CheckSets, DialogSearchKeepsTheMarkShapeAndDisablesConfirm)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_SINGLE_CLASSIFY);
    const int cat = addCheckSet(DATASET_SINGLE_CLASSIFY, "cat", MARKTYPE_RECT, 3);
    addCheckSet(DATASET_SINGLE_CLASSIFY, "cot", MARKTYPE_RECT, 3);
    addCheckSet(DATASET_SINGLE_CLASSIFY, "Cat", MARKTYPE_RECT, 3);
    // This name also matches the search "cat", so it would turn up below if a search dropped the
    // mark shape.
    addCheckSet(DATASET_SINGLE_CLASSIFY, "cat quad", MARKTYPE_QUAD, 3);

    QWidget host;
    const CheckSetDialog parts = CheckSetDialog::build(&host, MARKTYPE_RECT);
    EXPECT_EQ(parts.dialog->objectName(), QStringLiteral("m_CDialogWithBottom"));
    EXPECT_EQ(parts.dialog->size(), QSize(481, 600));
    EXPECT_EQ(parts.dialog->windowModality(), Qt::ApplicationModal);
    parts.dialog->show();
    CSelectCheckSetLayout *chooser = parts.chooser;
    QPushButton *confirm = parts.dialog->GetConfirmBtn();
    EXPECT_EQ(confirm->text(), utf8("开始校验"));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(columnTexts(chooser->model(), 0), (QStringList{"cat", "cot", "Cat"}));

    QSignalSpy clicks(chooser, &CSelectCheckSetLayout::SignalClickCheckSet);
    // Both clicks hit the same row, one in each column. Each is reported, so a second click on the
    // selected set still counts.
    clickRow(chooser, 0, 1);
    clickRow(chooser, 0, 0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(chooser->selectedCheckSetId(), cat);
    EXPECT_TRUE(confirm->isEnabled());

    // "c.t" finds cat and cot but not Cat, as case matters. "(" is not a valid expression and
    // lists nothing. The empty search brings back the three rectangle sets, still without "cat
    // quad".
    const struct
    {
        const char *search;
        QStringList listed;
    } searches[] = {
        {"cat", {"cat"}},
        {"c.t", {"cat", "cot"}},
        {"(", {}},
        {"", {"cat", "cot", "Cat"}},
    };
    for (const auto &row : searches) {
        SCOPED_TRACE(row.search);
        // Selects a row first, so that the search has a selection to drop. Only the last round
        // differs: "(" has left the list empty, so the click before the empty search meets no row.
        clickRow(chooser, 0);
        chooser->searchLine()->setText(QString::fromUtf8(row.search));
        EXPECT_EQ(columnTexts(chooser->model(), 0), row.listed);
        EXPECT_EQ(chooser->selectedCheckSetId(), -1);
        EXPECT_FALSE(confirm->isEnabled());
    }

    // Confirming reports the chosen set, then closes the dialog.
    QStringList order;
    // Both signals write to one list, which proves their order: the id has to be out before the
    // dialog is told to close.
    QObject::connect(chooser, &CSelectCheckSetLayout::SignalSelectCheckSetID,
                     [&order](int id) { order << QStringLiteral("chosen %1").arg(id); });
    QObject::connect(chooser, &CSelectCheckSetLayout::closeDialog, [&order] { order << QStringLiteral("closed"); });
    // The last search was empty, so row 0 is "cat" again.
    clickRow(chooser, 0);
    confirm->click();
    EXPECT_EQ(order, (QStringList{QStringLiteral("chosen %1").arg(cat), QStringLiteral("closed")}));
    EXPECT_EQ(parts.dialog->result(), QDialog::Accepted);
}

// The chooser's list stands in the middle of its dialog, and its columns
// fill it: no empty column after the counts.
TEST_F(CheckSets, TheDialogsListIsCentredAndItsColumnsFillIt)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    addCheckSet(DATASET_DETECTION, utf8("水果检测校验集").toStdString(), MARKTYPE_RECT, 3);
    QWidget host;
    const CheckSetDialog parts = CheckSetDialog::build(&host, MARKTYPE_RECT);
    parts.dialog->show();
    clienttest::settle();
    Lumafold::CTableView *table = parts.chooser->tableView();
    ASSERT_EQ(1, table->model()->rowCount());
    // Brings the list into dialog coordinates. QRect::right() is left + width - 1, hence the - 1
    // in the next check: in a dialog 481 wide, a list from 20 with width 441 ends at 460, and 481
    // - 1 - 460 leaves 20 on the right as well.
    const QRect onDialog(table->mapTo(parts.dialog, QPoint(0, 0)), table->size());
    EXPECT_NEAR(onDialog.left(), parts.dialog->width() - 1 - onDialog.right(), 1);
    // The two widths must add up to the whole viewport; a smaller sum would show as an empty strip
    // after the counts.
    EXPECT_EQ(table->viewport()->width(), table->columnWidth(0) + table->columnWidth(1));
    EXPECT_GE(table->columnWidth(0), 170);
    parts.dialog->hide();
}

TEST(CheckWayCard, ReportsPressesAndHoverAndShowsTheSelection)
{
    CSelectCheckWayCard card;
    card.setCheckWay(CHECK_WAY_CHECK_SET);
    card.setCardText(utf8("校验集"), utf8("使用平台上的校验集"));
    EXPECT_EQ(card.size(), QSize(205, 278));
    EXPECT_EQ(card.titleLabel()->text(), utf8("校验集"));
    QSignalSpy chosen(&card, &CSelectCheckWayCard::SignalSelectCheckWay);
    QSignalSpy shadow(&card, &CSelectCheckWayCard::SignalShowShadow);
    card.show();
    // The overlay lets presses through to the card, selected or not.
    QTest::mouseClick(card.overlay(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    card.setSelected(true);
    QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // One press went to the overlay while the card was unselected, the other to the card itself
    // once selected; both must be reported.
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).value<CheckWay>(), CHECK_WAY_CHECK_SET);
    EXPECT_TRUE(card.isSelected());
    EXPECT_TRUE(card.overlay()->markLabel()->isVisibleTo(&card));
    // The mark's left edge lies 36 pixels in from the right edge of the 205 wide card, at x = 169.
    EXPECT_EQ(card.overlay()->markLabel()->pos(), QPoint(205 - 36, 4));

    // The events are sent by hand, so the result does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&card, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    ASSERT_EQ(shadow.count(), 2);
    // The signal's second argument says whether the shadow is to show: true on entering, false on
    // leaving.
    EXPECT_TRUE(shadow.at(0).at(1).toBool());
    EXPECT_FALSE(shadow.at(1).at(1).toBool());

    card.setSelected(false);
    EXPECT_FALSE(card.overlay()->markLabel()->isVisibleTo(&card));
}

namespace {

class CheckSetPage : public CheckSets
{
protected:
    // A check set of the kind that the core lists (and so caches).
    int listedCheckSet(int applicationType, DATASET_TYPE kind, const std::string &name)
    {
        // Set before the listing, because the query below takes its data set types from the
        // centre. The type stays set afterwards, so the last call in a test decides which kind is
        // current.
        CDataCenter::instance()->setApplicationType(applicationType);
        const int id = addCheckSet(kind, name, MARKTYPE_RECT, 5);
        std::vector<_DataSetVerInfo_> listed;
        CDataCenter *center = CDataCenter::instance();
        // Called only for its effect on the core; the list it fills is thrown away. A set added
        // without this step is unknown to the page.
        center->getDataSetList(center->getDataSetType(), center->getDataSetBirdType(), listed, DATASET_NATURE_CHECK);
        return id;
    }

    QString text(const char *objectName) const { return m_page.findChild<QLabel *>(objectName)->text(); }

    CheckModelResult result(const char *body) const
    {
        CheckModelResult record;
        record.isCheckSet = 1;
        record.state = 2;
        record.result = QString::fromUtf8(body);
        return record;
    }

    // Built before SetUp and destroyed after TearDown, but inside the life of m_state, which
    // belongs to the base class. Tests that loop over kinds use this one page again and again.
    CChechSetResultWidget m_page;
};

// The order of the figures differs from that of the table: the reply has precision before recall,
// the table has recall in column 2 and precision in column 3. For cat the row therefore reads
// 90.0%, 70.0%, 80.0%. The whole number 1 for dog's recall has to come out as 100.0%.
const char kClassifyReply[] = R"({"code":"200","msg":"","data":{"results":[{"clsRes":{"evl_report":"模型整体表现良好",
    "attr_1":{"label":"cat","f1_score":0.9,"precision":0.8,"recall":0.7},
    "attr_2":{"label":"dog","f1_score":0.5,"precision":0.25,"recall":1}}}]}})";

} // namespace

TEST_F(CheckSetPage, SubmitsTheVersionAndShowsTheKindsEmptyTable)
{
    const struct
    {
        MODEL_TYPE kind;
        int applicationType;
        QStringList headers;
    } cases[] = {
        {MODEL_SINGLE_CLASSIFY, APPLICATION_SINGLE_CLASSIFY, {utf8("分类标签"), utf8("评估性能"), utf8("召回率"), utf8("准确率")}},
        {MODEL_DETECTION, APPLICATION_DETECTION, {utf8("检测标签"), utf8("评估性能"), utf8("召回率"), utf8("准确率")}},
        {MODEL_MULTI_CLASSIFY, APPLICATION_MULTI_CLASSIFY, {utf8("分类标签"), utf8("平均分类准确率")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.kind);
        // The cast relies on MODEL_TYPE and DATASET_TYPE having the same value for the same kind.
        const int checkSet = listedCheckSet(row.applicationType, static_cast<DATASET_TYPE>(row.kind),
                                            "set" + std::to_string(row.kind));
        const _ModelVerInfo_ version = addVersion(row.kind);
        // A new spy for each round counts only this round's submission, although the page is the
        // same.
        QSignalSpy started(&m_page, &CChechSetResultWidget::signalStartModelCheck);
        m_fake.clearRequests();
        m_page.setCheckPrama(version, checkSet);
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(text("label_11"), QStringLiteral("set%1").arg(row.kind));
        EXPECT_EQ(text("label_9"), QString::fromStdString(version.modelName));
        EXPECT_EQ(text("label_7"), QString::fromStdString(version.version));
        EXPECT_EQ(headerTexts(m_page.tableModel()), row.headers);
        EXPECT_EQ(m_page.tableModel()->rowCount(), 0);
        // isHidden looks at the widget's own hidden state, so it works although the page is never
        // shown here.
        EXPECT_TRUE(m_page.findChild<QWidget *>("widget_3")->isHidden());
        // The signal, labels and headers are ready when setCheckPrama returns; the request is not,
        // so it is waited for.
        TALVERO_WAIT_TRUE(m_fake.countTo(kCheckSetCheckRoute) >= 1, 5000);
        const FakeRequest check = m_fake.requestsTo(kCheckSetCheckRoute).front();
        EXPECT_EQ(check.field("dataSetId"), std::to_string(checkSet));
        EXPECT_EQ(check.field("id"), std::to_string(version.versionID));
    }
}

// A check of a finished version against a check set, run to its end by the
// fake as the platform runs it: the page, fed by the core's result as the
// check page feeds it, shows the version's figures for each label.
TEST_F(CheckSetPage, ACheckRunToItsEndShowsAFigureRowPerLabel)
{
    // Connected before the first submission, so no result is missed. With the page as context the
    // lambda runs in the page's thread, and the connection ends with the page.
    QObject::connect(CDataCenter::instance()->getCore(), &TalveroCore::checkResult, &m_page,
                     [this](CheckModelResult result) { m_page.showCheckResult(result); });
    const struct
    {
        MODEL_TYPE kind;
        int applicationType;
        QStringList firstColumn;
    } cases[] = {
        {MODEL_SINGLE_CLASSIFY, APPLICATION_SINGLE_CLASSIFY, {"cat", "dog"}},
        {MODEL_DETECTION, APPLICATION_DETECTION, {"cat", "dog"}},
        {MODEL_MULTI_CLASSIFY, APPLICATION_MULTI_CLASSIFY, {"cat", "dog"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.kind);
        const int checkSet = listedCheckSet(row.applicationType, static_cast<DATASET_TYPE>(row.kind),
                                            "finished" + std::to_string(row.kind));
        const _ModelVerInfo_ version = addVersion(row.kind);
        {
            // The fake's state is changed under its mutex. The inner block ends before
            // setCheckPrama, so the lock is not held while the test waits for the fake's answer.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeModel *model = nullptr;
            // Gives back the version and, through the last argument, the model it belongs to;
            // completing the training needs both.
            FakeModelVersion *trained = fakeFindVersion(m_fake.state(), version.versionID, &model);
            ASSERT_NE(trained, nullptr);
            // Ties the version to the check set and gives that set two labels before the training
            // is completed. These two labels are the rows the page has to show.
            trained->dataSetId = checkSet;
            FakeDataSetContent &set = FakeContent::of(m_fake.state()).dataSets[checkSet];
            for (const char *name : {"cat", "dog"}) {
                FakeTagNode label;
                label.id = name;
                label.name = name;
                set.labels.push_back(label);
            }
            fakeCompleteTraining(m_fake.state(), *model, *trained);
        }
        m_page.setCheckPrama(version, checkSet);
        TALVERO_WAIT_EQ(m_page.tableModel()->rowCount(), 2, 10000);
        EXPECT_EQ(columnTexts(m_page.tableModel(), 0), row.firstColumn);
        EXPECT_FALSE(text("label_5").isEmpty());
        // Only a zero is ruled out, as the exact figures are the fake's choice.
        EXPECT_NE(columnTexts(m_page.tableModel(), 1).front(), QStringLiteral("0.0%"));
    }
}

TEST_F(CheckSetPage, ACheckSetTheCoreHasNotListedIsOnlyLogged)
{
    const int checkSet = listedCheckSet(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, "known");
    m_page.setCheckPrama(addVersion(MODEL_SINGLE_CLASSIFY), checkSet);
    // The first check's request must have arrived before the list is cleared; arriving later, it
    // would be counted against the unknown set.
    TALVERO_WAIT_TRUE(m_fake.countTo(kCheckSetCheckRoute) == 1, 5000);
    QSignalSpy started(&m_page, &CChechSetResultWidget::signalStartModelCheck);
    m_fake.clearRequests();
    m_page.setCheckPrama(addVersion(MODEL_SINGLE_CLASSIFY), 987654);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(text("label_11"), QStringLiteral("known"));
    // A request that should not come cannot be waited for, so it gets 200 ms in which to appear.
    QTest::qWait(200);
    EXPECT_EQ(m_fake.countTo(kCheckSetCheckRoute), 0);
    TALVERO_WAIT_TRUE(m_log->contains("getDataSetByID failed: 987654"), 2000);
}

TEST_F(CheckSetPage, ShowsEachLabelAndNestsSecondLevelTables)
{
    const int single = listedCheckSet(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, "single");
    m_page.setCheckPrama(addVersion(MODEL_SINGLE_CLASSIFY), single);
    // Nothing connects the core's result to the page in this test; the table is filled by these
    // direct calls.
    m_page.showCheckResult(result(kClassifyReply));
    EXPECT_EQ(text("label_5"), utf8("模型整体表现良好"));
    // This model stays the page's model when the kind changes, so the same pointer is read again
    // below.
    QStandardItemModel *model = m_page.tableModel();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(columnTexts(model, 2), (QStringList{"70.0%", "100.0%"}));
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(model->index(1, column).data(Qt::ToolTipRole), model->index(1, column).data());

    const int multi = listedCheckSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, "multi");
    m_page.setCheckPrama(addVersion(MODEL_MULTI_CLASSIFY), multi);
    m_page.showCheckResult(result(R"({"data":{"results":[{"clsRes":{"evl_report":"x",
        "class_1":{"label":"A","top1":0.9,"attr_1":{"label":"B","precision":0.855},"attr_2":{"label":"C"},"attr_3":{"label":"D"}},
        "class_2":{"label":"E","top1":0.5}}}]}})"));
    EXPECT_EQ(columnTexts(model, 0), (QStringList{"A", "E"}));
    EXPECT_EQ(columnTexts(model, 1), (QStringList{"90.0%", "50.0%"}));
    auto *view = m_page.findChild<Lumafold::CTableView *>("CheckTagResultView");
    const QList<Lumafold::CTableView *> nested = view->findChildren<Lumafold::CTableView *>();
    // Only class_1 has attr_ entries, so only its row gets a table of its own; class_2 gets none.
    ASSERT_EQ(nested.size(), 1);
    // The height fits the three second-level labels B, C and D at 36 pixels each.
    EXPECT_EQ(nested[0]->height(), 108);
    EXPECT_TRUE(nested[0]->header()->isHidden());
    EXPECT_EQ(nested[0]->model()->rowCount(), 3);
    EXPECT_EQ(nested[0]->model()->index(0, 1).data().toString(), QStringLiteral("85.5%"));

    // Another kind is checked but not shown.
    const int other = listedCheckSet(APPLICATION_BLEND, DATASET_BLEND, "mixed");
    QSignalSpy started(&m_page, &CChechSetResultWidget::signalStartModelCheck);
    m_page.setCheckPrama(addVersion(MODEL_BLEND), other);
    // The version is still submitted, but neither the submission nor the result touches the table,
    // which keeps the rows of the check before.
    EXPECT_EQ(started.count(), 1);
    m_page.showCheckResult(result(kClassifyReply));
    EXPECT_EQ(columnTexts(model, 0), (QStringList{"A", "E"}));

    // An unreadable result empties text and table.
    m_page.setCheckPrama(addVersion(MODEL_SINGLE_CLASSIFY), single);
    m_page.showCheckResult(result("{broken"));
    EXPECT_EQ(text("label_5"), QString());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 4);
}

TEST_F(CheckSetPage, ExportWritesTheStoredResultAsCsv)
{
    const int first = listedCheckSet(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, "first");
    const int second = listedCheckSet(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, "second");
    QString answer;
    QStringList asked;
    // Stands in for the file dialog and notes what it was asked with. It holds references to
    // locals while the page outlives the test body, so nothing may export after the body ends.
    m_page.setSaveFileChooser([&](const QString &caption, const QString &folder, const QString &filter) {
        asked << caption << folder << filter;
        return answer;
    });
    auto exportedTo = [&](const QString &name) {
        answer = name.isEmpty() ? QString() : path(name);
        m_page.SlotExport(false);
        QFile file(answer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    m_page.setCheckPrama(addVersion(MODEL_SINGLE_CLASSIFY), first);
    // Without a result the file still has its header line. The comparison is on bytes: UTF-8 with
    // no mark in front, and a newline after each line.
    EXPECT_EQ(exportedTo("before.csv"), QByteArray("分类标签,评估性能,召回率,准确率\n"));
    // Has to stand before the next export, because each one appends three more texts.
    EXPECT_EQ(asked, (QStringList{utf8("保存文件"), "./", utf8("CSV文件 (*.csv)")}));
    m_page.showCheckResult(result(kClassifyReply));
    EXPECT_EQ(exportedTo("result.csv"),
              QByteArray("分类标签,评估性能,召回率,准确率\ncat,90.0%,70.0%,80.0%\ndog,50.0%,100.0%,25.0%\n"));
    // After a change of check set the file still holds the last result.
    m_page.SlotSelectCheckSet(second);
    // The table is emptied by the change, while the export works from the stored reply and not
    // from the table.
    EXPECT_EQ(m_page.tableModel()->rowCount(), 0);
    EXPECT_EQ(exportedTo("changed.csv"), exportedTo("result.csv"));
    // Cancelled, or a file that cannot be written: nothing appears.
    EXPECT_EQ(exportedTo(QString()), QByteArray("<none>"));
    EXPECT_EQ(exportedTo("missing/folder/x.csv"), QByteArray("<none>"));
}

TEST_F(CheckSetPage, ChangeChecksTheSameVersionAgainstTheChosenSet)
{
    const int first = listedCheckSet(APPLICATION_DETECTION, DATASET_DETECTION, "first");
    const int second = listedCheckSet(APPLICATION_DETECTION, DATASET_DETECTION, "second");
    const _ModelVerInfo_ version = addVersion(MODEL_DETECTION);
    m_page.setCheckPrama(version, first);
    TALVERO_WAIT_TRUE(m_fake.countTo(kCheckSetCheckRoute) >= 1, 5000);
    // The first submission has arrived by now, so whatever is recorded from here on comes from the
    // change.
    m_fake.clearRequests();

    // Cancelling the dialog changes nothing.
    onNextModalDialog([](QWidget *dialog) {
        auto *withBottom = qobject_cast<Lumafold::CDialogWithBottom *>(dialog);
        // A newly opened dialog has nothing selected, not even the set in use, so confirm starts
        // disabled.
        EXPECT_TRUE(withBottom && !withBottom->GetConfirmBtn()->isEnabled());
        if (withBottom)
            withBottom->GetCancelBtn()->click();
        else
            static_cast<QDialog *>(dialog)->reject();
    });
    // Returns only once the dialog has closed, so the label can be checked on the next line.
    m_page.findChild<QPushButton *>("pushButton_5")->click();
    EXPECT_EQ(text("label_11"), QStringLiteral("first"));

    onNextModalDialog([](QWidget *dialog) {
        auto *chooser = dialog->findChild<CSelectCheckSetLayout *>();
        auto *withBottom = qobject_cast<Lumafold::CDialogWithBottom *>(dialog);
        // A wrong dialog is reported and then rejected. Leaving it open would keep the click that
        // opened it from ever returning.
        if (!chooser || !withBottom || columnTexts(chooser->model(), 0) != QStringList{"first", "second"}) {
            ADD_FAILURE() << "not the check-set dialog with both sets";
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        clickRow(chooser, 1);
        withBottom->GetConfirmBtn()->click();
    });
    m_page.findChild<QPushButton *>("pushButton_5")->click();
    EXPECT_EQ(text("label_11"), QStringLiteral("second"));
    TALVERO_WAIT_TRUE(m_fake.countTo(kCheckSetCheckRoute) >= 1, 5000);
    const FakeRequest check = m_fake.requestsTo(kCheckSetCheckRoute).front();
    EXPECT_EQ(check.field("dataSetId"), std::to_string(second));
    EXPECT_EQ(check.field("id"), std::to_string(version.versionID));
}

TEST_F(CheckSets, ScreenGrabOfTheDialog)
{
    // Runs only when the variable is set. Its value is the start of the file name: "/tmp/a" gives
    // "/tmp/a-check-set-dialog.png".
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    const clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    std::vector<int> states(30, FILE_MARKED);
    states.insert(states.end(), 8, FILE_UNMARKED);
    // 30 marked and 8 unmarked states cover all 38 pictures, so the grab shows a set that is only
    // partly marked.
    addCheckSet(DATASET_DETECTION, "路口车辆校验集", MARKTYPE_RECT, 38, states);
    addCheckSet(DATASET_DETECTION, "夜间行人校验集（补充）", MARKTYPE_RECT, 12, {FILE_MARKED, FILE_NO_TARGET});
    addCheckSet(DATASET_DETECTION, "a very long check set name that does not fit the column", MARKTYPE_RECT, 0);
    QWidget host;
    host.resize(1920, 1080);
    host.show();
    const CheckSetDialog parts = CheckSetDialog::build(&host, MARKTYPE_RECT);
    parts.dialog->show();
    clickRow(parts.chooser, 1);
    // Leaves time for the selection to be painted before the grab.
    QTest::qWait(300);
    parts.dialog->grab().save(QString::fromUtf8(out + "-check-set-dialog.png"));
}
