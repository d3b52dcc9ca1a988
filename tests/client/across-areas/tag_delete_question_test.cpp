// Every question asked before a tag goes with its marks names the tag: the
// tag managers of the marking pages, the tag rows of the creation pages and
// the tag trees. Each screen is opened on a set read through the core from
// the fake, and the delete button of one tag pressed.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-creation/CDataSetCreatePage.h"
#include "data-set-creation/CMixedAddDataSetTreeWidget.h"
#include "data-set-creation/CObjcetCheckUpFileContentWidget.h"
#include "data-set-creation/CTagItemList.h"
#include "data-set-creation/ObjcetCheckUpItem.h"
#include "data-set-management/BlendClafSetView.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CTipsBtn.h"
#include "hub/widgets/TableOperatorIndex.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/singleTagPopWidget.h"
#include "tags/singleVideoTagPopWidget.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "CTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using clienttest::utf8;

// Builds the expected question from its own literal, with the tag's name in place of %1: 车牌 gives
// 删除标签“车牌”将同时删除 and the rest unchanged.
QString namedQuestion(const char *tag)
{
    return utf8("删除标签“%1”将同时删除该数据集下对应的全部标注，确定删除吗？").arg(utf8(tag));
}

// Finds the button by object name anywhere below the row and clicks it in code, so the pointer
// need not be over it. A null row or a missing button fails the test and returns without a press;
// the caller, questionOf, then waits out its time and reports "nothing asked" too.
void pressDelete(QWidget *row)
{
    ASSERT_TRUE(row);
    auto *button = row->findChild<QAbstractButton *>(QStringLiteral("m_deleteButton"));
    ASSERT_TRUE(button);
    button->click();
}

// Returns the first chip of that name in the layout's order. Null stands both for a missing layout
// and for a missing chip. Layout items without a widget, such as spacers, are passed over, as are
// widgets of other types.
ChildTagFrame *chipIn(const QWidget *root, const char *layoutName, const char *name)
{
    const auto *layout = root->findChild<QLayout *>(QLatin1String(layoutName));
    for (int i = 0; layout && i < layout->count(); ++i) {
        auto *chip = qobject_cast<ChildTagFrame *>(layout->itemAt(i)->widget());
        if (chip && chip->getTagName() == utf8(name))
            return chip;
    }
    return nullptr;
}

// Prepares a tagged set that the client has read through the core, and catches the question a
// press brings up. Every case that calls cachedSet overwrites m_record and m_tags, so they
// describe the set made last.
class TagDeleteQuestion : public DataSetWorkspaceFixture
{
protected:
    void TearDown() override
    {
        clienttest::deleteToasts();
        DataSetWorkspaceFixture::TearDown();
    }

    // A set of the kind with the given tags on the fake, read by the client.
    int cachedSet(int application, DATASET_TYPE type, DATASET_BIRD_TYPE bird, std::vector<FakeTagNode> labels)
    {
        const int id = addDataSet("tags", type, bird);
        {
            // The tags are in place before the client opens. The block gives the mutex back before
            // open() and the wait below, as holding it there would stall anything else that needs
            // the fake's state while the client reads.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeContent::of(m_fake.state()).dataSets[id].labels = std::move(labels);
        }
        open(application);
        // Asked again until the set is known, with events handled between the tries. The
        // successful call also fills m_record, which the tag read below depends on.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, m_record); },
                                    20000 * kTalveroTimeScale));
        CDataCenter::instance()->getDataSetTag(m_record, m_tags, false);
        return id;
    }

    // The text of the question the press brings up; the question is
    // answered "no" (closed) so that nothing is deleted.
    static QString questionOf(const std::function<void()> &press)
    {
        QString text;
        bool seen = false;
        // Declared after the variables its handler writes to, so the timer and its connection are
        // gone before they are.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *question = qobject_cast<Lumafold::CModalTipDialog *>(top);
                if (!question || !question->isVisible())
                    continue;
                // Stopped before the question closes, so that no further tick runs the handler
                // while close() is at work. The text is read while the dialog is still open.
                poll.stop();
                seen = true;
                text = question->contentText();
                question->close();
                return;
            }
        });
        // Started before the press, because a question run modally keeps press() from returning
        // until it is closed; the timer then fires inside the dialog's own event loop. For a
        // question that does not block, the wait below lets the timer fire.
        poll.start();
        press();
        EXPECT_TRUE(QTest::qWaitFor([&seen]() { return seen; }, 5000 * kTalveroTimeScale)) << "nothing asked";
        clienttest::settle();
        return text;
    }

    _DataSetVerInfo_ m_record;
    _DataSetTagInfo_ m_tags;
};

