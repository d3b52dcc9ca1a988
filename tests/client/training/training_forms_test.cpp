// Trainings started from the create-training page against the fake
// platform: what each form sends, the checks before a request, smart tuning,
// the high-precision mode, refusals, and a single request per start.
#include "TrainingFixture.h"
#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/CDataCenter.h"
#include "training/CApplicationTypeViewPort.h"
#include "training/CApplicationTypeWidgets.h"
#include "training/CCreateTrainModelMainPage.h"
#include "training/CCreeateOCRTrainModelChildPage.h"
#include "training/CMixedCreateTrainModelChildPage.h"
#include "training/CTrainModelMainPage.h"
#include "training/CTrainModelTableView.h"
#include "training/CreateCPTrainModelChildPage.h"

#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchComboBox.h"
#include "CSearchLine.h"
#include "CSwitchControl.h"
#include "FakeReply.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QScrollArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTimer>

#include <mutex>
#include "CCheckBox.h"

namespace {

using clienttest::settle;
using clienttest::utf8;

// The route under which the tests script answers, hold a request and count what was sent.
const char kTrainRoute[] = "/algorithms/models/records";

class TrainingForms : public TrainingFixture
{
protected:
    // Enters the training area of the kind and opens the create page.
    CCreateTrainModelMainPage *openCreate(int applicationType)
    {
        // The order matters: the type change prepares the area for the kind, then the skip opens
        // the create page. Without the final settle() the chooser would have no rows yet and
        // tickTarget() would find nothing to click.
        CTrainModelMainPage *training = page(applicationType);
        training->slotSelectedTypeChanged();
        training->slotsSkipToCreateModelMainPage();
        settle();  // the chooser rebuilds its rows from the event loop
        return training->createPage();
    }
    // Skips records that have child rows, so a group with the same name as its target, such as
    // "云服务", is not clicked. A click toggles, so a second call with the same text unticks again.
    // The closing settle() lets queued reactions run, such as enabling the high-precision switch.
    static void tickTarget(CApplicationTypeWidgets *chooser, const char *text)
    {
        for (auto it = chooser->records().constBegin(); it != chooser->records().constEnd(); ++it) {
            if (it->childRows.empty() && it->text == utf8(text))
                it.key()->checkBox()->click();
        }
        settle();
    }
    // Gives one object per request sent, refused ones included. The JSON travels as text in the
    // form field "formData"; text that does not parse becomes an empty object, so the value checks
    // of a test fail rather than crash.
    std::vector<QJsonObject> trainBodies() const
    {
        std::vector<QJsonObject> bodies;
        for (const FakeRequest &request : m_fake.requestsTo(kTrainRoute))
            bodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData"))).object());
        return bodies;
    }
    // Ticks a listed tag; a tag the form does not list fails the test.
    static void tickTag(CMixedCreateTrainModelChildPage *form, int row)
    {
        QStandardItem *item = form->tagModel()->item(row);
        // A fatal assertion in a helper returns from the helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test itself.
        ASSERT_NE(nullptr, item) << "no tag in row " << row;
        item->setCheckState(Qt::Checked);
    }
    // The two tags lie on both sides of the limit for training: t1 can be ticked, while t2 with 39
    // is listed but disabled. Tests therefore tick row 0.
    int detectionSet(const std::string &name, int pictures, int taggingMode)
    {
        return addTaggedSet(name, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, pictures, taggingMode,
                            {tag("t1", "猫", 50, 45), tag("t2", "狗", 39, 39)});
    }
};

TEST_F(TrainingForms, DetectionStartSendsHighPrecisionCloudTicksAndSmartTuning)
{
    const int modelId = addModel(MODEL_DETECTION, "检测模型");
    const int setId = detectionSet("街道", 300, MARKTYPE_RECT);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    CMixedCreateTrainModelChildPage *form = create->tagForm();
    QWidget *ui = form;
    // The entry's text is the set's name followed by its mark shape in full-width brackets, so a
    // lookup by text needs both parts.
    EXPECT_EQ(utf8("街道（矩形标注）"), named<QComboBox>(ui, "VersionComBox")->currentText());
    ASSERT_EQ(2, form->tagModel()->rowCount());
    EXPECT_FALSE(form->tagModel()->item(1)->isEnabled());  // 39 pictures
    // With 300 pictures and rectangle marks the set meets the conditions for smart tuning, so the
    // switch is on without a click.
    EXPECT_TRUE(named<Lumafold::CSwitchControl>(ui, "switchctrl")->isToggled());
    // High precision depends on the cloud being ticked; before that the switch cannot be used.
    EXPECT_FALSE(named<Lumafold::CSwitchControl>(ui, "highPrecisionSwitchCtrl")->isEnabled());

    tickTarget(form->applicationTypes(), "云服务");
    EXPECT_TRUE(named<Lumafold::CSwitchControl>(ui, "highPrecisionSwitchCtrl")->isEnabled());  // follows the tick, queued
    EXPECT_FALSE(named<Lumafold::CSwitchControl>(ui, "highPrecisionSwitchCtrl")->isToggled());
    named<Lumafold::CSwitchControl>(ui, "highPrecisionSwitchCtrl")->setToggle(true);
    ASSERT_NO_FATAL_FAILURE(tickTag(form, 0));
    named<QPushButton>(create, "BeginTrainBtn")->click();

    const std::vector<QJsonObject> bodies = trainBodies();
    // No wait is needed: the click returns after the request has been answered.
    ASSERT_EQ(1u, bodies.size());
    const QJsonObject body = bodies[0];
    EXPECT_EQ(modelId, body.value(QStringLiteral("id")).toInt());
    // With high precision on, the cloud goes out as platform 6. The version stays 1.
    EXPECT_EQ(QJsonArray({QJsonObject{{QStringLiteral("platform"), 6}, {QStringLiteral("version"), 1}}}),
              body.value(QStringLiteral("algVersions")).toArray());
    EXPECT_TRUE(body.value(QStringLiteral("useVisualDictionary")).toBool());
    const QJsonObject dataSet = body.value(QStringLiteral("dataSetBOList")).toArray().first().toObject();
    EXPECT_EQ(setId, dataSet.value(QStringLiteral("id")).toInt());
    // The ids of the ticked tags are sent, not their names, and t2 is absent.
    EXPECT_EQ(QJsonArray({QStringLiteral("t1")}), dataSet.value(QStringLiteral("labelIds")).toArray());

    // Back on the records, which list the new training, then the notice.
    EXPECT_EQ(CTrainModelMainPage::RecordsPage, m_page->currentPage());
    EXPECT_EQ(1, m_page->recordsPage()->itemModel()->rowCount());
    EXPECT_EQ(QStringList(utf8("已开始训练|请至第4步对模型进行校验或者第5步发布/导出模型")), shownNotices(form));
    EXPECT_TRUE(named<QPushButton>(create, "BeginTrainBtn")->isEnabled());
    EXPECT_TRUE(named<QComboBox>(ui, "ModelcomboBox")->currentText().isEmpty());  // the form was reset
}

// Two conditions must both hold. 199 pictures are too few and 200 are enough, while the
// quadrilateral set fails on its shape although it has 300.
TEST_F(TrainingForms, SmartTuningFollowsPicturesAndMarkShapeAlsoFirstAfterAReset)
{
    addModel(MODEL_DETECTION, "检测模型");
    // Listed newest first: the quadrilateral set, 200, then 199 pictures.
    detectionSet("少", 199, MARKTYPE_RECT);
    detectionSet("够", 200, MARKTYPE_RECT);
    detectionSet("四边形", 300, MARKTYPE_QUAD);
    struct Row
    {
        const char *item;
        bool on;
    } rows[] = {{"四边形（四边形标注）", false}, {"少（矩形标注）", false}, {"够（矩形标注）", true}};
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    QWidget *ui = create->tagForm();
    // The page was reset on entry: the first set is judged all the same.
    EXPECT_EQ(utf8(rows[0].item), named<QComboBox>(ui, "VersionComBox")->currentText());
    EXPECT_FALSE(named<Lumafold::CSwitchControl>(ui, "switchctrl")->isToggled());
    EXPECT_FALSE(named<Lumafold::CSwitchControl>(ui, "switchctrl")->isEnabled());
    // The first row is already the current entry, so choosing it again changes nothing and the
    // state left by the reset is what gets checked. The set that turns the switch on comes last,
    // which shows that two refusals before it leave no trace.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.item);
        named<QComboBox>(ui, "VersionComBox")->setCurrentIndex(named<QComboBox>(ui, "VersionComBox")->findText(utf8(row.item)));
        EXPECT_EQ(row.on, named<Lumafold::CSwitchControl>(ui, "switchctrl")->isToggled());
        EXPECT_EQ(row.on, named<Lumafold::CSwitchControl>(ui, "switchctrl")->isEnabled());
        EXPECT_EQ(row.on, create->tagForm()->isSmartTuningOn());
    }
}

