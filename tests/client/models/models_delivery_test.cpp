// Export, publishing and authorization files against the fake platform:
// the export tab with its wait dialog, the publish tab and the publication
// detail, and the authorization export page.
#include "ModelsFixture.h"

#include "HeldAnswer.h"
#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "models/AIExportModelAuth.h"
#include "models/CExportModelWaitDlg.h"
#include "models/CIssueModelDetail.h"
#include "models/CModelExport.h"
#include "models/CModelExportAndPublish.h"
#include "models/CModelPublish.h"
#include "models/CSingleModelViewWidget.h"
#include "models/ModelChoice.h"
#include "workers/DownloadModelMgr.h"

#include "CBaseComboBox.h"
#include "CFancyTabWidget.h"
#include "CItemDataRole.h"
#include "CFixedContentLineEdit.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CSearchComboBox.h"
#include "CUpLoadFrame.h"
#include "FakeContent.h"
#include "FakeReply.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <mutex>
#include <thread>

namespace {

using clienttest::settle;
using clienttest::utf8;

// Visible toasts whose text is `text`.
int visibleModelToasts(const QString &text)
{
    int count = 0;
    // The search goes through all widgets and not just the windows, because a toast may be a child
    // of a page.
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *toast = qobject_cast<Lumafold::CNomalMessage *>(widget);
        // The whole condition is evaluated before the `?`, so a widget of another class gives a
        // null pointer, stops the chain at once and adds 0.
        count += toast && toast->isVisible() && toast->msgText() == text ? 1 : 0;
    }
    return count;
}

CExportModelWaitDlg *lastWaitDialog()
{
    // With several wait dialogs alive the one returned would depend on the order of Qt's list,
    // which is not one of age. The tests therefore delete each dialog once they have read it; null
    // means that none exists.
    CExportModelWaitDlg *last = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<CExportModelWaitDlg *>(top))
            last = dialog;
    }
    return last;
}

// The area with its export and publish tabs, built anew for each test. Folder dialogs are replaced
// by a chooser that answers with a temporary folder, packages come from the object storage of the
// base fixture, and the tests compare three things: what the widgets show, what the platform was
// asked and which files ended up in the folder.
class ModelDelivery : public ModelsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModelsFixture::SetUp());
        ASSERT_TRUE(m_target.isValid());
        m_area.reset(new CModelExportAndPublish);
        m_area->resize(1400, 800);
        m_area->show();
        m_area->exportPage()->setFolderChooser(
            [this](QWidget *, const QString &, const QString &) { return m_target.path(); });
    }
    void TearDown() override
    {
        m_area.reset();
        // Downloads run in an object that outlives the area. Waiting here makes sure that no job
        // still writes into the folder or reads from the storage when the base takes them away.
        DownloadModelMgr::getInstance()->waitForDone();
        settle();
        ModelsFixture::TearDown();
    }

    // A detection model with one finished version on `platform`.
    int addModelOn(const std::string &name, int platform, int status = 13, int releaseStatus = 0)
    {
        // Entry 0 exists because the model is added with one version. In these tests platform 2 is
        // a device and 1 the cloud service; status 13 is finished, 1 still training and 3 stopped;
        // release status 1 is published and 2 taken offline.
        return addModel(MODEL_DETECTION, name, 1, [=](FakeModel &model) {
            model.versions[0].platform = platform;
            model.versions[0].trainModelStatus = status;
            model.versions[0].releaseStatus = releaseStatus;
        });
    }
    void storePackage(int versionId)
    {
        // The key holds the version's id, not the model's. A failed assertion here ends only this
        // helper: it is recorded, but the calling test goes on.
        ASSERT_TRUE(m_storage->putObject("models/" + std::to_string(versionId) + ".zip", std::string(50000, 'p')));
    }
    QStringList targetFiles() const
    {
        // Files of any name count, so a partly written download left behind would be noticed as
        // well.
        return QDir(m_target.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    CModelExport *exporter() const { return m_area->exportPage(); }
    CModelPublish *publisher() const { return m_area->publishPage(); }
    // As the user's click on the tab; the models are listed once read.
    void clickPublishTab()
    {
        m_area->tabs()->setCurrentIndex(1);
        m_area->TabChanged(1);
    }
    void openPublishTab()
    {
        clickPublishTab();
        // The models are read off the GUI thread, and until that read ends the model box is empty.
        // Choosing an entry any earlier would choose nothing.
        TALVERO_WAIT_TRUE(!publisher()->isLoading(), 20000);
    }

    // Declared before the area, so it is destroyed after it and the folder chooser never names a
    // folder that is already gone.
    QTemporaryDir m_target;
    std::unique_ptr<CModelExportAndPublish> m_area;
};

TEST_F(ModelDelivery, ExportOffersDeviceVersionsAndEndsWithTheCoresText)
{
    const int id = addModelOn("device", 2);
    addModelOn("cloud only", 1);
    addModelOn("stopped", 2, 3);
    m_area->slotSelectedTypeChanged();
    // Of the three models only "device" is offered: "cloud only" runs on the wrong platform, and
    // "stopped" has no finished version although it is meant for a device.
    ASSERT_EQ(1u, exporter()->offeredModels().size());
    // Nothing is chosen by itself. The version box is filled by choosing a model, which the next
    // line does.
    EXPECT_EQ(-1, exporter()->modelBox()->currentIndex());
    exporter()->modelBox()->setCurrentIndex(0);
    ASSERT_EQ(1, exporter()->versionBox()->count());
    EXPECT_EQ(QStringLiteral("V1 IPC IPC-R2 ") + utf8("(矩形标注)"), exporter()->versionBox()->itemText(0));

    // Success: the archive lands, the toast says "导出成功" in state 0.
    storePackage(versionIds(id)[0]);
    exporter()->SlotExport();
    // A download that runs to its end is over when SlotExport() returns, so the dialog and its
    // result can be read without waiting.
    CExportModelWaitDlg *dialog = lastWaitDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->resultToast());
    EXPECT_EQ(utf8("导出成功"), dialog->resultToast()->msgText());
    EXPECT_EQ(0, dialog->resultToast()->state());
    EXPECT_EQ(1, targetFiles().size());
    EXPECT_EQ(m_target.path(), exporter()->lastFolder());
    // The dialog outlives the export and has to be deleted here. Otherwise lastWaitDialog() could
    // return it again after the next export, and the check further down that no dialog was opened
    // would fail.
    delete dialog;

    // A failure after the start: the core's text in state 2.
    m_storage->setNotFoundPage(true);
    exporter()->SlotExport();
    dialog = lastWaitDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(utf8("模型包下载失败"), dialog->resultToast()->msgText());
    EXPECT_EQ(2, dialog->resultToast()->state());
    // The one file is the archive of the first export; the failed download has added nothing to
    // the folder.
    EXPECT_EQ(1, targetFiles().size());
    delete dialog;
    m_storage->setNotFoundPage(false);

    // No package address: no wait dialog, the core's text in a failure dialog.
    m_fake.script("/algorithms/models/download", FakeReply::envelope("500", "无模型包"));
    exporter()->SlotExport();
    EXPECT_EQ(nullptr, lastWaitDialog());
    ASSERT_NE(nullptr, exporter()->lastDialog());
    EXPECT_EQ(utf8("获取模型包失败"), exporter()->lastDialog()->contentText());
}

