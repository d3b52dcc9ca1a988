#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"
#include "ProbeKeys.h"

#include "QtWait.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/UploadPicProgressView.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CDrawnLinkRow.h"
#include "transport/CPublicData.h"

#include "CBaseComboBox.h"
#include "CDialogWithBottom.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CRadioGroup.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakeReply.h"
#include "ZipPackages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using clienttest::utf8;

}  // namespace

class DataSetList : public DataSetWorkspaceFixture
{
protected:
    QStringList shownNames() const
    {
        QStringList names;
        QStandardItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, CDateSetMangerTableView::ColName).data(Lumafold::StatusTextRole).toString();
        return names;
    }

    // Runs `inDialog` on the first visible top-level dialog named `name`
    // once it shows (modal dialogs run their own event loop).
    void whenDialogOpens(const QString &name, std::function<void(QDialog *)> inDialog)
    {
        auto *poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, name, inDialog]() {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(top);
                if (dialog && dialog->objectName() == name && dialog->isVisible()) {
                    poll->stop();
                    poll->deleteLater();
                    inDialog(dialog);
                    return;
                }
            }
        });
        poll->start();
    }

    // `count` detection sets, their list shown in the workspace at the
    // client's default size.
    bool showDetectionList(int count)
    {
        for (int i = 0; i < count; ++i)
            addDataSet("set" + std::to_string(i), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, i);
        open(APPLICATION_DETECTION);
        m_workspace->resize(1280, 800);
        m_workspace->show();
        if (!QTest::qWaitForWindowExposed(m_workspace.get(), 10000))
            return false;
        QTest::qWait(100);
        return true;
    }

    // To the picture page of the list's first set and back, as the
    // breadcrumb goes, until the list's rows are in again.
    bool throughThePicturePageAndBack()
    {
        const QModelIndex first = list()->model()->index(0, CDateSetMangerTableView::ColName);
        emit list()->signalsingleSetViewed(first.data(CDateSetMangerTableView::DataSetIdRole).toInt(), QString(),
                                           first.data(Lumafold::StatusTextRole).toString(), QString());
        QTest::qWait(300);
        if (list()->isVisible())
            return false;
        m_workspace->slotsCancelBtnClicked();
        waitForList();
        return true;
    }

    // The names of the rows the table shows: the rows of the last list
    // stay hidden while a new one is read.
    QStringList visibleNames() const
    {
        QStringList names;
        QStandardItemModel *model = list()->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (!list()->tableView()->isRowHidden(row, QModelIndex()))
                names << model->index(row, CDateSetMangerTableView::ColName).data(Lumafold::StatusTextRole).toString();
        }
        return names;
    }

    // The workspace built, shown and entered for `application` without
    // waiting for the list's rows.
    void enterWithoutWaiting(int application)
    {
        CDataCenter::instance()->setApplicationType(application);
        CDataCenter::instance()->setDataSetNature(0);
        if (!m_workspace) {
            m_workspace.reset(new CPrimaryWidget(nullptr));
            m_workspace->resize(1280, 800);
            m_workspace->show();
        }
        m_workspace->slotSelectedTypeChanged();
    }

    // Whatever the list's reads still out bring has reached the list.
    void settleReads()
    {
        if (auto *reads = list()->findChild<QThreadPool *>()) {
            TALVERO_WAIT_TRUE(reads->activeThreadCount() == 0, 20000);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void search(const QString &text)
    {
        list()->searchLine()->setText(text);
        emit list()->searchLine()->signalSearchText(text);
    }
};

// A key pressed while the area waits for its data sets is answered then, the
// area saying it loads (not that it has none), and the rows follow. The
// steps run from a timer: a list that waited in place would run it inside
// its wait.
TEST_F(DataSetList, OpeningTheAreaAnswersKeysWhileItsRowsAreOut)
{
    addDataSet("first", DATASET_DETECTION);
    addDataSet("second", DATASET_DETECTION);
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    m_workspace.reset(new CPrimaryWidget(nullptr));
    m_workspace->resize(1280, 800);
    m_workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
    const int hold = m_fake.hold("/algorithms/dataset/page");

    QStringList events;
    ProbeKeys keys([&events, this]() {
        events << (visibleNames().isEmpty() ? QStringLiteral("key before the rows") : QStringLiteral("key after the rows"));
    });
    qApp->installEventFilter(&keys);
    bool waitShown = false;
    QElapsedTimer sincePress;
    QTimer steps;
    steps.setInterval(10);
    QObject::connect(&steps, &QTimer::timeout, [&]() {
        if (!sincePress.isValid()) {
            if (m_fake.waitingIn(hold) == 0)
                return;
            auto *waitText = list()->findChild<QLabel *>(QStringLiteral("m_waitText"));
            waitShown = waitText && waitText->isVisible() && waitText->text() == utf8("加载中")
                        && list()->tableView()->defaultText() != utf8("暂无数据");
            events << QStringLiteral("pressed");
            ProbeKeys::press(m_workspace->windowHandle());
            sincePress.start();
        } else if (events.size() > 1 || sincePress.elapsed() > 3000) {
            steps.stop();
            m_fake.release(hold);
        }
    });
    steps.start();
    enterWithoutWaiting(APPLICATION_DETECTION);
    TALVERO_WAIT_EQ(visibleNames().size(), 2, 20000);
    TALVERO_WAIT_TRUE(events.size() > 1, 5000);
    qApp->removeEventFilter(&keys);
    m_fake.release(hold);
    EXPECT_EQ(events, (QStringList{QStringLiteral("pressed"), QStringLiteral("key before the rows")}));
    EXPECT_TRUE(waitShown);
    EXPECT_EQ(utf8("暂无数据"), list()->tableView()->defaultText());
    EXPECT_EQ(2, list()->pagingCtrl()->totalCount());
}

// The reply to the list of a kind left while it was out does not replace the
// rows of the kind chosen next.
TEST_F(DataSetList, AReplyALaterRequestMadeStaleDoesNotReplaceTheRows)
{
    const int detection = addDataSet("detection", DATASET_DETECTION);
    addDataSet("ocr", DATASET_OCR);
    const int hold = m_fake.hold("/algorithms/dataset/page", {{"dataSetType", std::to_string(DATASET_DETECTION)}});
    bool switched = false;
    bool released = false;
    QTimer steps;
    steps.setInterval(10);
    QObject::connect(&steps, &QTimer::timeout, [&]() {
        if (!switched && m_fake.waitingIn(hold) > 0) {
            switched = true;
            enterWithoutWaiting(APPLICATION_OCR);
        } else if (switched && visibleNames() == QStringList{QStringLiteral("ocr")}) {
            steps.stop();
            m_fake.release(hold);
            released = true;
        }
    });
    steps.start();
    enterWithoutWaiting(APPLICATION_DETECTION);
    TALVERO_WAIT_TRUE(released, 20000);
    // The detection read ends once the core has the detection list.
    _DataSetVerInfo_ record;
    TALVERO_WAIT_TRUE(CDataCenter::instance()->getDataSetByID(detection, record), 20000);
    settleReads();
    EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("ocr")});
    EXPECT_EQ(1, list()->pagingCtrl()->totalCount());
    EXPECT_TRUE(list()->tableView()->isColumnHidden(CDateSetMangerTableView::ColTagCount));
    EXPECT_FALSE(list()->isLoading());
}

