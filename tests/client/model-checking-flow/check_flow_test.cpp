// The checking area: result texts read into targets, validation of the
// chosen files, the start against the platform's resource assignment, the
// routing of the core's results with waiting, cancel and retry, and the
// pages that the area does not place itself.

#include "CheckResultsFixture.h"
#include "ClientTestSupport.h"
#include "QtWait.h"
#include "home_fixture.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/CShowUploadFailedStatisticsTableWidget.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "model-check-results/CCheckModelResult.h"
#include "model-check-results/CSelectCheckWayCard.h"
#include "model-check-results/CVideoCheckResult.h"
#include "model-checking-flow/CCheckAlreadyModel.h"
#include "model-checking-flow/CCheckModel.h"
#include "model-checking-flow/CEmptyCheckModel.h"
#include "model-checking-flow/CSelectCheckWayWidget.h"
#include "lumafold/CustomShadowEffect.h"
#include "model-checking-flow/CSelectModelCheckWidget.h"
#include "model-checking-flow/CUpLoadModelPic.h"
#include "model-checking-flow/CUploadVideoProgressTips.h"
#include "model-checking-flow/CWaitCheckResultWidget.h"
#include "model-check-results/CheckFlowDialogs.h"
#include "tags/MarkSiderSubctrl.h"

#include "TalveroCore.h"

#include "CBaseComboBox.h"
#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CLinkButton.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QDropEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "hub/AISignalStation.h"
#include "WaysOut.h"

namespace {

using clienttest::utf8;

// The tests count requests to this route on the fake platform: a count of 0 proves that a version
// was refused before any resource was asked for, and 2 that a refused request was repeated as a
// forced one.
const char kAssignRoute[] = "/algorithms/model/resource/assign/v2";

// Goes straight to the static parser, so a test using it needs neither a page nor the fake
// platform. The mark type matters to rectangles: passing 2 gives shape 2 in the detection test,
// while the OCR text gets shape 2 even with mark type 1.
std::vector<CheckResInfo> parsed(int kind, const char *text, int markType = 1)
{
    return CCheckModel::targetsOf(kind, markType, QString::fromUtf8(text));
}

// Visible notices (not questions) under a widget, as "title|text".
QStringList notices(QWidget *page)
{
    // The search covers all descendants, so a notice raised by an inner page counts too. Callers
    // compare the whole list, which makes an unexpected second notice fail the test as surely as a
    // missing one.
    QStringList seen;
    for (auto *dialog : page->findChildren<Lumafold::CModalTipDialog *>()) {
        if (dialog->isVisible())
            seen << dialog->contentTitle() + QLatin1Char('|') + dialog->contentText();
    }
    return seen;
}

// Deletes at once instead of with deleteLater, so the next call of notices() cannot still see an
// old dialog. For the same reason it must not be called from a handler of one of these dialogs.
void closeNotices(QWidget *page)
{
    qDeleteAll(page->findChildren<Lumafold::CModalTipDialog *>());
}

// Runs `act` on the next visible dialog of that object name, from the event loop.
void whenDialogNamed(const QString &name, std::function<void(QDialog *)> act)
{
    // Must be armed before the call that opens the dialog, because a modal dialog does not return
    // to the test until it is closed. The timer has no parent and deletes itself only after a
    // match; without one it goes on polling.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, name, act]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->isVisible() && dialog->objectName() == name) {
                // The timer stops before `act` runs, since `act` may spin the event loop itself,
                // as a wait for exposure does, and a second tick would then run it on the same
                // dialog again. Deletion is deferred because this code runs inside the timer's own
                // signal.
                poll->stop();
                poll->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    poll->start();
}

// The fill colour is half transparent on purpose: ARGB32 saved as PNG keeps the alpha channel,
// while RGB32 and JPG have none. The pixel format alone thus decides whether a file counts as a
// picture with alpha. A failed save is recorded, but the path is still returned.
QString writeImage(const QString &file, int width, int height, QImage::Format format, const char *type)
{
    QImage image(width, height, format);
    image.fill(QColor(10, 120, 200, 128));
    EXPECT_TRUE(image.save(file, type)) << file.toStdString();
    return file;
}

} // namespace

// ---- Result texts ----------------------------------------------------------------------

TEST(CheckResultParse, RectanglesAndConfidencesReadOnlyTheirDeliveredTypes)
{
    // Here the rectangle's numbers come as strings and the confidence as a number, and both are
    // read: 86.6 is rounded to 87.
    const auto detection = parsed(MODEL_DETECTION,
                                  R"({"data":[{"name":"car","confidence":86.6,"rect":{"x":"10","y":"20","w":"30","h":"40"}}]})",
                                  2);
    ASSERT_EQ(detection.size(), 1u);
    EXPECT_EQ(detection[0].tagName, "car");
    EXPECT_EQ(detection[0].confidence, 87);
    EXPECT_EQ(detection[0].shape, 2);
    // The corners run from the top left through top right and bottom right to bottom left: x 10
    // plus width 30 gives 40, and y 20 plus height 40 gives 60.
    const std::vector<std::pair<float, float>> corners = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
    ASSERT_EQ(detection[0].points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(detection[0].points[i].x, corners[i].first);
        EXPECT_FLOAT_EQ(detection[0].points[i].y, corners[i].second);
    }

    // The same rectangle with plain numbers is not refused. The target keeps its four points, but
    // each coordinate reads as 0, and the missing name and confidence do no harm.
    const auto numbers = parsed(MODEL_DETECTION, R"({"data":[{"rect":{"x":10,"y":20,"w":30,"h":40}}]})");
    ASSERT_EQ(numbers.size(), 1u);
    ASSERT_EQ(numbers[0].points.size(), 4u);
    for (const MarkAreaPoint &point : numbers[0].points) {
        EXPECT_EQ(point.x, 0.0f);
        EXPECT_EQ(point.y, 0.0f);
    }

    // For mixed targets the rule on confidence is the reverse of detection: the string "87" reads
    // as 87, the number 87 as 0. The quotes are part of the row's text and go into the JSON
    // unchanged, so the row decides the JSON type.
    const struct
    {
        const char *confidence;
        int expected;
    } mixed[] = {{"\"87\"", 87}, {"87", 0}};
    for (const auto &row : mixed) {
        SCOPED_TRACE(row.confidence);
        const QByteArray text = QStringLiteral(R"({"data":{"targets":[{"obj":{"name":"cat","confidence":%1},
            "properties":[{"classify":{"typeName":"colour","attrConf":"905","valueName":"red"}}]}]}})")
                                    .arg(QString::fromLatin1(row.confidence))
                                    .toUtf8();
        const auto targets = parsed(MODEL_BLEND, text.constData());
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].confidence, row.expected);
        ASSERT_EQ(targets[0].classes.size(), 1u);
        EXPECT_EQ(targets[0].classes[0].typeName, "colour");
        EXPECT_EQ(targets[0].classes[0].attrConf, 905);
    }
}

TEST(CheckResultParse, OcrReadsOnlyTheFirstPropertyAsQuadrilateral)
{
    // The polygon has only two points and is taken as it is, without being filled up to four. Text
    // and confidence come from the first of the three properties; the values "x" and "y" of the
    // others must not appear anywhere.
    const auto targets = parsed(MODEL_OCR, R"({"data":{"targets":[{"obj":{"polygon":[{"x":"1","y":"2"},{"x":3,"y":"4"}]},
        "properties":[{"ocrclassify":{"ocrConf":"912","ocrResult":"出口"}},{"ocrclassify":{"ocrConf":"1","ocrResult":"x"}},
                      {"ocrclassify":{"ocrConf":"2","ocrResult":"y"}}]}]}})", 1);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].shape, 2);
    EXPECT_EQ(QString::fromStdString(targets[0].tagName), utf8("出口"));
    EXPECT_EQ(targets[0].confidence, 912);
    ASSERT_EQ(targets[0].points.size(), 2u);
    EXPECT_EQ(targets[0].points[1].x, 0.0f);  // a number where a string belongs
    EXPECT_EQ(targets[0].points[1].y, 4.0f);
}

TEST(CheckResultParse, MultiLabelDescriptionsNameTheClasses)
{
    // In the text, attributes and values are numbered from 1, but attrType and attrValue count
    // from 0. So attrType 1 with attrValue 0 picks the second attribute, size, and its first
    // value, big; 0 and 1 pick color and blue.
    const struct
    {
        const char *description;
        int attrType;
        int attrValue;
        const char *type;
        const char *value;
    } cases[] = {
        // The worked description: color {red, blue}, size {big}.
        {"a b 2 1 color 2 1 red 2 blue 2 size 1 1 big", 1, 0, "size", "big"},
        {"a b 2 1 color 2 1 red 2 blue 2 size 1 1 big", 0, 1, "color", "blue"},
        // Double blanks count once.
        {"a  b 2 1  color 2 1 red 2 blue 2 size 1 1 big", 0, 0, "color", "red"},
        // A description cut short keeps the complete attributes before it.
        {"a b 2 1 color 2 1 red 2 blue 2 size", 0, 1, "color", "blue"},
        {"a b 2 1 color 2 1 red 2 blue 2 size", 1, 0, "", ""},
        // A type outside the table keeps empty names.
        {"a b 1 1 color 1 1 red", 3, 0, "", ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.description) + " " + std::to_string(row.attrType));
        // The mapping gives the model id as the number 7 and the property gives it as the string
        // "7", under differently spelled keys. The two must still be matched, or the names would
        // stay empty in the rows that expect them.
        const QByteArray text =
            QStringLiteral(R"({"data":{"mapping":[{"modelId":7,"labels":["%1"]}],
                "targets":[{"properties":[{"modelID":"7","classify":{"attrConf":812,"attrType":%2,"attrValue":%3}}]}]}})")
                .arg(QString::fromLatin1(row.description))
                .arg(row.attrType)
                .arg(row.attrValue)
                .toUtf8();
        const auto targets = parsed(MODEL_MULTI_CLASSIFY, text.constData());
        ASSERT_EQ(targets.size(), 1u);
        // The class entry exists in each row, also where the description cannot name it. Its
        // confidence of 812 survives while type and value stay empty, so a broken description
        // loses names but no results.
        ASSERT_EQ(targets[0].classes.size(), 1u);
        EXPECT_EQ(targets[0].classes[0].typeName, row.type);
        EXPECT_EQ(targets[0].classes[0].valueName, row.value);
        EXPECT_EQ(targets[0].classes[0].attrConf, 812);
    }
}