// Without a version for a device, the empty model box says why.
TEST_F(ModelDelivery, WithoutDeviceVersionsTheEmptyListSaysWhy)
{
    addModelOn("cloud only", 1);
    m_area->slotSelectedTypeChanged();
    EXPECT_TRUE(exporter()->offeredModels().empty());
    EXPECT_EQ(0, exporter()->modelBox()->count());
    EXPECT_EQ(utf8("暂无可导出的设备版本"), exporter()->modelBox()->placeholder());

    addModelOn("device", 2);
    // The same slot reads the models again, and the reason has to give way to the usual prompt as
    // soon as there is something to choose.
    m_area->slotSelectedTypeChanged();
    EXPECT_EQ(1, exporter()->modelBox()->count());
    EXPECT_EQ(utf8("请选择或搜索"), exporter()->modelBox()->placeholder());
}

// "取消导出" ends the download itself: no toast, nothing in the folder, and
// the dialog is gone only once the download's job has ended.
TEST_F(ModelDelivery, CancellingAnExportLeavesNoPackageAndNoToast)
{
    const int id = addModelOn("device", 2);
    storePackage(versionIds(id)[0]);
    m_area->slotSelectedTypeChanged();
    exporter()->modelBox()->setCurrentIndex(0);
    // The host holds its answer for 60 seconds, while the test waits at most 5 for the download to
    // end. Only a transfer that is really broken off can end in time.
    m_storage->setGetStallMs(60000);
    FakeObjectStorage *storage = m_storage.get();
    // The handler must be in place before SlotExport(), because the wait dialog opens and is
    // worked with during that call.
    whenDialogNamed(QStringLiteral("CExportModelWaitDlg"), [storage](QDialog *dialog) {
        // Cancelled once the transfer waits on the stalled host.
        Lumafold::CPushButton *cancel = static_cast<CExportModelWaitDlg *>(dialog)->cancelButton();
        // The timer is a child of the button and the connection is tied to the button too, so both
        // disappear with the dialog and cannot fire on a deleted widget.
        auto *poll = new QTimer(cancel);
        QObject::connect(poll, &QTimer::timeout, cancel, [storage, cancel, poll] {
            // As long as the host has seen no request, there is no transfer to cancel. Clicking
            // that early would test an export that had not yet started to download.
            if (storage->getRanges().empty())
                return;
            // Stopped before the click, so that the timer cannot fire again and cancel twice if
            // the click lets further events run.
            poll->stop();
            cancel->click();
        });
        poll->start(20);
    });
    exporter()->SlotExport();
    // After a cancel SlotExport() may return while the job is still winding down, so its end is
    // waited for separately.
    TALVERO_WAIT_EQ(DownloadModelMgr::getInstance()->isRunning(), false, 5000);
    // The download ended while the host still held its answer back.
    EXPECT_FALSE(m_storage->getRanges().empty());
    // A request had reached the host but none was answered, so it was the cancel and not an
    // arriving answer that ended the job.
    EXPECT_EQ(0, m_storage->answeredGets());
    // The dialog goes away through queued events. They have to run before the check that it is
    // gone.
    settle();
    EXPECT_EQ(nullptr, lastWaitDialog());
    EXPECT_TRUE(targetFiles().isEmpty());
    EXPECT_EQ(0, visibleModelToasts(utf8("导出成功")));
    EXPECT_EQ(0, visibleModelToasts(utf8("模型包下载失败")));
    m_storage->setGetStallMs(0);
}