// Two refusals are answered in different ways: code 20166 opens a dialog with its own title, while
// 20165 shows the platform's text as a notice.
TEST_F(TrainingForms, RefusalsShowTheVerificationDialogOrThePlatformText)
{
    addModel(MODEL_DETECTION, "检测模型");
    detectionSet("街道", 300, MARKTYPE_RECT);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    CMixedCreateTrainModelChildPage *form = create->tagForm();
    tickTarget(form->applicationTypes(), "云服务");
    ASSERT_NO_FATAL_FAILURE(tickTag(form, 0));

    m_fake.script(kTrainRoute, FakeReply::envelope("20166", "请先完成实名认证"));
    QString title, text;
    // Registered before the click, because the dialog runs inside it and the click does not return
    // until the dialog closes. Title and text are copied out, as the dialog may be gone by the
    // time they are compared.
    onNextModal([&](QDialog *dialog) {
        auto *tip = qobject_cast<Lumafold::CModalTipDialog *>(dialog);
        title = tip->contentTitle();
        text = tip->contentText();
        tip->GetCancelBtn()->click();
    });
    named<QPushButton>(create, "BeginTrainBtn")->click();
    EXPECT_EQ(utf8("用户未认证"), title);
    EXPECT_EQ(utf8("请先完成实名认证"), text);

    m_fake.script(kTrainRoute, FakeReply::envelope("20165", "训练资源不足"));
    named<QPushButton>(create, "BeginTrainBtn")->click();
    // Nothing stands before the bar: this notice has no title, just the platform's text.
    EXPECT_EQ(QStringList(utf8("|训练资源不足")), shownNotices(form));
    // A refusal keeps the choices and the page.
    EXPECT_EQ(CTrainModelMainPage::CreatePage, m_page->currentPage());
    EXPECT_EQ(utf8("检测模型"), named<QComboBox>(form, "ModelcomboBox")->currentText());
    EXPECT_TRUE(named<QPushButton>(create, "BeginTrainBtn")->isEnabled());
    // One request per click; neither refusal is tried again automatically.
    EXPECT_EQ(2u, m_fake.requestsTo(kTrainRoute).size());
}