// Leaving the area and coming back while its rows are out: the late reply of
// the first visit neither takes the user back to the first page of the rows
// the return brought, nor adds its rows to them; and the area can go while a
// read is out.
TEST_F(DataSetList, LeavingTheAreaWhileItsRowsAreOutKeepsTheReturnsRows)
{
    for (int i = 0; i < 15; ++i)
        addDataSet("set" + std::to_string(i), DATASET_DETECTION);
    const int firstVisit = m_fake.hold("/algorithms/dataset/page", {}, 1);
    bool paged = false;
    QTimer steps;
    steps.setInterval(10);
    QObject::connect(&steps, &QTimer::timeout, [&]() {
        if (m_fake.waitingIn(firstVisit) == 0)
            return;
        steps.stop();
        // Another area, then back, as the navigation does.
        m_workspace->hide();
        m_workspace->show();
        m_workspace->slotSelectedTypeChanged();
        TALVERO_WAIT_EQ(visibleNames().size(), 10, 20000);
        emit list()->pagingCtrl()->currentChange(1, 0);
        paged = true;
        m_fake.release(firstVisit);
    });
    steps.start();
    enterWithoutWaiting(APPLICATION_DETECTION);
    TALVERO_WAIT_TRUE(paged, 20000);
    TALVERO_WAIT_EQ(m_fake.countTo("/algorithms/dataset/page"), 4, 20000);
    settleReads();
    EXPECT_EQ(5, visibleNames().size());
    EXPECT_EQ(15, list()->pagingCtrl()->totalCount());
    EXPECT_EQ(15u, list()->fullList().size());

    // A log-out takes the area away while a read waits for the platform.
    const int lastVisit = m_fake.hold("/algorithms/dataset/page", {}, 1);
    m_workspace->slotSelectedTypeChanged();
    TALVERO_WAIT_TRUE(m_fake.waitingIn(lastVisit) > 0, 20000);
    std::thread answer([this, lastVisit]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_fake.release(lastVisit);
    });
    m_workspace.reset();
    answer.join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST_F(DataSetList, PagesFiftySevenSetsAndSearchesByCaseSensitivePattern)
{
    for (int i = 0; i < 52; ++i)
        addDataSet("set" + std::to_string(i), DATASET_DETECTION);
    for (const char *name : {"abc", "a.c", "xaxcx", "ABC", "ac"})
        addDataSet(name, DATASET_DETECTION);
    addDataSet("check", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 1);
    open(APPLICATION_DETECTION);

    EXPECT_EQ(57, list()->pagingCtrl()->totalCount());
    bool totalShown = false;
    for (QLabel *label : list()->pagingCtrl()->findChildren<QLabel *>())
        totalShown = totalShown || label->text() == utf8("共57条");
    EXPECT_TRUE(totalShown);
    EXPECT_EQ(10, list()->model()->rowCount());
    EXPECT_EQ(utf8("创建训练集"), list()->createButton()->text());

    search(QStringLiteral("a.c"));
    EXPECT_EQ((QStringList{QStringLiteral("abc"), QStringLiteral("a.c"), QStringLiteral("xaxcx")}).size(),
              shownNames().size());
    EXPECT_TRUE(shownNames().contains(QStringLiteral("xaxcx")));
    EXPECT_FALSE(shownNames().contains(QStringLiteral("ABC")));
    EXPECT_EQ(3, list()->pagingCtrl()->totalCount());

    // A search matching nothing empties the table.
    search(QStringLiteral("zzz"));
    EXPECT_EQ(0, list()->model()->rowCount());
    EXPECT_EQ(0, list()->pagingCtrl()->totalCount());

    // Deleting the text brings every data set back.
    list()->searchLine()->setText(QString());
    EXPECT_EQ(57, list()->pagingCtrl()->totalCount());
    EXPECT_EQ(10, list()->model()->rowCount());

    // The check sets are the other tab.
    emit list()->natureChoice()->buttonClicked(1);
    waitForList();
    EXPECT_EQ(1, list()->pagingCtrl()->totalCount());
    EXPECT_EQ(utf8("创建校验集"), list()->createButton()->text());
}

TEST_F(DataSetList, ColumnsAndCreateButtonFollowTheModelKind)
{
    addDataSet("video", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, 0, 4);
    open(APPLICATION_VIDEO_BEHAVIOR);
    Lumafold::CTableView *view = list()->tableView();
    EXPECT_FALSE(view->isColumnHidden(CDateSetMangerTableView::ColVideoCount));
    EXPECT_FALSE(view->isColumnHidden(CDateSetMangerTableView::ColState));
    EXPECT_TRUE(view->isColumnHidden(CDateSetMangerTableView::ColFileCount));
    EXPECT_EQ(utf8("视频上传进度"), list()->model()->headerData(CDateSetMangerTableView::ColProgress, Qt::Horizontal));
    EXPECT_TRUE(list()->natureChoice()->parentWidget()->isHidden());

    open(APPLICATION_BLEND_DETECTION);
    EXPECT_TRUE(list()->createButton()->isHidden());
    EXPECT_EQ(utf8("暂无数据"), view->defaultText());
    EXPECT_EQ(0, list()->pagingCtrl()->totalCount());
}

TEST_F(DataSetList, ReadinessTextsUseTheVideoWordingForVideoKinds)
{
    const struct
    {
        int application;
        int state;
        const char *text;
    } cases[] = {{APPLICATION_DETECTION, 1, "准备就绪"},       {APPLICATION_DETECTION, 3, "图片数不足"},
                 {APPLICATION_VIDEO_CLASSIFY, 3, "视频文件数不足"}, {APPLICATION_VIDEO_BEHAVIOR, 4, "有目标标注视频数不足"},
                 {APPLICATION_DETECTION, -1, "未知"},            {APPLICATION_DETECTION, 0, "--"}};
    for (const auto &c : cases) {
        CDataCenter::instance()->setApplicationType(c.application);
        EXPECT_EQ(utf8(c.text), CDateSetMangerTableView::readyStateText(c.state)) << c.application << " " << c.state;
    }
}