TEST_F(ModelDelivery, ExportActsOnlyOnTheChosenEntry)
{
    const int older = addModelOn("twin", 2);
    addModelOn("twin", 2);
    addModelOn("training", 2, 1);
    m_area->slotSelectedTypeChanged();
    // Both models named "twin" are listed, each as its own entry, and so is the one in training. A
    // training version is refused only when it is exported, unlike a stopped one, which is not
    // offered at all.
    ASSERT_EQ(3u, exporter()->offeredModels().size());

    // A typed text that names no model.
    exporter()->modelBox()->setEditText(QStringLiteral("nothing"));
    m_fake.clearRequests();
    exporter()->SlotExport();
    EXPECT_EQ(utf8("请选择模型"), exporter()->modelTip()->text());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/models/download"));

    // A training version is listed but not exported.
    exporter()->modelBox()->setCurrentIndex(exporter()->modelBox()->findText(QStringLiteral("training")));
    exporter()->SlotExport();
    EXPECT_EQ(utf8("模型正在训练中"), exporter()->lastDialog()->contentText());
    exporter()->lastDialog()->close();

    // The older of two models of one name.
    int entry = -1;
    // The names are equal, so findText() could not tell the two models apart. The id stored with
    // each entry can.
    for (int i = 0; i < exporter()->modelBox()->count(); ++i) {
        if (exporter()->modelBox()->itemData(i, ModelChoice::ModelIdRole).toInt() == older)
            entry = i;
    }
    // Had the model not been found, the index -1 would clear the choice and the export would fail
    // for another reason than the one tested.
    ASSERT_GE(entry, 0);
    exporter()->modelBox()->setCurrentIndex(entry);
    exporter()->SlotExport();
    const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/models/download");
    ASSERT_FALSE(asked.empty());
    // No package was stored for this version, so the outcome of the export does not matter here.
    // What counts is that the id asked for is the older model's version and not that of its
    // namesake.
    EXPECT_EQ(std::to_string(versionIds(older)[0]), asked.front().field("id"));
    delete lastWaitDialog();
}

// A version still training is shown greyed out with its state; the box
// starts on the newest finished version, which is the one exported.
TEST_F(ModelDelivery, ExportStartsOnTheNewestFinishedVersion)
{
    // The first version is in training and the second finished. The box must therefore skip entry
    // 0 and start on entry 1.
    const int id = addModel(MODEL_DETECTION, "growing", 2, [](FakeModel &model) {
        for (FakeModelVersion &version : model.versions)
            version.platform = 2;
        model.versions[0].trainModelStatus = 1;
        model.versions[1].trainModelStatus = 13;
    });
    m_area->slotSelectedTypeChanged();
    exporter()->modelBox()->setCurrentIndex(0);
    QComboBox *versions = exporter()->versionBox();
    ASSERT_EQ(2, versions->count());
    EXPECT_EQ(versionIds(id)[1], versions->currentData(ModelChoice::VersionIdRole).toInt());
    EXPECT_TRUE(versions->itemText(0).endsWith(utf8("（训练中）")));
    EXPECT_EQ(utf8("模型正在训练中，不能使用"), versions->itemData(0, Qt::ToolTipRole).toString());
    // Whether an entry can be chosen is kept by the items of the box's model and not by the box,
    // so the model is needed as a QStandardItemModel. The cast gives null for a model of another
    // class.
    const auto *entries = qobject_cast<QStandardItemModel *>(versions->model());
    ASSERT_NE(nullptr, entries);
    EXPECT_FALSE(entries->item(0)->isEnabled());

    // Only the finished version gets a package, and the id in the request below confirms that this
    // version was the one exported.
    storePackage(versionIds(id)[1]);
    m_fake.clearRequests();
    exporter()->SlotExport();
    const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/models/download");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(std::to_string(versionIds(id)[1]), asked.front().field("id"));
    delete lastWaitDialog();
}

// A training record's "导出/发布" lands where its version is used: a device
// version chosen on the export tab, a cloud service version on the publish
// tab, from whichever page the area showed.
TEST_F(ModelDelivery, TheTrainingRecordsPreselectTheirVersion)
{
    const struct
    {
        const char *name;
        int platform;
        int tab;
    } cases[] = {{"device", 2, 0}, {"cloud", 1, 1}};
    // Each tab gets another model first, so the right choice cannot come about just because it is
    // the only entry.
    addModelOn("other", 2);
    addModelOn("other cloud", 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addModelOn(c.name, c.platform);
        m_area->slotSelectedTypeChanged();
        // The area is moved to the detail page on purpose. selectModelVersion() then has to bring
        // the tabs back before it picks one.
        m_area->slotsChangeToIssueDetailWidget(id, versionIds(id)[0]);
        m_area->selectModelVersion(id, versionIds(id)[0]);
        // The publish tab can select the version only after its models have been read. For the
        // export tab there may be nothing to wait for, and the condition is met at once.
        TALVERO_WAIT_TRUE(!publisher()->isLoading(), 20000);
        EXPECT_EQ(CModelExportAndPublish::TabsPage, m_area->pageStack()->currentIndex());
        EXPECT_EQ(c.tab, m_area->tabs()->currentIndex());
        // The two pages are different classes, so one branch is cast to the common base to give
        // the conditional expression a single type.
        CModelChoicePage *page = c.tab == 0 ? static_cast<CModelChoicePage *>(exporter()) : publisher();
        EXPECT_EQ(QString::fromUtf8(c.name), page->modelBox()->currentText());
        EXPECT_EQ(versionIds(id)[0], page->versionBox()->currentData(ModelChoice::VersionIdRole).toInt());
    }
}

