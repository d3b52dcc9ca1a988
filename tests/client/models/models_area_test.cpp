// The model area against the fake platform: its states with crumb and
// history, the model list's paging and search, and the create and edit form.
#include "ModelsFixture.h"

#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "models/CCreateModelWidget.h"
#include "models/CIssueModelDetail.h"
#include "models/CModelManger.h"
#include "models/CModelTableView.h"
#include "models/CSingleModelViewWidget.h"
#include "models/EmptyTrainModelWidget.h"

#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CFieldTextEdit.h"
#include "CIconPushButton.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CSearchLine.h"
#include "CTableView.h"
#include "FakeReply.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QValidator>

#include <functional>

#include <mutex>

namespace {

using clienttest::settle;
using clienttest::utf8;

// A fresh area is built for each test on the fake platform that the base fixture sets up. The
// helpers look at it from two sides: shownNames() reads the rows the table really holds, while
// namesOf() reads the list behind the table, so paging can be checked without assuming the order
// in which the platform delivers models.
class ModelArea : public ModelsFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's own function. The wrapper makes
        // this function return too, so no area is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ModelsFixture::SetUp());
        m_area.reset(new CModelManger);
        m_area->resize(1400, 800);
        m_area->show();
        // This puts the area into its starting state, the list page with a history of just that
        // page. The state test calls the same slot again to get back there between its rows.
        m_area->slotSelectedTypeChanged();
    }
    void TearDown() override
    {
        // The area goes first, and settle() lets events left over from its destruction run while
        // the fixture it talks to is still up. Only then may the base take the platform down.
        m_area.reset();
        settle();
        ModelsFixture::TearDown();
    }

    CModelTableView *list() const { return m_area->modelList(); }
    QStringList crumbs() const { return m_area->crumb()->crumbTexts(); }
    QStringList shownNames() const
    {
        // item() returns null for a cell that was never set, so this works only while the view
        // fills the name column in each row it adds.
        QStringList names;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            names << list()->model()->item(row, CModelTableView::ColName)->text();
        return names;
    }
    QStringList namesOf(int first, int last) const
    {
        // Both ends are included and count from 0, so namesOf(20, 24) gives five names. The index
        // is not checked, so the list must already hold an entry at `last`.
        QStringList names;
        for (int i = first; i <= last; ++i)
            names << QString::fromStdString(list()->allModels()[static_cast<size_t>(i)].modelName);
        return names;
    }
    void viewRow(int row)
    {
        // The signal is sent as if the button in the row's cell had been clicked. Its first
        // argument picks the action: 11 opens the model's view here, and the tests below pass 10
        // to edit and 12 to delete.
        emit list()->signalTableIndexButtonClicked(11, list()->model()->index(row, CModelTableView::ColOperations));
    }

    std::unique_ptr<CModelManger> m_area;
};

