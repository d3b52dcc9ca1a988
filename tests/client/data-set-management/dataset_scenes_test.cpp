/*
 * Runs the scene page of an image-contrast data set against a fake server and checks its table,
 * dialogs and requests. The fixture seeds one set with scenes S1 and S2, and the tests judge
 * results by the page's model, the requests the fake recorded and the dialog on view. A test that
 * opens the set calls loadList first and showParticularSetInfo second, then acts through the
 * page's own methods. The fake's content is guarded by a mutex, so labels are edited under the
 * lock, which is released before the page is asked to load.
 */
#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "FakeReply.h"
#include "data-set-management/ImageSceneGather.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include <mutex>

class SceneSets : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        CDataCenter::instance()->setApplicationType(APPLICATION_IMAGE_CONTRAST);
        // The set is added before the lock below is taken; its id then picks the label list to
        // fill.
        m_set = addDataSet("contrast", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &labels = FakeContent::of(m_fake.state()).dataSets[m_set].labels;
        for (const char *id : {"S1", "S2"}) {
            FakeTagNode node;
            node.id = id;
            node.name = std::string("scene") + id;
            labels.push_back(node);
        }
    }

    // The page reads its data set from the core's cache, which the list fills.
    void loadList()
    {
        // The returned list is dropped, as the call is made only for its effect on the cache.
        std::vector<_DataSetVerInfo_> sets;
        CDataCenter::instance()->getDataSetList(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, sets, DATASET_NATURE_TRAIN);
    }

    QModelIndex operations(int row) const { return m_page.model()->index(row, ImageSceneGather::ColOperations); }

    // Reads the rows now in the model, which are those of the current page and not of the whole
    // set.
    QStringList names() const
    {
        QStringList texts;
        for (int row = 0; row < m_page.model()->rowCount(); ++row)
            texts << m_page.model()->index(row, ImageSceneGather::ColName).data().toString();
        return texts;
    }

    // Finds a visible child of the page by type and object name, or null if there is none.
    // Visibility matters because success and failure dialogs share one name, so a closed one must
    // not be taken for the current one.
    template <typename T>
    T *shown(const QString &name) const
    {
        for (T *dialog : m_page.findChildren<T *>(name)) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    int m_set = 0;
    // Built with the fixture object, so it exists before SetUp sets the application type.
    ImageSceneGather m_page;
};

// "添加场景集" in bold beside its picture shows whole.
TEST_F(SceneSets, TheAddButtonShowsItsWholeText)
{
    // The style must be in force before the page is shown, since it decides the font and so the
    // widths measured below.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    m_page.resize(1040, 640);
    m_page.show();
    clienttest::settle();
    QPushButton *add = m_page.addButton();
    EXPECT_EQ(QString::fromUtf8("添加场景集"), add->text());
    EXPECT_GE(add->width(), add->sizeHint().width());
    // A size hint that is itself too small would pass the check above, so this one adds up the
    // text and the picture independently.
    EXPECT_GE(add->width(), add->fontMetrics().horizontalAdvance(add->text()) + add->iconSize().width());
}

TEST_F(SceneSets, AReloadFromPageThreeStartsBarAndTableOnPageOne)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &labels = FakeContent::of(m_fake.state()).dataSets[m_set].labels;
        // S3 to S25 join the two seeded scenes to make 25. At ten a page, the page with index 2
        // starts at S21 and holds five rows.
        for (int i = 3; i <= 25; ++i) {
            FakeTagNode node;
            node.id = "S" + std::to_string(i);
            node.name = "scene" + node.id;
            labels.push_back(node);
        }
    }
    loadList();
    ASSERT_TRUE(m_page.showParticularSetInfo(m_set));
    m_page.pagingCtrl()->setCurrentPage(2);
    ASSERT_EQ(QStringLiteral("sceneS21"), names().value(0));
    ASSERT_TRUE(m_page.refreshSetInfo());
    EXPECT_EQ(0, m_page.pagingCtrl()->currentPage());
    EXPECT_EQ(QStringLiteral("sceneS1"), names().value(0));
    // Going to the third page again shows that the bar still drives the table after the reload.
    m_page.pagingCtrl()->setCurrentPage(2);
    EXPECT_EQ(QStringLiteral("sceneS21"), names().value(0));
    EXPECT_EQ(5, names().size());
}