TEST_F(ModelDelivery, PublishingOpensTheDetailWithTheServiceAddress)
{
    const int id = addModelOn("cloud", 1);
    openPublishTab();
    publisher()->modelBox()->setCurrentIndex(0);
    EXPECT_EQ(utf8("发布"), publisher()->publishButton()->text());
    // The answer is arranged first because the question is asked during SlotPublish(). One `true`
    // is enough: the platform accepts the request, so no second question follows.
    answerPrompts({true});
    publisher()->SlotPublish();
    EXPECT_EQ(CModelExportAndPublish::DetailPage, m_area->pageStack()->currentIndex());
    CIssueModelDetail *detail = m_area->detailPage();
    EXPECT_EQ(QStringLiteral("cloud"), detail->value(CIssueModelDetail::NameValue)->text());
    // Only the end of the address is compared, since the part before it depends on where the
    // platform runs. It ends with the version's id, not the model's.
    EXPECT_TRUE(detail->value(CIssueModelDetail::AddressValue)->text().endsWith(
        QStringLiteral("/infer/%1").arg(versionIds(id)[0])));
    EXPECT_TRUE(detail->crumb()->isVisible());
    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/releasey");
    ASSERT_EQ(1u, sent.size());
    // The first request is sent without force. Force is used only after the platform has reported
    // occupied resources and the user has agreed.
    EXPECT_EQ("0", sent[0].field("isForceRelease"));

    // Leaving the detail lands on the export tab; the publish tab now offers
    // the publication's detail without a question.
    detail->returnButton()->click();
    EXPECT_EQ(CModelExportAndPublish::TabsPage, m_area->pageStack()->currentIndex());
    EXPECT_EQ(0, m_area->tabs()->currentIndex());
    openPublishTab();
    publisher()->modelBox()->setCurrentIndex(0);
    EXPECT_EQ(utf8("查看发布详情"), publisher()->publishButton()->text());
    m_fake.clearRequests();
    QSignalSpy skip(publisher(), &CModelPublish::skipToIssueWidget);
    // For a version that is already published the button only asks for the detail page. The signal
    // comes once, no prompt has to be answered and no new release request is sent.
    publisher()->SlotPublish();
    EXPECT_EQ(1, skip.count());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/releasey"));
}

// The button names what it does in both of its states: "查看发布详情" is
// wider than the button's 96 px and was shown cut ("看发布详").
TEST_F(ModelDelivery, ThePublishButtonShowsItsWholeTextInBothStates)
{
    addModelOn("published", 1, 13, 1);
    addModelOn("new", 1);
    openPublishTab();
    QPushButton *button = publisher()->publishButton();
    // The published model comes first and last, so the button has to grow for the long text, keep
    // its minimum for the short one and grow once more.
    const struct
    {
        const char *model;
        const char *text;
    } rows[] = {{"published", "查看发布详情"}, {"new", "发布"}, {"published", "查看发布详情"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        publisher()->modelBox()->setCurrentIndex(publisher()->modelBox()->findText(QString::fromUtf8(row.model)));
        // A new size takes effect through queued layout events, so the width is measured only
        // after they have run.
        settle();
        EXPECT_EQ(utf8(row.text), button->text());
        // The size hint is the room the whole text needs. The width has to reach both that and the
        // minimum of 96.
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->width(), 96);
        EXPECT_EQ(32, button->height());
    }
}

// A version just published reads as published in its model's versions at
// once: the model management page shows the cache, which the publication
// has brought up to date, without a reload of its own.
TEST_F(ModelDelivery, AJustPublishedVersionReadsPublishedInItsModelsVersions)
{
    const int id = addModelOn("cloud", 1);
    // This widget is not connected to the publishing area. If it shows the new state, it can only
    // have read it from the shared cache.
    CSingleModelViewWidget versions;
    const auto publication = [&versions, id]() {
        versions.showParticularModelInfo(MODEL_DETECTION, id);
        settle();  // the categories are rebuilt queued
        const QStandardItem *cell = versions.model()->item(0, CSingleModelViewWidget::ColPublished);
        // Without a cell the result is an empty string, which matches neither of the expected
        // texts, so a missing row fails the check and does not crash the test.
        return cell ? cell->data(Lumafold::StatusTextRole).toString() : QString();
    };
    // Reading the state before the publication shows that the widget had the old value, so the
    // later text is a real change.
    EXPECT_EQ(utf8("未发布"), publication());

    openPublishTab();
    publisher()->modelBox()->setCurrentIndex(0);
    answerPrompts({true});
    publisher()->SlotPublish();
    // The detail page is the sign that the platform accepted the publication. Without it the
    // cached state would have no reason to change, so the test stops here.
    ASSERT_EQ(CModelExportAndPublish::DetailPage, m_area->pageStack()->currentIndex());
    EXPECT_EQ(utf8("发布"), publication());
    EXPECT_EQ(id, versions.model()
                      ->item(0, CSingleModelViewWidget::ColPublished)
                      ->data(CSingleModelViewWidget::PublishedModelIdRole)
                      .toInt());
}

// The answers of the platform to a publication and what the page does.
TEST_F(ModelDelivery, PublishAnswersOccupiedRefusedAndOffline)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> codes;  // scripted answers, in order
        std::vector<bool> answers;       // to the questions, in order
        int releaseStatus;
        int releaseRequests;             // "/algorithms/model/releasey"
        int forcedRequests;              // of them with "isForceRelease" 1
        int reOnline;
        bool detail;
        // An empty title means that no failure dialog is expected, and the dialog checks are then
        // skipped.
        const char *title;
        const char *text;
    };
    // In "occupied, confirmed" the first request is answered with 20038, the second question is
    // agreed to, and the second request goes out with force. No script is left for it, so it
    // succeeds: 2 requests, 1 of them forced. In "forced publish refused" that second request gets
    // 20038 too, and the page shows its own text and not the platform's.
    const std::vector<Case> cases = {
        {"occupied, confirmed", {"20038"}, {true, true}, 0, 2, 1, 0, true, "", ""},
        {"occupied, cancelled", {"20038"}, {true, false}, 0, 1, 0, 0, false, "", ""},
        {"refused", {"500"}, {true}, 0, 1, 0, 0, false, "分配校验资源失败", "资源不足"},
        {"forced publish refused", {"20038", "20038"}, {true, true}, 0, 2, 1, 0, false, "分配资源失败",
         "发布模型失败"},
        {"taken offline before", {}, {true}, 2, 0, 0, 1, true, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have ended on the detail page or with a selection. Going back
        // through this slot gives each case the same start.
        m_area->slotSelectedTypeChanged();
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            // With the old models removed there is exactly one entry, so index 0 below is certain
            // to be this case's model with its own release status.
            m_fake.state().records.models.clear();
        }
        addModelOn("cloud", 1, 13, c.releaseStatus);
        openPublishTab();
        publisher()->modelBox()->setCurrentIndex(0);
        for (const std::string &code : c.codes) {
            const std::string route = c.releaseStatus == 2 ? "/algorithms/model/re-online" : "/algorithms/model/releasey";
            m_fake.script(route, FakeReply::envelope(code, "资源不足"));
        }
        answerPrompts(c.answers);
        // Setting up the case has sent requests of its own. They are forgotten here, so the counts
        // cover the publication alone.
        m_fake.clearRequests();
        publisher()->SlotPublish();
        settle();
        const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/releasey");
        EXPECT_EQ(c.releaseRequests, static_cast<int>(sent.size()));
        int forced = 0;
        // Forced requests are counted among the release requests, so the two expected numbers
        // overlap and do not add up.
        for (const FakeRequest &request : sent)
            forced += request.field("isForceRelease") == "1" ? 1 : 0;
        EXPECT_EQ(c.forcedRequests, forced);
        EXPECT_EQ(c.reOnline, m_fake.countTo("/algorithms/model/re-online"));
        EXPECT_EQ(c.detail, m_area->pageStack()->currentIndex() == CModelExportAndPublish::DetailPage);
        if (*c.title) {
            ASSERT_NE(nullptr, publisher()->lastDialog());
            EXPECT_EQ(utf8(c.title), publisher()->lastDialog()->contentTitle());
            EXPECT_EQ(utf8(c.text), publisher()->lastDialog()->contentText());
            publisher()->lastDialog()->close();
        }
        // An answer that was not used would otherwise be given to the next case's first request.
        m_fake.clearScripts();
    }
}

