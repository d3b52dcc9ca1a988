// Where a tag stands in every tag manager, through the pages and the core
// against the fake platform, as a user meets it: the manager opened, a tag
// made in it, the manager opened again, the page opened anew. A new tag
// stands first, above the tags the set had, in all three looks (on the
// creation page's tag rows last, below them); the others keep their order.
// Sets with the no-target tag first on the platform's list and sets without
// it, whose first tag is a tag like the others.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-creation/CDataSetCreatePage.h"
#include "data-set-creation/CMixedAddDataSetTreeWidget.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "data-set-creation/CTagItemList.h"
#include "data-set-creation/ObjcetCheckUpItem.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/ShowMessageTip.h"
#include "multi-label-marking/MutiPicMarkWidget.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "picture-marking/MarkTagRules.h"
#include "tags/ChildTagFrame.h"
#include "video-marking/MarkVideoWidget.h"
#include "video-marking/VideoMarkedWidget.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using clienttest::utf8;

// The screens with a tag manager. OCR sets have none: their page hides 标签管理.
enum class Screen
{
    DetectionMarking,    // the detection marking page's 标签管理
    DetectionPictures,   // the detection set's picture page, 设置标签
    VideoMarking,        // the video behaviour marking page's 标签管理
    MultiLabel,          // the multi-label marking page's 标签管理, first level
    MultiLabelItems,     // the same, the second level under the first tag
    MixedTree,           // the three-level mixed marking page's 标签管理, first level
    MixedTreeItems,      // the same, the second level under the first tag
    MixedDetection,      // the two-level mixed set's 设置标签 page
    MixedCreationTree,   // the three-level mixed set's 设置标签 tree, its detection tags
};

struct ScreenCase
{
    const char *key;  // the case's name in the test's
    const char *name;
    Screen screen;
    int application;
    DATASET_TYPE type;
    DATASET_BIRD_TYPE bird;
    bool noTargetFirst;
};

const ScreenCase kScreens[] = {
    {"DetectionMarking", "detection marking", Screen::DetectionMarking, APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL,
     true},
    {"DetectionMarkingNoNoTarget", "detection marking, no 无目标", Screen::DetectionMarking, APPLICATION_DETECTION, DATASET_DETECTION,
     BIRD_TYPE_ONE_LEVEL, false},
    {"DetectionPictures", "detection pictures", Screen::DetectionPictures, APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL,
     true},
    {"DetectionPicturesNoNoTarget", "detection pictures, no 无目标", Screen::DetectionPictures, APPLICATION_DETECTION, DATASET_DETECTION,
     BIRD_TYPE_ONE_LEVEL, false},
    {"VideoMarking", "video marking", Screen::VideoMarking, APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL,
     true},
    {"VideoMarkingNoNoTarget", "video marking, no 无目标", Screen::VideoMarking, APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR,
     BIRD_TYPE_ONE_LEVEL, false},
    {"MultiLabel", "multi-label", Screen::MultiLabel, APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
     false},
    {"MultiLabelSecondLevel", "multi-label, second level", Screen::MultiLabelItems, APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY,
     BIRD_TYPE_ONE_LEVEL, false},
    {"MixedTree", "mixed three-level", Screen::MixedTree, APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, true},
    {"MixedTreeNoNoTarget", "mixed three-level, no 无目标", Screen::MixedTree, APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, false},
    {"MixedTreeSecondLevel", "mixed three-level, second level", Screen::MixedTreeItems, APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND,
     true},
    {"MixedTwoLevelRows", "mixed two-level tag rows", Screen::MixedDetection, APPLICATION_BLEND_DETECTION, DATASET_BLEND,
     BIRD_TYPE_BLEND_DETECTION, true},
    {"MixedCreationTree", "mixed three-level tag tree", Screen::MixedCreationTree, APPLICATION_BLEND, DATASET_BLEND,
     BIRD_TYPE_BLEND, true},
    {"MixedCreationTreeNoNoTarget", "mixed three-level tag tree, no 无目标", Screen::MixedCreationTree,
     APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, false},
    {"MixedTwoLevelRowsNoNoTarget", "mixed two-level tag rows, no 无目标", Screen::MixedDetection, APPLICATION_BLEND_DETECTION, DATASET_BLEND,
     BIRD_TYPE_BLEND_DETECTION, false},
};

FakeTagNode node(const std::string &id, const std::string &name, int minute,
                 std::vector<FakeTagNode> children = {})
{
    // Made two years before anything the client makes during the test.
    return FakeTagNode{id, name, "2024-01-01 00:0" + std::to_string(minute) + ":00", 0, std::move(children)};
}

std::string shown(const QStringList &names)
{
    return names.join(QLatin1Char(',')).toStdString();
}