// A failed check is no target list: its text (or "校验失败") stands in for
// "暂无目标"; a reply of the wrong shape is simply no targets.
TEST(CheckResultParse, FailuresAndWrongShapes)
{
    // Two outcomes must stay apart. Text that is no JSON, or is empty, yields one entry with
    // isTarget false that carries the message to show; JSON without a usable target list yields no
    // entry. Image comparison yields none even for a data array that is well formed.
    const struct
    {
        int kind;
        const char *text;
        size_t count;
        bool target;
        const char *message;
    } cases[] = {
        {MODEL_DETECTION, "", 1, false, "校验失败"},
        {MODEL_DETECTION, "正在自动标注中", 1, false, "正在自动标注中"},
        {MODEL_DETECTION, R"({"data":{"targets":[]}})", 0, true, ""},
        {MODEL_DETECTION, R"([1,2])", 0, true, ""},
        {MODEL_BLEND, R"({"data":[{"name":"x"}]})", 0, true, ""},
        {MODEL_OCR, R"({"data":{"targets":"x"}})", 0, true, ""},
        {MODEL_DETECTION, R"({"data":[]})", 0, true, ""},
        {MODEL_IMAGE_CONTRAST, R"({"data":[{"name":"x"}]})", 0, true, ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        const auto targets = parsed(row.kind, row.text);
        ASSERT_EQ(targets.size(), row.count);
        if (row.count == 1) {
            EXPECT_EQ(targets[0].isTarget, row.target);
            EXPECT_EQ(QString::fromStdString(targets[0].message), utf8(row.message));
        }
    }
}

// ---- The checking area on the fake platform ---------------------------------------------

namespace {

// Puts one checking area on top of the base fixture's fake platform and core. Much of the state
// under test sits in the CDataCenter singleton, which outlives a test, so SetUp fixes the values
// the tests rely on and TearDown takes back what the page may have set there.
class CheckFlow : public CheckResultsFixture
{
protected:
    void SetUp() override
    {
        CheckResultsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this test
        // the set-up would go on with a platform that did not start.
        if (HasFatalFailure())
            return;
        // Tests for other kinds set their own application type before they add a version. With the
        // hint switched off, a click on the start button reaches the file chooser without a modal
        // dialog that nobody would answer.
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
        CDataCenter::instance()->SetPopupShowStatus(CSelectModelCheckWidget::kUploadHintKey, false);
    }
    void TearDown() override
    {
        // The order counts: the running check is cancelled first so that no worker goes on for a
        // page being destroyed, then the page goes, then the two confirm flags it may have set are
        // cleared. The base fixture comes last because the page was built on its platform.
        CDataCenter::instance()->cancelModelCheck();
        m_page.reset();
        CDataCenter::instance()->setNavigationConfirm(false);
        CDataCenter::instance()->setReturnConfirm(false);
        CheckResultsFixture::TearDown();
    }

    // The page is created on first use, so a test can set the application type or add models
    // before it exists. It is shown because notices() and the visibility checks count only what is
    // visible. The chooser is replaced by one that records the call and returns m_choice, so no
    // native file dialog ever blocks the run.
    CCheckModel &page()
    {
        if (!m_page) {
            m_page.reset(new CCheckModel);
            m_page->resize(1400, 800);
            m_page->show();
            m_page->startPage()->setFileChooser([this](const QString &caption, const QString &filter) {
                m_chooserCalls << caption + QLatin1Char('|') + filter;
                return m_choice;
            });
        }
        return *m_page;
    }

    // A model of the kind whose one version has the platform's train status,
    // cached by the core as the models area would have it.
    _ModelVerInfo_ cachedVersion(MODEL_TYPE kind, int trainModelStatus = 13)
    {
        // The copy returned is taken before the train status is changed on the fake, so read ids
        // and names from it, not the state. In these tests 13 stands for a finished version and 1
        // for one in training.
        _ModelVerInfo_ version = addVersion(kind);
        {
            // The records are shared with the fake platform, hence the lock. The inner block
            // releases it before updateModelList, which has to ask that platform for the list;
            // holding the lock across that call could block both sides.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            m_fake.state().records.findModel(version.modelID)->versions.front().trainModelStatus = trainModelStatus;
        }
        CDataCenter::instance()->updateModelList(kind);
        return version;
    }

    // Emits a picture result from the core's side, as its worker does.
    void emitPictureResult(const QString &path, const QString &text, int state = 2)
    {
        CheckModelResult result;
        result.modelType = CDataCenter::instance()->getModelType();
        result.state = state;
        result.filePath = path;
        result.result = text;
        emit CDataCenter::instance()->getCore()->checkResult(result);
    }

    // One entry for each opening of the chooser, as "caption|filter". Its size is how the tests
    // tell whether a start got as far as choosing files.
    QStringList m_chooserCalls;
    // What the chooser hands back. It is empty unless a test fills it, and a start then ends
    // without any file being submitted.
    QStringList m_choice;
    // Null until page() is first called; TearDown destroys it before the base fixture is torn
    // down.
    std::unique_ptr<CCheckModel> m_page;
};

} // namespace

TEST_F(CheckFlow, EnteringWithoutAndWithModelsShowsTheRightPage)
{
    // Without a model of the current kind, the reset leads to the page that offers to create one.
    // The second reset, after a model has been cached, must move the same page object on to the
    // start page, so the choice is made anew at each reset.
    page().resetToSelectPage();
    EXPECT_EQ(page().currentPage(), CCheckModel::NoModelPage);
    QSignalSpy create(&page(), &CCheckModel::skipToModelCreateWidget);
    page().noModelPage()->createButton()->click();
    EXPECT_EQ(create.count(), 1);

    const _ModelVerInfo_ version = cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    EXPECT_EQ(page().startPage()->modelBox()->currentText(), QString::fromStdString(version.modelName));
    // Only the beginning is compared, because the entry's text can carry more than the version,
    // such as the state appended to one in training.
    EXPECT_TRUE(page().startPage()->versionBox()->currentText().startsWith(QString::fromStdString(version.version)));
    EXPECT_EQ(page().crumbTexts(), QStringList{utf8("校验模型")});
    EXPECT_FALSE(page().returnButton()->isVisible());
}

// Two offered models of one name keep their own versions: the version list
// and the checked version come from the entry chosen.
TEST_F(CheckFlow, TwoModelsOfOneNameKeepTheirOwnVersions)
{
    const _ModelVerInfo_ first = cachedVersion(MODEL_DETECTION);
    const _ModelVerInfo_ second = cachedVersion(MODEL_DETECTION);
    {
        // The two models get one name, and only the second gets version V9, so a lookup by name
        // would show one model's version for both entries. The change is made behind the cache,
        // which is why the list is updated again below.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int id : {first.modelID, second.modelID})
            m_fake.state().records.findModel(id)->name = "same";
        m_fake.state().records.findModel(second.modelID)->versions.front().version = "V9";
    }
    CDataCenter::instance()->updateModelList(MODEL_DETECTION);
    page().resetToSelectPage();
    CSelectModelCheckWidget *start = page().startPage();
    // The order in which the two models are listed is left open: each entry's data holds its model
    // id, and the expected version follows from that id.
    for (int entry = 0; entry < 2; ++entry) {
        start->modelBox()->setCurrentIndex(entry);
        const int modelId = start->modelBox()->itemData(entry).toInt();
        ASSERT_EQ(start->versionBox()->count(), 1);
        EXPECT_EQ(start->currentVersion().modelID, modelId);
        EXPECT_EQ(start->versionBox()->currentData().toString(),
                  QString::fromLatin1(modelId == second.modelID ? "V9" : first.version.c_str()));
    }
}

TEST_F(CheckFlow, StartAgainstTheResourceAssignment)
{
    // The test runs through five starts in a row on one page: assigned, busy and accepted, busy
    // and declined, refused, and connection lost. The chooser's calls add up over them, while the
    // requests are cleared before each of the busy cases.
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    CSelectModelCheckWidget *start = page().startPage();
    QSignalSpy busy(start, &CSelectModelCheckWidget::signalIsCheckModel);

    // Assigned: the file dialog opens (the hint is switched off).
    start->startButton()->click();
    EXPECT_EQ(m_chooserCalls.size(), 1);
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 1);
    // The first attempt is always the polite one: isForceAssign is "0", and a forced request may
    // follow only after the user has agreed.
    const FakeRequest request = m_fake.requestsTo(kAssignRoute).front();
    EXPECT_EQ(request.field("type"), "1");
    EXPECT_EQ(request.field("dispatchDomain"), "test");
    EXPECT_EQ(request.field("isForceAssign"), "0");
    // The chooser returned no file, yet the area counts as checking, because the resources have
    // been assigned by then.
    EXPECT_TRUE(page().isChecking());

    // Occupied: asked once, and "确定" sends exactly one forced request.
    m_fake.clearRequests();
    // The script matches only requests with isForceAssign "0", so the forced one gets the fake's
    // normal answer. Code 20038 is what leads to the question instead of a failure notice.
    m_fake.scriptWhere(kAssignRoute, {{"isForceAssign", "0"}}, FakeReply::envelope("20038", "busy"));
    {
        // The answerer has to exist before the click, since the question is modal and the click
        // returns only after it has been answered. The flag true stands for agreeing, false below
        // for declining.
        hometest::DialogAnswerer answerer(CheckFlowDialogs::kResourceBusyDialog, true);
        start->startButton()->click();
        EXPECT_EQ(answerer.questions,
                  QStringList{utf8("当前资源被占用，启动模型校验将导致其他模型下线或任务终止，是否继续操作？")});
    }
    // Request 0 is the refused one, request 1 the forced one. After the forced one succeeds the
    // file chooser opens, its second call in this test.
    ASSERT_EQ(m_fake.countTo(kAssignRoute), 2);
    EXPECT_EQ(m_fake.requestsTo(kAssignRoute).at(1).field("isForceAssign"), "1");
    EXPECT_EQ(m_chooserCalls.size(), 2);

    // Occupied and declined: nothing forced, the start is idle again.
    m_fake.clearRequests();
    m_fake.scriptWhere(kAssignRoute, {{"isForceAssign", "0"}}, FakeReply::envelope("20038", "busy"));
    {
        hometest::DialogAnswerer answerer(CheckFlowDialogs::kResourceBusyDialog, false);
        start->startButton()->click();
    }
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 1);
    EXPECT_FALSE(page().isChecking());

    // A refusal with another code shows the platform's own message, and a dropped connection shows
    // the text about the network. In both cases the start is idle again and no question is asked.
    const struct
    {
        FakeReply reply;
        const char *notice;
    } failures[] = {
        {FakeReply::envelope("30001", utf8("资源不足").toStdString()), "分配校验资源失败|资源不足"},
        {FakeReply::drop(), "分配资源失败|请检查网络，稍后再试"},
    };
    for (const auto &row : failures) {
        SCOPED_TRACE(row.notice);
        m_fake.script(kAssignRoute, row.reply);
        start->startButton()->click();
        EXPECT_EQ(notices(&page()), QStringList{utf8(row.notice)});
        EXPECT_FALSE(page().isChecking());
        // Without this the notice of the first row would still be listed when the second row
        // compares the whole list.
        closeNotices(&page());
    }
    // Still the two calls from the successful starts: declining, a refusal and a lost connection
    // do not open the file chooser.
    EXPECT_EQ(m_chooserCalls.size(), 2);
}

