// The dialogs and pages whose first act is typing a name or a text: as they
// show, the keyboard is theirs, so that the first keys a user types land in
// the field and none is lost. The keys go wherever the application's focus
// is, as a user's keys do, never straight to the field.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "data-set-creation/CDataSetCreatePage.h"
#include "data-set-creation/CDataSetNameStep.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "data-set-creation/CTagItemList.h"
#include "data-set-creation/ObjcetCheckUpItem.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/TableDialogs.h"
#include "eds/CEDSDataSetCreate.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"
#include "picture-marking/MarkChooserDialogs.h"
#include "shell/CLoginPage.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/singleTagPopWidget.h"
#include "tags/singleVideoTagPopWidget.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"
#include "CLineEdit.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using clienttest::utf8;

// Sent as one key press per character, so losing the first key would leave "bc" and be seen.
const QString kTyped = QStringLiteral("abc");

// Opens workspaces and types into whichever widget has the focus. Windows shown without a loop of
// their own go through typeIntoFocus(), while dialogs that block their caller go through
// typeIntoModal().
class TypingFocus : public DataSetWorkspaceFixture
{
protected:
    // Types into whatever holds the keyboard once `window` is active.
    static void typeIntoFocus(QWidget *window)
    {
        // The focus widget is meaningful only once the window is active, and activation arrives
        // some time after show(). A failed ASSERT leaves just this helper; the case then still
        // reads its field, and the comparison fails too.
        ASSERT_TRUE(QTest::qWaitFor([window]() { return QApplication::activeWindow() == window; }));
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "nothing holds the keyboard";
        QTest::keyClicks(focused, kTyped);
        clienttest::settle();
    }

    // A data set of the kind on the fake that the client has read, with its
    // tags as the pages hand them to their tag managers.
    int cachedSet(int application, DATASET_TYPE type, DATASET_BIRD_TYPE bird, _DataSetTagInfo_ &tags)
    {
        // The set must be on the fake before the workspace opens. The record is then polled for,
        // because it may reach the client later, and only with it can the tags be read into the
        // caller's structure.
        const int id = addDataSet("tags", type, bird);
        open(application);
        DataSetVerInfo record;
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, record); }));
        CDataCenter::instance()->getDataSetTag(record, tags, false);
        return id;
    }
};

// The 创建/搜索标签 line of a manager: its only one, or the first column's.
QString searchLineText(const QWidget *manager, const char *frame)
{
    // Without a frame name the whole manager is searched. With one, only that column is, so a
    // search line in another column cannot be taken for it. When nothing is found the returned
    // text names the problem, and the comparison prints it.
    const QWidget *column = frame ? manager->findChild<QFrame *>(QLatin1String(frame)) : manager;
    const auto *line = column ? column->findChild<Lumafold::CSearchLine *>() : nullptr;
    return line ? line->text() : QStringLiteral("<no search line>");
}

// One way of reaching a text field. The action builds its own window and returns the text as read
// while the field still exists, so the cases share no widgets.
struct TypingCase
{
    const char *name;
    // Opens the dialog or page, types into the focus and gives the field's text.
    std::function<QString()> typeIn;
    QString expected;
};

// A modal dialog runs its own loop: the keys are typed from inside it.
QString typeIntoModal(const std::function<void()> &open, const std::function<QString(QDialog *)> &read)
{
    // The handler is registered first because open() returns only after the dialog has closed, and
    // rejecting it is what lets open() return. The references it captures stay valid, since it
    // runs inside that call. If no dialog appears the text stays empty and the comparison fails.
    QString text;
    clienttest::whenModalShows<QDialog>([&text, &read](QDialog *dialog) {
        // Shown before the window system has activated it: wait for that.
        EXPECT_TRUE(QTest::qWaitFor([dialog]() { return QApplication::activeWindow() == dialog; }));
        QWidget *focused = QApplication::focusWidget();
        // Types only when the focus is inside the dialog. A focus left on the page behind must not
        // receive the keys, and the field then shows that they did not arrive.
        if (focused && dialog->isAncestorOf(focused))
            QTest::keyClicks(focused, kTyped);
        clienttest::settle();
        // Read before the rejection, which may take the field away.
        text = read(dialog);
        dialog->reject();
    });
    open();
    return text;
}

