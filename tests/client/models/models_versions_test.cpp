// The versions page of a model (categories from the application types of
// the tests, filters, paging, reports and deletion) and the evaluation
// report window.
#include "ModelsFixture.h"

#include "QtWait.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "models/COrliskVideoModelWidget.h"
#include "models/COrliskVideoWidget.h"
#include "models/CSingleModelViewWidget.h"
#include "hub/CApplicationTypeModel.h"

#include "CBaseComboBox.h"
#include "CBaseDialog.h"
#include "CGoPagingCtrl.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "CRadioGroup.h"
#include "CTableView.h"
#include "FakeReply.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include <mutex>

namespace {

using clienttest::settle;
using clienttest::utf8;

// Versions by deploy target: the status the fake sends and the code.
struct VersionSpec
{
    // The code of the deploy target. In these tests 1 appears as "云服务", 6 as "高精度云服务", 2 as
    // "IPC-R2" and 5 as "IPC-R6"; the page derives category and type from it.
    int platform;
    int status;  // trainModelStatus: 13 finished, 1 training, 3 stopped, -1 failed, 0 initialising
};

// Fixture with a live versions page on top of the fake server. Its helpers read the page as a user
// sees it: button texts, combo entries, cell texts and the widgets inside the cells.
class ModelVersions : public ModelsFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base leaves only its own function, so it has to be passed on
        // here; otherwise the page would be built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ModelsFixture::SetUp());
        m_page.reset(new CSingleModelViewWidget);
        m_page->resize(1400, 800);
        m_page->show();
    }
    void TearDown() override
    {
        // The page goes first and its queued events are handled while the fake still exists; after
        // that the base may take the rest down.
        m_page.reset();
        settle();
        ModelsFixture::TearDown();
    }

    // A detection model whose versions, newest first, are `specs`.
    int addVersions(const std::vector<VersionSpec> &specs)
    {
        // The callback refers to specs and does not copy it, so it has to run before this function
        // returns. The model is created with as many versions as there are specs, which keeps
        // versions[i] in range.
        return addModel(MODEL_DETECTION, "versions", static_cast<int>(specs.size()), [&specs](FakeModel &model) {
            for (size_t i = 0; i < specs.size(); ++i) {
                model.versions[i].platform = specs[i].platform;
                model.versions[i].trainModelStatus = specs[i].status;
            }
        });
    }
    // Opens the model's page and gives back what the page answered. Reading the buttons without
    // the settle would still show the categories of the model before.
    bool open(int id)
    {
        const bool hasVersions = m_page->showParticularModelInfo(MODEL_DETECTION, id);
        settle();  // the categories are rebuilt queued
        return hasVersions;
    }
    // The page shows a category without versions as a disabled button, so the two states are
    // listed apart.
    QStringList buttonTexts(bool enabled) const
    {
        QStringList texts;
        for (QAbstractButton *button : m_page->categoryGroup()->buttonGroup()->buttons()) {
            if (button->isEnabled() == enabled)
                texts << button->text();
        }
        return texts;
    }
    QStringList comboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < m_page->typeCombo()->count(); ++i)
            texts << m_page->typeCombo()->itemText(i);
        return texts;
    }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < m_page->model()->rowCount(); ++row)
            texts << m_page->model()->item(row, column)->text();
        return texts;
    }
    // Gives null when the cell holds no operations widget, for example for a row that does not
    // exist.
    CTableOperatorIndexWidget *cell(int row) const
    {
        return qobject_cast<CTableOperatorIndexWidget *>(m_page->tableView()->indexWidget(
            m_page->model()->index(row, CSingleModelViewWidget::ColOperations)));
    }
    // Finds a version by the id kept in the operations column. The row cannot be taken from the
    // order of the specs, because the page groups rows by type; -1 means that the version is not
    // on the page shown.
    int rowOf(int versionId) const
    {
        for (int row = 0; row < m_page->model()->rowCount(); ++row) {
            if (m_page->model()->item(row, CSingleModelViewWidget::ColOperations)
                    ->data(CSingleModelViewWidget::VersionIdRole)
                    .toInt()
                == versionId)
                return row;
        }
        return -1;
    }

    std::unique_ptr<CSingleModelViewWidget> m_page;
};

