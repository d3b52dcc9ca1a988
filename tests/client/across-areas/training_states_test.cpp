// The screens that show a training's state or offer its version follow the
// training to its end while they are shown, without "刷新": the training
// records page, the model's versions page and every version chooser (smart
// marking, auto marking, the check page, export and publish) renew the
// models whose training is under way in the core's model cache, as the
// training results pop-over does, and ask the platform nothing while hidden
// or once nothing is under way.

#include "AutoMarkFixture.h"

#include "FakeTraining.h"
#include "QtWait.h"
#include "auto-marking/InitAutoMarkWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"
#include "model-checking-flow/CSelectModelCheckWidget.h"
#include "models/CModelExport.h"
#include "models/CModelPublish.h"
#include "models/CSingleModelViewWidget.h"
#include "smart-marking/BlendPreAnnotationWidget.h"
#include "smart-marking/CAnnotationTagView.h"
#include "smart-marking/IntelligentDimensionWidget.h"
#include "smart-marking/PreAnnotationWidget.h"
#include "training/CTrainModelTableView.h"
#include "training/CTrainRecordDelegate.h"

#include "CBaseComboBox.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"

#include <QFuture>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using clienttest::settle;
using clienttest::utf8;

// How one screen lists the training of a model.
struct TrainingScreen
{
    const char *name;
    // Builds the screen on the model's training, shown.
    std::function<QWidget *(int modelId)> open;
    // What its row of the training says, in the order the columns stand.
    std::function<QStringList(QWidget *)> row;
    std::function<ModelVersionsRefresh *(QWidget *)> refresh;
    QStringList underWay;
    // The state and, for the records, the completion column once finished.
    std::function<bool(const QStringList &)> finished;
};

QString roleText(const QStandardItemModel *model, int row, int column, int role)
{
    return model->index(row, column).data(role).toString();
}

std::vector<TrainingScreen> screens()
{
    using Records = CTrainModelTableView;
    using Versions = CSingleModelViewWidget;
    return {
        {"training records",
         [](int) {
             auto *records = new Records;
             records->showModelItemInfo();
             records->resize(1073, 640);
             records->show();
             return records;
         },
         [](QWidget *screen) {
             const QStandardItemModel *rows = static_cast<Records *>(screen)->itemModel();
             if (rows->rowCount() != 1)
                 return QStringList();
             return QStringList{roleText(rows, 0, Records::ColumnEndTime, Lumafold::StatusTextRole),
                                roleText(rows, 0, Records::ColumnState, Lumafold::StatusTextRole),
                                roleText(rows, 0, Records::ColumnOperation, CTrainRecordDelegate::LinkTextRole)};
         },
         [](QWidget *screen) { return static_cast<Records *>(screen)->modelRefresh(); },
         {utf8("初始化中"), utf8("初始化中"), utf8("终止训练")},
         [](const QStringList &row) {
             // Its completion time, "成功" and no stop.
             return row.size() == 3 && row[0].startsWith(QStringLiteral("20")) && row[1] == utf8("成功")
                    && row[2].isEmpty();
         }},
        {"model versions",
         [](int modelId) {
             auto *versions = new Versions;
             versions->showParticularModelInfo(MODEL_DETECTION, modelId);
             versions->resize(1073, 640);
             versions->show();
             settle();  // the categories are rebuilt queued
             return versions;
         },
         [](QWidget *screen) {
             const QStandardItemModel *rows = static_cast<Versions *>(screen)->model();
             if (rows->rowCount() != 1)
                 return QStringList();
             return QStringList{roleText(rows, 0, Versions::ColState, Lumafold::StatusTextRole)};
         },
         [](QWidget *screen) { return static_cast<Versions *>(screen)->modelRefresh(); },
         {utf8("初始化中")},
         [](const QStringList &row) { return row == QStringList{utf8("已完成")}; }},
    };
}

class TrainingStates : public AutoMarkFixture
{
protected:
    // The renewals end before the core goes, as the client stops its pages'
    // work before it ends the core.
    void TearDown() override
    {
        CDataCenter::instance()->stopAllWorkThreads();
        AutoMarkFixture::TearDown();
    }