// Each missing choice has its own hint, and all three appear after a single click, so the checks
// do not stop at the first failure.
TEST_F(TrainingForms, MissingChoicesShowAllThreeHintsAndSendNothing)
{
    addModel(MODEL_DETECTION, "检测模型");
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    QWidget *ui = create->tagForm();
    // Without a data set the version box gives way to a frame that stands in its place.
    EXPECT_TRUE(named<QComboBox>(ui, "VersionComBox")->isHidden());
    EXPECT_FALSE(named<QWidget>(ui, "m_WithoutModelSetFrame")->isHidden());
    // The model box starts with the existing model chosen, so it has to be emptied for the first
    // hint to appear.
    named<QComboBox>(ui, "ModelcomboBox")->setEditText(QString());
    named<QPushButton>(create, "BeginTrainBtn")->click();
    EXPECT_EQ(utf8("请选择模型"), named<QLabel>(ui, "TipsLabel_1")->text());
    EXPECT_EQ(utf8("请选择应用类型"), named<QLabel>(ui, "TipsLabel_2")->text());
    EXPECT_EQ(utf8("请选择数据集"), named<QLabel>(ui, "TipsLabel_3")->text());
    EXPECT_TRUE(m_fake.requestsTo(kTrainRoute).empty());
}

// "开始训练" lies below the form, which the user has scrolled down to reach
// the tags: the hint of a missing application type comes into view, whole.
TEST_F(TrainingForms, AMissingApplicationTypeIsShownWhereTheUserLooks)
{
    addModel(MODEL_DETECTION, "检测模型");
    detectionSet("街道", 300, MARKTYPE_RECT);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    CMixedCreateTrainModelChildPage *form = create->tagForm();
    QWidget *ui = form;
    m_page->resize(1100, 520);  // the page's room in the client's first window
    settle();
    auto *area = named<QScrollArea>(ui, "scrollArea");
    QScrollBar *bar = area->verticalScrollBar();
    // Guards the test itself: if the form fitted without scrolling, the hint would be in view
    // anyway and the check below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Model and data set are preselected and a tag is ticked here, so the application type is the
    // one choice left to complain about.
    ASSERT_NO_FATAL_FAILURE(tickTag(form, 0));
    named<QPushButton>(create, "BeginTrainBtn")->click();
    settle();

    auto *hint = named<QLabel>(ui, "TipsLabel_2");
    EXPECT_EQ(utf8("请选择应用类型"), hint->text());
    // The hint's place relative to the visible area. Its y would be negative if it still lay above
    // the scrolled view, and contains() demands the whole rectangle, not just a corner.
    const QRect shown(hint->mapTo(area->viewport(), QPoint(0, 0)), hint->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y() << " in " << area->viewport()->height();
    // The label must be wider than its text by at least 4 pixels, so that no character is cut off.
    EXPECT_GE(hint->width(), hint->fontMetrics().horizontalAdvance(hint->text()) + 4);
    EXPECT_TRUE(m_fake.requestsTo(kTrainRoute).empty());
}

// The name alone cannot tell the two models apart, so the choice has to be resolved by entry. The
// newer model is listed first: index 0 gives newer, index 1 gives older.
TEST_F(TrainingForms, EachEntryOfADoubledNameTrainsItsOwnRecord)
{
    const int older = addModel(MODEL_DETECTION, "同名");
    const int newer = addModel(MODEL_DETECTION, "同名");
    detectionSet("街道", 300, MARKTYPE_RECT);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    CMixedCreateTrainModelChildPage *form = create->tagForm();
    ASSERT_EQ(2, named<QComboBox>(form, "ModelcomboBox")->count());
    struct Row
    {
        int index;
        int model;
    } rows[] = {{0, newer}, {1, older}};
    for (const Row &row : rows) {
        named<QComboBox>(form, "ModelcomboBox")->setCurrentIndex(row.index);
        _ModelInfo_ model;
        ASSERT_TRUE(form->GetCurrentModelInfo(model));
        EXPECT_EQ(row.model, model.modelID);
    }
    // A typed text that names no entry starts nothing.
    named<QComboBox>(form, "ModelcomboBox")->setEditText(QStringLiteral("无此模型"));
    // Everything else is chosen, so the unknown model text is the sole reason why no request goes
    // out.
    tickTarget(form->applicationTypes(), "云服务");
    ASSERT_NO_FATAL_FAILURE(tickTag(form, 0));
    named<QPushButton>(create, "BeginTrainBtn")->click();
    EXPECT_TRUE(m_fake.requestsTo(kTrainRoute).empty());
    EXPECT_TRUE(shownNotices(form).isEmpty());
}

// The start waits for its answer while events are still handled, so the page can be used in the
// middle of the click below. A timer uses that moment to try both buttons before it lets the
// answer through.
TEST_F(TrainingForms, AStalledStartSendsOneRequestWhateverIsClicked)
{
    addModel(MODEL_DETECTION, "检测模型");
    detectionSet("街道", 300, MARKTYPE_RECT);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_DETECTION);
    CMixedCreateTrainModelChildPage *form = create->tagForm();
    tickTarget(form->applicationTypes(), "云服务");
    ASSERT_NO_FATAL_FAILURE(tickTag(form, 0));
    // The answer waits until the page has been tried while it waits for it.
    const int hold = m_fake.hold(kTrainRoute, {}, 1);
    bool tried = false, startDisabled = false, cancelDisabled = false;
    QTimer whileWaiting;
    whileWaiting.setInterval(5);
    QObject::connect(&whileWaiting, &QTimer::timeout, create, [&] {
        // The request has not reached the platform yet; the timer looks again on its next tick.
        if (m_fake.waitingIn(hold) == 0)
            return;
        // Stopped first, so that the attempts are made once even if events run again during the
        // calls below.
        whileWaiting.stop();
        tried = true;
        startDisabled = !named<QPushButton>(create, "BeginTrainBtn")->isEnabled();
        cancelDisabled = !named<QPushButton>(create, "CancelBtn")->isEnabled();
        // Clicks that reach the slots anyway start nothing.
        QMetaObject::invokeMethod(create, "slotBeginTrain");
        QMetaObject::invokeMethod(create, "slotClickCancelBtn");
        // Must come after the attempts, since it ends the wait. Without it the click below would
        // go on waiting for its answer.
        m_fake.release(hold);
    });
    whileWaiting.start();
    named<QPushButton>(create, "BeginTrainBtn")->click();
    // If the timer never saw a waiting request, the two flags below would be false for the wrong
    // reason; this tells the cases apart.
    EXPECT_TRUE(tried) << "the start returned before its request reached the platform";
    EXPECT_TRUE(startDisabled);
    EXPECT_TRUE(cancelDisabled);
    EXPECT_EQ(1u, m_fake.requestsTo(kTrainRoute).size());
    // The ignored cancel did not disturb the start, which still ends on the records page.
    EXPECT_EQ(CTrainModelMainPage::RecordsPage, m_page->currentPage());
}