struct QuestionCase
{
    const char *screen;
    // The name expected in the question. The lambda in ask names its tag separately, so the two
    // must be changed together.
    const char *tag;
    // Opens the screen and returns the question its delete button asks.
    std::function<QString()> ask;
};

TEST_F(TagDeleteQuestion, EveryQuestionBeforeATagGoesWithItsMarksNamesTheTag)
{
    // Ids and names are set on the fake only; the screens get them through the core. The cases
    // look tags up by name where they can, and by position in the rows and trees.
    const std::vector<FakeTagNode> detection = {FakeTagNode{"N0", utf8("无目标").toStdString(), "", 0, {}},
                                                FakeTagNode{"L1", utf8("车牌").toStdString(), "", 0, {}}};
    const std::vector<FakeTagNode> multiLabel = {
        FakeTagNode{"S1", utf8("场景").toStdString(), "", 0, {FakeTagNode{"S1a", utf8("室外").toStdString(), "", 0, {}}}}};
    const std::vector<FakeTagNode> mixed = {
        FakeTagNode{"N0", utf8("无目标").toStdString(), "", 0, {}},
        FakeTagNode{"P1", utf8("人员").toStdString(), "", 0,
                    {FakeTagNode{"P2", utf8("动作").toStdString(), "", 0,
                                 {FakeTagNode{"P3", utf8("踢球").toStdString(), "", 0, {}}}}}}};

    // Each screen is a local of its lambda and is gone before the next case opens its own. An
    // early return of an empty string means the screen could not be brought up; it never equals
    // the expected question, so the case fails without using a null pointer.
    const QuestionCase cases[] = {
        {"the detection manager", "车牌",
         [&]() {
             // Must come first: it fills the m_tags handed to the manager below.
             const int id = cachedSet(APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, detection);
             singleTagPopWidget manager;
             manager.InitDtataSet(id, m_tags, 1);
             manager.setTagEditable(true);
             manager.show();
             return questionOf([&]() { pressDelete(chipIn(&manager, "AddUIWidget", "车牌")); });
         }},
        {"the video manager", "车牌",
         [&]() {
             const int id = cachedSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, detection);
             singleVideoTagPopWidget manager;
             manager.InitDtataSet(id, m_tags, SELECT_TAG_NEW_BOX, QString(), 1, -1);
             manager.setTagEditable(true);
             manager.show();
             return questionOf([&]() { pressDelete(chipIn(&manager, "AddUIWidget", "车牌")); });
         }},
        {"the mixed manager", "人员",
         [&]() {
             const int id = cachedSet(APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, mixed);
             BlendMarkTagPopWidget manager;
             manager.show();
             manager.showParticularTagInfo(id, m_tags, 1);
             return questionOf([&]() { pressDelete(chipIn(&manager, "AddFirstTipsLayOut", "人员")); });
         }},
        {"the multi-label manager, first level", "场景",
         [&]() {
             const int id = cachedSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, multiLabel);
             MultiClassfyTipsShowLayOut manager;
             manager.resize(633, 651);
             manager.show();
             manager.initTagTree(id, MultiClassfyTipsShowLayOut::ModeManage);
             return questionOf([&]() { pressDelete(chipIn(&manager, "AddFirstTipsLayOut", "场景")); });
         }},
        {"the multi-label manager, second level", "室外",
         [&]() {
             const int id = cachedSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, multiLabel);
             MultiClassfyTipsShowLayOut manager;
             manager.resize(633, 651);
             manager.show();
             manager.initTagTree(id, MultiClassfyTipsShowLayOut::ModeManage);
             ChildTagFrame *tag = chipIn(&manager, "AddFirstTipsLayOut", "场景");
             if (!tag)
                 return QString();
             // The second-level layout lists the tags below the first-level tag clicked, so 场景 has
             // to be clicked before 室外 can be found. The click goes to a fixed point in the chip,
             // not to its centre, which is the default.
             QTest::mouseClick(tag, Qt::LeftButton, Qt::NoModifier, QPoint(60, 16));
             clienttest::settle();
             return questionOf([&]() { pressDelete(chipIn(&manager, "AddThirdTipsLayout", "室外")); });
         }},
        {"the creation page's tag rows", "车牌",
         [&]() {
             open(APPLICATION_BLEND_DETECTION);
             CDataSetCreatePage page;
             page.show();
             // No set is read here, so the row is made with the add button and then named.
             page.tagList()->addButton()->click();
             page.tagList()->item(1)->setTagName(utf8("车牌"));
             return questionOf([&]() { page.tagList()->item(1)->deleteButton()->click(); });
         }},
        {"the upload-marks page's tag rows", "车牌",
         [&]() {
             const int id = cachedSet(APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, detection);
             CObjcetCheckUpFileContentWidget page;
             page.show();
             // Unlike on the creation page, the rows here come from the stored set, so nothing is
             // added or named before the press.
             page.showWiddgetWithAlreadySet(id);
             return questionOf([&]() { page.tagList()->item(1)->deleteButton()->click(); });
         }},
        {"the multi-label tag tree, first level", "场景",
         [&]() {
             const int id = cachedSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, multiLabel);
             BlendClafSetView page;
             page.show();
             if (!page.showParticularSetInfo(id))
                 return QString();
             const QModelIndex row = page.model()->index(0, BlendClafSetView::ColOperations);
             // Calls the slot with the delete operation and the index of the operations cell, so
             // no click on the table is needed. Row 0 is 场景, the set's only first-level tag.
             return questionOf([&]() { page.slotTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, row); });
         }},
        {"the multi-label tag tree, second level", "室外",
         [&]() {
             const int id = cachedSet(APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, multiLabel);
             BlendClafSetView page;
             page.show();
             if (!page.showParticularSetInfo(id))
                 return QString();
             // The test owns the child table. Declared after the page, it is destroyed before it.
             // The id and name passed must match the first tag of multiLabel, whose items are
             // listed.
             std::unique_ptr<Lumafold::CTableView> items(page.InserChildTabView(
                 m_tags.classifyTags.front().items, QStringLiteral("S1"), utf8("场景")));
             const QModelIndex row = items->model()->index(0, BlendClafSetView::ColOperations);
             // The index belongs to the child table's model, not the page's, and goes to the slot
             // for child tables.
             return questionOf([&]() { page.slotChildTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, row); });
         }},
        {"the mixed creation tree", "人员",
         [&]() {
             // The id is not needed: the tree is filled from m_record, which this call sets.
             cachedSet(APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, mixed);
             CMixedAddDataSetTreeWidget tree;
             tree.show();
             if (!tree.showTreeViewInfo(m_record))
                 return QString();
             // Item 0 is the node of the set and the tags hang below it. The text is checked
             // because the fake's list starts with 无目标: should another node stand first, the case
             // fails with a readable text and does not press delete on the wrong tag.
             QStandardItem *person = tree.model()->item(0)->child(0);
             if (!person || person->text() != utf8("人员"))
                 return QStringLiteral("<no node 人员>");
             // DeleteBtnClicked takes no argument, so the node has to be chosen first.
             tree.TreeViewClicked(person->index());
             return questionOf([&]() { tree.DeleteBtnClicked(); });
         }},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.screen);
        // EXPECT lets the remaining screens run after one has failed, and the trace tells which it
        // was.
        EXPECT_EQ(c.ask(), namedQuestion(c.tag));
    }
    // A row not yet given a name has no name to show.
    open(APPLICATION_BLEND_DETECTION);
    CDataSetCreatePage page;
    page.show();
    page.tagList()->addButton()->click();
    // The wording is spelled out because namedQuestion with an empty name would still leave the
    // empty quotation marks “” in the text.
    EXPECT_EQ(questionOf([&]() { page.tagList()->item(1)->deleteButton()->click(); }),
              utf8("删除标签将同时删除该数据集下对应的全部标注，确定删除吗？"));
}

}  // namespace