    void clearModels()
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.models.clear();
    }

    // A model of `kind` whose V1 and V2 (on `platform`) finished and whose
    // V3 (on the same) is training, read into the core's cache; gives its id.
    int trainingBesideFinished(int kind, int platform)
    {
        setTrainingStepMs(kLongStepMs);
        const std::vector<FakeTagNode> labels =
            kind == MODEL_BLEND ? std::vector<FakeTagNode>{node("a", {node("b", {node("c")})})}
                                : std::vector<FakeTagNode>{node("a")};
        const int id = addLabelledModel(kind, "growing", labels, 3);
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeModel *model = m_fake.state().records.findModel(id);
            for (FakeModelVersion &version : model->versions)
                version.platform = platform;
            model->versions.front().trainModelStatus = kFakeTrainTraining;
            fakeRunUnfinishedTrainings(m_fake.state());
        }
        refresh(kind);
        return id;
    }

    // Hidden, the screen asks the platform nothing, though a training is
    // under way.
    void expectNothingAskedWhileHidden(QWidget *screen, ModelVersionsRefresh *renewal)
    {
        screen->hide();
        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));
    }

    // A step far longer than a test: the trainings hold their state until a
    // test shortens it.
    static constexpr int kLongStepMs = 10 * 60 * 1000;
};

// What a version chooser shows of each entry (its version, its state in
// brackets, "不可选" when it cannot be chosen), by version, and the version
// chosen.
QStringList chooserRow(const QComboBox *box)
{
    static const QRegularExpression nameEnd(QStringLiteral("[ (（]"));
    const auto *entries = qobject_cast<const QStandardItemModel *>(box->model());
    QStringList row;
    const auto name = [](const QString &text) { return text.section(nameEnd, 0, 0); };
    for (int entry = 0; entry < box->count(); ++entry) {
        const QString text = box->itemText(entry);
        const int state = text.lastIndexOf(QStringLiteral("（"));
        QString shown = name(text);
        if (state >= 0 && text.endsWith(QStringLiteral("）")))
            shown += text.mid(state);
        if (entries && entries->item(entry) && !entries->item(entry)->isEnabled())
            shown += QStringLiteral("·不可选");
        row << shown;
    }
    // By version: the entries stand in the order the platform lists them.
    row.sort();
    row << QStringLiteral("选中 ") + name(box->currentText());
    return row;
}

// A screen that lets the user choose one of a model's versions.
struct VersionChooser
{
    const char *name;
    ApplicationType application;
    int modelKind;
    int platform;  // the deploy target its versions must have to be offered
    // Builds the screen on the kind's models, shown, the model chosen.
    std::function<QWidget *()> open;
    std::function<QComboBox *(QWidget *)> versions;
    std::function<ModelVersionsRefresh *(QWidget *)> refresh;
    // What the screen says when the user acts on the chosen version: empty
    // when it goes ahead.
    std::function<QString(QWidget *)> act;
};

QWidget *shownSmartMarking(int dataSetId)
{
    auto *dialog = new IntelligentDimensionWidget;
    dialog->showAlreadySet(dataSetId);
    dialog->resize(1073, 640);
    dialog->show();
    settle(8);  // the page's lists load through queued steps
    return dialog;
}

void checkAll(QStandardItem *item)
{
    item->setCheckState(Qt::Checked);
    for (int row = 0; row < item->rowCount(); ++row)
        checkAll(item->child(row));
}

// Every tag ticked, "开始标注": empty when the marking started, else what
// the dialog says (the button's tip, a tip dialog).
QString smartMarkingStart(QWidget *screen)
{
    auto *dialog = static_cast<IntelligentDimensionWidget *>(screen);
    settle();
    for (CAnnotationTagView *row : dialog->preAnnotationPage()->labelRows())
        row->setCheckState(Qt::Checked);
    if (QStandardItemModel *tree = dialog->blendPreAnnotationPage()->tagModel()) {
        for (int row = 0; row < tree->rowCount(); ++row)
            checkAll(tree->item(row));
    }
    settle();
    if (!dialog->beginButton()->isEnabled())
        return dialog->beginButton()->toolTip();
    QSignalSpy started(dialog, &IntelligentDimensionWidget::skipToMarkResultShowWidget);
    dialog->beginButton()->click();
    if (started.count() == 1)
        return QString();
    QStringList said;
    for (const Lumafold::CModalTipDialog *tip : dialog->findChildren<Lumafold::CModalTipDialog *>()) {
        if (tip->isVisible())
            said << tip->contentTitle() + QLatin1Char('|') + tip->contentText();
    }
    return said.isEmpty() ? QStringLiteral("nothing started") : said.join(QLatin1Char(' '));
}

template <class Page>
Page *shownChoicePage()
{
    auto *page = new Page;
    page->loadModelList();
    page->modelBox()->setCurrentIndex(0);
    page->resize(1073, 640);
    page->show();
    return page;
}