// The detection form can send the cloud as platform 6; this form sends 1 for the same tick.
TEST_F(TrainingForms, OcrSendsTheCloudAsOneNeverSix)
{
    const int modelId = addModel(MODEL_OCR, "文字");
    const int setId = addTaggedSet("票据", DATASET_OCR, BIRD_TYPE_NONE, 20, MARKTYPE_RECT, {});
    for (int i = 0; i < 10; ++i)
        addFile(setId, 3);
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_OCR);
    // The page must have switched its stack to the OCR form; the start button belongs to the page
    // and serves whichever form is shown.
    EXPECT_EQ(create->ocrForm(), named<QStackedWidget>(create, "TrainChildPagestackedWidget")->currentWidget());
    CCreeateOCRTrainModelChildPage *form = create->ocrForm();
    tickTarget(named<CApplicationTypeWidgets>(form, "ApplicationTypeWidget"), "云服务");
    named<QPushButton>(create, "BeginTrainBtn")->click();
    const std::vector<QJsonObject> bodies = trainBodies();
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ(modelId, bodies[0].value(QStringLiteral("id")).toInt());
    // The set goes out as a plain "dataSetId", without the "dataSetBOList" of tag ids that the
    // detection form sends.
    EXPECT_EQ(setId, bodies[0].value(QStringLiteral("dataSetId")).toInt());
    EXPECT_EQ(QJsonArray({QJsonObject{{QStringLiteral("platform"), 1}, {QStringLiteral("version"), 1}}}),
              bodies[0].value(QStringLiteral("algVersions")).toArray());
}