TEST_F(ModelDelivery, PublishActsOnlyOnTheChosenEntry)
{
    const int older = addModelOn("twin", 1);
    addModelOn("twin", 1);
    addModelOn("training", 1, 1);
    openPublishTab();
    ASSERT_EQ(3u, publisher()->listedModels().size());
    // An entry is chosen before another text is typed over it. The typed text must win: publishing
    // the entry that was chosen earlier would be wrong.
    publisher()->modelBox()->setCurrentIndex(0);
    publisher()->modelBox()->setEditText(QStringLiteral("nothing"));
    m_fake.clearRequests();
    publisher()->SlotPublish();
    EXPECT_EQ(utf8("请选择模型"), publisher()->modelTip()->text());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/releasey"));

    publisher()->modelBox()->setCurrentIndex(publisher()->modelBox()->findText(QStringLiteral("training")));
    // The prompts record their title and text here, in that order. The list is shared because the
    // handler that fills it is set up before the publication starts.
    auto seen = std::make_shared<QStringList>();
    answerPrompts({false}, seen);
    publisher()->SlotPublish();
    // Exactly one prompt came up, the refusal. No question whether to publish was asked, and no
    // request was sent.
    EXPECT_EQ((QStringList{utf8("错误"), utf8("模型正在训练中")}), *seen);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/releasey"));

    for (int i = 0; i < publisher()->modelBox()->count(); ++i) {
        // As on the export tab, two models share a name, so the entry is found by the id stored
        // with it.
        if (publisher()->modelBox()->itemData(i, ModelChoice::ModelIdRole).toInt() == older)
            publisher()->modelBox()->setCurrentIndex(i);
    }
    answerPrompts({true});
    publisher()->SlotPublish();
    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/releasey");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::to_string(versionIds(older)[0]), sent[0].field("id"));
}

// The publish tab reads the platform's models off the GUI thread: it opens
// at once with nothing to choose and "发布" on its button while the platform
// has not answered, and lists the models when the answer arrives. The hold
// on the answer is released from the GUI thread's own events, so a read made
// on the GUI thread would have it released inside the click on the tab.
// A tab torn down while its read runs gets nothing back.
TEST_F(ModelDelivery, ThePublishTabListsTheModelsOnceThePlatformAnswers)
{
    {
        // On the platform only: the core's cache learns of it from the tab's read.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The reference points into the platform's records, so it is used only while the lock is
        // held.
        FakeModel &model = m_fake.state().records.addModel(MODEL_DETECTION, "cloud", 1);
        model.versions[0].platform = 1;
        model.versions[0].trainModelStatus = 13;
    }
    HeldAnswer modelList(m_fake, "/algorithms/model/list/page");
    // Only the click runs inside act(). If the tab waited for its read there, the answer would
    // have to be released before the click returned, and releasedDuringAction() would tell.
    modelList.act([&]() { clickPublishTab(); });
    EXPECT_TRUE(publisher()->isLoading());
    EXPECT_EQ(0, publisher()->modelBox()->count());
    EXPECT_EQ(utf8("发布"), publisher()->publishButton()->text());
    TALVERO_WAIT_TRUE(!publisher()->isLoading(), 20000);
    EXPECT_FALSE(modelList.releasedDuringAction());
    ASSERT_EQ(1, publisher()->modelBox()->count());
    EXPECT_EQ(QStringLiteral("cloud"), publisher()->modelBox()->itemText(0));

    // Torn down while the platform has not answered (the answer released
    // from another thread, as the teardown waits for the read under way):
    // the answer reaches nothing.
    const int second = m_fake.hold("/algorithms/model/list/page");
    clickPublishTab();
    // The teardown is to meet a read that is really under way, so the test first waits until the
    // platform has received the request and is holding it.
    TALVERO_WAIT_TRUE(m_fake.waitingIn(second) == 1, 20000);
    // The next line blocks this thread until the read has ended, so the release has to come from
    // another one. Without it the two would wait for each other.
    std::thread late([this, second]() { m_fake.release(second); });
    m_area.reset();
    // A std::thread that is destroyed without being joined ends the whole program.
    late.join();
    // Whatever the read still had queued for the area is delivered now. If something used the
    // destroyed widgets, it would happen inside this test.
    settle();
}