// Follows the filter from category to type to rows. Targets 1 and 6 belong to the cloud category,
// 2 and 5 to IPC, and no version has an NVR target, so that button is present but disabled.
TEST_F(ModelVersions, CategoriesFollowTheApplicationTypesOfTheVersions)
{
    const int id = addVersions({{1, 13}, {6, 13}, {2, 13}, {5, 1}, {2, 13}});
    ASSERT_TRUE(open(id));
    EXPECT_EQ((QStringList{utf8("云服务"), QStringLiteral("IPC")}), buttonTexts(true));
    EXPECT_EQ(QStringList{QStringLiteral("NVR")}, buttonTexts(false));
    // The first enabled category is chosen: "全部" first, then the types in
    // the tree's order; the last type is not the cloud service.
    EXPECT_EQ(0, m_page->categoryGroup()->checkedId());
    EXPECT_EQ((QStringList{utf8("全部"), utf8("云服务"), utf8("高精度云服务")}), comboTexts());
    // "全部" carries -1 as its data, which no deploy target in these tests uses, so it cannot be
    // mistaken for a type.
    EXPECT_EQ(-1, m_page->typeCombo()->itemData(0).toInt());
    EXPECT_EQ(2, m_page->model()->rowCount());
    // The column for the published state is hidden while "全部" is chosen and comes back for "云服务"
    // alone.
    EXPECT_TRUE(m_page->tableView()->isColumnHidden(CSingleModelViewWidget::ColPublished));
    m_page->typeCombo()->setCurrentIndex(1);
    EXPECT_EQ(QStringList{utf8("云服务")}, column(CSingleModelViewWidget::ColType));
    EXPECT_FALSE(m_page->tableView()->isColumnHidden(CSingleModelViewWidget::ColPublished));

    // IPC: with "全部" the rows come grouped by type in the combo's order.
    m_page->categoryGroup()->setChecked(1);
    EXPECT_EQ((QStringList{utf8("全部"), QStringLiteral("IPC-R2"), QStringLiteral("IPC-R6")}), comboTexts());
    // The specs list the IPC versions as 2, 5, 2. The page puts both IPC-R2 rows first, so the
    // version in training, which has target 5, ends up in row 2.
    EXPECT_EQ((QStringList{QStringLiteral("IPC-R2"), QStringLiteral("IPC-R2"), QStringLiteral("IPC-R6")}),
              column(CSingleModelViewWidget::ColType));
    EXPECT_TRUE(m_page->tableView()->isColumnHidden(CSingleModelViewWidget::ColPublished));
    const QStandardItem *training = m_page->model()->item(2, CSingleModelViewWidget::ColState);
    EXPECT_EQ(utf8("训练中"), training->data(Lumafold::StatusTextRole).toString());

    // Without the application-type file no category is offered.
    ASSERT_TRUE(QFile::remove(QString::fromLatin1(CApplicationTypeModel::kConfigFile)));
    ASSERT_TRUE(open(id));
    EXPECT_TRUE(m_page->categoryGroup()->buttonGroup()->buttons().isEmpty());
    // With no button there is no checked id either, and code that uses the id has to cope with -1.
    EXPECT_EQ(-1, m_page->categoryGroup()->checkedId());
}