TEST_F(TrainingForms, ImageComparisonScenesTicksSearchAndPersonSwitch)
{
    addModel(MODEL_IMAGE_CONTRAST, "比对");
    FakeTagNode thin = tag("s1", "仓库", 0, 40);
    // 39 against 40 background pictures is the one difference that matters here, as both scenes
    // have 60 in the foreground: 39 disables the row, 40 leaves it free.
    thin.bgImgNum = 39;
    thin.fgImgNum = 60;
    FakeTagNode ready = tag("s2", "门口", 0, 50);
    ready.bgImgNum = 40;
    ready.fgImgNum = 60;
    const int setId = addTaggedSet("场景", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, 100, MARKTYPE_RECT, {thin, ready});
    CCreateTrainModelMainPage *create = openCreate(APPLICATION_IMAGE_CONTRAST);
    CreateCPTrainModelChildPage *form = create->contrastForm();
    QStandardItemModel *scenes = form->sceneModel();
    ASSERT_EQ(2, scenes->rowCount());
    // A disabled row carries a value under this role and a usable one carries no data at all, so
    // test with isValid() rather than for zero.
    EXPECT_EQ(3, scenes->item(0)->data(Lumafold::CheckDisableRole).toInt());
    EXPECT_FALSE(scenes->item(1)->data(Lumafold::CheckDisableRole).isValid());
    EXPECT_EQ(QStringLiteral("50/60"), scenes->item(1, 3)->text());
    EXPECT_EQ(QStringLiteral("40"), scenes->item(1, 2)->text());

    // A search rebuilds the table without ticks; "仓" finds one, "门" the other.
    scenes->item(1)->setCheckState(Qt::Checked);
    // The signal is emitted directly in place of typing. "门" matches 门口 alone, so row 0 is now the
    // scene that was row 1, and its tick is gone. Items must be fetched again after every rebuild,
    // as done here.
    emit named<Lumafold::CSearchLine>(form, "searchlineEdit")->signalSearchText(utf8("门"));
    ASSERT_EQ(1, scenes->rowCount());
    EXPECT_EQ(Qt::Unchecked, scenes->item(0)->checkState());
    emit named<Lumafold::CSearchLine>(form, "searchlineEdit")->signalClearClicked();
    ASSERT_EQ(2, scenes->rowCount());

    tickTarget(named<CApplicationTypeWidgets>(form, "ApplicationTypeWidget"), "云服务");
    // Nothing ticked: the toast, no request.
    named<QPushButton>(create, "BeginTrainBtn")->click();
    EXPECT_TRUE(m_fake.requestsTo(kTrainRoute).empty());
    // The search took away the earlier tick, so the scene is ticked once more before the real
    // start.
    scenes->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(named<Lumafold::CSwitchControl>(form, "switchctrl")->isToggled());
    named<Lumafold::CSwitchControl>(form, "switchctrl")->setToggle(false);
    named<QPushButton>(create, "BeginTrainBtn")->click();
    const std::vector<QJsonObject> bodies = trainBodies();
    ASSERT_EQ(1u, bodies.size());
    // The fallback is true, so a body without the key fails the check just as a wrong value would.
    EXPECT_FALSE(bodies[0].value(QStringLiteral("filterSpecialObject")).toBool(true));
    const QJsonObject dataSet = bodies[0].value(QStringLiteral("dataSetBOList")).toArray().first().toObject();
    EXPECT_EQ(setId, dataSet.value(QStringLiteral("id")).toInt());
    EXPECT_EQ(QJsonArray({QStringLiteral("s2")}), dataSet.value(QStringLiteral("labelIds")).toArray());
}