// Each state of the area with its page, crumb titles, history and title bar.
TEST_F(ModelArea, EveryStateShowsItsPageCrumbAndHistory)
{
    // The two models differ in their number of versions, because the same view action leads to the
    // versions page for one and to the no-version page for the other.
    const int withVersions = addModel(MODEL_DETECTION, "trained", 2);
    addModel(MODEL_DETECTION, "empty", 0);
    struct State
    {
        const char *name;
        // The steps that lead from the list page to the state. The lambdas capture the test's
        // locals by reference, which holds because they run inside this test only.
        std::function<void()> reach;
        int page;
        QStringList crumbs;
        // One number per page on the way from the list to the current one, such as {1, 2, 4} for
        // the detail reached through the versions page. Create and edit both end in 0 because they
        // share the form page.
        QList<int> history;
        bool titleBar;
    };
    const QString manager = utf8("模型管理");
    // The edit row has to stay last: the checks after the loop read the form as the last row left
    // it.
    const std::vector<State> states = {
        {"list", [] {}, CModelManger::ListPage, {manager}, {1}, false},
        {"versions",
         [&] {
             list()->showModelInfo();
             // The row is looked up by name, so the order of the list does not matter. first()
             // needs at least one match, so the model must be in the table by now.
             viewRow(list()->model()->findItems(QStringLiteral("trained")).first()->row());
         },
         CModelManger::VersionsPage, {manager, QStringLiteral("trained")}, {1, 2}, true},
        {"no trained version",
         [&] { viewRow(list()->model()->findItems(QStringLiteral("empty")).first()->row()); },
         CModelManger::NoVersionPage, {manager, QStringLiteral("empty")}, {1, 5}, true},
        {"published detail",
         [&] {
             viewRow(list()->model()->findItems(QStringLiteral("trained")).first()->row());
             // The versions page has to be open before its signal is sent: the model's crumb and
             // the 2 in the history come from that step, not from the detail.
             emit m_area->versionsPage()->signalTablePublishDetailClicked(withVersions, versionIds(withVersions)[0]);
         },
         CModelManger::DetailPage, {manager, QStringLiteral("trained"), utf8("模型发布详情")}, {1, 2, 4}, true},
        {"create", [&] { m_area->slotsCreateModelBtnClicked(); }, CModelManger::FormPage, {manager, utf8("创建模型")},
         {1, 0}, true},
        {"edit",
         [&] {
             // The slot is called by its name through the meta-object, so a renamed slot or a
             // changed argument type still compiles and shows only when the page check below
             // fails. On the same thread the call runs at once, so the page has changed by the
             // time it is checked.
             QMetaObject::invokeMethod(m_area.get(), "slotSkipToModelMangerViewWidget", Q_ARG(int, MODEL_DETECTION),
                                       Q_ARG(int, withVersions));
         },
         CModelManger::FormPage, {manager, utf8("编辑模型")}, {1, 0}, true},
    };
    for (const State &state : states) {
        SCOPED_TRACE(state.name);
        // The expected histories start at the list, so the pages of the previous row must be left
        // before the next state is reached.
        m_area->slotSelectedTypeChanged();
        state.reach();
        EXPECT_EQ(state.page, m_area->pageStack()->currentIndex());
        EXPECT_EQ(state.crumbs, crumbs());
        EXPECT_EQ(state.history, m_area->pageHistory());
        EXPECT_EQ(state.titleBar, m_area->titleBar()->isVisible());
    }
    // The edit form holds the model.
    EXPECT_EQ(QStringLiteral("trained"), m_area->createForm()->nameEdit()->text());
    // For an existing model the authorisation is shown but cannot be changed; it is chosen only
    // when the model is created.
    EXPECT_FALSE(m_area->createForm()->authorizedBox()->isEnabled());
}

TEST_F(ModelArea, CreateTwiceAddsOneCrumbAndTheWaysBackLeadToTheirPages)
{
    const int id = addModel(MODEL_DETECTION, "trained", 1);
    m_area->slotsCreateModelBtnClicked();
    // The second request finds the form already open. It must add neither a crumb nor a page: the
    // history stays {1, 0} and does not become {1, 0, 0}.
    m_area->slotsCreateModelBtnClicked();
    EXPECT_EQ((QStringList{utf8("模型管理"), utf8("创建模型")}), crumbs());
    EXPECT_EQ((QList<int>{1, 0}), m_area->pageHistory());

    // The return button from the form leads to the list, read again.
    m_area->returnButton()->click();
    EXPECT_EQ(CModelManger::ListPage, m_area->pageStack()->currentIndex());
    EXPECT_EQ(QStringList{utf8("模型管理")}, crumbs());
    EXPECT_EQ(QStringList{QStringLiteral("trained")}, shownNames());

    // From the detail, the return button leads to the versions page, which
    // asks the platform for its model again.
    viewRow(0);
    emit m_area->versionsPage()->signalTablePublishDetailClicked(id, versionIds(id)[0]);
    // Opening the versions page may have asked for the records already. Forgetting those requests
    // here makes the count of 1 below belong to the return button alone.
    m_fake.clearRequests();
    m_area->returnButton()->click();
    EXPECT_EQ(CModelManger::VersionsPage, m_area->pageStack()->currentIndex());
    EXPECT_EQ((QList<int>{1, 2}), m_area->pageHistory());
    // With the detail open there were three titles. Going back drops the last one and keeps the
    // area's and the model's.
    EXPECT_EQ(2, m_area->crumb()->count());
    EXPECT_EQ(1, m_fake.countTo("/algorithms/model/record/list"));

    // A cancelled publication does the same; the no-version page's button
    // asks for the training area.
    emit m_area->versionsPage()->signalTablePublishDetailClicked(id, versionIds(id)[0]);
    emit m_area->detailPage()->CancelIssueModel();
    EXPECT_EQ(CModelManger::VersionsPage, m_area->pageStack()->currentIndex());
    EXPECT_EQ(2, m_area->crumb()->count());
    QSignalSpy training(m_area.get(), &CModelManger::switchToTrainModelWidget);
    emit m_area->noVersionPage()->switchToTrainModelWidget();
    EXPECT_EQ(1, training.count());
}