// Both versions have the same target, so "全部" would offer nothing more than the single type and is
// left out. The single type is the cloud service, so the published column shows at once.
TEST_F(ModelVersions, OneTypeGivesNoAllEntryAndThePublishedIconOpensTheDetail)
{
    const int id = addVersions({{1, 13}, {1, -1}});
    {
        // The records are shared with the fake server and guarded by this mutex. The block ends
        // before refresh, so the lock is not held while the client asks the fake again.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.findModel(id)->versions[0].releaseStatus = 1;
    }
    // The state was changed directly in the fake, so the client has to read the list again before
    // the page can show it.
    refresh(MODEL_DETECTION);
    ASSERT_TRUE(open(id));
    EXPECT_EQ(QStringList{utf8("云服务")}, comboTexts());
    const QStandardItem *published = m_page->model()->item(0, CSingleModelViewWidget::ColPublished);
    EXPECT_EQ(utf8("发布"), published->data(Lumafold::StatusTextRole).toString());
    EXPECT_EQ(utf8("未发布"),
              m_page->model()->item(1, CSingleModelViewWidget::ColPublished)->data(Lumafold::StatusTextRole).toString());
    const QStandardItem *failed = m_page->model()->item(1, CSingleModelViewWidget::ColState);
    EXPECT_EQ(utf8("失败"), failed->data(Lumafold::StatusTextRole).toString());
    EXPECT_FALSE(failed->data(Lumafold::IconTipRole).toString().isEmpty());

    QSignalSpy detail(m_page.get(), &CSingleModelViewWidget::signalTablePublishDetailClicked);
    // An icon in the state column sends the same table signal as the published icon. The page has
    // to tell them apart by column, or the failure icon would open the publish detail.
    emit m_page->tableView()->signalClickedPixmap(failed->index(), Lumafold::IconPixmapRole);
    EXPECT_EQ(0, detail.count());
    emit m_page->tableView()->signalClickedPixmap(published->index(), Lumafold::IconPixmapRole);
    ASSERT_EQ(1, detail.count());
    // The signal carries the model id first and the version id second; both are ints, so a swap
    // would compile.
    EXPECT_EQ(id, detail.at(0).at(0).toInt());
    EXPECT_EQ(versionIds(id)[0], detail.at(0).at(1).toInt());
}

// Covers the limits of paging: a full page, a short last page, a start beyond the end and a start
// exactly at the end.
TEST_F(ModelVersions, TwentyFiveVersionsPageByTenAndTheDataSetLinkOpensTheSet)
{
    const int id = addModel(MODEL_DETECTION, "many", 25, [this](FakeModel &model) {
        for (FakeModelVersion &version : model.versions) {
            version.platform = 2;
            version.dataSetId = m_detectionRect.dataSetID;
            version.dataSetName = "set1";
        }
    });
    std::vector<_DataSetVerInfo_> sets;
    CDataCenter::instance()->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, sets, DATASET_NATURE_TRAIN);
    ASSERT_TRUE(open(id));
    EXPECT_EQ(10, m_page->model()->rowCount());
    // Pages count from 0 with ten rows each, so page 2 starts at index 20 and holds the remaining
    // 5 of 25 versions.
    emit m_page->pagingCtrl()->currentChange(2, 0);
    EXPECT_EQ(5, m_page->model()->rowCount());
    EXPECT_EQ(QString::fromStdString(m_page->shownVersions()[20].version),
              m_page->model()->item(0, CSingleModelViewWidget::ColVersion)->text());
    // A page starting past the end keeps the rows; one starting at the end empties them.
    emit m_page->pagingCtrl()->currentChange(3, 2);
    EXPECT_EQ(5, m_page->model()->rowCount());
    // A copy, so that showView is not handed the list that the page itself keeps.
    std::vector<_ModelVerInfo_> shown = m_page->shownVersions();
    // A start of 25 equals the number of versions. That is still accepted and clears the table,
    // unlike the start of 30 above.
    m_page->showView(25, 30, shown);
    EXPECT_EQ(0, m_page->model()->rowCount());

    // Back to the first page, because the table is empty now and row 0 has to exist for the link.
    emit m_page->pagingCtrl()->currentChange(0, 3);
    auto *link = qobject_cast<Lumafold::CLinkButton *>(
        m_page->tableView()->indexWidget(m_page->model()->index(0, CSingleModelViewWidget::ColDataSet)));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(QStringLiteral("set1"), link->text());
    QSignalSpy set(m_page.get(), &CSingleModelViewWidget::signlShowParticularSet);
    link->click();
    ASSERT_EQ(1, set.count());
    EXPECT_EQ(m_detectionRect.dataSetID, set.at(0).at(0).toInt());
    settle();  // the hub's relay is queued
}