TEST_F(DataSetList, CreateRefusedForAnUnverifiedAccountOpensTheVerificationDialog)
{
    open(APPLICATION_DETECTION);
    QWidget main;
    ShowMessageTip::instance()->setMainWidget(&main);
    m_fake.script("/algorithms/dataset/save", FakeReply::envelope("20167", "账号未认证"));
    QString title;
    bool saveStartedDisabled = false;
    whenDialogOpens(QStringLiteral("m_CDialogWithBottom"), [&](QDialog *dialog) {
        auto *named = static_cast<Lumafold::CDialogWithBottom *>(dialog);
        saveStartedDisabled = !named->GetConfirmBtn()->isEnabled();
        dialog->findChild<AddWidget *>()->setTagName(QStringLiteral("fresh"));
        whenDialogOpens(QStringLiteral("unverifiedUserDialog"), [&](QDialog *unverified) {
            title = static_cast<Lumafold::CModalTipDialog *>(unverified)->contentTitle();
            unverified->reject();
        });
        named->GetConfirmBtn()->click();
    });
    list()->slotCreateModelViewClicked();
    EXPECT_TRUE(saveStartedDisabled);
    EXPECT_EQ(utf8("用户未认证"), title);
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

TEST_F(DataSetList, RefusedMarkTypeChangeRestoresTheComboWithOneRequest)
{
    addDataSet("rect", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    auto *combo = list()->tableView()->findChild<Lumafold::CBaseComboBox *>(QStringLiteral("pMarkTypeCombox"));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(0, combo->currentIndex());
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "busy"));
    m_fake.clearRequests();
    combo->setCurrentIndex(1);
    EXPECT_EQ(0, combo->currentIndex());
    EXPECT_EQ(1, m_fake.countTo("/algorithms/dataset/tagging/mode/switch"));
    ASSERT_NE(nullptr, list()->toast());
    EXPECT_EQ(utf8("修改标注方式失败,只有当数据集下没有已标注和待确认图片时才能修改标注方式"),
              list()->toast()->msgText());
}

TEST_F(DataSetList, APageSwitchShowsTheNewPageInTheRowsCellsAndTheirClicksReachIt)
{
    // Page two: a marked quadrilateral set (its mode fixed) and an unmarked
    // one (its mode still a choice); page one: ten unmarked rectangle sets.
    const int marked = addDataSet("marked", DATASET_DETECTION);
    const int unmarked = addDataSet("unmarked", DATASET_DETECTION);
    std::vector<int> firstPage;
    for (int i = 0; i < 10; ++i)
        firstPage.push_back(addDataSet("set" + std::to_string(i), DATASET_DETECTION));
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSet *set = m_fake.state().records.findDataSet(marked);
        set->labelImgNums = 3;
        set->labelNums = 7;
        set->taggingMode = 2;
        m_fake.state().records.findDataSet(unmarked)->taggingMode = 2;
    }
    open(APPLICATION_DETECTION);
    ASSERT_EQ(10, list()->model()->rowCount());
    ASSERT_NE(nullptr, list()->progressCell(firstPage.front()));

    Lumafold::CTableView *view = list()->tableView();
    auto rowOf = [this](int id) {
        for (int row = 0; row < list()->model()->rowCount(); ++row) {
            if (list()->model()->index(row, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt() == id)
                return row;
        }
        return -1;
    };
    auto cell = [this, view](int row, int column) {
        return view->indexWidget(list()->model()->index(row, column));
    };

    m_fake.clearRequests();
    emit list()->pagingCtrl()->currentChange(1, 0);
    ASSERT_EQ(2, list()->model()->rowCount());
    // Showing a data set's mode asks nothing of the platform.
    EXPECT_EQ(0, m_fake.countTo("/algorithms/dataset/tagging/mode/switch"));
    EXPECT_EQ(nullptr, list()->progressCell(firstPage.front()));

    const int markedRow = rowOf(marked);
    const int unmarkedRow = rowOf(unmarked);
    ASSERT_GE(markedRow, 0);
    ASSERT_GE(unmarkedRow, 0);
    EXPECT_EQ(nullptr, qobject_cast<Lumafold::CBaseComboBox *>(cell(markedRow, CDateSetMangerTableView::ColMarkType)));
    EXPECT_EQ(utf8("四边形标注"),
              list()->model()->index(markedRow, CDateSetMangerTableView::ColMarkType).data().toString());
    auto *link = qobject_cast<CDrawnLinkRow *>(cell(markedRow, CDateSetMangerTableView::ColTagCount));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(QStringLiteral("7"), link->linkText(0));
    auto *combo = qobject_cast<Lumafold::CBaseComboBox *>(cell(unmarkedRow, CDateSetMangerTableView::ColMarkType));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(1, combo->currentIndex());
    EXPECT_TRUE(list()->model()->index(unmarkedRow, CDateSetMangerTableView::ColMarkType).data().toString().isEmpty());

    // The cells' clicks reach the data set their row shows now.
    QSignalSpy failedPictures(list(), &CDateSetMangerTableView::signalSkipToUploadFailedPicture);
    emit list()->progressCell(marked)->viewButtonClicked();
    ASSERT_EQ(1, failedPictures.size());
    EXPECT_EQ(marked, failedPictures.at(0).at(0).toInt());
    combo->setCurrentIndex(0);
    const std::vector<FakeRequest> switches = m_fake.requestsTo("/algorithms/dataset/tagging/mode/switch");
    ASSERT_EQ(1u, switches.size());
    EXPECT_EQ(std::to_string(unmarked), switches[0].field("id"));

    // Back on page one every row offers the choice again.
    emit list()->pagingCtrl()->currentChange(0, 1);
    ASSERT_EQ(10, list()->model()->rowCount());
    for (int row = 0; row < 10; ++row) {
        auto *choice = qobject_cast<Lumafold::CBaseComboBox *>(cell(row, CDateSetMangerTableView::ColMarkType));
        ASSERT_NE(nullptr, choice) << row;
        EXPECT_EQ(0, choice->currentIndex()) << row;
    }
    EXPECT_EQ(1, m_fake.countTo("/algorithms/dataset/tagging/mode/switch"));
}

// Rows read again on the return from the picture page (the wait state hid
// the last ones meanwhile) are drawn at the width they keep: the table has
// its scroll bar before it first draws them, and no cell moves after that.
TEST_F(DataSetList, RowsReadAgainAreDrawnAtTheirFinalPlaces)
{
    ASSERT_TRUE(showDetectionList(12));
    Lumafold::CTableView *view = list()->tableView();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible()) << "the page must need a scroll bar";
    const int finalWidth = view->viewport()->width();

    // After the rows arrive: the viewport's width at each of its paints, and
    // whether a cell moved after the first of them.
    struct Watch : QObject
    {
        QWidget *viewport = nullptr;
        bool armed = false;
        std::vector<int> paintWidths;
        int movesAfterPaint = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (!armed)
                return false;
            if (watched == viewport && event->type() == QEvent::Paint)
                paintWidths.push_back(viewport->width());
            else if (event->type() == QEvent::Move && watched != viewport && !paintWidths.empty())
                ++movesAfterPaint;
            return false;
        }
    } watch;
    watch.viewport = view->viewport();
    view->viewport()->installEventFilter(&watch);
    const auto watchCells = [&]() {
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            for (int column = 0; column < list()->model()->columnCount(); ++column)
                if (QWidget *cell = view->indexWidget(list()->model()->index(row, column)))
                    cell->installEventFilter(&watch);
    };
    QObject::connect(list(), &CDateSetMangerTableView::rowsArrived, &watch, [&]() {
        watchCells();
        watch.armed = true;
    });
    ASSERT_TRUE(throughThePicturePageAndBack());
    QTest::qWait(200);

    ASSERT_TRUE(watch.armed);
    ASSERT_FALSE(watch.paintWidths.empty());
    EXPECT_EQ(finalWidth, view->viewport()->width());
    for (const int width : watch.paintWidths)
        EXPECT_EQ(finalWidth, width);
    EXPECT_EQ(0, watch.movesAfterPaint);
}