// 25 models at 10 a page: "共25条", three pages, the third holds rows 21 to
// 25; another page size returns to page 0.
TEST_F(ModelArea, TwentyFiveModelsPageByTen)
{
    {
        // The records are shared with the platform's own threads, hence the lock. The block ends
        // before refresh() asks the platform, so the mutex is not held while an answer is being
        // made.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int i = 1; i <= 25; ++i)
            m_fake.state().records.addModel(MODEL_DETECTION, "m" + std::to_string(i), 0);
    }
    refresh(MODEL_DETECTION);
    list()->showModelInfo();
    CAIPagingCtrl *paging = list()->pagingCtrl();
    EXPECT_EQ(25, paging->totalCount());
    EXPECT_EQ(3, paging->pageCount());
    bool totalShown = false;
    for (QLabel *label : paging->findChildren<QLabel *>())
        totalShown = totalShown || label->text() == utf8("共25条");
    EXPECT_TRUE(totalShown);
    EXPECT_EQ(namesOf(0, 9), shownNames());
    // Pages count from 0, so 2 is the third page. It starts at entry 2 * 10 = 20 and holds the
    // remaining five, 20 to 24.
    paging->setCurrentPage(2);
    EXPECT_EQ(namesOf(20, 24), shownNames());
    // Index 1 stands for twenty rows a page, which leaves two pages for 25 models. The page shown
    // before, number 2, no longer exists, so the view has to start over at page 0.
    paging->setPageSizeIndex(1);
    EXPECT_EQ(0, paging->currentPage());
    EXPECT_EQ(namesOf(0, 19), shownNames());
    // Every row's view reports its own model.
    QSignalSpy viewed(list(), &CModelTableView::signalModelViewed);
    // The last row of the page is used, because a view that reported the first or a fixed model
    // would pass with row 0. On page 0 the row number is also the index in the whole list.
    viewRow(19);
    ASSERT_EQ(1, viewed.count());
    EXPECT_EQ(list()->allModels()[19].modelID, viewed.at(0).at(1).toInt());
    EXPECT_EQ(namesOf(19, 19).first(), viewed.at(0).at(2).toString());
}