TEST_F(CheckFlow, AnUnfinishedVersionIsRefusedWithoutARequest)
{
    cachedVersion(MODEL_DETECTION, 1);
    page().resetToSelectPage();
    // The only version is training: it stays in view with its state, and
    // "确定" waits, its tip saying why.
    CSelectModelCheckWidget *start = page().startPage();
    // The state is appended to the version's text, so the end is compared and not the whole entry.
    EXPECT_TRUE(start->versionBox()->currentText().endsWith(utf8("（训练中）")));
    EXPECT_FALSE(start->startButton()->isEnabled());
    EXPECT_EQ(start->startButton()->toolTip(), utf8("模型正在训练中"));
    // The slot is called directly because a disabled button emits nothing when clicked. This
    // proves that the slot refuses by itself, whatever the button's state.
    start->SlotStartCheckModel();
    EXPECT_EQ(notices(&page()), QStringList{utf8("错误|模型正在训练中")});
    // The notice comes from the cached train state alone; the platform is not asked for resources.
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 0);
    EXPECT_FALSE(page().isChecking());
}

// A version still in training cannot be checked: the newest finished one is
// chosen, and the training one says why it cannot be.
TEST_F(CheckFlow, TheNewestFinishedVersionIsChosen)
{
    QString training;
    QString finished;
    {
        // One model gets two versions with different states: the front one is in training, the
        // back one finished. The names are read from the records, so the test does not depend on
        // how the fake names versions.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeModel &model = m_fake.state().records.addModel(MODEL_DETECTION, "two", 2);
        model.versions.front().trainModelStatus = 1;
        model.versions.back().trainModelStatus = 13;
        training = QString::fromStdString(model.versions.front().version);
        finished = QString::fromStdString(model.versions.back().version);
    }
    CDataCenter::instance()->updateModelList(MODEL_DETECTION);
    page().resetToSelectPage();
    CSelectModelCheckWidget *start = page().startPage();
    ASSERT_EQ(start->versionBox()->count(), 2);
    // Both versions are listed, but the finished one is selected from the start, and the start
    // button is therefore enabled.
    EXPECT_EQ(start->versionBox()->currentData().toString(), finished);
    EXPECT_EQ(start->currentVersion().trainState, TRAIN_STATE_FINISHED);
    EXPECT_TRUE(start->startButton()->isEnabled());
    const int entry = start->versionBox()->findData(training);
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(start->versionBox()->itemText(entry).endsWith(utf8("（训练中）")));
    // Single entries of a combo box can be disabled only through its item model. The assertion
    // stops the test here if the box uses another model, as the next line would use a null
    // pointer.
    auto *entries = qobject_cast<QStandardItemModel *>(start->versionBox()->model());
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->item(entry)->isEnabled());
}

// The requirements show until "下次不再提示" is ticked; from then on the file
// dialog opens directly.
TEST_F(CheckFlow, RequirementsUntilDoNotShowAgain)
{
    // Turns the hint back on, which SetUp had switched off.
    CDataCenter::instance()->SetPopupShowStatus(CSelectModelCheckWidget::kUploadHintKey, true);
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    QStringList lines;
    // The name is the dialog's actual object name and must be matched as it is spelled; with any
    // other text the poll finds nothing and the click below waits on the modal dialog.
    whenDialogNamed(QStringLiteral("XXXXialogWithBottom"), [&lines](QDialog *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>())
            lines << label->text();
        // The box is ticked before the confirm button is clicked, so that the choice is in place
        // when the dialog ends and can be stored.
        dialog->findChild<Lumafold::CCheckBox *>(QStringLiteral("noMoreHintCheckBox"))->setChecked(true);
        static_cast<Lumafold::CDialogWithBottom *>(dialog)->GetConfirmBtn()->click();
    });
    page().startPage()->startButton()->click();
    EXPECT_TRUE(lines.contains(utf8("可单选/多选图片上传,最多上传200张图片")));
    ASSERT_EQ(m_chooserCalls.size(), 1);
    EXPECT_EQ(m_chooserCalls.front(), utf8("选择图片文件|图片 (*.jpg *.jpeg *.png *.bmp)"));
    // The choice is kept in CDataCenter and not in the page. The second click has no poll armed to
    // answer a dialog, so it depends on the hint really being off.
    EXPECT_FALSE(CDataCenter::instance()->IsShowPopup(CSelectModelCheckWidget::kUploadHintKey));

    page().startPage()->startButton()->click();
    EXPECT_EQ(m_chooserCalls.size(), 2);
}