// Runs each type through the same steps with a model but no data set or application type. The
// start must still announce the click and give its button back, yet send nothing.
TEST_F(TrainingForms, EveryApplicationTypeShowsRefreshesAndStartsItsForm)
{
    struct Row
    {
        int applicationType;
        int modelKind;
        int formIndex;  // 0 tag-based, 1 OCR, 2 image comparison
    } rows[] = {{-1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 0, 0}, {4, 3, 0},
                {5, 4, 1},  {6, 12, 0}, {7, 11, 0}, {8, 10, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.applicationType);
        // The model's kind differs from the application type, for example type 5 uses kind 4, so
        // the table lists both.
        addModel(row.modelKind, "m" + std::to_string(row.applicationType));
        CTrainModelMainPage *training = page(row.applicationType);
        training->slotSelectedTypeChanged();
        CCreateTrainModelMainPage *create = training->createPage();
        EXPECT_EQ(row.formIndex, named<QStackedWidget>(create, "TrainChildPagestackedWidget")->currentIndex());
        // Type -1 still shows the tag-based form at index 0, but the slot returns false for it;
        // every type from 0 up returns true.
        EXPECT_EQ(row.applicationType >= 0, create->slotShowPrimaryWidget());
        QSignalSpy confirmed(create, &CCreateTrainModelMainPage::signalConfirmBtnClicked);
        named<QPushButton>(create, "BeginTrainBtn")->click();
        EXPECT_EQ(1, confirmed.count());
        EXPECT_TRUE(named<QPushButton>(create, "BeginTrainBtn")->isEnabled());
        // Lets the rebuild queued by this type's chooser finish before the next row opens another
        // area.
        settle();
    }
    // Checked once after the loop, so it covers the starts of all ten rows.
    EXPECT_TRUE(m_fake.requestsTo(kTrainRoute).empty());
}

}  // namespace