// Cells made ahead become the first rows' cells; reading the list again (the
// page-size list refilled) fills the same rows instead of making them anew.
TEST_F(ModelArea, CellsMadeAheadAreTakenAndReadingTheListAgainKeepsTheRows)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int i = 1; i <= 25; ++i)
            m_fake.state().records.addModel(MODEL_DETECTION, "m" + std::to_string(i), 0);
    }
    refresh(MODEL_DETECTION);
    // A view of its own is used, since the cells must be made before any row has been filled.
    CModelTableView fresh;
    fresh.resize(1200, 700);
    // The argument is the number of spare cells wanted. The call is repeated until it returns
    // false, and the check after the loop makes sure that a further call still reports nothing to
    // do.
    while (fresh.prepareSpareCell(4)) {
    }
    EXPECT_FALSE(fresh.prepareSpareCell(4));
    QWidget *viewport = fresh.tableView()->viewport();
    // Only direct children of the viewport are counted, so widgets nested inside a cell cannot
    // change the number.
    const QList<CTableOperatorIndexWidget *> ahead =
        viewport->findChildren<CTableOperatorIndexWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(4, ahead.size());
    EXPECT_EQ(4, fresh.spareCellCount());
    for (CTableOperatorIndexWidget *cell : ahead) {
        // A spare cell belongs to no row yet, so it must stay hidden or it would show up over the
        // empty table. Being polished already means that its style work is not left for the moment
        // the rows appear.
        EXPECT_TRUE(cell->isHidden());
        EXPECT_TRUE(cell->testAttribute(Qt::WA_WState_Polished));
    }

    fresh.show();
    fresh.showModelInfo();
    // The widgets are collected in row order as pointers. Two equal lists therefore mean the very
    // same cells in the same rows, not just cells that look alike.
    auto cellsOfRows = [&fresh]() {
        QList<QWidget *> cells;
        for (int row = 0; row < fresh.model()->rowCount(); ++row)
            cells << fresh.tableView()->indexWidget(fresh.model()->index(row, CModelTableView::ColOperations));
        return cells;
    };
    const QList<QWidget *> rows = cellsOfRows();
    ASSERT_EQ(10, rows.size());
    // The ten rows of the first page used up the four spare cells, and the other six were made on
    // demand. The loop below checks that the spare ones went to rows 0 to 3 in the order they were
    // made.
    EXPECT_EQ(0, fresh.spareCellCount());
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(static_cast<QWidget *>(ahead[row]), rows[row]) << row;
    for (QWidget *cell : rows)
        EXPECT_TRUE(cell && cell->isVisible());

    fresh.showModelInfo();
    EXPECT_EQ(rows, cellsOfRows());
    QStringList names;
    for (int row = 0; row < fresh.model()->rowCount(); ++row)
        names << fresh.model()->item(row, CModelTableView::ColName)->text();
    QStringList firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen << QString::fromStdString(fresh.allModels()[static_cast<size_t>(i)].modelName);
    EXPECT_EQ(firstTen, names);
    // Ten cells for ten rows: the second reading has left no replaced or hidden cell behind in the
    // viewport.
    EXPECT_EQ(10, viewport->findChildren<CTableOperatorIndexWidget *>(QString(), Qt::FindDirectChildrenOnly).size());
}