// The detail page on its own, without the area around it, so leaving it is seen from its signal
// and not from a change of page. As a plain member the page is constructed before SetUp() runs and
// destroyed after TearDown(), so neither its constructor nor its destructor may depend on what the
// base sets up there.
class PublishedDetail : public ModelsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModelsFixture::SetUp());
        m_detail.resize(533, 521);
        m_detail.show();
    }
    CIssueModelDetail m_detail;
};

TEST_F(PublishedDetail, CancelTakesThePublicationOfflineOnceAndAFailureStays)
{
    const int id = addModel(MODEL_DETECTION, "cloud", 1, [](FakeModel &model) { model.versions[0].releaseStatus = 1; });
    const int version = versionIds(id)[0];
    m_detail.setIssueInfo(id, version);
    EXPECT_TRUE(m_detail.cancelButton()->isEnabled());
    QSignalSpy left(&m_detail, &CIssueModelDetail::CancelIssueModel);

    m_fake.script("/algorithms/model/offline", FakeReply::envelope("500", "下线失败"));
    m_detail.cancelButton()->click();
    // The refusal must not count as leaving: the signal stays away, and the page keeps its
    // version, so the same button can be clicked again below.
    EXPECT_EQ(0, left.count());
    EXPECT_EQ(utf8("操作失败"), m_detail.lastDialog()->contentTitle());
    EXPECT_EQ(utf8("下线失败"), m_detail.lastDialog()->contentText());

    m_fake.clearRequests();
    m_detail.cancelButton()->click();
    EXPECT_EQ(1, left.count());
    const std::vector<FakeRequest> offline = m_fake.requestsTo("/algorithms/model/offline");
    // The requests were cleared after the refused attempt, so this is the one request of the
    // second click, carrying the version's id.
    ASSERT_EQ(1u, offline.size());
    EXPECT_EQ(std::to_string(version), offline[0].field("id"));
    EXPECT_EQ(utf8("取消发布成功"), m_detail.lastDialog()->contentText());

    // An id the cache does not hold empties the page: nothing earlier can
    // be taken offline from it.
    m_detail.setIssueInfo(id, 987654);
    EXPECT_TRUE(m_detail.value(CIssueModelDetail::NameValue)->text().isEmpty());
    EXPECT_TRUE(m_detail.value(CIssueModelDetail::AddressValue)->text().isEmpty());
    EXPECT_FALSE(m_detail.cancelButton()->isEnabled());
    m_fake.clearRequests();
    // click() does nothing on a disabled button, so neither a request nor a second signal may
    // follow.
    m_detail.cancelButton()->click();
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/offline"));
    EXPECT_EQ(1, left.count());
    EXPECT_TRUE(m_log->contains("getModelVerByID failed"));
}

TEST_F(PublishedDetail, FiguresByKindCopyAndTheCrumbOffset)
{
    // The main figure is named for what it is: a classification's top-1
    // accuracy, a detection's (or a mixed model's detection part's) mAP, a
    // comparison's figure.
    const struct
    {
        MODEL_TYPE kind;
        const char *report;
        const char *caption;
        // The share is shown as a percentage with one decimal: 0.9347 becomes 93.47 and is rounded
        // to "93.5%". The comparison's figure comes from the AP of class_1, 0.7, and not from the
        // mAP of 0.9 in the same report.
        const char *figure;
    } kinds[] = {
        {MODEL_SINGLE_CLASSIFY, R"({"evl_report":"e","top1":0.75})", "平均分类准确率", "75.0%"},
        {MODEL_MULTI_CLASSIFY, R"({"evl_report":"e","top1":0.5})", "平均分类准确率", "50.0%"},
        {MODEL_DETECTION, R"({"evl_report":"e","mAP":0.9347})", "评估性能", "93.5%"},
        {MODEL_BLEND, R"([{"Type":"det_rectangle","evl_report":"e","mAP":0.6}])", "评估性能", "60.0%"},
        {MODEL_IMAGE_CONTRAST, R"({"evl_report":"e","mAP":0.9,"class_1":{"AP":0.7}})", "比对性能", "70.0%"},
        {MODEL_VIDEO_CLASSIFY, R"({"evl_report":"e","top1":0.25})", "平均分类准确率", "25.0%"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.kind);
        const int id = addModel(kind.kind, "kind", 1, [&kind](FakeModel &model) {
            model.versions[0].report = kind.report;
        });
        m_detail.setIssueInfo(id, versionIds(id)[0]);
        EXPECT_EQ(utf8(kind.caption), m_detail.firstFigureCaption()->text());
        EXPECT_EQ(QString::fromUtf8(kind.figure), m_detail.value(CIssueModelDetail::FirstFigure)->text());
        EXPECT_FALSE(m_detail.secondFigureCaption()->isVisible());
        // With a single figure the time stands in the second column, at x 200. The second figure
        // of an OCR model takes that place and pushes the time on to 375.
        EXPECT_EQ(200, m_detail.value(CIssueModelDetail::TimeValue)->x());
    }

    // OCR: the recognition figure, as the report window shows it.
    const int ocr = addModel(MODEL_OCR, "ocr", 1, [](FakeModel &model) {
        // The report has one entry for each stage. The detection's mAP of 0.8 gives the first
        // figure, 80.0%, and the recognition's precision of 0.6 the second, 60.0%.
        model.versions[0].report = R"([{"type":"ocr_detection","mAP":0.8,"evl_report":"A"},)"
                                   R"({"type":"ocr_recognition","precision":0.6,"evl_report":"B"}])";
    });
    m_detail.setIssueInfo(ocr, versionIds(ocr)[0]);
    EXPECT_EQ(utf8("文本定位性能"), m_detail.firstFigureCaption()->text());
    EXPECT_EQ(QStringLiteral("80.0%"), m_detail.value(CIssueModelDetail::FirstFigure)->text());
    EXPECT_TRUE(m_detail.secondFigureCaption()->isVisible());
    EXPECT_EQ(QStringLiteral("60.0%"), m_detail.value(CIssueModelDetail::SecondFigure)->text());
    // The time moves to the third column.
    EXPECT_EQ(375, m_detail.value(CIssueModelDetail::TimeValue)->x());

    m_detail.copyButton()->click();
    EXPECT_EQ(m_detail.value(CIssueModelDetail::AddressValue)->text(), QApplication::clipboard()->text());
    EXPECT_EQ(utf8("复制接口地址成功"), m_detail.lastDialog()->contentText());

    // The position without the crumb is remembered, so the test checks the shift of 40 and does
    // not depend on where the layout starts.
    const int y = m_detail.value(CIssueModelDetail::NameValue)->y();
    m_detail.setCrumbVisible(true);
    EXPECT_EQ(y + 40, m_detail.value(CIssueModelDetail::NameValue)->y());
    EXPECT_TRUE(m_detail.returnButton()->isVisible());
    QSignalSpy left(&m_detail, &CIssueModelDetail::CancelIssueModel);
    // The first crumb leaves the page through the same signal as a cancelled publication, so
    // whoever shows this page handles a single way out.
    m_detail.SlotClickCrumb(0);
    EXPECT_EQ(1, left.count());
}