// The list read again for the same kind of data set (the return from the
// picture page, a page switch) leaves its columns as they are: each resize
// of one has the view draw every column right of it again, a turn later.
// Only the stretched name follows the view's width, which the scroll bar
// changes while the wait state hides the rows.
TEST_F(DataSetList, ReadingTheListAgainLeavesItsColumnsAsTheyWere)
{
    ASSERT_TRUE(showDetectionList(40));
    Lumafold::CTableView *view = list()->tableView();
    QHeaderView *header = view->header();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c)
        widths.push_back(header->isSectionHidden(c) ? -1 : header->sectionSize(c));
    EXPECT_EQ(QHeaderView::Stretch, header->sectionResizeMode(CDateSetMangerTableView::ColName));
    const int name = widths[CDateSetMangerTableView::ColName];
    const int withoutBar = name + view->verticalScrollBar()->width();

    QSignalSpy resized(header, &QHeaderView::sectionResized);
    ASSERT_TRUE(throughThePicturePageAndBack());
    list()->pagingCtrl()->setCurrentPage(2);
    waitForList();
    QTest::qWait(200);

    for (const QList<QVariant> &resize : qAsConst(resized)) {
        EXPECT_EQ(int(CDateSetMangerTableView::ColName), resize.at(0).toInt());
        const int to = resize.at(2).toInt();
        EXPECT_TRUE(to == name || to == withoutBar) << "the name column took " << to;
    }
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    for (int c = 0; c < header->count(); ++c)
        EXPECT_EQ(widths[size_t(c)], header->isSectionHidden(c) ? -1 : header->sectionSize(c)) << "column " << c;
}

// A page switch refills the rows in place. What the screen shows after it
// is what a fresh draw of the window shows, for rows in every upload state
// and with an operation's link under the mouse; the cells whose look did not
// change (the operations of every row) are not drawn again for it.
TEST_F(DataSetList, APageSwitchLooksAsAFreshDrawAndLeavesUnchangedCellsAlone)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    // Two full pages and one of five rows; on each a marked set (its mode
    // fixed, its tags a link) and unmarked ones in every state of an upload.
    // The marked set is in the second row of the full pages, in the third of
    // the last.
    std::vector<int> ids;
    for (int i = 0; i < 25; ++i)
        ids.push_back(addDataSet("set" + std::to_string(i), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, i * 3));
    std::reverse(ids.begin(), ids.end());  // newest first, as the list shows them
    for (const int i : {1, 11, 22}) {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSet *set = m_fake.state().records.findDataSet(ids[size_t(i)]);
        set->labelImgNums = 3;
        set->labelNums = 4 + i;
        set->taggingMode = 2;
    }
    open(APPLICATION_DETECTION);
    // The upload states the client keeps, and the list read again with them.
    struct State
    {
        int row;
        int state;
        int counts[3];
    };
    const State states[] = {
        {2, UPLOAD_STATE_UPLOADING, {3, 1, 10}},
        {3, UPLOAD_STATE_FINISHED, {10, 0, 10}},
        {4, UPLOAD_STATE_FINISHED_WITH_FAILURES, {8, 2, 10}},
        {5, UPLOAD_STATE_WAIT_REUPLOAD, {0, 0, 0}},
        {6, UPLOAD_STATE_UNPACK_FAILED, {0, 4, 4}},
        {12, UPLOAD_STATE_FINISHED_WITH_FAILURES, {1, 1, 2}},
        {14, UPLOAD_STATE_UPLOADING, {5, 0, 9}},
        {15, UPLOAD_STATE_UNPACK_FAILED, {0, 0, 0}},
        {17, UPLOAD_STATE_WAIT_REUPLOAD, {0, 0, 0}},
        {18, UPLOAD_STATE_FINISHED, {7, 0, 7}},
    };
    CPublicData *cache = CPublicData::getInstance();
    for (const State &state : states) {
        const int id = ids[size_t(state.row)];
        cache->setDataSetUploadState(id, state.state);
        if (state.state == UPLOAD_STATE_UPLOADING)
            cache->setDataSetPicCounts(id, state.counts[0], state.counts[1], state.counts[2]);
        else
            cache->updateDataSetPicCounts(id, state.counts[0], state.counts[1], state.counts[2]);
    }
    m_workspace->slotSelectedTypeChanged();
    waitForList();
    ASSERT_EQ(10, list()->model()->rowCount());
    m_workspace->resize(1280, 800);
    m_workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));

    Lumafold::CTableView *view = list()->tableView();
    // The first row's first operation under the mouse.
    auto *operations = qobject_cast<CDrawnLinkRow *>(
        view->indexWidget(list()->model()->index(0, CDateSetMangerTableView::ColOperations)));
    ASSERT_NE(nullptr, operations);
    ASSERT_FALSE(operations->codes().isEmpty());
    const int hovered = operations->codes().front();
    // The pointer comes into the window, then onto the link, as the window
    // system reports it.
    const QPoint onLink = operations->mapTo(m_workspace.get(), operations->linkRect(hovered).center());
    QWindowSystemInterface::handleEnterEvent(m_workspace->windowHandle(), onLink, m_workspace->mapToGlobal(onLink));
    QCoreApplication::processEvents();
    QTest::mouseMove(m_workspace->windowHandle(), onLink);
    TALVERO_WAIT_TRUE(operations->hoveredCode() == hovered, 5000);

    struct Paints : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } operationPaints;
    for (int row = 0; row < 10; ++row) {
        QWidget *cell = view->indexWidget(list()->model()->index(row, CDateSetMangerTableView::ColOperations));
        ASSERT_NE(nullptr, cell);
        cell->installEventFilter(&operationPaints);
        for (QWidget *part : cell->findChildren<QWidget *>())
            part->installEventFilter(&operationPaints);
    }
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
    };
    // What the window shows now against what drawing it afresh gives (which
    // draws every widget again).
    const auto differingPixels = [this]() {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(m_workspace->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = m_workspace->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != fresh.size())
            return -1;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        return differing;
    };
    settle();
    EXPECT_EQ(0, differingPixels());

    // A switch between pages of as many rows with the choice of marking in
    // the same rows moves no cell: the operations stay as drawn. One to a
    // page of other rows lays the table out again and draws it all.
    const struct
    {
        int page;
        bool cellsKeepTheirPlace;
    } switches[] = {{1, true}, {0, true}, {2, false}, {0, false}, {1, true}};  // pages from 0
    for (const auto &to : switches) {
        SCOPED_TRACE(to.page);
        operationPaints.count = 0;
        list()->pagingCtrl()->setCurrentPage(to.page);
        settle();
        if (to.cellsKeepTheirPlace) {
            EXPECT_EQ(0, operationPaints.count);
        }
        EXPECT_EQ(0, differingPixels());
        EXPECT_EQ(hovered, operations->hoveredCode());
    }
}