TEST_F(ModelArea, SearchKeysArePatternsOverTheWholeKind)
{
    for (const char *name : {"ABC", "xabcx", "abd"})
        addModel(MODEL_DETECTION, name, 0);
    list()->showModelInfo();
    // "abc" finds "xabcx" but not "ABC", so case counts and a match may lie inside the name. In
    // "a.c" the dot matches the b. "(" is not a valid pattern and must find nothing, neither
    // failing nor showing the whole list.
    const struct
    {
        const char *key;
        QStringList found;
    } cases[] = {{"abc", {"xabcx"}}, {"a.c", {"xabcx"}}, {"ab", {"xabcx", "abd"}}, {"(", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        emit list()->searchLine()->signalSearchText(QString::fromUtf8(c.key));
        QStringList shown = shownNames();
        // Both sides are sorted, because the test is about which models are found and not about
        // their order.
        shown.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(expected, shown);
        EXPECT_EQ(c.found.size(), list()->pagingCtrl()->totalCount());
    }
    // Emptying the line shows every model again.
    list()->searchLine()->setText(QStringLiteral("x"));
    // The searches above were only signals and left the text of the line alone. It is set to "x"
    // first, since emptying a line that is already empty would be no change.
    list()->searchLine()->setText(QString());
    EXPECT_EQ(3, list()->model()->rowCount());
}

// A create sends the form as the platform takes it and ends with "创建成功".
TEST_F(ModelArea, CreateSendsTheFieldsAndAnnouncesTheNewModel)
{
    const struct
    {
        bool authorised;
        const char *type;
    } cases[] = {{false, "1"}, {true, "2"}};
    int created = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.authorised);
        list()->slotCreateModelViewClicked();
        CCreateModelWidget *form = list()->createForm();
        EXPECT_TRUE(list()->createDialog()->isVisible());
        // The button follows the name with a delay. In the second round it must first be seen
        // disabled for the new, empty form; otherwise the wait for the enabled state could be met
        // by what the first round left.
        TALVERO_WAIT_EQ(list()->createDialog()->GetConfirmBtn()->isEnabled(), false, 3000);
        const QString name = QStringLiteral("new%1").arg(++created);
        form->nameEdit()->setText(name);
        TALVERO_WAIT_EQ(list()->createDialog()->GetConfirmBtn()->isEnabled(), true, 3000);
        form->authorizedBox()->setChecked(c.authorised);
        m_fake.clearRequests();
        list()->createDialog()->GetConfirmBtn()->click();

        const std::vector<FakeRequest> saves = m_fake.requestsTo("/algorithms/model/save");
        ASSERT_EQ(1u, saves.size());
        EXPECT_EQ(name.toStdString(), saves[0].field("modelName"));
        // The test fills in neither phone nor description, and the two go out differently: the
        // phone is left out of the request, while the description is sent as "空".
        EXPECT_FALSE(saves[0].hasField("phone"));
        EXPECT_EQ("空", saves[0].field("description"));
        EXPECT_EQ(std::to_string(MODEL_DETECTION), saves[0].field("modelType"));
        EXPECT_EQ(c.type, saves[0].field("authorizedType"));
        ASSERT_NE(nullptr, list()->lastDialog());
        EXPECT_EQ(utf8("创建成功"), list()->lastDialog()->contentTitle());
        EXPECT_EQ(utf8("请至第2步创建数据集"), list()->lastDialog()->contentText());
        EXPECT_FALSE(list()->createDialog()->isVisible());
        EXPECT_TRUE(shownNames().contains(name));
        list()->lastDialog()->close();
    }
}

// Whichever way the create form opens, what the user types goes into the
// name: the name holds the keyboard of its window.
TEST_F(ModelArea, TheNameTakesTheKeyboardWhenTheCreateFormOpens)
{
    struct Case
    {
        const char *what;
        std::function<CCreateModelWidget *()> open;
    };
    const Case cases[] = {
        {"pop-up", [this]() {
             list()->slotCreateModelViewClicked();
             return list()->createForm();
         }},
        {"page", [this]() {
             m_area->slotsCreateModelBtnClicked();
             return m_area->createForm();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CCreateModelWidget *form = c.open();
        ASSERT_TRUE(form->isVisible());
        QWidget *window = form->window();
        // Focus is settled only once the window is on the screen, so it is not looked at before.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The window's own focus widget is asked, not the application's, which would also depend
        // on the window system making this window the active one.
        EXPECT_EQ(static_cast<QWidget *>(form->nameEdit()), window->focusWidget());
        // The keys go where the window keeps its focus. Sending them straight to the name edit
        // would fill it even if the focus were elsewhere.
        QWidget *typedInto = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClicks(typedInto, QStringLiteral("abc"));
        EXPECT_EQ(QStringLiteral("abc"), form->nameEdit()->text());
        if (list()->createDialog()->isVisible())
            list()->createDialog()->hide();
        m_area->returnButton()->click();
    }
}

// "确定" on "创建成功" goes on to the data set area's creation (step 2);
// "取消" only closes it.
TEST_F(ModelArea, ConfirmingTheNewModelLeadsToCreatingItsDataSet)
{
    // One spy counts over both rounds, so the cancelled round has to come first: it expects 0 in
    // total, and the confirmed one then expects 1.
    QSignalSpy onward(m_area.get(), &CModelManger::switchToCreateDataSet);
    const struct
    {
        bool confirm;
        int onward;
    } cases[] = {{false, 0}, {true, 1}};
    int created = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.confirm);
        list()->slotCreateModelViewClicked();
        list()->createForm()->nameEdit()->setText(QStringLiteral("step%1").arg(++created));
        TALVERO_WAIT_EQ(list()->createDialog()->GetConfirmBtn()->isEnabled(), true, 3000);
        list()->createDialog()->GetConfirmBtn()->click();
        Lumafold::CModalTipDialog *done = list()->lastDialog();
        ASSERT_NE(nullptr, done);
        // A failure could be reported in a dialog of the same class, so the text is checked before
        // one of its buttons is clicked.
        ASSERT_EQ(utf8("请至第2步创建数据集"), done->contentText());
        (c.confirm ? done->GetConfirmBtn() : done->GetCancelBtn())->click();
        EXPECT_EQ(c.onward, onward.count());
    }
}