TEST_F(CheckFlow, PictureValidation)
{
    const QString folder = path(QStringLiteral("Photos"));
    QDir().mkpath(folder);
    QDir().mkpath(path(QStringLiteral("a&b")));
    // The suffix is in capitals on purpose: it must be accepted like jpg, so the format test may
    // not depend on case.
    const QString upper = writeImage(folder + QStringLiteral("/IMG.JPG"), 64, 48, QImage::Format_RGB32, "JPG");
    // The file's own name, p.png, is harmless; the ampersand is in its folder. It is refused all
    // the same, so the forbidden characters are looked for in the whole path.
    const QString ampersand = writeImage(path(QStringLiteral("a&b/p.png")), 64, 48, QImage::Format_RGB32, "PNG");
    const QString alpha = writeImage(path(QStringLiteral("alpha.png")), 64, 48, QImage::Format_ARGB32, "PNG");
    // At 31 pixels the width is one below the lower limit, while the height of 40 is within it, so
    // one bad side is enough. The 32 by 32 picture shows that the limit itself is allowed.
    const QString small = writeImage(path(QStringLiteral("small.png")), 31, 40, QImage::Format_RGB32, "PNG");
    const QString square = writeImage(path(QStringLiteral("square.png")), 32, 32, QImage::Format_RGB32, "PNG");
    // A BMP header then padding: read only for its size.
    auto sized = [this](const char *name, qint64 bytes) {
        // Setting the length is all that happens to the empty file, which is quick even for 4 MB
        // and leaves nothing that decodes as a picture.
        const QString file = path(QString::fromLatin1(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.resize(bytes);
        return file;
    };
    // 4 * 1024 * 1024 is 4194304 bytes. That exact size passes the size limit and one byte more is
    // refused, so the comparison is "greater than".
    const QString exact = sized("exact.bmp", 4194304);
    const QString over = sized("over.bmp", 4194305);

    const struct
    {
        QString file;
        bool accepted;
        const char *error;
    } cases[] = {
        {upper, true, ""},
        {ampersand, false, "图片名不能包含$,%以及&"},
        {alpha, false, "图片颜色深度不能为32位"},
        {small, false, "图片分辨率需要在32*32和4096*4096之间"},
        {square, true, ""},
        {exact, false, ""},  // passes the size test; not a picture, so not checkable
        {over, false, "单张图片大小不能超过4M"},
        {path(QStringLiteral("gone.png")), false, ""},
        {path(QStringLiteral("notes.txt")), false, "图片格式只支持jpg、jpeg、png以及bmp"},
    };
    // A refusal does not always carry a text. A missing or undecodable picture returns false with
    // an empty error, while a broken rule returns false with a message. A caller has to look at
    // the error to tell the two apart, as the submission does when it lets missing files through.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.file.toStdString());
        // Declared inside the loop so that a message left by one row cannot pass for the result of
        // the next.
        QString error;
        EXPECT_EQ(CCheckModel::checkPictureFile(row.file.toStdString(), error), row.accepted);
        EXPECT_EQ(error, utf8(row.error));
    }
}

// The counts are tested before any file; the first refused file stops the
// whole submission, and nothing reaches the core.
TEST_F(CheckFlow, SubmissionLimitsAndRefusals)
{
    const _ModelVerInfo_ version = cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    QStringList pictures;
    // None of the 201 files exists. That only the number is complained about shows that the count
    // is tested before a file is looked at.
    for (int i = 0; i < 201; ++i)
        pictures << path(QStringLiteral("missing%1.png").arg(i));
    page().SlotSelectCheckPic(pictures);
    EXPECT_EQ(notices(&page()), QStringList{utf8("上传校验图片失败|图片数量不能超过200")});
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    closeNotices(&page());

    const QString ampersand = path(QStringLiteral("a&b.png"));
    writeImage(ampersand, 64, 48, QImage::Format_RGB32, "PNG");
    // The first picture is good and the second is refused. The good one must not be submitted
    // alone, so the result page keeps an empty list.
    page().SlotSelectCheckPic({writePicture(QStringLiteral("ok.png")), ampersand});
    EXPECT_EQ(notices(&page()), QStringList{utf8("上传校验图片失败|图片名不能包含$,%以及&")});
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    EXPECT_TRUE(page().pictureResultPage()->picturePaths().empty());
    closeNotices(&page());

    // 200 pass; the missing files are submitted as chosen.
    pictures.removeLast();
    // One path fewer gives exactly 200, which is allowed. Missing files are refused without an
    // error text, and such files do not stop the submission.
    page().SlotSelectCheckPic(pictures);
    EXPECT_TRUE(notices(&page()).isEmpty());
    EXPECT_EQ(page().currentPage(), CCheckModel::WaitingPage);
    EXPECT_EQ(page().pictureResultPage()->picturePaths().size(), 200u);
    // The number of results the page waits for before it leaves the waiting page.
    EXPECT_EQ(page().checkCount(), 200);
    EXPECT_EQ(page().waitingPage()->stateLabel()->text(), utf8("校验中"));
    Q_UNUSED(version);
}

// The real check worker against the fake: the waiting page until the fifth
// picture's result, then the result page.
TEST_F(CheckFlow, FivePicturesShowTheResultsExactlyAtTheFifth)
{
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    QStringList pictures;
    for (int i = 0; i < 5; ++i)
        pictures << writePicture(QStringLiteral("p%1.png").arg(i));
    // Records which page is current after each result, so the moment of the switch is checked and
    // not just the final page.
    std::vector<int> pagesSeen;
    // Connected after the page, so it sees the page after each result.
    QObject::connect(CDataCenter::instance()->getCore(), &TalveroCore::checkResult, &page(),
                     [this, &pagesSeen](CheckModelResult) { pagesSeen.push_back(page().currentPage()); });
    m_choice = pictures;
    page().startPage()->startButton()->click();
    EXPECT_EQ(page().currentPage(), CCheckModel::WaitingPage);
    // The results come from the core's own check, so the wait is generous; it ends as soon as the
    // fifth one has arrived.
    TALVERO_WAIT_EQ(pagesSeen.size(), 5u, 20000);
    // 6 is the waiting page and 1 the picture result page: four results leave the page where it
    // is, and the fifth switches it.
    EXPECT_EQ(pagesSeen, (std::vector<int>{6, 6, 6, 6, 1}));
    EXPECT_EQ(page().crumbTexts(), (QStringList{utf8("校验模型"), utf8("校验结果")}));
    EXPECT_TRUE(page().returnButton()->isVisible());
    CCheckModelResult *results = page().pictureResultPage();
    EXPECT_EQ(results->results().size(), 5u);
    EXPECT_EQ(results->counterText(), utf8("图片（1/5）"));
    for (const QString &picture : pictures)
        EXPECT_EQ(results->results().count(picture.toStdString()), 1u);
    // The first chosen picture is on display, whatever order the results came in.
    EXPECT_EQ(results->display()->picturePath(), pictures.front().toStdString());

    // The crumb's first title cancels and returns; the second does nothing.
    page().SlotClickCrumb(1);
    EXPECT_EQ(page().currentPage(), CCheckModel::PictureResultPage);
    page().SlotClickCrumb(0);
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    EXPECT_EQ(page().crumbTexts(), QStringList{utf8("校验模型")});
    EXPECT_FALSE(page().isChecking());
}

// Results routed by hand: a failed picture shows its failure text, a late
// result of a cancelled check is kept without a page switch, and confidences
// and mixed groups read as the list shows them.
TEST_F(CheckFlow, PictureResultsOnTheResultPage)
{
    // The two pictures fail and succeed in turn, so one pass shows both the failure text and the
    // target list.
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    const QString first = writePicture(QStringLiteral("first.png"));
    const QString second = writePicture(QStringLiteral("second.png"));
    m_choice = QStringList{first, second};
    page().startPage()->startButton()->click();
    // This cancels the core's check but not the page's: the page still expects two results, which
    // are now fed in by hand.
    CDataCenter::instance()->cancelModelCheck();  // the results below come from the test
    // The result is built in a lambda that is called on the spot. Its empty text means a failed
    // check, yet it counts as one of the two results, so the page goes on waiting for the second.
    page().SlotCheckModelResult([&] {
        CheckModelResult r;
        r.modelType = MODEL_DETECTION;
        r.filePath = first;
        r.result = QString();
        return r;
    }());
    EXPECT_EQ(page().currentPage(), CCheckModel::WaitingPage);
    CheckModelResult detected;
    detected.modelType = MODEL_DETECTION;
    detected.filePath = second;
    detected.result = QStringLiteral(R"({"data":[{"name":"car","confidence":956},{"name":"bus","confidence":1000},
                                               {"name":"cat","confidence":5}]})");
    page().SlotCheckModelResult(detected);
    ASSERT_EQ(page().currentPage(), CCheckModel::PictureResultPage);
    CCheckModelResult *results = page().pictureResultPage();
    // The page opens on the first picture, the one that failed, so the failure text stands where
    // targets would be listed.
    EXPECT_TRUE(results->isNoTargetShown());
    EXPECT_EQ(results->noTargetText(), utf8("校验失败"));
    results->SlotCatNextPic();
    EXPECT_FALSE(results->isNoTargetShown());
    QStringList confidences;
    for (int row = 0; row < results->resultModel()->rowCount(); ++row)
        confidences << results->resultModel()->item(row)->data(SideBarRoles::SideBarConfidenceRole).toString();
    // Confidences are held in thousandths: 956 reads as 95.6%, 5 as 0.5%, and 1000 as 100% without
    // a decimal place.
    EXPECT_EQ(confidences, (QStringList{QStringLiteral("95.6%"), QStringLiteral("100%"), QStringLiteral("0.5%")}));
    EXPECT_EQ(results->display()->picturePath(), second.toStdString());

    // A result after a cancel is kept but switches nothing.
    page().SlotCancelCheckModel();
    CheckModelResult late = detected;
    late.result = QStringLiteral("正在自动标注中");
    page().SlotCheckModelResult(late);
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    // The late result has replaced the earlier one under the same path: where three targets were
    // stored, the single failure entry now stands.
    EXPECT_FALSE(results->results().at(second.toStdString()).front().isTarget);
}

TEST_F(CheckFlow, MixedTargetsOfOneNameShareARow)
{
    // The kind has to be set before the version is added and the result page is built, since SetUp
    // chose detection.
    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    _ModelVerInfo_ version = addVersion(MODEL_BLEND);
    CCheckModelResult results;
    QStringList pictures{path(QStringLiteral("none.png"))};
    results.setPictureList(version, pictures);
    // Handing over the picture list starts a check. It is cancelled so that only the result fed in
    // below can reach the page.
    CDataCenter::instance()->cancelModelCheck();
    results.addCheckResult(pictures.front().toStdString(),
                           CCheckModel::targetsOf(MODEL_BLEND, 1, QStringLiteral(R"({"data":{"targets":[
        {"obj":{"name":"cat","confidence":"900"}},
        {"obj":{"name":"cat","confidence":"800"},"properties":[{"classify":{"typeName":"colour","valueName":"black"}}]},
        {"obj":{"name":"dog","confidence":"700"}}]}})")));
    QStandardItemModel *model = results.resultModel();
    // Three targets make two rows, since rows are grouped by name: both cats share the first, and
    // the dog has its own.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->text(), QStringLiteral("cat"));
    // The ids are the targets' positions in the result, so the row "cat" stands for targets 0 and
    // 1 and the row "dog" for target 2. A row that lost an id would no longer stand for all its
    // targets.
    EXPECT_EQ(model->item(0)->data(SideBarRoles::SideBarIdRole).value<QList<int>>(), (QList<int>{0, 1}));
    // Each cat keeps a child row of its own. The one without properties shows the text for a
    // rectangle mark, the other its class as "type:value".
    ASSERT_EQ(model->item(0)->rowCount(), 2);
    EXPECT_EQ(model->item(0)->child(0)->data(SideBarRoles::SideBarLinesRole).toStringList(),
              QStringList{utf8("(矩形标注)")});
    EXPECT_EQ(model->item(0)->child(1)->data(SideBarRoles::SideBarLinesRole).toStringList(),
              QStringList{QStringLiteral("colour:black")});
    EXPECT_EQ(model->item(1)->text(), QStringLiteral("dog"));
    EXPECT_EQ(model->item(1)->data(SideBarRoles::SideBarIdRole).value<QList<int>>(), QList<int>{2});
}