TEST_F(TrainingStates, AShownScreenFollowsATrainingToItsEnd)
{
    for (const TrainingScreen &screen : screens()) {
        SCOPED_TRACE(screen.name);
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            m_fake.state().records.models.clear();
        }
        setTrainingStepMs(10 * 60 * 1000);
        _ModelInfo_ model;
        ASSERT_TRUE(startTraining({1}, model));
        refresh(MODEL_DETECTION);  // what the screens find when they open

        std::unique_ptr<QWidget> shown(screen.open(model.modelID));
        ModelVersionsRefresh *renewal = screen.refresh(shown.get());
        ASSERT_NE(nullptr, renewal);
        renewal->setIntervalMs(50);
        EXPECT_EQ(screen.underWay, screen.row(shown.get()));

        // Hidden, it asks nothing, though the training is under way.
        shown->hide();
        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));

        // Shown, the platform's end of the training reaches the row by
        // itself; the test reads nothing into the cache.
        shown->show();
        setTrainingStepMs(1);
        TALVERO_WAIT_TRUE(screen.finished(screen.row(shown.get())), 5000);
        EXPECT_GT(m_fake.countTo("/algorithms/model/record/list"), 0);

        // Nothing is under way any more: nothing is asked.
        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));
    }
}

// Every version chooser follows a training to its end in place: the entry of
// the version under way says "（训练中）" and cannot be chosen; once the
// training ends it reads as a finished version and can be chosen and acted
// on, while the version the user had chosen stays chosen. Hidden, the
// chooser asks the platform nothing.
TEST_F(TrainingStates, AShownChooserFollowsATrainingToItsEnd)
{
    using Export = CModelExport;
    using Publish = CModelPublish;
    using Check = CSelectModelCheckWidget;
    using SmartMarking = IntelligentDimensionWidget;
    const std::vector<VersionChooser> choosers = {
        {"smart marking", APPLICATION_DETECTION, MODEL_DETECTION, 1,
         [this]() {
             setFiles(m_detectionRect.dataSetID, 0, 2, 0);
             return shownSmartMarking(m_detectionRect.dataSetID);
         },
         [](QWidget *screen) -> QComboBox * {
             return static_cast<SmartMarking *>(screen)->preAnnotationPage()->form().versionCombo;
         },
         [](QWidget *screen) { return static_cast<SmartMarking *>(screen)->preAnnotationPage()->modelRefresh(); },
         smartMarkingStart},
        {"smart marking of a mixed set", APPLICATION_BLEND, MODEL_BLEND, 1,
         [this]() {
             setFiles(m_mixedTree.dataSetID, 0, 2, 0);
             return shownSmartMarking(m_mixedTree.dataSetID);
         },
         [](QWidget *screen) -> QComboBox * {
             return static_cast<SmartMarking *>(screen)->blendPreAnnotationPage()->form().versionCombo;
         },
         [](QWidget *screen) {
             return static_cast<SmartMarking *>(screen)->blendPreAnnotationPage()->modelRefresh();
         },
         smartMarkingStart},
        {"check", APPLICATION_DETECTION, MODEL_DETECTION, 1,
         []() {
             auto *check = new Check;
             EXPECT_TRUE(check->loadModelList());
             check->resize(1073, 640);
             check->show();
             return check;
         },
         [](QWidget *screen) -> QComboBox * { return static_cast<Check *>(screen)->versionBox(); },
         [](QWidget *screen) { return static_cast<Check *>(screen)->modelRefresh(); },
         [](QWidget *screen) {
             const auto *start = static_cast<Check *>(screen)->startButton();
             return start->isEnabled() ? QString() : start->toolTip();
         }},
        {"export", APPLICATION_DETECTION, MODEL_DETECTION, 3,
         []() {
             Export *page = shownChoicePage<Export>();
             // The folder dialog is cancelled: nothing is downloaded.
             page->setFolderChooser([](QWidget *, const QString &, const QString &) { return QString(); });
             return page;
         },
         [](QWidget *screen) -> QComboBox * { return static_cast<Export *>(screen)->versionBox(); },
         [](QWidget *screen) { return static_cast<Export *>(screen)->modelRefresh(); },
         [](QWidget *screen) {
             auto *page = static_cast<Export *>(screen);
             page->SlotExport();
             Lumafold::CModalTipDialog *refusal = page->lastDialog();
             return refusal && refusal->isVisible() ? refusal->contentText() : QString();
         }},
        {"publish", APPLICATION_DETECTION, MODEL_DETECTION, 1,
         []() { return shownChoicePage<Publish>(); },
         [](QWidget *screen) -> QComboBox * { return static_cast<Publish *>(screen)->versionBox(); },
         [](QWidget *screen) { return static_cast<Publish *>(screen)->modelRefresh(); },
         [](QWidget *screen) {
             // The question is answered "取消": nothing is published.
             auto seen = std::make_shared<QStringList>();
             answerPrompts({false}, seen);
             static_cast<Publish *>(screen)->SlotPublish();
             return seen->value(0) == utf8("错误") ? seen->value(1) : QString();
         }},
    };
    for (const VersionChooser &chooser : choosers) {
        SCOPED_TRACE(chooser.name);
        clearModels();
        CDataCenter::instance()->setApplicationType(chooser.application);
        trainingBesideFinished(chooser.modelKind, chooser.platform);

        std::unique_ptr<QWidget> shown(chooser.open());
        QComboBox *versions = chooser.versions(shown.get());
        ModelVersionsRefresh *renewal = chooser.refresh(shown.get());
        ASSERT_NE(nullptr, renewal);
        renewal->setIntervalMs(50);
        // The user chooses the finished version the screen did not start on.
        const QString other = versions->currentText().startsWith(QStringLiteral("V1")) ? QStringLiteral("V2")
                                                                                        : QStringLiteral("V1");
        versions->setCurrentIndex(versions->findText(other, Qt::MatchStartsWith));
        settle();
        const QStringList underWay{QStringLiteral("V1"), QStringLiteral("V2"), utf8("V3（训练中）·不可选"),
                                   utf8("选中 ") + other};
        const QStringList finished{QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3"),
                                   utf8("选中 ") + other};
        EXPECT_EQ(underWay, chooserRow(versions));
        EXPECT_NO_FATAL_FAILURE(expectNothingAskedWhileHidden(shown.get(), renewal));

        // Shown, the entry changes in place; the test reads nothing into the
        // cache.
        shown->show();
        setTrainingStepMs(1);
        TALVERO_WAIT_EQ(chooserRow(versions), finished, 5000);
        EXPECT_GT(m_fake.countTo("/algorithms/model/record/list"), 0);

        // The finished version can now be chosen and acted on.
        versions->setCurrentIndex(versions->findText(QStringLiteral("V3"), Qt::MatchStartsWith));
        EXPECT_EQ(QString(), chooser.act(shown.get()));

        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));
    }
}