TEST_F(SceneSets, RenameSendsItsBodyAndTheViewUsesTheNewName)
{
    loadList();
    ASSERT_TRUE(m_page.showParticularSetInfo(m_set));
    ASSERT_EQ((QStringList{QStringLiteral("sceneS1"), QStringLiteral("sceneS2")}), names());

    // The second row's rename must act on the second row.
    QTimer::singleShot(50, [this]() {
        auto *dialog = shown<Lumafold::CDialogWithBottom>(QStringLiteral("m_CDialogWithBottom"));
        ASSERT_NE(nullptr, dialog);
        dialog->findChild<AddWidget *>()->setTagName(QStringLiteral("renamed"));
        dialog->GetConfirmBtn()->click();
        dialog->close();
    });
    m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_EDIT, operations(1));
    const std::vector<FakeRequest> renames = m_fake.requestsTo("/algorithms/classification/label/modify");
    ASSERT_EQ(1u, renames.size());
    EXPECT_EQ("S2", renames[0].field("id"));
    EXPECT_EQ(std::to_string(m_set), renames[0].field("dataSetId"));
    EXPECT_EQ((QStringList{QStringLiteral("sceneS1"), QStringLiteral("renamed")}), names());

    // The spy has to be connected before the click. The third signal argument carries the scene
    // name, which must be the new one without the set being opened again.
    QSignalSpy viewed(&m_page, &ImageSceneGather::signalSkipToSceneViewPaged);
    m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_VIEW, operations(1));
    ASSERT_EQ(1, viewed.count());
    EXPECT_EQ(QStringLiteral("renamed"), viewed.at(0).at(2).toString());
}

TEST_F(SceneSets, DeleteReloadsOrShowsTheFailureWithItsMessage)
{
    loadList();
    ASSERT_TRUE(m_page.showParticularSetInfo(m_set));
    // The scripted reply serves one request: the first delete fails with it, and the second gets
    // the fake's normal answer.
    m_fake.script("/algorithms/classification/label/delete", FakeReply::envelope("500", "场景集使用中"));
    m_page.DeleteViewTagItems(operations(0));
    auto *failure = shown<Lumafold::CModalTipDialog>(QStringLiteral("sceneResultDialog"));
    ASSERT_NE(nullptr, failure);
    EXPECT_TRUE(failure->contentText().startsWith(QString::fromUtf8("删除失败\n"))) << failure->contentText().toStdString();
    // Closed so that the later lookup by the same name finds the success dialog.
    failure->close();
    EXPECT_EQ(2, m_page.model()->rowCount());

    m_page.DeleteViewTagItems(operations(0));
    const std::vector<FakeRequest> deletes = m_fake.requestsTo("/algorithms/classification/label/delete");
    // The refused delete was recorded too, so the successful one is at index 1.
    ASSERT_EQ(2u, deletes.size());
    EXPECT_EQ("S1", deletes[1].field("id"));
    EXPECT_EQ(QStringList{QStringLiteral("sceneS2")}, names());
    auto *success = shown<Lumafold::CModalTipDialog>(QStringLiteral("sceneResultDialog"));
    ASSERT_NE(nullptr, success);
    EXPECT_EQ(QString::fromUtf8("删除成功"), success->contentText());
}

TEST_F(SceneSets, AFailedLoadEmptiesThePageAndARefusedUploadSaysWhy)
{
    loadList();
    ASSERT_TRUE(m_page.showParticularSetInfo(m_set));
    // No set has this id, so the load fails and must also clear the two rows left from the good
    // load.
    EXPECT_FALSE(m_page.showParticularSetInfo(424242));
    EXPECT_EQ(0, m_page.model()->rowCount());

    ASSERT_TRUE(m_page.showParticularSetInfo(m_set));
    // The chooser is replaced by a function that names a file this test doesn't create, so the
    // upload has to fail after the choice.
    m_page.setUploadFileChooser([this]() { return m_dir.path() + QStringLiteral("/missing.zip"); });
    QSignalSpy left(&m_page, &ImageSceneGather::signalReturnToPrimaryWidget);
    m_page.slotUploadBackgroundPic(QStringLiteral("sceneS1"));
    clienttest::finishZipStarts(&m_page);
    auto *failure = shown<Lumafold::CModalTipDialog>(QStringLiteral("sceneResultDialog"));
    ASSERT_NE(nullptr, failure);
    EXPECT_TRUE(failure->contentText().startsWith(QString::fromUtf8("上传失败\n")));
    // A failed upload must not leave the page.
    EXPECT_EQ(0, left.count());

    // Cancelling the file choice uploads nothing and shows nothing.
    failure->close();
    m_page.setUploadFileChooser([]() { return QString(); });
    m_page.slotUploadForegroundPic(QStringLiteral("sceneS1"));
    EXPECT_EQ(nullptr, shown<Lumafold::CModalTipDialog>(QStringLiteral("sceneResultDialog")));
}