// The names of the chips a layout shows, top to bottom.
QStringList chipNames(const QWidget *root, const char *layoutName)
{
    QStringList names;
    const auto *layout = root ? root->findChild<QLayout *>(QLatin1String(layoutName)) : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (auto *chip = qobject_cast<ChildTagFrame *>(layout->itemAt(i)->widget()))
            names << chip->getTagName();
    }
    return names;
}

ChildTagFrame *chipNamed(const QWidget *root, const char *layoutName, const QString &name)
{
    const auto *layout = root->findChild<QLayout *>(QLatin1String(layoutName));
    for (int i = 0; layout && i < layout->count(); ++i) {
        auto *chip = qobject_cast<ChildTagFrame *>(layout->itemAt(i)->widget());
        if (chip && chip->getTagName() == name)
            return chip;
    }
    return nullptr;
}

// A manager's search line: its only one, or the one of a column's frame.
Lumafold::CSearchLine *searchLine(const QWidget *root, const char *frame)
{
    const QWidget *column = frame ? root->findChild<QFrame *>(QLatin1String(frame)) : root;
    return column ? column->findChild<Lumafold::CSearchLine *>() : nullptr;
}

class TagOrder : public DataSetWorkspaceFixture, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        m_main.setGeometry(0, 0, 1280, 800);
        ShowMessageTip::instance()->setMainWidget(&m_main);
    }
    void TearDown() override
    {
        m_workspace.reset();
        ShowMessageTip::instance()->setMainWidget(nullptr);
        clienttest::deleteToasts();
        DataSetWorkspaceFixture::TearDown();
    }

    // A set of the case's kind with the tags a1, b2, c3 made in that order
    // (for the second level's cases a1 with the tags x1, y2 below it), after
    // the no-target tag when the case has it first.
    int addSet(const ScreenCase &c)
    {
        const bool video = c.screen == Screen::VideoMarking;
        const int id = addDataSet("tags", c.type, c.bird, 0, video ? 1 : 0);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        content.labels.clear();
        // Ids of this set only: a page that still shows the last set's tags
        // is told apart.
        const std::string set = "_" + std::to_string(id);
        if (c.noTargetFirst)
            content.labels.push_back(node("N0" + set, "无目标", 0));
        content.labels.push_back(node("A1" + set, "a1", 1, {node("X1" + set, "x1", 4), node("Y2" + set, "y2", 5)}));
        content.labels.push_back(node("B2" + set, "b2", 2));
        content.labels.push_back(node("C3" + set, "c3", 3));
        if (c.screen != Screen::MultiLabel && c.screen != Screen::MultiLabelItems && c.screen != Screen::MixedTreeItems)
            content.labels[c.noTargetFirst ? 1 : 0].children.clear();
        if (video) {
            FakeFile file;
            file.id = "V" + std::to_string(id);
            file.name = "clip.mp4";
            file.width = 1920;
            file.height = 1080;
            file.isTag = 2;
            file.videoInfo = "20,800,1000,1920,1080,25";
            content.files.push_back(file);
        }
        return id;
    }

    void openScreen(const ScreenCase &c, int id)
    {
        switch (c.screen) {
        case Screen::DetectionMarking:
        case Screen::MixedTree:
        case Screen::MixedTreeItems:
            m_workspace->skipToObjectCheckPicMarkWidget(id);
            break;
        case Screen::DetectionPictures:
            m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("tags"), QString());
            TALVERO_WAIT_TRUE(page<viewDataSetPgae>() && page<viewDataSetPgae>()->isVisible(), 10000);
            break;
        case Screen::VideoMarking:
            openVideoSet(id);
            break;
        case Screen::MultiLabel:
        case Screen::MultiLabelItems:
            m_workspace->skipToMultiTipsPicMarkWidget(id);
            break;
        case Screen::MixedDetection:
        case Screen::MixedCreationTree:
            // A page of its own, opened for every look.
            break;
        }
        clienttest::settle();
    }

    // Back to the data set list and the screen opened anew.
    void reload(const ScreenCase &c, int id)
    {
        m_workspace->slotsCancelBtnClicked();
        clienttest::settle();
        openScreen(c, id);
    }

    // The video page needs a video shown for its tags: its entry as the
    // core's download hands it over (the fake serves no covers).
    void openVideoSet(int id)
    {
        m_workspace->slotsMarkVideoViewed(id);
        auto *list = page<VideoMarkedWidget>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(handOverVideo(list, id, "V" + std::to_string(id)));
        // The page reads the set's tags as the video opens.
        const std::string a1 = "A1_" + std::to_string(id);
        TALVERO_WAIT_TRUE(marktags::findDetectionTag(page<MarkVideoWidget>()->tagInfo(), a1), 10000);
    }

    template <typename Page>
    Page *page() const
    {
        return m_workspace->findChild<Page *>();
    }

    QPushButton *managerButton(const ScreenCase &c) const
    {
        QWidget *host = nullptr;
        const char *name = "TagPopManger";
        switch (c.screen) {
        case Screen::DetectionMarking:
        case Screen::MixedTree:
        case Screen::MixedTreeItems:
            host = page<CSingleCheckMarkPictureWidget>();
            break;
        case Screen::DetectionPictures:
            host = page<viewDataSetPgae>();
            name = "setTipsBtn";
            break;
        case Screen::VideoMarking:
            host = page<VideoMarkedWidget>();
            break;
        case Screen::MultiLabel:
        case Screen::MultiLabelItems:
            host = page<MutiPicMarkWidget>();
            break;
        case Screen::MixedDetection:
        case Screen::MixedCreationTree:
            break;  // pages, not managers
        }
        return host ? host->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }

    // Opens the manager with its button and runs `act` in it once the
    // window system has made it the active window (inside its own loop when
    // the page runs it modally); `act` closes it.
    void inManager(const ScreenCase &c, const std::function<void(QDialog *)> &act)
    {
        QPushButton *button = managerButton(c);
        ASSERT_TRUE(button) << "no 标签管理";
        bool done = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeWindow());
            if (done || !dialog || !dialog->isVisible() || dialog->objectName() != QLatin1String("m_BaseDialog"))
                return;
            poll.stop();
            act(dialog);
            done = true;
        });
        poll.start();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&done]() { return done; }, 20000 * kTalveroTimeScale)) << "no manager opened";
        clienttest::settle();
    }

    static bool secondLevel(const ScreenCase &c)
    {
        return c.screen == Screen::MultiLabelItems || c.screen == Screen::MixedTreeItems;
    }
    static const char *listOf(const ScreenCase &c)
    {
        switch (c.screen) {
        case Screen::DetectionMarking:
        case Screen::DetectionPictures:
        case Screen::VideoMarking:
            return "AddUIWidget";
        case Screen::MultiLabelItems:
            return "AddThirdTipsLayout";
        case Screen::MixedTreeItems:
            return "AddSecondTipsLayOut";
        default:
            return "AddFirstTipsLayOut";
        }
    }
    static const char *lineOf(const ScreenCase &c)
    {
        switch (c.screen) {
        case Screen::MultiLabel:
        case Screen::MixedTree:
            return "LeftFrame";
        case Screen::MultiLabelItems:
            return "RightFrame";
        case Screen::MixedTreeItems:
            return "MiddleFrame";
        default:
            return nullptr;
        }
    }
    static void closeManager(QDialog *dialog)
    {
        for (QPushButton *close : dialog->findChildren<QPushButton *>(QStringLiteral("closeBtn"))) {
            if (close->isVisible()) {
                QTest::mouseClick(close, Qt::LeftButton);
                break;
            }
        }
        clienttest::settle();
    }
    // The second level lists the tags below the one clicked in the first.
    static void showItemsOfA1(const ScreenCase &c, QDialog *dialog)
    {
        if (!secondLevel(c))
            return;
        ChildTagFrame *a1 = chipNamed(dialog, "AddFirstTipsLayOut", QStringLiteral("a1"));
        ASSERT_TRUE(a1);
        QTest::mouseClick(a1, Qt::LeftButton, Qt::NoModifier, QPoint(60, 16));
        clienttest::settle();
    }

    // The set's 设置标签: the tag rows of a two-level mixed set
    // (CPrimaryShowContent), the tag tree of a three-level one
    // (CMixedAddDataSetTreeWidget).
    template <typename Page>
    Page *openTagPage(int id)
    {
        m_workspace->skipToSetTipsViewWithAlreadySetID(id);
        clienttest::settle();
        auto *shown = page<Page>();
        EXPECT_TRUE(shown && shown->isVisible());
        return shown;
    }
    static QStringList rowNames(const CPrimaryShowContent *frame)
    {
        QStringList names;
        CTagItemList *rows = frame->page()->tagList();
        for (int i = 1; i <= rows->tagCount(); ++i)
            names << rows->item(i)->getTagName();
        return names;
    }

    // The tree's detection tags, below the node of the set, but 无目标.
    static QStringList treeNames(const CMixedAddDataSetTreeWidget *tree)
    {
        QStringList names;
        const QStandardItem *root = tree->model()->item(0);
        for (int i = 0; root && i < root->rowCount(); ++i) {
            if (root->child(i)->text() != QString::fromUtf8(kNoTarget))
                names << root->child(i)->text();
        }
        return names;
    }

    // What the manager lists when opened; closed again.
    QStringList look(const ScreenCase &c, int id)
    {
        QStringList names;
        if (c.screen == Screen::MixedCreationTree) {
            if (CMixedAddDataSetTreeWidget *tree = openTagPage<CMixedAddDataSetTreeWidget>(id))
                names = treeNames(tree);
            m_workspace->slotsCancelBtnClicked();
            clienttest::settle();
            return names;
        }
        if (c.screen == Screen::MixedDetection) {
            CPrimaryShowContent *frame = openTagPage<CPrimaryShowContent>(id);
            if (frame)
                names = rowNames(frame);
            m_workspace->slotsCancelBtnClicked();
            clienttest::settle();
            return names;
        }
        inManager(c, [&](QDialog *dialog) {
            showItemsOfA1(c, dialog);
            names = chipNames(dialog, listOf(c));
            closeManager(dialog);
        });
        return names;
    }

    // A tag made in the manager as a user makes it (a click on the search
    // line, the name typed, Enter): what the manager lists then; closed.
    QStringList make(const ScreenCase &c, int id, const QString &name)
    {
        QStringList names;
        if (c.screen == Screen::MixedCreationTree) {
            CMixedAddDataSetTreeWidget *tree = openTagPage<CMixedAddDataSetTreeWidget>(id);
            if (!tree)
                return names;
            // The set's node chosen, 添加, the name typed in the dialog, 确定.
            tree->TreeViewClicked(tree->model()->item(0)->index());
            clienttest::whenModalShows<Lumafold::CDialogWithBottom>([&name](Lumafold::CDialogWithBottom *dialog) {
                auto *entry = dialog->findChild<QLineEdit *>();
                ASSERT_TRUE(entry);
                QTest::keyClicks(entry, name);
                dialog->GetConfirmBtn()->click();
            });
            QTest::mouseClick(tree->addButton(), Qt::LeftButton);
            clienttest::settle();
            names = treeNames(tree);
            m_workspace->slotsCancelBtnClicked();
            clienttest::settle();
            return names;
        }
        if (c.screen == Screen::MixedDetection) {
            CPrimaryShowContent *frame = openTagPage<CPrimaryShowContent>(id);
            if (!frame)
                return names;
            // The user's click on the page gives it the keyboard back from
            // the managers closed before.
            m_workspace->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_workspace.get()));
            QTest::mouseClick(frame->page()->tagList()->addButton(), Qt::LeftButton);
            clienttest::settle();
            EXPECT_TRUE(QApplication::focusWidget()) << "the new row holds no keyboard";
            QTest::keyClicks(QApplication::focusWidget(), name);
            names = rowNames(frame);
            QTest::mouseClick(frame->saveButton(), Qt::LeftButton);
            clienttest::settle();
            m_workspace->slotsCancelBtnClicked();
            clienttest::settle();
            return names;
        }
        inManager(c, [&](QDialog *dialog) {
            showItemsOfA1(c, dialog);
            Lumafold::CSearchLine *line = searchLine(dialog, lineOf(c));
            ASSERT_TRUE(line);
            QTest::mouseClick(line, Qt::LeftButton);
            QTest::keyClicks(QApplication::focusWidget(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            clienttest::settle();
            names = chipNames(dialog, listOf(c));
            closeManager(dialog);
        });
        return names;
    }

    QWidget m_main;
};