// Each unfinished state has its own reason, checked twice: as the tip of the disabled button and
// as the text of the dialog when the slot is called directly. So the slot must keep its own check
// and not rely on the button.
TEST_F(ModelVersions, AReportOfAnUnfinishedVersionSaysWhyAndAsksNothing)
{
    const int id = addVersions({{2, 1}, {2, 3}, {2, 0}, {2, -1}, {2, 13}});
    ASSERT_TRUE(open(id));
    const std::vector<int> ids = versionIds(id);
    // In the order of the first four specs, since the loop uses the same index for the text and
    // the version id.
    const char *texts[] = {"模型正在训练中，无评估报告", "模型已停止训练，无评估报告", "模型初始化中，无评估报告",
                           "模型训练失败，无评估报告"};
    // Opening the page already sent requests; clearing them makes the count at the end cover the
    // report attempts alone.
    m_fake.clearRequests();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int row = rowOf(ids[static_cast<size_t>(i)]);
        ASSERT_GE(row, 0);
        // The link is not offered: greyed out, the reason as its tip.
        QPushButton *report = cell(row)->getViewReportBtn();
        EXPECT_FALSE(report->isEnabled());
        EXPECT_EQ(utf8(texts[i]), report->toolTip());
        // A request that reaches the page all the same says why.
        m_page->slotTableOperatorIndexClicked(13, m_page->model()->index(row, CSingleModelViewWidget::ColOperations));
        ASSERT_NE(nullptr, m_page->lastDialog());
        EXPECT_EQ(utf8(texts[i]), m_page->lastDialog()->contentText());
        // Closed in each round, so the next lastDialog cannot be taken for one that is still open
        // from the round before.
        m_page->lastDialog()->close();
    }
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/report"));
    EXPECT_TRUE(m_log->contains("ASSESS OPERATOR ERROR"));
    const int finished = rowOf(ids[4]);
    ASSERT_GE(finished, 0);
    EXPECT_TRUE(cell(finished)->getViewReportBtn()->isEnabled());
    EXPECT_TRUE(cell(finished)->getViewReportBtn()->toolTip().isEmpty());
}

// Opens the same report twice to check the content and the lifetime of the window: it outlives its
// closing, so it can still be read, and goes away when the next report opens.
TEST_F(ModelVersions, AFinishedVersionShowsItsReportAndASecondReportReplacesTheFirst)
{
    const int id = addVersions({{2, 13}});
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // AP, precision and recall have three different values, so a mix-up of the table columns
        // would show.
        m_fake.state().records.findModel(id)->versions[0].report =
            R"({"evl_report":"检测良好","mAP":0.9347,"class_1":{"label":"car","AP":0.5,"precision":0.25,"recall":1}})";
    }
    ASSERT_TRUE(open(id));
    QPointer<Lumafold::CBaseDialog> first;
    for (int round = 0; round < 2; ++round) {
        // Set up before the click, because the window has to be closed while the click is still
        // being handled: right after the click the test already expects it to be hidden.
        whenDialogNamed(QStringLiteral("m_BaseDialog"), [](QDialog *dialog) {
            dialog->findChild<COrliskVideoWidget *>()->closeButton()->click();
        });
        cell(0)->getViewReportBtn()->click();
        Lumafold::CBaseDialog *dialog = m_page->reportDialog();
        ASSERT_NE(nullptr, dialog);
        EXPECT_FALSE(dialog->isVisible());
        COrliskVideoModelWidget *report = dialog->findChild<COrliskVideoModelWidget *>();
        EXPECT_EQ(utf8("检测良好"), report->label("ModelEvaluateLabel_2")->text());
        // The columns are name, AP, recall and precision, not the order in the JSON: 0.5, 1 and
        // 0.25 become 50.0%, 100.0% and 25.0%.
        EXPECT_EQ((QStringList{QStringLiteral("car"), QStringLiteral("50.0%"), QStringLiteral("100.0%"),
                               QStringLiteral("25.0%")}),
                  (QStringList{report->labelModel()->item(0, 0)->text(), report->labelModel()->item(0, 1)->text(),
                               report->labelModel()->item(0, 2)->text(), report->labelModel()->item(0, 3)->text()}));
        if (round == 0)
            first = dialog;
    }
    // The first window must be deleted by the second report; otherwise one hidden window would
    // pile up for each report viewed.
    EXPECT_TRUE(first.isNull());
    // The report is asked for on each click and not kept from the first time, so a report changed
    // on the server shows.
    EXPECT_EQ(2, m_fake.countTo("/algorithms/model/report"));
}