TEST_F(DataSetList, AReturnToTheListRefillsItsRowsWithTheListAsItIsNow)
{
    const int first = addDataSet("first", DATASET_DETECTION);
    addDataSet("second", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    Lumafold::CTableView *view = list()->tableView();
    QStandardItemModel *model = list()->model();
    auto cell = [view, model](int row, int column) { return view->indexWidget(model->index(row, column)); };
    auto rowOf = [model](int id) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt() == id)
                return row;
        }
        return -1;
    };
    ASSERT_EQ(2, model->rowCount());
    ASSERT_NE(nullptr, qobject_cast<Lumafold::CBaseComboBox *>(cell(rowOf(first), CDateSetMangerTableView::ColMarkType)));
    // The rows keep their cells: a return does not make them all again.
    const QPointer<QWidget> operations = cell(0, CDateSetMangerTableView::ColOperations);

    // Meanwhile the first set was marked and a third one made.
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSet *set = m_fake.state().records.findDataSet(first);
        set->labelImgNums = 2;
        set->labelNums = 5;
        set->taggingMode = 2;
    }
    const int third = addDataSet("third", DATASET_DETECTION);
    ASSERT_TRUE(list()->showSetInfo());
    waitForList();
    ASSERT_EQ(3, model->rowCount());
    EXPECT_EQ(operations.data(), cell(0, CDateSetMangerTableView::ColOperations));
    const int row = rowOf(first);
    ASSERT_GE(row, 0);
    ASSERT_GE(rowOf(third), 0);
    EXPECT_EQ(nullptr, qobject_cast<Lumafold::CBaseComboBox *>(cell(row, CDateSetMangerTableView::ColMarkType)));
    EXPECT_EQ(utf8("四边形标注"), model->index(row, CDateSetMangerTableView::ColMarkType).data().toString());
    auto *link = qobject_cast<CDrawnLinkRow *>(cell(row, CDateSetMangerTableView::ColTagCount));
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(QStringLiteral("5"), link->linkText(0));
    EXPECT_NE(nullptr, list()->progressCell(third));
    EXPECT_EQ(shownNames().size(), 3);

    // Another kind of data set gets that kind's cells: no tag count link.
    addDataSet("ocr", DATASET_OCR);
    open(APPLICATION_OCR);
    ASSERT_EQ(1, list()->model()->rowCount());
    EXPECT_EQ(nullptr, list()->tableView()->indexWidget(
                           list()->model()->index(0, CDateSetMangerTableView::ColTagCount)));
}

TEST_F(DataSetList, AModeChangeAndUploadedFilesOutliveAPageSwitch)
{
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(addDataSet("set" + std::to_string(i), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 5));
    open(APPLICATION_DETECTION);
    QStandardItemModel *model = list()->model();
    const int id = model->index(0, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt();
    auto *combo = qobject_cast<Lumafold::CBaseComboBox *>(
        list()->tableView()->indexWidget(model->index(0, CDateSetMangerTableView::ColMarkType)));
    ASSERT_NE(nullptr, combo);
    combo->setCurrentIndex(1);
    emit CDataCenter::instance()->getCore()->uploadPicProcess(id, 1, 0, 3, true, false);
    // The switch comes before the row shows the file at its next frame.
    EXPECT_EQ(QStringLiteral("5"), model->item(0, CDateSetMangerTableView::ColFileCount)->text());

    emit list()->pagingCtrl()->currentChange(1, 0);
    emit list()->pagingCtrl()->currentChange(0, 1);
    ASSERT_EQ(id, model->index(0, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt());
    combo = qobject_cast<Lumafold::CBaseComboBox *>(
        list()->tableView()->indexWidget(model->index(0, CDateSetMangerTableView::ColMarkType)));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(1, combo->currentIndex());
    EXPECT_EQ(QStringLiteral("6"), model->item(0, CDateSetMangerTableView::ColFileCount)->text());
}

TEST_F(DataSetList, TheMarkTypeChoiceIsDrawnWithoutFrameOrBackgroundInItsRow)
{
    addDataSet("rect", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    auto *combo = list()->tableView()->findChild<Lumafold::CBaseComboBox *>(QStringLiteral("pMarkTypeCombox"));
    ASSERT_NE(nullptr, combo);
    QImage drawn(combo->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    combo->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Where a framed box would draw its edges the row shows through.
    for (const QPoint &edge : {QPoint(1, 4), QPoint(combo->width() / 2, 1), QPoint(combo->width() / 2, combo->height() - 2)})
        EXPECT_EQ(0, qAlpha(drawn.pixel(edge))) << edge.x() << "," << edge.y();
}

TEST_F(DataSetList, UploadSignalsMoveTheRowsCellAndCountOnlySuccessfulFiles)
{
    const int id = addDataSet("upload", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 5);
    open(APPLICATION_DETECTION);
    UploadPicProgressView *cell = list()->progressCell(id);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(QStringLiteral("--"), cell->progressText());
    QStandardItem *count = list()->model()->item(0, CDateSetMangerTableView::ColFileCount);

    TalveroCore *core = CDataCenter::instance()->getCore();
    // The announcement of the task's total is no uploaded file.
    emit core->uploadPicProcess(id, 0, 0, 3, true, false);
    TALVERO_WAIT_EQ(cell->barMaximum(), 3, 5000);
    EXPECT_EQ(QStringLiteral("5"), count->text());
    emit core->uploadPicProcess(id, 1, 0, 3, true, false);
    TALVERO_WAIT_EQ(count->text(), QStringLiteral("6"), 5000);
    emit core->uploadPicProcess(id, 1, 1, 3, false, false);
    TALVERO_WAIT_EQ(cell->barValue(), 2, 5000);
    EXPECT_EQ(QStringLiteral("6"), count->text());
    EXPECT_TRUE(cell->isFailedShown());
    // Another data set's report changes nothing here.
    EXPECT_FALSE(list()->onUploadPicProcess(id + 1, 1, 0, 1, true, true));
}

// Reports come once a file from the upload threads, queued; the ones that
// arrive within a frame move the row once, and a report that changes nothing
// draws nothing. Other rows are not touched.
TEST_F(DataSetList, UploadReportsOfAFrameMoveTheRowOnceAndOnlyWhatChanged)
{
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(addDataSet("set" + std::to_string(i), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 5));
    open(APPLICATION_DETECTION);
    m_workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
    QStandardItemModel *model = list()->model();
    const int id = model->index(2, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt();
    UploadPicProgressView *cell = list()->progressCell(id);
    ASSERT_NE(nullptr, cell);
    auto *bar = cell->findChild<QProgressBar *>(QStringLiteral("progressBar_2"));
    ASSERT_NE(nullptr, bar);

    // What is drawn again: each row's progress cell, and the model's cells.
    struct Paints : QObject
    {
        QMap<QObject *, int> cells;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++cells[watched];
            return false;
        }
    } paints;
    QMap<QObject *, int> rowOf;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int rowId = model->index(row, 0).data(CDateSetMangerTableView::DataSetIdRole).toInt();
        list()->progressCell(rowId)->installEventFilter(&paints);
        rowOf.insert(list()->progressCell(rowId), row);
    }
    QList<QModelIndex> changed;
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&changed](const QModelIndex &first, const QModelIndex &last) {
        for (int row = first.row(); row <= last.row(); ++row)
            for (int column = first.column(); column <= last.column(); ++column)
                changed << first.sibling(row, column);
    });
    QSignalSpy barMoves(bar, &QProgressBar::valueChanged);
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
    };
    settle();
    paints.cells.clear();
    changed.clear();

    // Thirty files of one frame, reported from an upload thread before the
    // window takes any of them.
    TalveroCore *core = CDataCenter::instance()->getCore();
    std::thread([core, id]() {
        emit core->uploadPicProcess(id, 0, 0, 40, true, false);
        for (int done = 1; done <= 30; ++done)
            emit core->uploadPicProcess(id, done, 0, 40, true, false);
    }).join();
    QStandardItem *count = model->item(2, CDateSetMangerTableView::ColFileCount);
    TALVERO_WAIT_EQ(count->text(), QStringLiteral("35"), 5000);
    EXPECT_EQ(30, cell->barValue());
    EXPECT_EQ(1, barMoves.count());
    EXPECT_EQ(QList<QModelIndex>{count->index()}, changed);
    settle();
    for (auto it = paints.cells.cbegin(); it != paints.cells.cend(); ++it)
        EXPECT_EQ(2, rowOf.value(it.key())) << "the progress cell of row " << rowOf.value(it.key()) << " was drawn";

    // The same counts again, with no file: nothing to draw.
    paints.cells.clear();
    changed.clear();
    barMoves.clear();
    emit core->uploadPicProcess(id, 30, 0, 40, false, false);
    settle();
    EXPECT_TRUE(paints.cells.isEmpty());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(0, barMoves.count());
    EXPECT_EQ(QStringLiteral("35"), count->text());

    // A move is drawn with the window's next frame, never at once inside the
    // report (which would draw the table under the bar a second time).
    bar->installEventFilter(&paints);
    paints.cells.clear();
    cell->setProgress(36, 0, 40);
    EXPECT_EQ(0, paints.cells.value(bar)) << "the bar was drawn at once";
    settle();
    EXPECT_GE(paints.cells.value(bar), 1);
    EXPECT_EQ(36, cell->barValue());
}