TEST_P(TagOrder, ANewTagStandsInOnePlaceWhenMadeWhenTheManagerReopensAndWhenThePageReloads)
{
    const ScreenCase &c = GetParam();
    SCOPED_TRACE(c.name);
    const int id = addSet(c);
    open(c.application);
    m_workspace->show();
    DataSetVerInfo record;
    ASSERT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, record); },
                                30000 * kTalveroTimeScale));
    openScreen(c, id);

    const std::string before = shown(look(c, id));
    // The tag managers put a new tag on top; the creation pages' tag rows
    // and tree add one below the others.
    const bool rows = c.screen == Screen::MixedDetection || c.screen == Screen::MixedCreationTree;
    const std::string after = before.empty() ? std::string("new7") : rows ? before + ",new7" : "new7," + before;
    EXPECT_EQ(std::count(before.begin(), before.end(), ','), secondLevel(c) ? 1 : 2) << before;
    EXPECT_EQ(shown(make(c, id, QStringLiteral("new7"))), after) << "made";
    EXPECT_EQ(shown(look(c, id)), after) << "opened again";
    reload(c, id);
    EXPECT_EQ(shown(look(c, id)), after) << "the page opened anew";
    m_workspace->slotsCancelBtnClicked();
    clienttest::settle();
}

INSTANTIATE_TEST_SUITE_P(Screens, TagOrder, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.key); });

}  // namespace