// Adding pictures to a running check: the whole choice is refused when it
// would pass 200, else all of it joins.
TEST_F(CheckFlow, AddingPicturesStopsAtTwoHundred)
{
    _ModelVerInfo_ version = addVersion(MODEL_DETECTION);
    CCheckModelResult results;
    QStringList pictures;
    for (int i = 0; i < 150; ++i)
        pictures << path(QStringLiteral("missing%1.png").arg(i));
    results.setPictureList(version, pictures);
    CDataCenter::instance()->cancelModelCheck();
    QStringList choice;
    // The chooser captures the list by reference, so what a call returns is whatever `choice`
    // holds at that moment.
    results.setFileChooser([&choice](const QString &, const QString &) { return choice; });
    for (int i = 0; i < 60; ++i)
        choice << path(QStringLiteral("more%1.png").arg(i));
    // 150 pictures plus 60 would make 210, so none of the 60 is taken and the list stays at 150;
    // it is not filled up to the limit.
    results.SlotCheckPicture();
    EXPECT_EQ(notices(&results), QStringList{utf8("上传校验图片失败|无法上传图片 图片已满200张，请清空后再试")});
    EXPECT_EQ(results.picturePaths().size(), 150u);
    closeNotices(&results);
    // 150 plus 50 is exactly 200, which is still allowed.
    choice = choice.mid(0, 50);
    results.SlotCheckPicture();
    EXPECT_TRUE(notices(&results).isEmpty());
    EXPECT_EQ(results.picturePaths().size(), 200u);
    EXPECT_EQ(results.counterText(), utf8("图片（1/150）"));
    // The added pictures started a check again, which has to end before the local result page goes
    // out of scope.
    CDataCenter::instance()->cancelModelCheck();
}

TEST_F(CheckFlow, TheLargeViewerShowsTheClickedPicturesTargets)
{
    // Declared before the result page, so it is destroyed after it. The data centre holds only a
    // pointer to this local object, which is why the pointer is set back to null at the end of the
    // test.
    CPlayVideoWidget viewer;
    CDataCenter::instance()->setBigPicViewer(&viewer);
    _ModelVerInfo_ version = addVersion(MODEL_DETECTION);
    CCheckModelResult results;
    results.resize(1200, 700);
    QStringList pictures{writePicture(QStringLiteral("a.png")), writePicture(QStringLiteral("b.png"))};
    results.setPictureList(version, pictures);
    CDataCenter::instance()->cancelModelCheck();
    // Only the second picture gets a result, so the viewer can show "bus" only if it opens on the
    // picture that was moved to and not on the first.
    results.addCheckResult(pictures.at(1).toStdString(),
                           CCheckModel::targetsOf(MODEL_DETECTION, 1, QStringLiteral(R"({"data":[{"name":"bus","confidence":900,
                               "rect":{"x":"0.1","y":"0.1","w":"0.5","h":"0.5"}}]})")));
    results.SlotCatNextPic();
    results.SlotCatLargePic();
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.currentIndex(), 1);
    ASSERT_GE(viewer.checkModel()->rowCount(), 1);
    bool named = false;
    // The name is searched for within the rows' texts, because a row may hold more than the bare
    // name and its position is not fixed here.
    for (int row = 0; row < viewer.checkModel()->rowCount(); ++row)
        named = named || viewer.checkModel()->item(row)->text().contains(QStringLiteral("bus"));
    EXPECT_TRUE(named);
    // Later results also reach the open viewer.
    results.addCheckResult(pictures.at(0).toStdString(), {});
    CDataCenter::instance()->setBigPicViewer(nullptr);
}

TEST_F(CheckFlow, CheckSetResultsOpenTheirPageOrShowTheFailure)
{
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    // Choosing a check set goes straight to the waiting page, without files. The results that
    // follow are made by the test, so the id serves only to start.
    page().SlotSelectCheckSet(4711);
    EXPECT_EQ(page().currentPage(), CCheckModel::WaitingPage);

    CheckModelResult failed;
    // The flag isCheckSet takes a result down another path than a picture's. State 1 is a failure
    // whose text is shown as the reason, and the page stays on the waiting page to offer a retry.
    // This is not the state number of setCheckState, where 1 means that the check is running.
    failed.isCheckSet = 1;
    failed.state = 1;
    failed.result = utf8("校验集为空");
    page().SlotCheckModelResult(failed);
    EXPECT_EQ(page().currentPage(), CCheckModel::WaitingPage);
    EXPECT_EQ(page().waitingPage()->stateLabel()->text(), utf8("校验失败"));
    EXPECT_EQ(page().waitingPage()->tipsLabel()->text(), utf8("校验集为空"));
    // isHidden() asks for the widget's own state, so the test does not depend on whether the
    // widgets around it are shown.
    EXPECT_FALSE(page().waitingPage()->retryButton()->isHidden());

    CheckModelResult ready;
    ready.isCheckSet = 1;
    ready.state = 2;
    // State 2 is what opens the page: a check set without a single result still gets there.
    ready.result = QStringLiteral(R"({"code":"200","msg":"","data":{"results":[]}})");
    page().SlotCheckModelResult(ready);
    EXPECT_EQ(page().currentPage(), CCheckModel::CheckSetResultPage);
    EXPECT_EQ(page().crumbTexts(), (QStringList{utf8("校验模型"), utf8("校验结果")}));
}

// Three videos, one failing its upload: three statistics rows, and closing
// them opens the video page with the two uploaded ones.
TEST_F(CheckFlow, VideoUploadStatisticsAndTheVideoPage)
{
    // The application type must be video classification before the paths are submitted, since the
    // same slot takes pictures and videos and treats them by the current type.
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    cachedVersion(MODEL_VIDEO_CLASSIFY);
    page().resetToSelectPage();
    QStringList videos;
    for (int i = 0; i < 3; ++i)
        videos << path(QStringLiteral("v%1.mp4").arg(i));
    page().SlotSelectCheckPic(videos);
    CDataCenter::instance()->cancelModelCheck();  // the upload results below come from the test
    ASSERT_NE(page().uploadDialog(), nullptr);
    // The label is rich text with the number of finished uploads in blue, so the comparison
    // includes the markup.
    EXPECT_EQ(page().uploadTips()->progressLabel()->text(), QStringLiteral("<font color=blue>0</font> / 3"));

    // Starts at -1 so that a statistics dialog that never appeared cannot be mistaken for one with
    // an empty table.
    int rows = -1;
    // Armed before the loop, because the last of the three upload results opens the statistics as
    // a modal dialog, and that call returns only after it has been closed.
    whenDialogNamed(QStringLiteral("uploadStatisticsDialog"), [&rows](QDialog *dialog) {
        auto *table = dialog->findChild<CShowUploadFailedStatisticsTableWidget *>();
        rows = table->model()->rowCount();
        static_cast<Lumafold::CDialogWithBottom *>(dialog)->GetCancelBtn()->click();
    });
    for (int i = 0; i < 3; ++i) {
        CheckVideoUploadResult upload;
        // Uploads are numbered from 1, while the list of videos is indexed from 0.
        upload.index = i + 1;
        upload.localPath = videos.at(i).toStdString();
        upload.fileName = upload.localPath;
        upload.coverPath = "picDecode/cover_" + std::to_string(i) + ".jpeg";
        // The second video gets an empty URL along with the failure text. It still counts as a
        // finished upload and fills a row in the statistics, but it is left out of the video page.
        upload.videoUrl = i == 1 ? std::string() : "videos/" + std::to_string(i);
        upload.stateText = i == 1 ? "上传失败" : "上传成功";
        page().SlotUploadCheckVideoResult(upload);
        // Checked after the first result only: with the third the upload is complete and its
        // dialog is gone, so there is no label left to read.
        if (i == 0) {
            EXPECT_EQ(page().uploadTips()->progressLabel()->text(), QStringLiteral("<font color=blue>1</font> / 3"));
        }
    }
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(page().uploadDialog(), nullptr);
    EXPECT_EQ(page().currentPage(), CCheckModel::VideoResultPage);
    // The paths of videos 0 and 2 in the order chosen, without a gap for the failed one.
    EXPECT_EQ(page().videoResultPage()->videoPaths(),
              (std::vector<std::string>{videos.at(0).toStdString(), videos.at(2).toStdString()}));
}