// Goes through a refused delete first and then deletes down to nothing, the case in which
// category, combo, table and paging all have to cope with an empty list.
TEST_F(ModelVersions, DeletingTheLastVersionEmptiesComboTableAndPaging)
{
    const int id = addVersions({{2, 13}, {2, 13}});
    ASSERT_TRUE(open(id));
    // A refused delete keeps the row.
    m_fake.script("/algorithms/model/train/delete", FakeReply::envelope("500", "版本使用中"));
    cell(0)->getDeleteBtn()->click();
    m_page->lastDialog()->GetConfirmBtn()->click();
    // The confirm dialog has been followed by the failure dialog, so lastDialog is read again. Its
    // text is the server's own message.
    EXPECT_EQ(utf8("删除失败"), m_page->lastDialog()->contentTitle());
    EXPECT_EQ(utf8("版本使用中"), m_page->lastDialog()->contentText());
    EXPECT_EQ(2, m_page->model()->rowCount());
    m_page->lastDialog()->close();

    // left is the number of versions expected after each delete: 1, then 0.
    for (int left = 1; left >= 0; --left) {
        SCOPED_TRACE(left);
        // The cell is fetched anew in each round, since the table is filled again after a delete
        // and an old pointer could be gone.
        cell(0)->getDeleteBtn()->click();
        m_page->lastDialog()->GetConfirmBtn()->click();
        settle();
        ASSERT_NE(nullptr, m_page->toast());
        EXPECT_EQ(utf8("删除成功"), m_page->toast()->msgText());
        EXPECT_EQ(left, m_page->model()->rowCount());
        // The paging total has to follow the table, or the control would offer pages that no
        // longer exist.
        EXPECT_EQ(left, m_page->pagingCtrl()->total());
    }
    EXPECT_EQ(0, m_page->typeCombo()->count());
    EXPECT_TRUE(m_page->shownVersions().empty());
    EXPECT_TRUE(buttonTexts(true).isEmpty());
}

