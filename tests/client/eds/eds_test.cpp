// The enterprise data service: the window and its kind bar, the workspace's
// moves, creation against the fake, the list and the picture page.

#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"
#include "ProbeKeys.h"

#include "QtWait.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-management/UploadPicProgressView.h"
#include "eds/AIEDSCS.h"
#include "eds/CEDSDataSetCreate.h"
#include "eds/CEDSDataSetTableView.h"
#include "eds/CEDSIntroductionDlg.h"
#include "eds/CEDSNavigationBar.h"
#include "eds/CEDSNavigationChildBar.h"
#include "eds/CEDSPrimaryWidget.h"
#include "eds/EDSNODataSetWidget.h"
#include "eds/EDSViewDataSetPgae.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CDialogWithBottom.h"
#include "CGoPagingCtrl.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CLinkButton.h"
#include "CPrimaryButton.h"
#include "CIniProfile.h"
#include "CItemDataRole.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"
#include "CUpLoadFrame.h"
#include "FakeObjectStorage.h"
#include "FakeReply.h"
#include "Tarnet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace edstest {

using clienttest::utf8;

// The creation tests count, script and read back the save requests under this one path, so all
// three uses have to name the same endpoint.
const char kSave[] = "/algorithms/dataset/save";

// Runs `inDialog` on the first shown dialog named `name`.
void whenDialogOpens(const QString &name, std::function<void(QDialog *)> inDialog)
{
    // Arm this before the action that opens the dialog: a modal dialog blocks its caller in a
    // nested event loop, and the timer keeps firing inside that loop. The timer has no parent and
    // outlives this call, so whatever inDialog captures by reference must live until the dialog
    // has been handled.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name, inDialog]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (dialog && dialog->objectName() == name && dialog->isVisible()) {
                // The timer stops before inDialog runs, because a handler that spins the event
                // loop would otherwise let the next tick call it a second time. It is freed with
                // deleteLater since this code runs inside the timer's own signal.
                poll->stop();
                poll->deleteLater();
                inDialog(dialog);
                return;
            }
        }
    });
    poll->start();
}

// The text of the last shown message dialog of `owner`.
QString shownMessage(const QWidget *owner)
{
    // The result stays empty while no message is visible, which is why callers can use isEmpty to
    // wait for one. If several are visible, the last in findChildren order wins, so tests that
    // expect the same text twice close the earlier dialog first.
    QString text;
    for (auto *dialog : owner->findChildren<Lumafold::CModalTipDialog *>())
        if (dialog->isVisible())
            text = dialog->contentText();
    return text;
}

void clickItem(CEDSNavigationChildBar *item)
{
    // A synthetic click does not bring the pointer over the widget, so the enter event is sent by
    // hand to give the item the order a real mouse gives: enter, press, release. sendEvent
    // delivers before it returns, so an event on the stack is enough.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(item, &enter);
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, item->rect().center());
}

} // namespace edstest

using namespace edstest;

// Shared base of the tests here. The window is built on first use, which lets a test add data sets
// to the fake or restart services before any client widget exists; the helpers then drive that one
// window until teardown.
class EdsFixture : public DataSetWorkspaceFixture
{
protected:
    void TearDown() override
    {
        // The window goes first, so that it is never alive while the base fixture takes down the
        // environment it was working with.
        m_window.reset();
        DataSetWorkspaceFixture::TearDown();
    }

    // Builds the window on the first call and returns the same object afterwards. It has no Qt
    // parent, so m_window is its only owner and callers must not delete it.
    AIEDSCS *window()
    {
        if (!m_window) {
            m_window.reset(new AIEDSCS(nullptr));
            m_window->resize(1920, 1000);
        }
        return m_window.get();
    }
    CEDSPrimaryWidget *space() { return window()->workspace(); }

    // Enters the window as the user menu does, choosing kind `index`.
    void enter(int index = 0)
    {
        // The window is shown before the kind is chosen because isVisible is false for a child of
        // a hidden window, and tests check the visibility of what the choice brings up. On return
        // the kind's list has been read, so its rows can be checked at once.
        window()->show();
        window()->changeTitleBarText(index);
        waitForList();
    }

    // The list reads its data sets off the GUI thread: waits until the rows
    // it asked for last are in.
    void waitForList()
    {
        // qWaitFor keeps processing events, which lets rows read on another thread reach the
        // widgets. It returns at once when nothing is loading, so call this after the step that
        // starts a read, not before it. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([this]() { return !space()->listPage()->isLoading(); }, 20000 * kTalveroTimeScale))
            << "the data set list's rows did not arrive";
    }

    QString makeZip(const QString &name, int pictures)
    {
        // Packs a folder of generated pictures plus one text file. With pictures = 0 the result is
        // still a well-formed archive that holds only readme.txt, which is how the tests get a
        // package without pictures as opposed to a damaged one. The 7za program must be on the
        // path.
        const QString folder = m_dir.path() + QStringLiteral("/") + name;
        QDir().mkpath(folder);
        for (int i = 0; i < pictures; ++i) {
            QImage picture(120, 80, QImage::Format_RGB32);
            // The red part separates the pictures: i = 0, 1, 2 gives 0, 40, 80. It stays within
            // the limit of 255 up to i = 6, which gives 240, so a larger package needs a smaller
            // step.
            picture.fill(QColor(40 * i, 90, 160));
            picture.save(folder + QStringLiteral("/p%1.jpg").arg(i));
        }
        QFile text(folder + QStringLiteral("/readme.txt"));
        text.open(QIODevice::WriteOnly);
        text.write("no picture");
        // Closing flushes the text to disk before the other process reads the folder.
        text.close();
        const QString zip = m_dir.path() + QStringLiteral("/") + name + QStringLiteral(".zip");
        QProcess process;
        // Archiving "." from inside the folder stores the entries relative to it, without the
        // temporary directory's path.
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), zip, QStringLiteral(".")});
        process.waitForFinished(30000);
        return zip;
    }

    // Null until window() is first called, and again after teardown.
    std::unique_ptr<AIEDSCS> m_window;
};