// The auto-mark dialog names no state in its entries, but the start checks
// the version against the core's cache: a training that ended while the
// dialog was shown starts without "模型训练中".
TEST_F(TrainingStates, TheShownAutoMarkDialogStartsATrainingThatEnded)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    const int modelId = trainingBesideFinished(MODEL_DETECTION, 1);
    const int training = versionIds(modelId).front();
    InitAutoMarkWidget page;
    ASSERT_TRUE(page.initDataSet(m_detectionRect.dataSetID));
    page.resize(1073, 640);
    page.show();
    ModelVersionsRefresh *renewal = page.modelRefresh();
    renewal->setIntervalMs(50);
    page.versionCombo()->setCurrentIndex(page.versionCombo()->findText(QStringLiteral("V3"), Qt::MatchStartsWith));
    settle();
    ASSERT_EQ(1, page.tagModel()->rowCount());
    page.tagModel()->item(0)->setCheckState(Qt::Checked);
    EXPECT_NO_FATAL_FAILURE(expectNothingAskedWhileHidden(&page, renewal));

    page.show();
    setTrainingStepMs(1);
    // Nothing on the dialog tells; the renewal has taken the end into the
    // cache once it is done and nothing is under way any more.
    const auto ended = [&]() {
        _ModelVerInfo_ version;
        return CDataCenter::instance()->getModelVerByID(modelId, training, version)
               && version.trainState == TRAIN_STATE_FINISHED && !renewal->isRunning();
    };
    TALVERO_WAIT_TRUE(ended(), 5000);
    settle();
    QSignalSpy started(&page, &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
    page.beginButton()->click();
    const Lumafold::CModalTipDialog *refusal = page.lastDialog();
    EXPECT_EQ(QString(), refusal ? refusal->contentText() : QString());
    EXPECT_EQ(1, started.count());
}

// A renewal stopped before the thread pool took it up is dropped: waiting for
// it never runs it on the GUI thread, where its request would hold the
// screen and let queued events reach a page being torn down.
TEST_F(TrainingStates, ARenewalStoppedBeforeItsTurnAsksNothing)
{
    const int modelId = trainingBesideFinished(MODEL_DETECTION, 1);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore release;
    // Holds the pool's one thread, so that the renewal waits its turn.
    QFuture<void> busy = QtConcurrent::run([&started, &release]() {
        started.release();
        release.acquire();
    });
    started.acquire();
    m_fake.clearRequests();
    {
        ModelVersionsRefresh renewal;
        renewal.refresh({modelId});
        ASSERT_TRUE(renewal.isRunning());
    }
    release.release();
    busy.waitForFinished();
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));
}

}  // namespace