TEST_F(ModelArea, UnverifiedAccountCodesOpenTheVerificationDialog)
{
    QWidget main;
    // The instance outlives this test while `main` is a local, so the pointer has to be set back
    // to null before the function ends.
    ShowMessageTip::instance()->setMainWidget(&main);
    CCreateModelWidget *form = list()->createForm();
    // 20165 lies just below the codes that mean an unverified account and must be treated as an
    // ordinary failure. The four codes 20166 to 20169 must open the verification dialog.
    for (int code = 20165; code <= 20169; ++code) {
        SCOPED_TRACE(code);
        const std::string name = "u" + std::to_string(code);
        m_fake.scriptWhere("/algorithms/model/save", {{"modelName", name}},
                           FakeReply::envelope(std::to_string(code), "账号未认证"));
        form->showCreateModelInfo();
        form->nameEdit()->setText(QString::fromStdString(name));
        if (code == 20165) {
            // Any other code: the platform's message in a tip dialog.
            form->saveContent();
            ASSERT_NE(nullptr, form->failureDialog());
            EXPECT_EQ(utf8("账号未认证"), form->failureDialog()->contentText());
            form->failureDialog()->close();
        } else {
            // The title is shared with the handler because the handler may still exist after this
            // round. It is installed before saveContent(), as the dialog opens and is rejected
            // during that call and the title is read right after it.
            auto title = std::make_shared<QString>();
            whenDialogNamed(QStringLiteral("unverifiedUserDialog"), [title](QDialog *dialog) {
                *title = static_cast<Lumafold::CModalTipDialog *>(dialog)->contentTitle();
                dialog->reject();
            });
            form->saveContent();
            EXPECT_EQ(utf8("用户未认证"), *title);
        }
        settle();
    }
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

TEST_F(ModelArea, TheNameTakesLettersDigitsUnderscoreAndCjkUpToTwenty)
{
    const QValidator *validator = list()->createForm()->nameEdit()->validator();
    ASSERT_NE(nullptr, validator);
    // The two Latin rows sit on the limit: 20 letters pass, 21 do not. The limit counts characters
    // and not bytes, since the long CJK name takes three bytes a character in UTF-8 and is still
    // accepted.
    const struct
    {
        const char *text;
        bool accepted;
    } cases[] = {{"模型_A1", true},
                 {"a b", false},
                 {"a-b", false},
                 {"abcdefghijklmnopqrst", true},
                 {"abcdefghijklmnopqrstu", false},
                 {"名称名称名称名称名称名称名称名称名称名称", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        // validate() takes the text and the position by reference and may change them, so both
        // have to be variables.
        int position = text.size();
        EXPECT_EQ(c.accepted, validator->validate(text, position) == QValidator::Acceptable);
    }
}

TEST_F(ModelArea, AnEmptyNameIsRequiredAndSendsNothing)
{
    CCreateModelWidget *form = list()->createForm();
    form->showCreateModelInfo();
    QSignalSpy created(form, &CCreateModelWidget::signalModelCreated);
    m_fake.clearRequests();
    // In the pop-up an empty name keeps the button disabled, so saveContent() is called directly
    // to reach the form's own check.
    form->saveContent();
    EXPECT_EQ(utf8("模型名称必填"), form->nameTip()->text());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/save"));
    EXPECT_EQ(0, created.count());
    // Emptying the name by editing disables the pop-up's "保存".
    QSignalSpy contents(form, &CCreateModelWidget::signalModelNameHaveContents);
    form->nameEdit()->setText(QStringLiteral("a"));
    form->nameEdit()->setText(QString());
    // The signal comes with a delay, so the test waits for both edits to be reported. Entry 0
    // belongs to "a" and entry 1 to the emptied name.
    TALVERO_WAIT_EQ(contents.count(), 2, 3000);
    EXPECT_FALSE(contents.at(1).at(0).toBool());
}

// An edit saves name, phone and description; the list shows the new name.
TEST_F(ModelArea, EditSavesTheChangeAndAFailedChangeKeepsThePopUpOpen)
{
    const int id = addModel(MODEL_DETECTION, "before", 0, [](FakeModel &model) { model.authorizedType = 2; });
    list()->showModelInfo();
    emit list()->signalTableIndexButtonClicked(10, list()->model()->index(0, CModelTableView::ColOperations));
    CCreateModelWidget *form = list()->createForm();
    EXPECT_TRUE(list()->createDialog()->isVisible());
    EXPECT_EQ(CCreateModelWidget::EditMode, form->saveMode());
    EXPECT_EQ(id, form->modelId());
    EXPECT_TRUE(form->authorizedBox()->isChecked());
    EXPECT_FALSE(form->authorizedBox()->isEnabled());

    // The scripted refusal answers one request only. The same save sent again below gets the
    // platform's normal answer and succeeds.
    m_fake.script("/algorithms/model/modify", FakeReply::envelope("500", "名称重复"));
    form->nameEdit()->setText(QStringLiteral("after"));
    form->saveContent();
    ASSERT_NE(nullptr, form->toast());
    EXPECT_EQ(utf8("名称重复"), form->toast()->msgText());
    EXPECT_TRUE(list()->createDialog()->isVisible());

    form->saveContent();
    EXPECT_EQ(utf8("保存成功"), form->toast()->msgText());
    EXPECT_FALSE(list()->createDialog()->isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("after")}, shownNames());
}

TEST_F(ModelArea, ARefusedDeleteKeepsTheRowAndAnAcceptedOneRemovesIt)
{
    addModel(MODEL_DETECTION, "keep", 0);
    list()->showModelInfo();
    m_fake.script("/algorithms/model/delete", FakeReply::envelope("500", "模型使用中"));
    emit list()->signalTableIndexButtonClicked(12, list()->model()->index(0, CModelTableView::ColOperations));
    ASSERT_NE(nullptr, list()->lastDialog());
    // Confirming the question sends the delete. The refusal then opens another dialog, so
    // lastDialog() has to be read again and no longer means the question.
    list()->lastDialog()->GetConfirmBtn()->click();
    ASSERT_NE(nullptr, list()->lastDialog());
    EXPECT_EQ(utf8("删除失败 模型使用中"), list()->lastDialog()->contentText());
    EXPECT_TRUE(m_log->contains("DELE OPERATOR ERROR"));
    EXPECT_EQ(QStringList{QStringLiteral("keep")}, shownNames());
    list()->lastDialog()->close();

    emit list()->signalTableIndexButtonClicked(12, list()->model()->index(0, CModelTableView::ColOperations));
    list()->lastDialog()->GetConfirmBtn()->click();
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(0, list()->pagingCtrl()->totalCount());
    EXPECT_TRUE(m_log->contains("The model List we get is empty"));
}

}  // namespace