// ---- Window and kind bar ---------------------------------------------------------------

using EdsWindow = EdsFixture;

TEST_F(EdsWindow, IntroductionShowsOnceAVisitAndKindsStoreTheirApplicationType)
{
    enter(0);
    CEDSIntroductionDlg *intro = window()->introductionDialog();
    ASSERT_NE(nullptr, intro);
    EXPECT_TRUE(intro->isVisible());
    // The task bar and the window list show its title: the user's words, not the class.
    EXPECT_EQ(utf8("企业数据服务介绍"), intro->windowTitle());
    EXPECT_EQ(1, CDataCenter::instance()->getApplicationType());
    intro->okButton()->click();
    EXPECT_FALSE(intro->isVisible());
    // Choosing the same kind again within one visit must not bring the introduction back once it
    // was closed.
    window()->changeTitleBarText(0);
    EXPECT_FALSE(intro->isVisible());

    // Another kind hides an open introduction.
    window()->returnToMainPage();
    // Returning to the main page ended the visit, so the introduction is due again. It is the same
    // dialog object that is shown anew, as the pointer comparison further down checks.
    enter(0);
    EXPECT_TRUE(intro->isVisible());
    window()->changeTitleBarText(4);
    EXPECT_FALSE(intro->isVisible());
    // The stored application type is the bar index plus one for the kinds tried here: index 0 gave
    // 1 above and index 4 gives 5.
    EXPECT_EQ(5, CDataCenter::instance()->getApplicationType());
    EXPECT_EQ(4, window()->navigationBar()->getIndexSelected());
    EXPECT_EQ(utf8("图像文字识别模型"), space()->typeNameLabel()->text());
    EXPECT_EQ(intro, window()->introductionDialog());

    QSignalSpy switched(window(), &AIEDSCS::switchToEDSSingleUI);
    // Index 7 stores -1 as the application type and announces no switch. The bar, given the same
    // index, keeps 4 selected, so a bad index cannot leave it without a selection.
    window()->changeTitleBarText(7);
    EXPECT_EQ(-1, CDataCenter::instance()->getApplicationType());
    EXPECT_EQ(0, switched.count());
    window()->navigationBar()->setIndexClicked(7);
    EXPECT_EQ(4, window()->navigationBar()->getIndexSelected());
}

TEST_F(EdsWindow, ClickOnAnItemEmitsOneChangeAndTheSelectedItemNone)
{
    CEDSNavigationBar *bar = window()->navigationBar();
    QSignalSpy changed(bar, &CEDSNavigationBar::NavgationIndexChanged);
    window()->show();
    // Item 0 is already selected when the window opens, so clicking it changes nothing and must
    // stay silent. The click on item 4 then reports the old index first and the new one second: 0,
    // 4.
    clickItem(bar->items().at(0));
    EXPECT_EQ(0, changed.count());
    clickItem(bar->items().at(4));
    ASSERT_EQ(1, changed.count());
    EXPECT_EQ(0, changed.at(0).at(0).toInt());
    EXPECT_EQ(4, changed.at(0).at(1).toInt());
    EXPECT_FALSE(bar->items().at(0)->isSelected());
    EXPECT_TRUE(bar->items().at(4)->isSelected());
}

class EdsEditions : public EdsFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(EdsEditions, VisibleItemsFollowTheClientEditions)
{
    const int editions = GetParam();
    // The core is shut down before the entry is written and started again after it, so that the
    // bar below is built under the new value rather than the one the fixture started with.
    CDataCenter::instance()->finitCore();
    ASSERT_TRUE(CIniProfile::writeString((m_dir.path() + QStringLiteral("/local/VUzevir.dll")).toStdString(),
                                         "CLIENTCONFIG", "ClientEditions", std::to_string(editions)));
    ASSERT_TRUE(CDataCenter::instance()->initCore());
    CEDSNavigationBar bar;
    QList<int> visible;
    // isHidden tells whether an item was hidden explicitly. The bar itself is never shown in this
    // test, so isVisible would be false for each item and could not tell them apart.
    for (int i = 0; i < bar.items().size(); ++i)
        if (!bar.items().at(i)->isHidden())
            visible << i;
    // Item 3 is the one that depends on the setting: it shows for 1 and is hidden for 0. Item 2
    // stays hidden for both values.
    EXPECT_EQ(editions ? (QList<int>{0, 1, 3, 4}) : (QList<int>{0, 1, 4}), visible);
}

INSTANTIATE_TEST_SUITE_P(Editions, EdsEditions, ::testing::Values(0, 1));

// ---- Workspace -------------------------------------------------------------------------

using EdsWorkspace = EdsFixture;