QString addWidgetText(QDialog *dialog)
{
    auto *entry = dialog->findChild<AddWidget *>();
    return entry ? entry->getTagName() : QStringLiteral("<no name form>");
}

TEST_F(TypingFocus, TheFirstKeysLandInTheFieldThatIsThereToBeTyped)
{

    const TypingCase cases[] = {
        {"the data set list's 创建数据集",
         [this]() {
             open(APPLICATION_DETECTION);
             m_workspace->show();
             return typeIntoModal([this]() { list()->slotCreateModelViewClicked(); }, addWidgetText);
         },
         kTyped},
        {"a name dialog of the tables (编辑标签名称)",
         []() {
             QWidget page;
             page.show();
             return typeIntoModal(
                 [&page]() {
                     // The callback can stay empty, because the dialog is rejected and no new name
                     // has to be handled. If the old name were not selected, the field would end
                     // up with both texts.
                     TableDialogs::askName(&page, utf8("编辑标签名称"), utf8("标签名称"), QStringLiteral("car"),
                                           [](const QString &) {});
                 },
                 addWidgetText);
         },
         // The old name is selected: typing replaces it.
         kTyped},
        {"the creation wizard's name",
         [this]() {
             open(APPLICATION_BLEND_DETECTION);
             CPrimaryShowContent wizard;
             wizard.resize(1200, 900);
             // Prepared before it is shown, as the wizard has to place the focus while showing.
             wizard.prepareForCreate();
             wizard.show();
             typeIntoFocus(&wizard);
             return wizard.page()->nameStep()->nameEdit()->text();
         },
         kTyped},
        {"the creation wizard's + 添加",
         [this]() {
             open(APPLICATION_BLEND_DETECTION);
             CPrimaryShowContent wizard;
             wizard.resize(1200, 900);
             wizard.prepareForCreate();
             wizard.show();
             // The name is set directly here, as it is only needed to get past the first step.
             // What is under test is the focus after the add button is pressed in a window that is
             // already open.
             wizard.page()->nameStep()->nameEdit()->setText(QStringLiteral("cars"));
             wizard.nextButton()->click();
             CTagItemList *tags = wizard.page()->tagList();
             QTest::mouseClick(tags->addButton(), Qt::LeftButton);
             typeIntoFocus(&wizard);
             // The entry being typed is not counted as a tag yet, so it sits one past the last
             // counted one: with no tags so far it is item 0.
             return tags->item(tags->tagCount())->getTagName();
         },
         kTyped},
        {"the data set service's 创建数据集",
         [this]() {
             CEDSDataSetCreate page;
             page.resize(1200, 900);
             page.show();
             typeIntoFocus(&page);
             return page.nameEdit()->text();
         },
         kTyped},
        {"the login page",
         [this]() {
             CLoginPage login;
             login.show();
             typeIntoFocus(&login);
             // The first empty field: the password when the account is remembered.
             auto *user = login.findChild<QLineEdit *>(QStringLiteral("user_qle"));
             auto *password = login.findChild<QLineEdit *>(QStringLiteral("psw_qle"));
             if (!user || !password)
                 return QStringLiteral("<no fields>");
             // Returns whichever field received the keys. If neither did, the password's text is
             // returned and does not match.
             return user->text() == kTyped ? user->text() : password->text();
         },
         kTyped},
        // The tag managers, each in its dialog as its page opens it: the
        // 创建/搜索标签 line is what they open for.
        {"the detection page's 标签管理",
         [this]() {
             _DataSetTagInfo_ tags;
             const int id = cachedSet(APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, tags);
             QWidget page;
             page.show();
             const markchoosers::DetectionDialog made = markchoosers::createDetectionDialog(&page, 481, 660);
             // The chooser gets its tags and becomes editable before the dialog is shown, so the
             // search line is in its final state when the focus is assigned.
             made.chooser->InitDtataSet(id, tags, 1);
             made.chooser->setTagEditable(true);
             made.dialog->show();
             typeIntoFocus(made.dialog);
             return searchLineText(made.chooser, nullptr);
         },
         kTyped},
        {"the video page's 标签管理",
         [this]() {
             _DataSetTagInfo_ tags;
             const int id = cachedSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, tags);
             QWidget page;
             page.show();
             const markchoosers::VideoDialog made = markchoosers::createVideoDialog(&page, 481, 600);
             made.chooser->InitDtataSet(id, tags, SELECT_TAG_NEW_BOX, QString(), 1, -1);
             made.chooser->setTagEditable(true);
             // show() returns at once, so the typing can follow from outside and no modal handler
             // is needed.
             made.dialog->show();
             typeIntoFocus(made.dialog);
             return searchLineText(made.chooser, nullptr);
         },
         kTyped},
        {"the mixed page's 标签管理",
         [this]() {
             _DataSetTagInfo_ tags;
             const int id = cachedSet(APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, tags);
             QWidget page;
             page.show();
             const markchoosers::BlendDialog made = markchoosers::createBlendDialog(&page, 906, 534);
             made.chooser->showParticularTagInfo(id, tags, 1);
             // A guarded pointer, as the chooser belongs to the dialog's contents and could be
             // gone by the time the text is asked for.
             QPointer<BlendMarkTagPopWidget> chooser = made.chooser;
             // This dialog is run with exec(), which blocks, so the keys have to be typed from
             // inside its loop.
             return typeIntoModal([&made]() { made.dialog->exec(); }, [chooser](QDialog *) {
                 return chooser ? searchLineText(chooser, "LeftFrame") : QString();
             });
         },
         kTyped},
        {"the multi-label page's 标签管理",
         [this]() {
             _DataSetTagInfo_ tags;
             const int id = cachedSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, tags);
             QWidget page;
             page.show();
             // Declared after page, so it is destroyed before it. In the other order the page
             // would delete its child dialog, which lives on the stack.
             Lumafold::CBaseDialog dialog(&page);
             dialog.setObjectName(QStringLiteral("m_BaseDialog"));
             // Blocks input to the page only; together with show() it does not hold up this
             // function, so typeIntoFocus() can be used.
             dialog.setWindowModality(Qt::WindowModal);
             dialog.setFixedSize(633, 651);
             dialog.HideTitle();
             auto *manager = new MultiClassfyTipsShowLayOut(dialog.GetSetUpUiWidget());
             manager->setFixedSize(633, 651);
             manager->initTagTree(id, MultiClassfyTipsShowLayOut::ModeManage);
             dialog.show();
             typeIntoFocus(&dialog);
             return searchLineText(manager, "LeftFrame");
         },
         kTyped},
        {"the OCR text question",
         []() {
             QWidget page;
             page.show();
             const markchoosers::OcrDialog made = markchoosers::createOcrDialog(&page);
             QPointer<QCRDirectionChooseWidget> chooser = made.chooser;
             return typeIntoModal([&made]() { made.dialog->exec(); },
                                  [chooser](QDialog *) { return chooser ? chooser->text() : QString(); });
         },
         kTyped},
    };
    for (const TypingCase &c : cases) {
        // Names the case in the failure output. The check below is not fatal, so the remaining
        // dialogs are still tried.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.typeIn());
        // Lets the closed windows finish their events, so a late change of activation does not
        // disturb the next case.
        clienttest::settle();
    }
}

}  // namespace