TEST_F(DataSetList, AZipUploadReachesThePlatformAndCountsEachPicture)
{
    FakeObjectStorage storage(m_fake);
    std::string error;
    ASSERT_TRUE(storage.start(&error)) << error;
    const int id = addDataSet("zip", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    const QString pack = m_dir.path() + QStringLiteral("/pack");
    ASSERT_TRUE(QDir().mkpath(pack));
    for (int i = 0; i < 3; ++i) {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(40 * i, 90, 160));
        ASSERT_TRUE(picture.save(pack + QStringLiteral("/p%1.jpg").arg(i)));
    }
    QProcess zip;
    zip.setWorkingDirectory(pack);
    zip.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), m_dir.path() + QStringLiteral("/pack.zip"),
                                      QStringLiteral(".")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(0, zip.exitCode());

    list()->setUploadFileChooser([this]() { return m_dir.path() + QStringLiteral("/pack.zip"); });
    emit list()->signalUploadPicZip(id);
    TALVERO_WAIT_TRUE(list()->toast() != nullptr, 5000);
    EXPECT_EQ(utf8("图片上传中"), list()->toast()->msgText());

    QStandardItem *count = list()->model()->item(0, CDateSetMangerTableView::ColFileCount);
    TALVERO_WAIT_EQ(count->text(), QStringLiteral("3"), 60000);
    UploadPicProgressView *cell = list()->progressCell(id);
    ASSERT_NE(nullptr, cell);
    TALVERO_WAIT_TRUE(cell->isUploadedShown(), 10000);
    EXPECT_FALSE(cell->isFailedShown());
    EXPECT_EQ(3u, storage.uploads().size());
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    const std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[id].files;
    EXPECT_EQ(3u, files.size());
    // Each keeps its picture's size, which its marks are saved against.
    for (const FakeFile &file : files)
        EXPECT_EQ(QSize(200, 100), QSize(file.width, file.height)) << file.name;
}