// Videos whose paths end in ".mp4" go to the upload, wherever else ".mp4"
// occurs in their paths.
TEST_F(CheckFlow, VideosEndingInMp4AreSubmittedWhateverTheirFolders)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    cachedVersion(MODEL_VIDEO_CLASSIFY);
    page().resetToSelectPage();
    // In each path ".mp4" occurs once before the real ending: in a folder name, at the start of a
    // longer suffix, or doubled. A test on the first occurrence would refuse such files; only the
    // end of the path may decide.
    const QStringList videos{path(QStringLiteral("clips.mp4/b.mp4")), path(QStringLiteral("a.mp4x/b.mp4")),
                             path(QStringLiteral("clip.mp4.mp4"))};
    page().SlotSelectCheckPic(videos);
    CDataCenter::instance()->cancelModelCheck();
    EXPECT_EQ(notices(&page()), QStringList());
    ASSERT_NE(page().uploadDialog(), nullptr);
    EXPECT_EQ(page().uploadTips()->progressLabel()->text(), QStringLiteral("<font color=blue>0</font> / 3"));
    // Ends the upload the way a user would, so its dialog does not stay open when the test is
    // over.
    page().uploadTips()->cancelButton()->click();
}

// Cancelling the upload from its own dialog: the dialog goes after its click,
// the failure text is set, the start page shows and nothing runs any more.
TEST_F(CheckFlow, CancellingTheUploadLeavesNoRunningCheck)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    cachedVersion(MODEL_VIDEO_CLASSIFY);
    page().resetToSelectPage();
    // This time the file exists and has content, so the core has something to upload when the
    // cancel comes.
    QFile video(path(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write(QByteArray(4096, 'v'));
    video.close();
    // The start button would have marked the area as checking. The files are submitted directly
    // here, so the mark is set by hand; otherwise the idle state checked after the cancel would
    // prove nothing.
    page().SlotIsCheckModel(true);
    page().SlotSelectCheckPic({video.fileName(), video.fileName()});
    // Kept in a QPointer, which turns null when the dialog is deleted. The page's own pointer
    // could be cleared earlier and would not show whether the object is really gone.
    QPointer<Lumafold::CDialogWithBottom> dialog = page().uploadDialog();
    ASSERT_TRUE(dialog);
    // Both spies are in place before the cancel, so that reports made while it is under way are
    // part of the count taken afterwards.
    QSignalSpy uploads(CDataCenter::instance()->getCore(), &TalveroCore::signalUploadCheckVideoResult);
    QSignalSpy checks(CDataCenter::instance()->getCore(), &TalveroCore::checkResult);
    page().uploadTips()->cancelButton()->click();
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
    EXPECT_FALSE(page().isChecking());
    EXPECT_EQ(page().waitingPage()->tipsLabel()->text(), utf8("手动取消校验"));
    // The click comes from a button inside the dialog, so the dialog may not be deleted until that
    // click has been handled. The deletion therefore needs a turn of the event loop.
    TALVERO_WAIT_TRUE(dialog.isNull(), 2000);
    // Compared with the count at this point and not with 0, because something may have been
    // reported before the cancel took effect. What matters is that nothing is added during the
    // next 300 ms.
    const int uploadsAtCancel = uploads.count();
    const int checksAtCancel = checks.count();
    QTest::qWait(300);
    EXPECT_EQ(uploads.count(), uploadsAtCancel);
    EXPECT_EQ(checks.count(), checksAtCancel);
}

// The upload's dialogs show no title close button: Escape and the window
// manager's close do what their own buttons do. On the progress that is
// cancelling the upload; on the statistics "关闭", which opens the video page.
TEST_F(CheckFlow, EscapeAndTheCloseOfTheUploadDialogsDoWhatTheirButtonsDo)
{
    // Each way has a name for the trace and a function that acts on a window handle. Both dialogs
    // are tried with each way on the same page, so a pass also proves that the page can start
    // afresh afterwards.
    const auto &ways = waysout::escapeAndClose();
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    cachedVersion(MODEL_VIDEO_CLASSIFY);
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // The progress, as "取消".
        page().resetToSelectPage();
        QFile video(path(QStringLiteral("clip.mp4")));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        video.write(QByteArray(4096, 'v'));
        video.close();
        page().SlotIsCheckModel(true);
        page().SlotSelectCheckPic({video.fileName(), video.fileName()});
        QPointer<Lumafold::CDialogWithBottom> dialog = page().uploadDialog();
        // The way acts on the native window, so the dialog must have a handle by now; without one
        // there would be nothing to send the event to.
        ASSERT_TRUE(dialog && dialog->windowHandle());
        {
            // An upload the key failed to cancel ends in its statistics:
            // they are closed here, so that the test fails rather than waits.
            QTimer lostKey;
            QObject::connect(&lostKey, &QTimer::timeout, [] {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    auto *statistics = qobject_cast<QDialog *>(top);
                    if (statistics && statistics->isVisible()
                        && statistics->objectName() == QLatin1String("uploadStatisticsDialog"))
                        statistics->done(-1);
                }
            });
            lostKey.start(10);
            // At once, before the core reports the uploads.
            way.run(dialog->windowHandle());
            EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
            EXPECT_FALSE(page().isChecking());
            // Waiting for the deletion keeps this dialog from still being around when the
            // statistics half opens a new one.
            TALVERO_WAIT_TRUE(dialog.isNull(), 2000);
        }

        // The statistics, as "关闭".
        page().resetToSelectPage();
        const QStringList videos{path(QStringLiteral("v0.mp4")), path(QStringLiteral("v1.mp4"))};
        page().SlotSelectCheckPic(videos);
        CDataCenter::instance()->cancelModelCheck();
        ASSERT_NE(page().uploadDialog(), nullptr);
        // Becomes true only if the statistics appeared and their window was exposed, so a dialog
        // that never came cannot pass unnoticed.
        bool answered = false;
        whenDialogNamed(QStringLiteral("uploadStatisticsDialog"), [&answered, &way](QDialog *statistics) {
            // The event goes to the window itself, so the window has to be on screen first. The
            // wait runs the event loop, which is why the poll has stopped itself before calling
            // this function.
            answered = QTest::qWaitForWindowExposed(statistics);
            way.run(statistics->windowHandle());
            // Should the key be lost, the test ends rather than waits forever.
            if (statistics->isVisible())
                statistics->done(-1);
        });
        // Both uploads succeed, so closing the statistics has videos to show and must lead to the
        // video page.
        for (int i = 0; i < 2; ++i) {
            CheckVideoUploadResult upload;
            upload.index = i + 1;
            upload.localPath = videos.at(i).toStdString();
            upload.fileName = upload.localPath;
            upload.coverPath = "picDecode/cover_" + std::to_string(i) + ".jpeg";
            upload.videoUrl = "videos/" + std::to_string(i);
            upload.stateText = "上传成功";
            page().SlotUploadCheckVideoResult(upload);
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(page().currentPage(), CCheckModel::VideoResultPage);
    }
}

TEST_F(CheckFlow, RetryByCheckWayAndKind)
{
    // The first half retries a picture check; the second changes only the application type, on the
    // same page, to show that the retry looks at the current type.
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    const QString picture = writePicture(QStringLiteral("again.png"));
    m_choice = QStringList{picture};
    page().startPage()->startButton()->click();
    CDataCenter::instance()->cancelModelCheck();
    // One picture was chosen, so this one empty result, a failure, completes the check.
    page().SlotCheckModelResult([&] {
        CheckModelResult r;
        r.modelType = MODEL_DETECTION;
        r.filePath = picture;
        return r;
    }());
    EXPECT_EQ(page().resultCount(), 1);
    // A retry submits the chosen pictures again.
    page().waitingPage()->retryButton()->click();
    // The retry starts from nothing: the counter is back at 0 and the old failure has left the
    // result page, while the number of pictures to check is 1 again.
    EXPECT_EQ(page().resultCount(), 0);
    EXPECT_EQ(page().checkCount(), 1);
    EXPECT_TRUE(page().pictureResultPage()->results().empty());

    CDataCenter::instance()->setApplicationType(APPLICATION_IMAGE_CONTRAST);
    page().SlotCheckModelResult([&] {
        CheckModelResult r;
        r.modelType = MODEL_DETECTION;
        r.filePath = picture;
        return r;
    }());
    page().SlotRetryCheckModel();  // nothing for image comparison
    // The one result that had arrived is still counted; a retry that did something would have
    // reset the counter.
    EXPECT_EQ(page().resultCount(), 1);
}