// The report page by model kind: which parts show, and the figures.
TEST(ModelReport, EachKindShowsItsPartsAndFigures)
{
    const struct
    {
        MODEL_TYPE kind;
        // In order: the choice between the two parts of a mixed model, the row of figures, the
        // recognition row, the label table and the class table. A mixed model starts on its
        // detection part, so it shows labels and not classes.
        bool choice, metrics, recognition, labels, classes;
    } cases[] = {{MODEL_SINGLE_CLASSIFY, false, false, false, true, false},
                 {MODEL_DETECTION, false, false, false, true, false},
                 {MODEL_VIDEO_BEHAVIOR, false, false, false, true, false},
                 {MODEL_VIDEO_CLASSIFY, false, false, false, true, false},
                 {MODEL_MULTI_CLASSIFY, false, false, false, false, true},
                 {MODEL_BLEND, true, false, false, true, false},
                 {MODEL_OCR, false, true, true, false, false},
                 {MODEL_IMAGE_CONTRAST, false, true, false, false, false}};
    COrliskVideoWidget window;
    // Needed for the checks below: isVisible is false for a child as long as its window is hidden.
    window.show();
    COrliskVideoModelWidget *page = window.reportPage();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        _ModelVerInfo_ version;
        version.modelType = c.kind;
        version.modelName = "模型";
        version.version = "V3";
        // An empty result is a valid input: the page shows its parts without rows and puts "无评估信息"
        // in place of the text.
        window.showReport(version, _VideoModelEvaluateResult_());
        EXPECT_EQ(c.choice, page->partChoice()->isVisible());
        EXPECT_EQ(c.metrics, page->metricsRow()->isVisible());
        EXPECT_EQ(c.recognition, page->recognitionRow()->isVisible());
        EXPECT_EQ(c.labels, page->labelTable()->isVisible());
        EXPECT_EQ(c.classes, page->classTable()->isVisible());
        EXPECT_EQ(utf8("无评估信息"), page->label("ModelEvaluateLabel_2")->text());
        EXPECT_EQ(utf8("版本号:V3"), page->label("ModelVerLabel")->text());
    }

    _ModelVerInfo_ ocr;
    ocr.modelType = MODEL_OCR;
    _VideoModelEvaluateResult_ figures;
    // Four different values, so that a figure in the wrong label is noticed. 0.12345 becomes
    // 12.345 and is shown as "12.3%"; 1.0 and 0.0 cover both ends of the range.
    figures.score1 = 0.12345;
    figures.score2 = 1.0;
    figures.score3 = 0.0;
    figures.score4 = 0.5;
    window.showReport(ocr, figures);
    EXPECT_EQ(utf8("定位性能"), page->label("label")->text());
    const QStringList shown = {page->label("label_2")->text(), page->label("label_4")->text(),
                               page->label("label_6")->text(), page->label("ModelRate_2")->text()};
    EXPECT_EQ((QStringList{QStringLiteral("12.3%"), QStringLiteral("100.0%"), QStringLiteral("0.0%"),
                           QStringLiteral("50.0%")}),
              shown);
}