// The page that exports authorization files, with its folder dialog replaced by a chooser that
// answers with a temporary folder. Serial files and the exported licences share that folder, which
// is why licences() looks at XML files only. A test adds its models first and then calls
// slotReadData(), which makes the page read them.
class AuthorizationExport : public ModelsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModelsFixture::SetUp());
        ASSERT_TRUE(m_target.isValid());
        m_page.reset(new AIExportModelAuth);
        m_page->resize(1292, 654);
        m_page->show();
        m_page->setFolderChooser([this](QWidget *, const QString &, const QString &) { return m_target.path(); });
    }
    void TearDown() override
    {
        m_page.reset();
        settle();
        ModelsFixture::TearDown();
    }
    // An authorised detection model with one version on IPC-R2.
    int addAuthorised(const std::string &name, const std::string &series)
    {
        // The series is captured by value, so the function that sets up the model does not depend
        // on the caller's string.
        return addModel(MODEL_DETECTION, name, 1, [series](FakeModel &model) {
            model.authorizedType = 2;
            model.versions[0].platform = 2;
            model.versions[0].seriesId = series;
        });
    }
    void loadSerials(const QByteArray &bytes)
    {
        const QString path = m_target.filePath(QStringLiteral("serials.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out what is still buffered. The click below reads the file at once and
        // could otherwise find it incomplete.
        file.close();
        m_page->setOpenFileChooser(
            [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        m_page->uploadButton()->click();
        // The file is gone again as soon as it was loaded, so the page has to keep the serials it
        // read and cannot go back to the file when exporting.
        QFile::remove(path);
    }
    QStringList licences() const { return QDir(m_target.path()).entryList({QStringLiteral("*.xml")}, QDir::Files); }
    QString lastToast() const
    {
        // The page may hold several toasts from earlier exports. Children are listed in the order
        // they were added, so the last one is the newest.
        const QList<Lumafold::CNomalMessage *> toasts = m_page->findChildren<Lumafold::CNomalMessage *>();
        return toasts.isEmpty() ? QString() : toasts.last()->msgText();
    }

    QTemporaryDir m_target;
    std::unique_ptr<AIExportModelAuth> m_page;
};

TEST_F(AuthorizationExport, TheTemplateIsGbkAndReloadsAsItsTwoSerials)
{
    const QByteArray expected = QByteArray::fromHex("c9e8b1b8d0f2c1d0bac5090a");
    EXPECT_TRUE(AIExportModelAuth::csvTemplate().startsWith(expected));
    const QString saved = m_target.filePath(QStringLiteral("mine.csv"));
    QFile old(saved);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The file already has content. Comparing all its bytes with the template below shows that
    // saving replaces the content and leaves nothing of the old.
    old.write("old");
    old.close();
    m_page->setSaveFileChooser(
        [saved](QWidget *, const QString &, const QString &, const QString &) { return saved; });
    m_page->templateButton()->click();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(expected));
    EXPECT_EQ(AIExportModelAuth::csvTemplate(), bytes);
    file.close();

    m_page->setOpenFileChooser([saved](QWidget *, const QString &, const QString &, const QString &) { return saved; });
    m_page->uploadButton()->click();
    // The heading line is not taken for a serial. The serials stay text: as a number the first one
    // would lose its leading zero.
    EXPECT_EQ((std::vector<std::string>{"01234564566", "012345645667"}), m_page->fileSerials());
    EXPECT_EQ(QStringLiteral("mine.csv"), m_page->uploadFrame()->upFileName());
    EXPECT_TRUE(m_page->uploadFrame()->isVisible());
}

// Without an authorised model the empty model box says why, as the export
// page's does; with one it asks for a choice.
TEST_F(AuthorizationExport, WithoutAnAuthorisedModelTheEmptyListSaysWhy)
{
    // The model of the first round is still there in the second. One offered model out of two
    // shows that the model without authorisation is left out.
    const struct
    {
        const char *what;
        bool authorised;
        int offered;
        const char *placeholder;
    } cases[] = {{"none authorised", false, 0, "暂无授权模型"}, {"one authorised", true, 1, "请选择或搜索"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.authorised)
            addAuthorised("auth", "S1");
        else
            addModel(MODEL_DETECTION, "plain", 1);
        m_page->slotReadData();
        EXPECT_EQ(c.offered, m_page->modelBox()->count());
        EXPECT_EQ(utf8(c.placeholder), m_page->modelBox()->placeholder());
    }
}

TEST_F(AuthorizationExport, MissingInputIsNamedAtOnceAndNothingIsSent)
{
    addAuthorised("auth", "S1");
    m_page->slotReadData();
    m_fake.clearRequests();
    // All three inputs are missing, and one click must name all three, not stop at the first.
    m_page->exportButton()->click();
    EXPECT_EQ(utf8("请选择模型"), m_page->modelTip()->text());
    EXPECT_EQ(utf8("请选择版本"), m_page->versionTip()->text());
    EXPECT_EQ(utf8("请上传序列号"), m_page->serialTip()->text());
    EXPECT_FALSE(m_page->uploadFrame()->isVisible());

    // A typed text naming no model, and a serial file that cannot be read.
    m_page->modelBox()->setCurrentIndex(0);
    m_page->modelBox()->setEditText(QStringLiteral("nothing"));
    m_page->setOpenFileChooser([this](QWidget *, const QString &, const QString &, const QString &) {
        return m_target.filePath(QStringLiteral("missing.csv"));
    });
    m_page->uploadButton()->click();
    EXPECT_FALSE(m_page->uploadFrame()->isVisible());
    EXPECT_EQ(utf8("请上传序列号"), m_page->serialTip()->text());
    m_page->manualModeButton()->click();
    // With a serial typed in, the model is what keeps this export from being sent, so its tip is
    // checked on its own.
    m_page->serialEdit()->setText(QStringLiteral("A12345678"));
    m_page->exportButton()->click();
    EXPECT_EQ(utf8("请选择模型"), m_page->modelTip()->text());
    // The requests were last cleared before the first click, so the 0 covers both attempts.
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/license"));
}

TEST_F(AuthorizationExport, LicencesLandInTheFolderAndTheToastTellsTheOutcome)
{
    addAuthorised("plain", "S0");
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // front() is the model just added, because it is still the only one. The change must
        // therefore be made before "auth" is added.
        m_fake.state().records.models.front().authorizedType = 1;
    }
    addAuthorised("auth", "S1");
    m_page->slotReadData();
    ASSERT_EQ(1u, m_page->offeredModels().size());
    m_page->modelBox()->setCurrentIndex(0);
    ASSERT_EQ(1, m_page->versionBox()->count());
    EXPECT_EQ(QStringLiteral("V1 IPC IPC-R2 ") + utf8("(矩形标注)"), m_page->versionBox()->itemText(0));

    // Licences are stored one by one: none, then the first, then both.
    const struct
    {
        const char *name;
        // Stored licences stay for the rounds that follow: nothing at first, then A1, then A1 and
        // A2. The same two serials thus give 0, 1 and 2 files.
        const char *store;
        const char *toast;
        int files;
    } cases[] = {{"none", nullptr, "授权文件导出失败", 0},
                 {"some", "A1", "部分授权文件导出失败", 1},
                 {"all", "A2", "授权文件导出成功", 2}};
    QSignalSpy ends(CDataCenter::instance()->getCore(), &TalveroCore::signalModelWarrantFinish);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The licences of the previous round are removed, so the number of files below belongs to
        // this round alone.
        for (const QString &file : licences())
            QFile::remove(m_target.filePath(file));
        if (c.store) {
            ASSERT_TRUE(m_storage->putObject(std::string("licences/") + c.store + ".xml", "<licence/>"));
        }
        // The first line is a heading and is skipped. The tab after each serial must not become
        // part of it, as the check of the "deviceSerial" field shows.
        loadSerials(QByteArray("\xc9\xe8\xb1\xb8\xd0\xf2\xc1\xd0\xba\xc5\t\nA1\t\nA2\t\n"));
        m_fake.clearRequests();
        m_page->exportButton()->click();
        const int before = ends.count();
        TALVERO_WAIT_EQ(ends.count(), before + 1, 30000);
        // The core reports its end first. The toast appears through events that follow, so they
        // have to run before it is read.
        settle();
        EXPECT_EQ(utf8(c.toast), lastToast());
        EXPECT_EQ(c.files, licences().size());
        const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/model/license");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ("S1", asked.front().field("seriesId"));
        EXPECT_EQ("A1", asked.front().field("deviceSerial"));
    }
}