// A package's pictures that do not arrive are told in its row as any failed
// picture is (counted, with the arrow to the failed list), and the failed
// list names them as the package does; a package of which nothing can be
// unpacked says so in its row, also once the list is read again.
TEST_F(DataSetList, APackagesPicturesThatDoNotArriveShowInItsRowAndItsFailedList)
{
    FakeObjectStorage storage(m_fake);
    std::string error;
    ASSERT_TRUE(storage.start(&error)) << error;
    const int id = addDataSet("zip", DATASET_DETECTION);
    const int brokenId = addDataSet("broken", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    const QString pack = m_dir.path() + QStringLiteral("/pack");
    const QString broken = m_dir.path() + QStringLiteral("/broken");
    ASSERT_TRUE(QDir().mkpath(pack));
    ASSERT_TRUE(QDir().mkpath(broken));
    QImage picture(200, 100, QImage::Format_RGB32);
    for (int i = 0; i < 4; ++i) {
        picture.fill(QColor(40 * i, 90, 160));
        ASSERT_TRUE(picture.save(pack + QStringLiteral("/p%1.jpg").arg(i)));
    }
    ASSERT_TRUE(picture.save(pack + QStringLiteral("/bad.jpg")));
    ASSERT_TRUE(picture.save(broken + QStringLiteral("/bad.jpg")));
    {
        QFile big(pack + QStringLiteral("/big.jpg"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_EQ(4600000, big.write(QByteArray(4600000, '\0')));
    }
    for (const QString &folder : {pack, broken}) {
        ASSERT_TRUE(testzip::zipFolder(folder, folder + QStringLiteral(".zip")));
        ASSERT_TRUE(testzip::damageEntry(folder + QStringLiteral(".zip"), QStringLiteral("bad.jpg")));
    }

    QString chosen = pack + QStringLiteral(".zip");
    list()->setUploadFileChooser([&chosen]() { return chosen; });
    emit list()->signalUploadPicZip(id);
    UploadPicProgressView *cell = list()->progressCell(id);
    ASSERT_NE(nullptr, cell);
    TALVERO_WAIT_TRUE(cell->isUploadedShown(), 60000);
    EXPECT_TRUE(cell->uploadedText().contains(QStringLiteral("bold;'>6</font> ") + utf8("张"))) << cell->uploadedText().toStdString();
    EXPECT_TRUE(cell->isFailedShown());
    EXPECT_TRUE(cell->failedText().contains(QStringLiteral(">2</font> ") + utf8("张"))) << cell->failedText().toStdString();
    EXPECT_EQ(4u, storage.uploads().size());

    cell->viewButton()->click();
    auto *failedPage = m_workspace->findChild<showUpLoadFailedPicture *>();
    ASSERT_NE(nullptr, failedPage);
    EXPECT_EQ(static_cast<QWidget *>(failedPage), m_workspace->stack()->currentWidget());
    QStringList rows;
    for (int row = 0; row < failedPage->model()->rowCount(); ++row)
        rows << failedPage->model()->index(row, 0).data().toString() + QLatin1Char(' ') +
                    failedPage->model()->index(row, 1).data().toString();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{utf8("pack.zip/bad.jpg 图片打开失败"), utf8("pack.zip/big.jpg 图片过大")}));
    emit m_workspace->crumb()->sig_nodeSelected(0);
    TALVERO_WAIT_EQ(static_cast<QWidget *>(list()), m_workspace->stack()->currentWidget(), 5000);
    waitForList();

    chosen = broken + QStringLiteral(".zip");
    emit list()->signalUploadPicZip(brokenId);
    UploadPicProgressView *brokenCell = list()->progressCell(brokenId);
    ASSERT_NE(nullptr, brokenCell);
    TALVERO_WAIT_TRUE(brokenCell->progressText().contains(utf8("图片解压失败")), 60000);
    EXPECT_TRUE(brokenCell->isProgressTextShown());
    EXPECT_FALSE(brokenCell->isUploadedShown());
    EXPECT_FALSE(brokenCell->isFailedShown());
    EXPECT_FALSE(brokenCell->isBarShown());
    list()->showSetInfo();
    waitForList();
    brokenCell = list()->progressCell(brokenId);
    ASSERT_NE(nullptr, brokenCell);
    EXPECT_TRUE(brokenCell->progressText().contains(utf8("图片解压失败"))) << brokenCell->progressText().toStdString();
    EXPECT_TRUE(list()->progressCell(id)->isFailedShown());
    EXPECT_EQ(4u, storage.uploads().size());
}

// A package that comes slowly (a pipe whose writer is late) holds its
// listing; the window answers the user's key meanwhile. The key is pressed
// as the upload starts: a listing on the GUI thread would deliver it only
// after its own end.
TEST_F(DataSetList, TheWindowAnswersKeysWhileAPackagesListingIsHeld)
{
    const int id = addDataSet("held", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    m_workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
    const QByteArray held = QFile::encodeName(m_dir.path() + QStringLiteral("/held.zip"));
    ASSERT_EQ(0, ::mkfifo(held.constData(), 0600));
    QStringList events;
    std::atomic<bool> keySeen{false};
    ProbeKeys keys([&]() {
        events << (list()->toast() ? QStringLiteral("key after the listing") : QStringLiteral("key while it is held"));
        keySeen = true;
    });
    qApp->installEventFilter(&keys);
    list()->setUploadFileChooser([this, held]() {
        ProbeKeys::press(m_workspace->windowHandle());
        return QFile::decodeName(held);
    });
    // The pipe's writer comes once the key was seen (or, should the window
    // stand still, after a while, so that the test ends and shows the
    // order): each open and close lets a reader waiting on the pipe go on to
    // an empty package.
    struct Writer
    {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~Writer()
        {
            stop = true;
            thread.join();
        }
    } writer;
    writer.thread = std::thread([&writer, &keySeen, held]() {
        QElapsedTimer since;
        since.start();
        while (!writer.stop.load()) {
            if (keySeen.load() || since.elapsed() > 20000) {
                const int fd = ::open(held.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    emit list()->signalUploadPicZip(id);
    TALVERO_WAIT_TRUE(list()->toast() != nullptr && keySeen.load(), 60000);
    qApp->removeEventFilter(&keys);
    EXPECT_EQ(events, QStringList{QStringLiteral("key while it is held")});
    EXPECT_EQ(utf8("图片解压失败"), list()->toast()->msgText());
}

struct CellCase
{
    int success, failed, total;
    bool bar, uploaded, failedShown;
    const char *text;  // progress or uploaded text fragment
};

class UploadCell : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(UploadCell, ShowsBarOrUploadedCountAndTheFailedPart)
{
    const CellCase c = GetParam();
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    UploadPicProgressView cell;
    cell.setProgress(c.success, c.failed, c.total);
    EXPECT_EQ(c.bar, cell.isBarShown());
    EXPECT_EQ(c.bar, cell.isProgressTextShown());
    EXPECT_EQ(c.uploaded, cell.isUploadedShown());
    EXPECT_EQ(c.failedShown, cell.isFailedShown());
    const QString shown = c.bar ? cell.progressText() : cell.uploadedText();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.text))) << shown.toStdString();
    if (c.bar) {
        EXPECT_EQ(c.success + c.failed, cell.barValue());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, UploadCell,
    ::testing::Values(CellCase{3, 0, 10, true, false, false, "#3569F4;'>3</font>/10"},
                      CellCase{3, 2, 10, true, false, true, "#3569F4;'>5</font>/10"},
                      CellCase{8, 2, 10, false, true, true, "bold;'>10</font> 张"},
                      CellCase{10, 0, 10, false, true, false, "bold;'>10</font> 张"},
                      CellCase{0, 0, 0, false, true, false, "bold;'>0</font> 张"}));

TEST(UploadCellStates, WaitingRetryHidesTheCountsAndVideosCountInPieces)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    UploadPicProgressView cell;
    cell.setProgress(8, 2, 10);
    EXPECT_TRUE(cell.failedText().endsWith(utf8(" 个")));
    cell.setWaitingRetry();
    EXPECT_EQ(utf8("等待重传中..."), cell.progressText());
    EXPECT_FALSE(cell.isUploadedShown());
    EXPECT_FALSE(cell.isFailedShown());
    CDataCenter::instance()->setApplicationType(APPLICATION_NONE);
}

TEST_F(DataSetList, RenameShowsTheNewNameAfterPagingAndInTheSearch)
{
    for (int i = 0; i < 12; ++i)
        addDataSet("set" + std::to_string(i), DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    const QModelIndex first = list()->model()->index(0, CDateSetMangerTableView::ColName);
    const QString oldName = first.data(Lumafold::StatusTextRole).toString();
    whenDialogOpens(QStringLiteral("m_CDialogWithBottom"), [](QDialog *dialog) {
        auto *named = static_cast<Lumafold::CDialogWithBottom *>(dialog);
        EXPECT_TRUE(named->GetConfirmBtn()->isEnabled());
        dialog->findChild<AddWidget *>()->setTagName(QStringLiteral("renamed"));
        named->GetConfirmBtn()->click();
    });
    list()->slotTableRenameClicked(first, Lumafold::IconPixmapRole, QRect());
    EXPECT_EQ(QStringLiteral("renamed"), shownNames().value(0));
    EXPECT_TRUE(list()->nameList().contains(QStringLiteral("renamed")));
    EXPECT_FALSE(list()->nameList().contains(oldName));

    emit list()->pagingCtrl()->currentChange(1, 0);
    emit list()->pagingCtrl()->currentChange(0, 1);
    EXPECT_EQ(QStringLiteral("renamed"), shownNames().value(0));
    search(QStringLiteral("renamed"));
    EXPECT_EQ(QStringList{QStringLiteral("renamed")}, shownNames());
}

// A rename reads the list again for the searches to come; the pages go on
// showing the rows they showed, the rename included, until the search.
TEST_F(DataSetList, AListReadAgainAfterARenameServesTheSearchAndLeavesThePagesAsTheyWere)
{
    for (int i = 0; i < 12; ++i)
        addDataSet("set" + std::to_string(i), DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    addDataSet("made elsewhere", DATASET_DETECTION);
    const QModelIndex first = list()->model()->index(0, CDateSetMangerTableView::ColName);
    whenDialogOpens(QStringLiteral("m_CDialogWithBottom"), [](QDialog *dialog) {
        dialog->findChild<AddWidget *>()->setTagName(QStringLiteral("renamed"));
        static_cast<Lumafold::CDialogWithBottom *>(dialog)->GetConfirmBtn()->click();
    });
    list()->slotTableRenameClicked(first, Lumafold::IconPixmapRole, QRect());
    settleReads();
    ASSERT_EQ(13u, list()->fullList().size());

    EXPECT_EQ(12u, list()->shownList().size());
    emit list()->pagingCtrl()->currentChange(1, 0);
    EXPECT_EQ(2, shownNames().size());
    emit list()->pagingCtrl()->currentChange(0, 1);
    EXPECT_EQ(QStringLiteral("renamed"), shownNames().value(0));

    search(QStringLiteral("elsewhere"));
    EXPECT_EQ(QStringList{QStringLiteral("made elsewhere")}, shownNames());
    list()->searchLine()->setText(QString());
    EXPECT_EQ(13, list()->pagingCtrl()->totalCount());
    EXPECT_EQ(13u, list()->shownList().size());
    EXPECT_TRUE(std::any_of(list()->fullList().begin(), list()->fullList().end(),
                            [](const _DataSetVerInfo_ &set) { return set.dataName == "renamed"; }));
}

TEST_F(DataSetList, EachDeleteConfirmationDeletesItsOwnDataSet)
{
    const int a = addDataSet("a", DATASET_DETECTION);
    const int b = addDataSet("b", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    QModelIndex rowOf[2];
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list()->model()->index(row, CDateSetMangerTableView::ColOperations);
        (index.data(CDateSetMangerTableView::DataSetIdRole).toInt() == a ? rowOf[0] : rowOf[1]) = index;
    }
    list()->slotTableOperatorIndexClicked(12, rowOf[0]);
    list()->slotTableOperatorIndexClicked(12, rowOf[1]);
    const QList<Lumafold::CModalTipDialog *> confirms =
        list()->findChildren<Lumafold::CModalTipDialog *>(QStringLiteral("deleteDataSetDialog"));
    ASSERT_EQ(2, confirms.size());
    m_fake.clearRequests();
    // The second confirmation first: it must still delete b, then a.
    confirms[1]->GetConfirmBtn()->click();
    confirms[0]->GetConfirmBtn()->click();
    const std::vector<FakeRequest> deletes = m_fake.requestsTo("/algorithms/dataset/delete");
    ASSERT_EQ(2u, deletes.size());
    EXPECT_EQ(std::to_string(b), deletes[0].field("id"));
    EXPECT_EQ(std::to_string(a), deletes[1].field("id"));
    waitForList();
    EXPECT_EQ(0, list()->pagingCtrl()->totalCount());
}

TEST_F(DataSetList, RowOperationsReachTheWorkspacePages)
{
    addDataSet("detect", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    const QModelIndex ops = list()->model()->index(0, CDateSetMangerTableView::ColOperations);
    list()->slotTableOperatorIndexClicked(16, ops);
    EXPECT_EQ(QLatin1String("m_cSingleCheckMarkPictureWidget"), m_workspace->stack()->currentWidget()->objectName());
    EXPECT_EQ(utf8("标注图片"), m_workspace->crumb()->crumbTexts().last());

    m_workspace->slotsCancelBtnClicked();
    waitForList();
    list()->slotTableOperatorIndexClicked(11, list()->model()->index(0, CDateSetMangerTableView::ColOperations));
    EXPECT_EQ(QLatin1String("m_viewDataSetPgae"), m_workspace->stack()->currentWidget()->objectName());
    EXPECT_EQ(QStringLiteral("detect"), m_workspace->crumb()->crumbTexts().last());
}

// The hint bar above the list spans the table it speaks of, at the width of
// the default window's content area and at a wider one.
TEST_F(DataSetList, TheHintBarSpansTheTableBelowIt)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    addDataSet("rect", DATASET_DETECTION);
    CPrimaryWidget *workspace = open(APPLICATION_DETECTION);
    auto *bar = list()->findChild<QWidget *>(QStringLiteral("m_TitleTipsFrame"));
    ASSERT_NE(nullptr, bar);
    for (const int width : {1272, 1900}) {
        SCOPED_TRACE(width);
        workspace->resize(width, 720);
        workspace->show();
        clienttest::settle();
        ASSERT_TRUE(bar->isVisible());
        const QWidget *table = list()->tableView();
        const QRect barRect(bar->mapTo(workspace, QPoint(0, 0)), bar->size());
        const QRect tableRect(table->mapTo(workspace, QPoint(0, 0)), table->size());
        EXPECT_EQ(tableRect.left(), barRect.left());
        EXPECT_EQ(tableRect.right(), barRect.right());
        EXPECT_LT(barRect.bottom(), list()->createButton()->mapTo(workspace, QPoint(0, 0)).y());
    }
}