// Covers the tables in detail: heights that follow the row count, classes with nested attributes,
// switching between the parts of a mixed model, and headers that change with the kind.
TEST(ModelReport, LabelTablesAreFortyPixelsARowAndClassesNestTheirAttributes)
{
    COrliskVideoWidget window;
    window.show();
    COrliskVideoModelWidget *page = window.reportPage();
    _ModelVerInfo_ single;
    single.modelType = MODEL_SINGLE_CLASSIFY;
    _VideoModelEvaluateResult_ report;
    for (const char *name : {"a", "b", "c"}) {
        _EvaluateItem_ item;
        item.label = name;
        item.precision = 0.12345;
        report.labelResults.push_back(item);
    }
    window.showReport(single, report);
    // The header takes 40 px as well: 40 + 3 * 40 = 160, and with a single row 80.
    EXPECT_EQ(160, page->labelTable()->height());
    // For single classification column 1 is the precision, while a detection report has AP there;
    // the columns depend on the kind.
    EXPECT_EQ(QStringLiteral("12.3%"), page->labelModel()->item(2, 1)->text());
    // A second report replaces the rows.
    report.labelResults.resize(1);
    window.showReport(single, report);
    EXPECT_EQ(1, page->labelModel()->rowCount());
    EXPECT_EQ(80, page->labelTable()->height());

    _ModelVerInfo_ mixed;
    mixed.modelType = MODEL_BLEND;
    _VideoModelEvaluateResult_ blend;
    blend.evlReport = "检测";
    _EvaluateClass_ withAttributes;
    withAttributes.label = "color";
    withAttributes.precision = 1.0;
    withAttributes.attributes.resize(2);
    _EvaluateClass_ bare;
    bare.label = "size";
    blend.classResults = {withAttributes, bare};
    window.showReport(mixed, blend);
    EXPECT_EQ(utf8("检测"), page->label("ModelEvaluateLabel_2")->text());
    // The class model is filled together with the detection part, even though its table is not
    // shown until the other part is chosen.
    EXPECT_EQ(2, page->classModel()->rowCount());
    // One child row, not two: it holds a nested table that lists both attributes. A class without
    // attributes gets no child row and so cannot be expanded.
    EXPECT_EQ(1, page->classModel()->rowCount(page->classModel()->index(0, 0)));
    EXPECT_EQ(0, page->classModel()->rowCount(page->classModel()->index(1, 0)));
    EXPECT_EQ(QStringLiteral("100.0%"), page->classModel()->item(0, 1)->toolTip());
    const QList<Lumafold::CTableView *> nested = page->classTable()->findChildren<Lumafold::CTableView *>();
    ASSERT_EQ(1, nested.size());
    // The height of the nested table for two attributes; it does not follow the 40 px rule of the
    // outer table.
    EXPECT_EQ(72, nested.first()->height());
    // The classification part: its own text (empty here) and table.
    emit page->partChoice()->buttonClicked(1);
    EXPECT_EQ(utf8("无评估信息"), page->label("ModelEvaluateLabel_2")->text());
    EXPECT_TRUE(page->classTable()->isVisible());
    EXPECT_FALSE(page->labelTable()->isVisible());
    // Switching back has to restore the detection text and table from the report already given,
    // with no new showReport call.
    emit page->partChoice()->buttonClicked(0);
    EXPECT_EQ(utf8("检测"), page->label("ModelEvaluateLabel_2")->text());
    EXPECT_TRUE(page->labelTable()->isVisible());

    _ModelVerInfo_ video;
    video.modelType = MODEL_VIDEO_BEHAVIOR;
    window.showReport(video, _VideoModelEvaluateResult_());
    // Both video kinds use the same label table and differ in the header of the first column, so
    // the header has to be set again for each report.
    EXPECT_EQ(utf8("行为标签名称"), page->labelModel()->headerData(0, Qt::Horizontal).toString());
    video.modelType = MODEL_VIDEO_CLASSIFY;
    window.showReport(video, _VideoModelEvaluateResult_());
    EXPECT_EQ(utf8("分类标签名称"), page->labelModel()->headerData(0, Qt::Horizontal).toString());
}

// The height rule: a label without width yet counts as one line.
TEST(ModelReport, TheEvaluationTextHeightCountsLinesAndNeverDividesByZero)
{
    QLabel label;
    const QFontMetrics metrics = label.fontMetrics();
    // One line is the height of a digit's bounding box plus 8 px of spacing.
    const int line = metrics.boundingRect(QStringLiteral("2")).height() + 8;
    const QString text(40, QLatin1Char('W'));
    const int width = metrics.boundingRect(text).width();
    // A width of 0 occurs before the layout has run; it has to be caught before the text width is
    // divided by it.
    EXPECT_EQ(line, COrliskVideoModelWidget::evaluationTextHeight(metrics, text, 0, 0));
    // The rule is the number of full widths plus one, so a text exactly as wide as the label
    // already counts as 1 + 1 = 2 lines. With half the width it is 2 + 1 = 3.
    EXPECT_EQ(line * 2, COrliskVideoModelWidget::evaluationTextHeight(metrics, text, width, 0));
    EXPECT_EQ(line * 3, COrliskVideoModelWidget::evaluationTextHeight(metrics, text, width / 2, 0));
    // The last argument is a lower limit: two lines need less than 500 px, so the result is 500.
    EXPECT_EQ(500, COrliskVideoModelWidget::evaluationTextHeight(metrics, text, width, 500));
}

}  // namespace