// A video retry runs its progress modally; the last upload result ends that
// run from inside it, and the dialog goes only afterwards.
TEST_F(CheckFlow, AVideoRetryEndsItsProgressWhenTheLastUploadArrives)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    cachedVersion(MODEL_VIDEO_CLASSIFY);
    page().resetToSelectPage();
    QStringList videos;
    // 21 is one more than the limit of 20 videos, so the choice is refused with a notice of its
    // own and no progress dialog is made.
    for (int i = 0; i < 21; ++i)
        videos << path(QStringLiteral("r%1.mp4").arg(i));
    page().SlotSelectCheckPic(videos);
    EXPECT_EQ(notices(&page()), QStringList{utf8("上传校验视频失败|视频数量不能超过20")});
    EXPECT_EQ(page().uploadDialog(), nullptr);
    closeNotices(&page());

    // Two videos are left for the actual retry. The first submission only gives the page something
    // to repeat, and its upload is cancelled at once.
    videos = videos.mid(0, 2);
    page().SlotSelectCheckPic(videos);
    CDataCenter::instance()->cancelModelCheck();
    // The core reports the missing files as failed uploads; the test's own
    // reports stand in should it be slow.
    QTimer::singleShot(500, &page(), [this, videos] {
        for (int i = 0; i < 2; ++i) {
            CheckVideoUploadResult upload;
            upload.index = i + 1;
            upload.localPath = videos.at(i).toStdString();
            upload.stateText = "上传失败";
            page().SlotUploadCheckVideoResult(upload);
        }
    });
    bool statisticsShown = false;
    // The statistics also open from within the retry, so this poll has to be armed before it, like
    // the timer above.
    whenDialogNamed(QStringLiteral("uploadStatisticsDialog"), [&statisticsShown](QDialog *dialog) {
        statisticsShown = true;
        static_cast<Lumafold::CDialogWithBottom *>(dialog)->GetCancelBtn()->click();
    });
    // Two dialogs follow each other inside this one call: the progress, ended by the last upload
    // result, and the statistics, closed by the poll.
    page().SlotRetryCheckModel();  // returns once the progress has ended
    EXPECT_TRUE(statisticsShown);
    EXPECT_EQ(page().uploadDialog(), nullptr);
    // No video was uploaded: the user stays on the start page.
    EXPECT_EQ(page().currentPage(), CCheckModel::StartPage);
}

TEST_F(CheckFlow, TheUploadStepTakesDroppedLocalFiles)
{
    // The upload step has a hint key of its own, apart from the one SetUp switches off, so it must
    // be silenced here too.
    CDataCenter::instance()->SetPopupShowStatus(CUpLoadModelPic::kUploadHintKey, false);
    CUpLoadModelPic step;
    step.setModelVersion(cachedVersion(MODEL_DETECTION));
    step.resize(800, 500);
    step.show();
    QSignalSpy chosen(&step, &CUpLoadModelPic::signalFilePathChoose);
    QMimeData data;
    // Three URLs, of which one remains: the text file has the wrong format and the http address is
    // not a local file. They are left out silently and do not cause the whole drop to be refused,
    // as a bad file in a submission would.
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("Photos/IMG.JPG"))),
                  QUrl::fromLocalFile(path(QStringLiteral("notes.txt"))), QUrl(QStringLiteral("http://host/a.png"))});
    // The events are made by hand, since a test has no real drag, and they are sent in Qt's order:
    // the enter first, then the drop on the same frame.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(step.uploadFrame(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(step.uploadFrame(), &drop);
    // On failure the visible notices are printed, so that a refused drop tells its reason.
    ASSERT_EQ(chosen.count(), 1) << notices(&step).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(chosen.at(0).at(0).toStringList(), QStringList{path(QStringLiteral("Photos/IMG.JPG"))});
    // One request for the drop as a whole, not one for each URL.
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 1);

    // Only ignored files: no request.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(path(QStringLiteral("notes.txt")))});
    QDragEnterEvent enterAgain(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(step.uploadFrame(), &enterAgain);
    QDropEvent ignored(QPointF(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(step.uploadFrame(), &ignored);
    // Both numbers are unchanged: with no usable file left, the step neither announces a choice
    // nor asks for resources.
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 1);
}

// ---- Leaving -------------------------------------------------------------------------

TEST_F(CheckFlow, LeavingAsksOnlyWhileChecking)
{
    // The page must exist and be visible, because it is what answers the navigation response in
    // this test.
    page();
    QSignalSpy process(AISignalStation::instance(), &AISignalStation::signalNavigationProcess);
    {
        // Agreement is prepared here as well, but no question may come: while nothing is being
        // checked, the navigation goes on by itself.
        hometest::DialogAnswerer answerer(CheckFlowDialogs::kLeaveDialog, true);
        emit AISignalStation::instance()->signalNavigationResponse(3, 1);
        TALVERO_WAIT_EQ(process.count(), 1, 2000);
        EXPECT_TRUE(answerer.questions.isEmpty());
    }
    page().SlotIsCheckModel(true);
    // The page publishes its state in CDataCenter, so that navigation elsewhere can know that
    // leaving needs a confirmation.
    EXPECT_TRUE(CDataCenter::instance()->isNavigationConfirm());
    {
        hometest::DialogAnswerer answerer(CheckFlowDialogs::kLeaveDialog, true);
        emit AISignalStation::instance()->signalNavigationResponse(3, 2);
        TALVERO_WAIT_EQ(process.count(), 2, 5000);
        EXPECT_EQ(answerer.questions, QStringList{utf8("离开后再次校验模型需要重新启动模型，是否离开页面？")});
    }
    // The two values of the response are passed on unchanged after the user has agreed, so the
    // navigation ends where it was headed.
    EXPECT_EQ(process.at(1).at(0).toInt(), 3);
    EXPECT_EQ(process.at(1).at(1).toInt(), 2);
    // Agreeing to leave ends the check as well, and the shared confirm flag is lowered with it;
    // otherwise the next navigation would ask again for nothing.
    EXPECT_FALSE(page().isChecking());
    EXPECT_FALSE(CDataCenter::instance()->isNavigationConfirm());

    // A hidden page leaves the response to others.
    page().hide();
    page().SlotIsCheckModel(true);
    emit AISignalStation::instance()->signalNavigationResponse(3, 0);
    QTest::qWait(50);
    EXPECT_EQ(process.count(), 2);
}

// ---- Small pages -----------------------------------------------------------------------

// A burst of results delivered in one turn is routed over later turns: in the
// order delivered (the picture's last result is the one kept), and the result
// page opens with the last result of the check, not before.
TEST(CheckFlowPages, ABurstOfResultsIsRoutedInTheOrderDelivered)
{
    // No core: nothing is checked, the results below come from the test.
    ASSERT_EQ(CDataCenter::instance()->getCore(), nullptr);
    // This test has no fixture, so it sets the application type itself and does not rely on what
    // an earlier test left in the singleton.
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    CCheckModel page;
    QStringList pictures;
    for (int i = 0; i < CCheckModel::kMaxPictures; ++i)
        pictures << QStringLiteral("/missing/burst%1.png").arg(i);
    page.SlotSelectCheckPic(pictures);
    ASSERT_EQ(page.currentPage(), CCheckModel::WaitingPage);
    QString targets;
    // Builds a JSON array of 50 targets with the names t0 to t49; the comma goes before each
    // target except the first. This makes every successful result costly enough to list that a
    // burst of them matters.
    for (int i = 0; i < 50; ++i)
        targets += QStringLiteral(R"(%1{"name":"t%2","confidence":900,"rect":{"x":"1","y":"2","w":"3","h":"4"}})")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(i);
    const QString detected = QStringLiteral(R"({"data":[%1]})").arg(targets);
    auto result = [](const QString &picture, const QString &text) {
        CheckModelResult r;
        r.modelType = MODEL_DETECTION;
        r.state = 2;
        r.filePath = picture;
        r.result = text;
        return r;
    };
    // The first picture twice: failed amid the burst, with its targets at
    // its end.
    for (int i = 1; i < pictures.size(); ++i) {
        page.SlotCheckModelResult(result(pictures.at(i), detected));
        if (i == pictures.size() / 2)
            page.SlotCheckModelResult(result(pictures.front(), utf8("正在自动标注中")));
    }
    page.SlotCheckModelResult(result(pictures.front(), detected));
    // Asked only while results are pending, since the test does not fix how many are routed at
    // once. If some are, the result page must not have opened yet.
    if (page.pendingResultCount() > 0) {
        EXPECT_EQ(page.currentPage(), CCheckModel::WaitingPage);
    }
    TALVERO_WAIT_EQ(page.pendingResultCount(), 0, 10000);
    // Counts results and not pictures, so the picture that reported twice adds one. The stored
    // results below are keyed by path and number exactly kMaxPictures.
    EXPECT_EQ(page.resultCount(), CCheckModel::kMaxPictures + 1);
    ASSERT_EQ(page.currentPage(), CCheckModel::PictureResultPage);
    CCheckModelResult *results = page.pictureResultPage();
    EXPECT_EQ(results->results().size(), size_t(CCheckModel::kMaxPictures));
    // The success was delivered after the failure, so it must be the one kept; routing out of
    // order could leave the failure in its place.
    EXPECT_TRUE(results->results().at(pictures.front().toStdString()).front().isTarget);
    EXPECT_FALSE(results->isNoTargetShown());
    EXPECT_EQ(results->resultModel()->rowCount(), 50);
}

TEST(CheckFlowPages, WaitingPageLooksAndSignals)
{
    CWaitCheckResultWidget page;
    // Only state 1 means checking, and it shows its fixed line whatever text is passed. The other
    // states, 0, 2 and -1, are failures that show the given text, even an empty one. The last row
    // returns from failure to checking, so buttons and texts have to change back as well.
    const struct
    {
        int state;
        const char *text;
        const char *title;
        const char *line;
        bool checking;
    } cases[] = {
        {1, "ignored", "校验中", "即将完成校验，请耐心等待", true},
        {2, "", "校验失败", "", false},
        {0, "断开", "校验失败", "断开", false},
        {-1, "x", "校验失败", "x", false},
        {1, "", "校验中", "即将完成校验，请耐心等待", true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.state);
        page.setCheckState(row.state, utf8(row.text));
        EXPECT_EQ(page.stateLabel()->text(), utf8(row.title));
        EXPECT_EQ(page.tipsLabel()->text(), utf8(row.line));
        // The page is never shown, so isVisible() would be false throughout; isHidden() tells what
        // setCheckState decided for each button.
        EXPECT_EQ(!page.cancelButton()->isHidden(), row.checking);
        EXPECT_EQ(!page.retryButton()->isHidden(), !row.checking);
        EXPECT_EQ(!page.failedCancelButton()->isHidden(), !row.checking);
    }
    QSignalSpy cancel(&page, &CWaitCheckResultWidget::signalCanlcelCheck);
    QSignalSpy retry(&page, &CWaitCheckResultWidget::signalRecheckModel);
    // The table ended in the checking state, where two of these buttons are hidden, but click()
    // still emits. Both cancel buttons lead to the same signal, hence 2, and the retry has its
    // own.
    page.cancelButton()->click();
    page.failedCancelButton()->click();
    page.retryButton()->click();
    EXPECT_EQ(cancel.count(), 2);
    EXPECT_EQ(retry.count(), 1);
}

TEST(CheckFlowPages, NoModelPageStartPromptAndProgress)
{
    CEmptyCheckModel empty;
    empty.resize(300, 200);
    empty.show();
    // For a page of 300 by 200, QRect::center() is (149, 99), as it rounds down for even sizes.
    // The block is centred there and then raised by 40 pixels.
    EXPECT_EQ(empty.infoBlock()->geometry().center(), QPoint(149, 99 - 40));
    // The block is larger than the page and keeps its size, so a small window cuts it off instead
    // of squeezing it.
    EXPECT_EQ(empty.infoBlock()->size(), QSize(412, 324));

    CCheckAlreadyModel prompt;
    QSignalSpy start(&prompt, &CCheckAlreadyModel::startCheckModel);
    // The first click is counted and the second, after the start was disabled, is not, so the
    // total of 1 covers both cases.
    prompt.startButton()->click();
    prompt.setStartEnabled(false);
    EXPECT_FALSE(prompt.isStartEnabled());
    QTest::mouseClick(prompt.startButton(), Qt::LeftButton);
    EXPECT_EQ(start.count(), 1);

    CUploadVideoProgressTips tips;
    tips.setProgress(0, 4);
    EXPECT_EQ(tips.progressLabel()->text(), QStringLiteral("<font color=blue>0</font> / 4"));
    QSignalSpy cancel(&tips, &CUploadVideoProgressTips::signalCancelUpload);
    tips.cancelButton()->click();
    EXPECT_EQ(cancel.count(), 1);
    // The cancel only sends the signal; the progress text is left for the owner of the widget to
    // change.
    EXPECT_EQ(tips.progressLabel()->text(), QStringLiteral("<font color=blue>0</font> / 4"));
}

// The pages nothing places: the older check-way chooser and the upload step.
TEST_F(CheckFlow, OlderChooserForcedFailureAndUploadFramePress)
{
    const _ModelVerInfo_ version = cachedVersion(MODEL_DETECTION);
    CSelectCheckWayWidget chooser;
    chooser.show();
    chooser.setModelVersion(version);
    // Both the normal and the forced request are answered as busy. The second refusal must end in
    // a failure notice: asking again would let the user go round in circles.
    m_fake.scriptWhere(kAssignRoute, {{"isForceAssign", "0"}}, FakeReply::envelope("20038", "busy"));
    m_fake.scriptWhere(kAssignRoute, {{"isForceAssign", "1"}}, FakeReply::envelope("20038", "busy"));
    {
        hometest::DialogAnswerer answerer(CheckFlowDialogs::kResourceBusyDialog, true);
        chooser.SlotSelectCheckWay(CHECK_WAY_LOCAL_UPLOAD);
        EXPECT_EQ(answerer.questions.size(), 1);
    }
    EXPECT_EQ(m_fake.countTo(kAssignRoute), 2);
    EXPECT_EQ(notices(&chooser), QStringList{utf8("失败|分配资源失败")});

    // This step is never given a model version, which the last check of the test relies on.
    CUpLoadModelPic step;
    step.resize(800, 500);
    step.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&step));
    // In a step of 800 by 500 the holder takes the full width, starts 10 pixels down and is 482
    // high, which leaves 8 pixels below it.
    EXPECT_EQ(step.frameHolder()->geometry(), QRect(0, 10, 800, 482));
    QSignalSpy pressed(&step, &CUpLoadModelPic::signalMouseButtonPress);
    QFrame *frame = step.uploadFrame();
    // A press inside followed by a release outside is no click. The release is made by hand
    // because its position, (-50, -50), is not within the frame.
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(-50, -50), frame->mapToGlobal(QPoint(-50, -50)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &outside);
    EXPECT_EQ(pressed.count(), 0);

    // A click inside without a finished version only says why.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(notices(&step), QStringList{utf8("错误|模型正在训练中")});
}