TEST_F(AuthorizationExport, ManualModeSendsTheTypedSerialAndModesKeepTheirInput)
{
    addAuthorised("auth", "S1");
    ASSERT_TRUE(m_storage->putObject("licences/B7.xml", "<licence/>"));
    m_page->slotReadData();
    m_page->modelBox()->setCurrentIndex(0);
    // A file is loaded although manual mode is used next. Its serial F1 must not be sent along:
    // one request goes out, and it carries the typed B7.
    loadSerials(QByteArray("h\nF1\n"));
    m_page->manualModeButton()->click();
    EXPECT_FALSE(m_page->isFileMode());
    EXPECT_FALSE(m_page->uploadFrame()->isVisible());
    m_page->serialEdit()->setText(QStringLiteral("B7"));
    QSignalSpy ends(CDataCenter::instance()->getCore(), &TalveroCore::signalModelWarrantFinish);
    m_page->exportButton()->click();
    TALVERO_WAIT_EQ(ends.count(), 1, 30000);
    settle();
    EXPECT_EQ(utf8("授权文件导出成功"), lastToast());
    const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/model/license");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("B7", asked[0].field("deviceSerial"));

    // Back in file mode the loaded file shows again; its close button forgets it.
    m_page->fileModeButton()->click();
    EXPECT_TRUE(m_page->uploadFrame()->isVisible());
    EXPECT_EQ(std::vector<std::string>{"F1"}, m_page->fileSerials());
    m_page->uploadFrame()->getCloseBtnPointer()->click();
    // Closing the frame forgets the serials and the path together, so the export below finds file
    // mode without input and asks for a file again.
    EXPECT_TRUE(m_page->fileSerials().empty());
    EXPECT_TRUE(m_page->filePath().isEmpty());
    m_page->exportButton()->click();
    EXPECT_EQ(utf8("请上传序列号"), m_page->serialTip()->text());
}

}  // namespace