TEST_F(EdsWorkspace, KindTitlesGiveTheirKindPair)
{
    // Each row gives a title and the pair expected for it. The mixed titles share type 3 and
    // differ in the second number: 3 for the plain one, 1 for classification, 2 for detection. The
    // last title matches no kind and falls back to 2, 2, the pair of object detection.
    const struct
    {
        const char *title;
        int type;
        int bird;
    } rows[] = {{"物体检测模型", 2, 2},         {"混合模型", 3, 3},       {"混合-分类模型", 3, 1},
                {"混合-检测模型", 3, 2},        {"图像文字识别模型", 4, 2}, {"图像文字识别模型素材", 4, 2},
                {"别的模型", 2, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        // Both outputs start at 0, a value no row expects, so a result that was not written shows
        // as a failure instead of passing on the previous row's numbers.
        int type = 0;
        int bird = 0;
        CEDSPrimaryWidget::kindOfTitle(utf8(row.title), type, bird);
        EXPECT_EQ(row.type, type);
        EXPECT_EQ(row.bird, bird);
    }
}

// A key pressed while the workspace reads the kind's data sets is answered
// then, the list saying it loads; the empty page shows only once the read
// found no data set. The steps run from a timer: a list that waited in place
// would run it inside its wait.
TEST_F(EdsWorkspace, KeysAreAnsweredWhileTheListIsReadAndTheEmptyPageWaitsForIt)
{
    window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    // The fake keeps back its answer to the list request until release is called with this number,
    // which holds the list in its loading state for as long as the steps need.
    const int hold = m_fake.hold("/algorithms/dataset/page");
    QStringList events;
    ProbeKeys keys([&events]() { events << QStringLiteral("key"); });
    // A filter on the application object sees events before their receivers do, so the key is
    // noticed whichever widget has the focus.
    qApp->installEventFilter(&keys);
    int pageWhileOut = -1;
    QString textWhileOut;
    QElapsedTimer sincePress;
    QTimer steps;
    steps.setInterval(10);
    // The ticks form a small state machine. Until the request is waiting in the fake they do
    // nothing; then one tick records the page and its text and presses the key; later ticks wait
    // for the key to be seen and finally release the answer.
    QObject::connect(&steps, &QTimer::timeout, [&]() {
        if (!sincePress.isValid()) {
            if (m_fake.waitingIn(hold) == 0)
                return;
            pageWhileOut = space()->currentPage();
            textWhileOut = space()->listPage()->tableView()->defaultText();
            events << QStringLiteral("pressed");
            ProbeKeys::press(window()->windowHandle());
            sincePress.start();
        } else if (events.size() > 1 || sincePress.elapsed() > 3000) {
            steps.stop();
            events << QStringLiteral("released");
            m_fake.release(hold);
        }
    });
    steps.start();
    window()->changeTitleBarText(0);
    TALVERO_WAIT_TRUE(events.contains(QStringLiteral("released")), 20000);
    TALVERO_WAIT_EQ(space()->currentPage(), int(CEDSPrimaryWidget::NoDataSetPage), 20000);
    TALVERO_WAIT_TRUE(events.contains(QStringLiteral("key")), 5000);
    qApp->removeEventFilter(&keys);
    m_fake.release(hold);
    // The key has to stand between the other two. If the read blocked the GUI thread, it would
    // come after "released" or be missing.
    EXPECT_EQ(events, (QStringList{QStringLiteral("pressed"), QStringLiteral("key"), QStringLiteral("released")}));
    EXPECT_EQ(int(CEDSPrimaryWidget::ListPage), pageWhileOut);
    EXPECT_EQ(utf8("加载中"), textWhileOut);
    // The list page shown during loading leaves no trace: the history holds just the page the
    // finished read settled on.
    EXPECT_EQ(QList<int>{CEDSPrimaryWidget::NoDataSetPage}, space()->pageHistory());
}

TEST_F(EdsWorkspace, MovesKeepOneHistoryEntryPerBreadcrumbTitle)
{
    enter(0);
    EXPECT_EQ(CEDSPrimaryWidget::NoDataSetPage, space()->currentPage());
    EXPECT_EQ(QList<int>{CEDSPrimaryWidget::NoDataSetPage}, space()->pageHistory());
    // The rule followed through this test is that the history has as many entries as the
    // breadcrumb has titles. Opening the creation page makes both two long, and going back makes
    // the titles one again.
    space()->noDataSetPage()->createButton()->click();
    EXPECT_EQ(CEDSPrimaryWidget::CreatePage, space()->currentPage());
    EXPECT_EQ((QStringList{utf8("数据集列表"), utf8("创建数据集")}), space()->crumbTitles());
    EXPECT_EQ(2, space()->pageHistory().size());
    space()->returnButton()->click();
    waitForList();
    EXPECT_EQ(CEDSPrimaryWidget::NoDataSetPage, space()->currentPage());
    EXPECT_EQ(QStringList{utf8("数据集列表")}, space()->crumbTitles());
    EXPECT_FALSE(space()->typeNameLabel()->isHidden());

    const int id = addDataSet("material", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, 0, 0);
    // The set was added on the fake's side only, so the kind is chosen again to make the list read
    // it. With one set present the move now ends on the list instead of the empty page.
    window()->changeTitleBarText(0);
    waitForList();
    EXPECT_EQ(CEDSPrimaryWidget::ListPage, space()->currentPage());
    space()->slotsingleSetViewed(id, QString(), QStringLiteral("material"));
    EXPECT_EQ(CEDSPrimaryWidget::PicturePage, space()->currentPage());
    EXPECT_EQ((QStringList{utf8("数据集列表"), QStringLiteral("material")}), space()->crumbTitles());
    space()->skipToSetTipsViewWithAlreadySetID(id);
    EXPECT_EQ(CEDSPrimaryWidget::DetectionTagsPage, space()->currentPage());
    EXPECT_EQ((QStringList{utf8("数据集列表"), QStringLiteral("material"), utf8("设置标签")}),
              space()->crumbTitles());
    EXPECT_EQ(3, space()->pageHistory().size());
    // Going back removes one entry, from 3 to 2, and lands on the picture page, not directly on
    // the list.
    space()->returnButton()->click();
    EXPECT_EQ(CEDSPrimaryWidget::PicturePage, space()->currentPage());
    EXPECT_EQ(2, space()->pageHistory().size());

    // The text recognition kind has no tag page.
    window()->changeTitleBarText(4);
    waitForList();
    const int ocr = addDataSet("ocr", DATASET_OCR, BIRD_TYPE_BLEND_DETECTION, 0, 0);
    window()->changeTitleBarText(4);
    waitForList();
    space()->slotsingleSetViewed(ocr, QString(), QStringLiteral("ocr"));
    EXPECT_TRUE(space()->picturePage()->setTipsButton()->isHidden());
    // For a text recognition set the request for the tag page is ignored and the picture page
    // stays, so hiding the button is not the only guard.
    space()->skipToSetTipsViewWithAlreadySetID(ocr);
    EXPECT_EQ(CEDSPrimaryWidget::PicturePage, space()->currentPage());

    emit space()->listPage()->signalSkipToUploadFailedPicture(ocr);
    // Opening the failed pictures, cancelling and opening them again must not pile up entries. The
    // page sits directly under the list, so the earlier "ocr" title is gone and two titles and two
    // entries remain.
    space()->slotsCancelBtnClicked();
    emit space()->listPage()->signalSkipToUploadFailedPicture(ocr);
    EXPECT_EQ(CEDSPrimaryWidget::FailedUploadPage, space()->currentPage());
    EXPECT_EQ((QStringList{utf8("数据集列表"), utf8("查看上传失败图片")}), space()->crumbTitles());
    EXPECT_EQ(2, space()->pageHistory().size());
}

// ---- Creation --------------------------------------------------------------------------

class EdsCreation : public EdsFixture
{
protected:
    // Reaches creation through the empty page's button, as a user without data sets does, so tests
    // that use it start with no set of that kind.
    CEDSDataSetCreate *openCreation(int index)
    {
        enter(index);
        space()->noDataSetPage()->createButton()->click();
        return space()->createPage();
    }
};

TEST_F(EdsCreation, CreatesTheSetUploadsTheDocumentAndThePicturesAndListsTheProgress)
{
    FakeObjectStorage storage(m_fake);
    std::string error;
    // The storage has to run before the creation is confirmed, since the pictures are uploaded for
    // real against it. It is a local of the test and lives until the end, past the last wait for
    // the progress.
    ASSERT_TRUE(storage.start(&error)) << error;
    CEDSDataSetCreate *page = openCreation(0);
    const QString zip = makeZip(QStringLiteral("three"), 3);
    const QString doc = m_dir.path() + QStringLiteral("/rules.docx");
    QFile file(doc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("rules");
    file.close();

    emit page->signalFilePathChoose(zip);
    emit page->signalDcoFilePathChoose(doc);
    EXPECT_EQ(QStringLiteral("three.zip"), page->zipFrame()->upFileName());
    page->nameEdit()->setText(QStringLiteral("material set"));
    // Screenshots are taken only when this variable names a folder. Without it the test skips them
    // and the extra waits that let the pages finish drawing.
    const QString shots = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
    if (!shots.isEmpty())
        window()->grab().save(shots + QStringLiteral("/eds-create.png"));
    page->confirmButton()->click();
    // The package is examined off the GUI thread, so click returns before the outcome is known.
    // This call lets that work finish; the requests and messages below can be checked only
    // afterwards.
    clienttest::finishZipStarts(page);

    const std::vector<FakeRequest> saves = m_fake.requestsTo(kSave);
    ASSERT_EQ(1u, saves.size());
    EXPECT_EQ("material set", saves[0].field("dataName"));
    EXPECT_EQ("2", saves[0].field("dataSetType"));
    // A plain kind sends no hybridType field at all, not an empty one. The mixed kind, tested
    // below, does send it.
    EXPECT_FALSE(saves[0].hasField("hybridType"));
    EXPECT_EQ("0", saves[0].field("subDataSetType"));
    EXPECT_EQ(CEDSPrimaryWidget::ListPage, space()->currentPage());
    EXPECT_EQ(utf8("已开始上传，仍会继续后台上传"), shownMessage(page));
    EXPECT_TRUE(page->nameEdit()->text().isEmpty());

    TALVERO_WAIT_TRUE(m_fake.countTo("/algorithms/datasets/append/file/policy") == 1, 10000);
    const FakeRequest policy = m_fake.requestsTo("/algorithms/datasets/append/file/policy").front();
    // formData is JSON text, so the pattern allows white space around the colon and does not
    // depend on how the client formats it.
    EXPECT_TRUE(QString::fromStdString(policy.field("formData")).contains(QRegularExpression(QStringLiteral("\"uploadType\"\\s*:\\s*3"))))
        << policy.field("formData");

    // The list follows the core's upload of the three pictures.
    CEDSDataSetTableView *list = space()->listPage();
    waitForList();
    ASSERT_EQ(1, list->model()->rowCount());
    // The id is given by the fake platform when the set is saved, so it is read back from the row
    // rather than assumed.
    const int id = list->model()->item(0, 0)->data(CEDSDataSetTableView::DataSetIdRole).toInt();
    UploadPicProgressView *cell = list->progressView(id);
    ASSERT_NE(nullptr, cell);
    // All three pictures reach the new set: none failed, and its count grew by exactly three.
    TALVERO_WAIT_TRUE(cell->isUploadedShown(), 30000);
    // Matching from the ">" to the closing tag compares the whole number: ">13</font>" would not
    // pass for 3.
    EXPECT_TRUE(cell->uploadedText().contains(QStringLiteral(">3</font>"))) << cell->uploadedText().toStdString();
    EXPECT_FALSE(cell->isFailedShown()) << cell->failedText().toStdString();
    EXPECT_EQ(QStringLiteral("3"), list->model()->item(0, CEDSDataSetTableView::ColCount)->text());
    if (!shots.isEmpty()) {
        QTest::qWait(1500);
        window()->grab().save(shots + QStringLiteral("/eds-list.png"));
        space()->slotsingleSetViewed(id, QString(), QStringLiteral("material set"));
        QTest::qWait(3000);
        window()->grab().save(shots + QStringLiteral("/eds-pictures.png"));
    }
}

TEST_F(EdsCreation, MixedSetsSendTheirSubKindAndFailuresKeepTheEntries)
{
    CEDSDataSetCreate *page = openCreation(1);
    // Confirming an empty form marks both missing entries at once, and no request may leave before
    // they are filled in.
    page->confirmButton()->click();
    EXPECT_EQ(utf8("数据集名称必填"), page->nameTips()->text());
    EXPECT_EQ(utf8("请上传压缩包文件"), page->zipTips()->text());
    EXPECT_EQ(0, m_fake.countTo(kSave));

    page->nameEdit()->setText(QStringLiteral("refused"));
    emit page->signalFilePathChoose(makeZip(QStringLiteral("good"), 2));
    // The refusal is scripted before the confirmation, because the save request is sent while
    // finishZipStarts runs or earlier. The platform's own text ends up on the second line of the
    // message.
    m_fake.script(kSave, FakeReply::envelope("500", "名称重复"));
    page->confirmButton()->click();
    clienttest::finishZipStarts(page);
    EXPECT_EQ(utf8("创建数据集失败\n名称重复"), shownMessage(page));
    // A refused save keeps the name and the package, which is also what lets the second
    // confirmation below run without filling in the form again.
    EXPECT_EQ(QStringLiteral("refused"), page->nameEdit()->text());
    ASSERT_EQ(1, m_fake.countTo(kSave));
    EXPECT_EQ("3", m_fake.requestsTo(kSave).front().field("dataSetType"));
    EXPECT_EQ("3", m_fake.requestsTo(kSave).front().field("hybridType"));

    QWidget main;
    // The tip object is a shared instance that keeps this pointer beyond the call. It is set back
    // to null at the end, before the local widget is destroyed, so that later tests do not meet a
    // dangling pointer.
    ShowMessageTip::instance()->setMainWidget(&main);
    m_fake.script(kSave, FakeReply::envelope("20166", "账号未认证"));
    QString title;
    // Armed before the confirmation because the dialog may appear during either of the two calls
    // that follow. The handler copies the title first, then rejects the dialog so that control
    // returns to the test.
    whenDialogOpens(QStringLiteral("unverifiedUserDialog"), [&](QDialog *dialog) {
        title = static_cast<Lumafold::CModalTipDialog *>(dialog)->contentTitle();
        dialog->reject();
    });
    page->confirmButton()->click();
    clienttest::finishZipStarts(page);
    EXPECT_EQ(utf8("用户未认证"), title);
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

TEST_F(EdsCreation, APackageWithoutPicturesThenAGoodOneCreatesOneSet)
{
    CEDSDataSetCreate *page = openCreation(0);
    page->nameEdit()->setText(QStringLiteral("once"));
    // The set is saved before the package turns out to hold no pictures, so this attempt fails
    // with the set already created. The next confirmation under the same name reuses it: two
    // attempts, one save request, one row.
    emit page->signalFilePathChoose(makeZip(QStringLiteral("empty"), 0));
    page->confirmButton()->click();
    clienttest::finishZipStarts(page);
    EXPECT_EQ(utf8("上传图片失败\n该压缩包下没有图片"), shownMessage(page));
    EXPECT_EQ(CEDSPrimaryWidget::CreatePage, space()->currentPage());

    emit page->signalFilePathChoose(makeZip(QStringLiteral("full"), 2));
    page->confirmButton()->click();
    clienttest::finishZipStarts(page);
    EXPECT_EQ(1, m_fake.countTo(kSave));
    waitForList();
    EXPECT_EQ(CEDSPrimaryWidget::ListPage, space()->currentPage());
    EXPECT_EQ(1, space()->listPage()->model()->rowCount());
}

// A package that comes slowly (a pipe whose writer is late) holds its
// listing; the window answers the user's key meanwhile. The set exists from
// a first save whose package had no picture, so the second save asks the
// platform nothing: the key is queued just before it, and a listing on the
// GUI thread would deliver it only after its own end. The empty package the
// pipe then gives is refused.
TEST_F(EdsCreation, TheWindowAnswersKeysWhileThePackagesListingIsHeld)
{
    CEDSDataSetCreate *page = openCreation(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    page->nameEdit()->setText(QStringLiteral("held"));
    emit page->signalFilePathChoose(makeZip(QStringLiteral("none"), 0));
    page->confirmButton()->click();
    clienttest::finishZipStarts(page);
    TALVERO_WAIT_EQ(shownMessage(page), utf8("上传图片失败\n该压缩包下没有图片"), 20000);
    // The message of the first attempt is closed so that shownMessage is empty again. Otherwise
    // the wait for the held package's message would be met at once by the old one.
    for (auto *dialog : page->findChildren<Lumafold::CModalTipDialog *>())
        dialog->close();
    ASSERT_EQ(1, m_fake.countTo(kSave));

    const QByteArray held = QFile::encodeName(m_dir.path() + QStringLiteral("/held.zip"));
    // Opening a named pipe for reading blocks until someone opens it for writing, which makes the
    // moment the package becomes readable a matter of the test's own thread.
    ASSERT_EQ(0, ::mkfifo(held.constData(), 0600));
    QStringList events;
    // Both flags are shared between the GUI thread and the writer's thread, so they are atomic.
    // The events list needs no such care, since only the GUI thread touches it.
    std::atomic<bool> keySeen{false};
    std::atomic<bool> writerCame{false};
    ProbeKeys keys([&]() {
        events << (writerCame.load() ? QStringLiteral("key once the writer came")
                                     : QStringLiteral("key while it is held"));
        keySeen = true;
    });
    qApp->installEventFilter(&keys);
    // The pipe's writer comes once the key was seen (or, should the window
    // stand still, after a while, so that the test ends and shows the
    // order): each open and close lets a reader waiting on the pipe go on to
    // an empty package.
    struct Writer
    {
        std::atomic<bool> stop{false};
        std::thread thread;
        // The destructor stops and joins the thread, so a test that returns early does not destroy
        // a joinable thread, which would end the process. The writer is declared after the flags
        // it uses and is therefore destroyed before them.
        ~Writer()
        {
            stop = true;
            thread.join();
        }
    } writer;
    writer.thread = std::thread([&writer, &keySeen, &writerCame, held]() {
        QElapsedTimer since;
        since.start();
        while (!writer.stop.load()) {
            if (keySeen.load() || since.elapsed() > 20000) {
                // Set before the pipe is opened: a key delivered only because the writer unblocked
                // the reader is then recorded as late, never as seen while the package was held.
                writerCame = true;
                // With O_NONBLOCK the open fails at once when no reader is waiting, so the thread
                // cannot get stuck here and still notices stop. The loop tries again every 5 ms,
                // which also serves a reader that opens the pipe more than once.
                const int fd = ::open(held.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    emit page->signalFilePathChoose(QFile::decodeName(held));
    ProbeKeys::press(window()->windowHandle());
    page->confirmButton()->click();
    // The limit of 60 seconds leaves room for the writer's own fallback after 20, so a blocked
    // window ends in the comparison of the events rather than in this wait.
    TALVERO_WAIT_TRUE(!shownMessage(page).isEmpty() && keySeen.load(), 60000);
    qApp->removeEventFilter(&keys);
    EXPECT_EQ(events, QStringList{QStringLiteral("key while it is held")});
    EXPECT_EQ(utf8("上传图片失败\n图片解压失败"), shownMessage(page));
    EXPECT_EQ(CEDSPrimaryWidget::CreatePage, space()->currentPage());
    EXPECT_EQ(1, m_fake.countTo(kSave));
}

// Packages the listing cannot trust are refused with the text they always
// had, and the set the first save created takes the next save of its name.
TEST_F(EdsCreation, DamagedPackagesAreRefusedAndTheSetIsCreatedOnce)
{
    CEDSDataSetCreate *page = openCreation(0);
    QFile zipFile(makeZip(QStringLiteral("whole"), 2));
    ASSERT_TRUE(zipFile.open(QIODevice::ReadOnly));
    const QByteArray whole = zipFile.readAll();
    // Checks the archive's leading signature, so that a failure to produce the package shows here
    // and is not mistaken for a correct refusal below.
    ASSERT_TRUE(whole.startsWith("PK\x03\x04"));
    // Two kinds of damage: bytes that never were an archive, and the first half of a real one. The
    // second still begins with the right signature but lacks the directory a zip file keeps at its
    // end, so looking at the first bytes would not catch it.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not a zip", QByteArray(4096, 'z')},
        {"cut in half", whole.left(whole.size() / 2)},
    };
    page->nameEdit()->setText(QStringLiteral("damaged"));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.path() + QStringLiteral("/damaged%1.zip").arg(++n);
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.bytes);
        damaged.close();
        // Both cases expect the same text, so the first message must be gone before the second
        // attempt. Left open, it would satisfy the wait without the second package having been
        // examined.
        for (auto *dialog : page->findChildren<Lumafold::CModalTipDialog *>())
            dialog->close();
        emit page->signalFilePathChoose(path);
        page->confirmButton()->click();
        clienttest::finishZipStarts(page);
        TALVERO_WAIT_EQ(shownMessage(page), utf8("上传图片失败\n图片解压失败"), 20000);
        EXPECT_EQ(CEDSPrimaryWidget::CreatePage, space()->currentPage());
        EXPECT_EQ(QStringLiteral("damaged"), page->nameEdit()->text());
    }
    // Two confirmations led to one save: the set from the first stayed known to the page although
    // its package was refused.
    EXPECT_EQ(1, m_fake.countTo(kSave));
}

TEST_F(EdsCreation, TheTemplateReplacesTheChosenFileWholeOrNotAtAll)
{
    CEDSDataSetCreate *page = openCreation(0);
    QDir(m_dir.path()).mkpath(QStringLiteral("doc"));
    QFile source(m_dir.path() + QStringLiteral("/doc/moban.doc"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("template body");
    source.close();
    const QString target = m_dir.path() + QStringLiteral("/mine.doc");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Stands in for the file dialog, so the button's click runs to its end without a user and
    // writes to the prepared target.
    page->setSaveChooser([&](const QString &, const QString &) { return target; });
    const QString before = QDir::currentPath();
    // The template is placed under doc in this directory, which becomes the current one for the
    // clicks. The current directory belongs to the whole process, so the old one is put back at
    // the end for the tests that follow.
    QDir::setCurrent(m_dir.path());
    page->templateButton()->click();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("template body"), saved.readAll());
    saved.close();

    // Without the template the chosen file stays as it was.
    QFile::remove(m_dir.path() + QStringLiteral("/doc/moban.doc"));
    page->templateButton()->click();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("template body"), saved.readAll());
    EXPECT_TRUE(shownMessage(page).startsWith(utf8("模板保存失败")));
    QDir::setCurrent(before);
}

// ---- List ------------------------------------------------------------------------------

using EdsList = EdsFixture;

TEST_F(EdsList, PagesSearchesRenamesAndReportsARefusedDelete)
{
    // 25 sets fill two pages of 10 and leave 5 for the third. One has a name of its own so that
    // the searches below can hit exactly one row.
    for (int i = 0; i < 25; ++i)
        addDataSet(i == 0 ? "abc" : "set" + std::to_string(i), DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION);
    enter(0);
    CEDSDataSetTableView *list = space()->listPage();
    EXPECT_EQ(10, list->model()->rowCount());
    // The signal's page index counts from 0, so 2 is the third page: its rows begin at position 20
    // of the shown sets, and 25 - 20 = 5 remain.
    emit list->pagingCtrl()->currentChange(2, 0);
    ASSERT_EQ(5, list->model()->rowCount());
    EXPECT_EQ(QString::fromStdString(list->shownDataSets()[20].dataName),
              list->model()->item(0, 0)->data(Lumafold::StatusTextRole).toString());

    // "a.c" finds "abc", so the search text works as a pattern in which the dot matches one
    // character. The next search, "ABC", finds nothing because case counts.
    list->onSearch(QStringLiteral("a.c"));
    ASSERT_EQ(1, list->model()->rowCount());
    EXPECT_EQ(QStringLiteral("abc"), list->model()->item(0, 0)->data(Lumafold::StatusTextRole).toString());
    list->onSearch(QStringLiteral("ABC"));
    EXPECT_EQ(0, list->model()->rowCount());
    // Updating the table drops the search and reads the sets again, so the first page has its 10
    // rows back.
    list->slotUpdateTable();
    waitForList();
    EXPECT_EQ(10, list->model()->rowCount());

    // This index is used again after the renaming, which relies on the row being changed in place;
    // a model that was rebuilt would leave the index invalid.
    const QModelIndex name = list->model()->index(0, 0);
    whenDialogOpens(QStringLiteral("m_CDialogWithBottom"), [](QDialog *dialog) {
        dialog->findChild<AddWidget *>()->setTagName(QStringLiteral("renamed"));
        static_cast<Lumafold::CDialogWithBottom *>(dialog)->GetConfirmBtn()->click();
    });
    list->slotTableRenameClicked(name, Lumafold::IconPixmapRole, QRect());
    EXPECT_EQ(QStringLiteral("renamed"), name.data(Lumafold::StatusTextRole).toString());
    ASSERT_NE(nullptr, list->message());
    EXPECT_EQ(utf8("修改成功"), list->message()->msgText());

    m_fake.script("/algorithms/dataset/delete", FakeReply::envelope("500", "占用中"), 3);
    whenDialogOpens(QStringLiteral("deleteDataSetDialog"), [](QDialog *dialog) { dialog->accept(); });
    list->slotTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, list->model()->index(0, 3));
    EXPECT_EQ(utf8("删除失败\n占用中"), shownMessage(list));
    EXPECT_TRUE(m_log->contains("DELE OPERATOR ERROR"));
    // The refused delete leaves the page's rows as they were; a row may go only once the platform
    // has agreed.
    EXPECT_EQ(10, list->model()->rowCount());
}

TEST_F(EdsList, DeletingTheLastSetShowsTheEmptyPageAndProgressCountsPicturesOnly)
{
    const int id = addDataSet("only", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, 0, 4);
    enter(0);
    CEDSDataSetTableView *list = space()->listPage();
    QStandardItem *count = list->model()->item(0, CEDSDataSetTableView::ColCount);
    // The first report only announces the total.
    list->onUploadPicProcess(id, 0, 0, 3, true, false);
    // The set starts with 4 pictures, and a report of 0 done out of 3 adds nothing.
    EXPECT_EQ(QStringLiteral("4"), count->text());
    list->onUploadPicProcess(id, 1, 0, 3, true, false);
    list->onUploadPicProcess(id, 1, 1, 3, false, false);
    list->onUploadPicProcess(id, 2, 1, 3, true, true);
    // The count moves by the growth in uploaded pictures: 0 to 1 makes 5, the report that only
    // adds a failure leaves 5, and 1 to 2 makes 6. Adding each report's number instead would count
    // the first picture again.
    EXPECT_EQ(QStringLiteral("6"), count->text());

    whenDialogOpens(QStringLiteral("deleteDataSetDialog"), [](QDialog *dialog) { dialog->accept(); });
    list->slotTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, list->model()->index(0, 3));
    waitForList();
    EXPECT_EQ(0, list->model()->rowCount());
    EXPECT_EQ(CEDSPrimaryWidget::NoDataSetPage, space()->currentPage());
}

// Reports of a set the list does not show yet (one just created, while the
// list is read again) are kept: the set shows its latest counts as soon as
// its row appears, and again when the list is read anew.
TEST_F(EdsList, ProgressThatComesBeforeItsSetIsShownShowsWhenTheSetAppears)
{
    const int shown = addDataSet("shown", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, 0, 0);
    enter(0);
    CEDSDataSetTableView *list = space()->listPage();
    // Added after the list was read, so the platform knows this set while the list has no row for
    // it.
    const int fresh = addDataSet("fresh", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, 0, 0);
    // The return value says whether the set has a row to show the report in; false does not mean
    // that the report was lost.
    EXPECT_FALSE(list->onUploadPicProcess(fresh, 0, 0, 3, true, false));
    EXPECT_FALSE(list->onUploadPicProcess(fresh, 1, 0, 3, true, false));
    ASSERT_TRUE(list->showSetInfo());
    ASSERT_TRUE(list->isLoading());
    // This report comes in the middle of the read. The new row must show its 2 of 3, not the 1
    // reported before the read began.
    EXPECT_FALSE(list->onUploadPicProcess(fresh, 2, 0, 3, true, false));
    waitForList();
    ASSERT_EQ(2, list->model()->rowCount());

    UploadPicProgressView *cell = list->progressView(fresh);
    ASSERT_NE(nullptr, cell);
    EXPECT_TRUE(cell->isBarShown());
    EXPECT_TRUE(cell->progressText().contains(QStringLiteral(">2</font>/3"))) << cell->progressText().toStdString();
    ASSERT_NE(nullptr, list->progressView(shown));
    EXPECT_FALSE(list->progressView(shown)->isBarShown());

    EXPECT_TRUE(list->onUploadPicProcess(fresh, 2, 1, 3, false, true));
    list->showSetInfo();
    waitForList();
    cell = list->progressView(fresh);
    ASSERT_NE(nullptr, cell);
    EXPECT_TRUE(cell->isUploadedShown());
    EXPECT_TRUE(cell->isFailedShown());
    // The last report had 2 uploaded and 1 failed, and the text is expected to carry 3, the
    // reported total, even after the list was read anew.
    EXPECT_TRUE(cell->uploadedText().contains(QStringLiteral(">3</font>"))) << cell->uploadedText().toStdString();
}

// ---- Picture page ----------------------------------------------------------------------

class EdsPictures : public EdsFixture
{
protected:
    EDSViewDataSetPgae *openSet(int files, int index = 0)
    {
        // The set and its files are added before the window is entered, so the list read there
        // already contains them. Index 4 is the text recognition kind; other indexes get a
        // detection set.
        m_id = addDataSet("pics", index == 4 ? DATASET_OCR : DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, 0, files);
        for (int i = 0; i < files; ++i)
            addFile(m_id, 2);
        enter(index);
        space()->slotsingleSetViewed(m_id, QString(), QStringLiteral("pics"));
        EDSViewDataSetPgae *page = space()->picturePage();
        // Runs the event loop briefly so that work queued by opening the page is done before a
        // test reads the page's task id.
        QTest::qWait(50);
        return page;
    }

    // Builds a download record that belongs to this page. Positions count from 1, so position 21
    // gives PicID 21 and "file21". The task id is taken at the time of the call, so build the
    // record after a page change, not before.
    DownloadPicInfo result(const EDSViewDataSetPgae *page, int position, int total) const
    {
        DownloadPicInfo record;
        record.PicID = position;
        record.dataSetID = m_id;
        record.taskId = page->taskId();
        record.total = total;
        record.fileID = "file" + std::to_string(position);
        return record;
    }

    // Calls the page's slot directly, so the record is handled before the next line of the test
    // and without any network traffic.
    void deliver(EDSViewDataSetPgae *page, DownloadPicInfo record) { page->slotdownloadPicRes(record); }

    int m_id = 0;
};

TEST_F(EdsPictures, PagesThePicturesAndDropsThoseOfOtherTasksAndSets)
{
    EDSViewDataSetPgae *page = openSet(25);
    deliver(page, result(page, 1, 25));
    // One record is enough to size the cache to the total it carries: 25 places, of which most may
    // still be placeholders.
    ASSERT_EQ(25, page->cache().size());
    page->pagingCtrl()->setCurrentPage(2);
    QTest::qWait(50);
    // Read after the page change, so it names the task of page 2. One less is then the number of
    // an earlier task, whose late results the page must drop.
    const int task = page->taskId();
    DownloadPicInfo first = result(page, 21, 25);
    deliver(page, first);
    ASSERT_EQ(25, page->cache().size());
    EXPECT_EQ("file21", page->findCachedPicture(21).fileID);

    DownloadPicInfo stale = result(page, 22, 25);
    stale.taskId = task - 1;
    deliver(page, stale);
    DownloadPicInfo other = result(page, 23, 25);
    other.dataSetID = m_id + 1000;
    deliver(page, other);
    // The page's own downloads may fill these places meanwhile: what must
    // not be there is what the stale and the foreign records carried.
    EXPECT_NE("file22", page->findCachedPicture(22).fileID);
    EXPECT_NE("file23", page->findCachedPicture(23).fileID);
}

TEST_F(EdsPictures, DeletingTheOnlyPictureOfTheLastPageStepsBackAPage)
{
    // With 20 pictures to a page, 21 leave exactly one on the second page.
    EDSViewDataSetPgae *page = openSet(21);
    deliver(page, result(page, 1, 21));
    page->pagingCtrl()->setCurrentPage(2);
    QTest::qWait(50);
    DownloadPicInfo last = result(page, 21, 21);
    last.fileID = "F" + std::to_string(m_id) + "_21";  // the fake's id of the set's 21st file
    deliver(page, last);
    ASSERT_EQ(21, page->cache().size());
    // A placeholder names no file: no request.
    page->slotsDeleteBtnClicked(20);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/file/delete"));

    page->slotsDeleteBtnClicked(21);
    // Deleting picture 21 leaves 20, which fit on one page, so the page control goes back from 2
    // to 1 instead of showing an empty page.
    EXPECT_EQ(1, m_fake.countTo("/algorithms/datasets/file/delete"));
    EXPECT_EQ(1, page->pagingCtrl()->currentPage());
    QTest::qWait(50);
    // The record carries the new total of 20, and the cache follows it down from 21.
    deliver(page, result(page, 11, 20));
    EXPECT_EQ(20, page->cache().size());
    EXPECT_EQ("file11", page->findCachedPicture(11).fileID);
}

TEST_F(EdsPictures, NoZipChosenAndOcrHideTheirActions)
{
    EDSViewDataSetPgae *page = openSet(0, 4);
    EXPECT_TRUE(page->setTipsButton()->isHidden());
    EXPECT_FALSE(page->isFlowShown());
    // An empty path is what the page gets when the user chooses no file; it must answer with a
    // toast and not start an upload.
    page->setFileChooser([](const QString &, const QString &) { return QString(); });
    page->slotShowUploadBtnClicked();
    Lumafold::CNomalMessage *toast = DataSetWorkspaceFixture::shownToast(page);
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ(utf8("失败\n未选择图片zip包，上传图片失败"), toast->msgText());
}