// The older chooser's cards keep one shadow each, raised under the pointer
// and lowered when it leaves, changed in place: a leave may come while Qt
// walks the page to hide it.
TEST_F(CheckFlow, OlderChooserCardsChangeTheirOneShadowInPlace)
{
    // The chooser is never shown; the enter and leave events are sent straight to the cards, so
    // the real pointer plays no part.
    CSelectCheckWayWidget chooser;
    for (QWidget *card : {static_cast<QWidget *>(chooser.localCard()), static_cast<QWidget *>(chooser.checkSetCard())}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(card, &enter);
        // A widget deletes its old effect when it is given a new one, so this pointer would turn
        // null if the card replaced its shadow instead of changing it.
        QPointer<QGraphicsEffect> shadow = card->graphicsEffect();
        ASSERT_FALSE(shadow.isNull());
        auto *raised = qobject_cast<Lumafold::CustomShadowEffect *>(shadow.data());
        ASSERT_NE(nullptr, raised);
        // Raised, the shadow has a top blur of 54 and a bottom offset of 26. After the leave the
        // same object must read 24 and 10, with the bottom colour fully transparent.
        EXPECT_EQ(54, raised->topBlurRadius());
        EXPECT_EQ(QPointF(0, 26), raised->bottomOffset());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(card, &leave);
        ASSERT_FALSE(shadow.isNull()) << "the leave replaced the card's shadow";
        EXPECT_EQ(shadow.data(), card->graphicsEffect());
        EXPECT_EQ(24, raised->topBlurRadius());
        EXPECT_EQ(QColor(60, 90, 158, 30), raised->color());
        EXPECT_EQ(0, raised->bottomColor().alpha());
        EXPECT_EQ(QPointF(0, 10), raised->bottomOffset());
    }
}

// Pictures of the checking area as a user sees it, written only when
// TALVERO_GRAB names a file prefix:
//   TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='CheckFlow.ScreenGrabs'
TEST_F(CheckFlow, ScreenGrabs)
{
    // The prefix is used as given: with /tmp/shot the first picture is saved as
    // /tmp/shot-start.png. Ordinary runs have no prefix and are skipped.
    const QString out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
    if (out.isEmpty())
        GTEST_SKIP();
    // Applies the style for as long as this object lives, so it stays in scope until the last
    // grab.
    clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    // The widget is brought to one fixed size before each grab, so the pictures can be compared.
    // The wait lets layout and painting settle first.
    auto grab = [&out](QWidget *widget, const char *name) {
        widget->move(0, 0);
        widget->resize(1920, 1080);
        widget->show();
        QTest::qWait(800);
        widget->grab().save(out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
    };
    cachedVersion(MODEL_DETECTION);
    page().resetToSelectPage();
    grab(&page(), "start");
    page().startPage()->SlotCatModelInfo();
    QTest::qWait(300);
    grab(&page(), "start-version-tip");
    page().startPage()->SlotLeaveCat();

    // The two blocks are painted where the results below report their targets. On 960 by 640, "x"
    // 0.11 and "y" 0.5 give (105, 320) with a size of about 307 by 173, just around the first
    // block at (110, 330) of 300 by 160.
    QImage scene(960, 640, QImage::Format_RGB32);
    scene.fill(QColor(214, 226, 240));
    QPainter painter(&scene);
    painter.fillRect(QRect(110, 330, 300, 160), QColor(200, 60, 50));
    painter.fillRect(QRect(560, 300, 260, 200), QColor(60, 120, 200));
    // The painter must let go of the image before it is saved, so it is ended here and not left to
    // the end of the scope.
    painter.end();
    QStringList pictures;
    for (int i = 0; i < 3; ++i) {
        const QString file = path(QStringLiteral("scene%1.jpg").arg(i));
        scene.save(file, "JPG");
        pictures << file;
    }
    m_choice = pictures;
    page().startPage()->startButton()->click();
    // The fake's own answers would not fit the painted blocks, so the core's check is cancelled
    // and the results are made here.
    CDataCenter::instance()->cancelModelCheck();
    for (int i = 0; i < 3; ++i) {
        CheckModelResult result;
        result.modelType = MODEL_DETECTION;
        result.filePath = pictures.at(i);
        // The middle picture gets an empty text and thus a failed check. Moving on by one picture
        // after the first grab brings it up for the last one.
        result.result = i == 1 ? QString() : QStringLiteral(R"({"data":[
            {"name":"car","confidence":956,"rect":{"x":"0.11","y":"0.5","w":"0.32","h":"0.27"}},
            {"name":"bus","confidence":874,"rect":{"x":"0.57","y":"0.45","w":"0.28","h":"0.33"}}]})");
        page().SlotCheckModelResult(result);
    }
    grab(&page(), "picture-results");
    page().pictureResultPage()->SlotCatNextPic();
    grab(&page(), "picture-failed");
}
