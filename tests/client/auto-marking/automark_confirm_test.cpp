/*
 * Drives the page on which a user confirms proposed marks, mostly inside a whole workspace that
 * talks to the fake platform. The fixture seeds a data set, pictures() writes images and registers
 * matching files, and openConfirmation() reaches the page through the picture page's own signal.
 * Tests then press the page's buttons and read the outcome from its tag model, its toasts and the
 * requests the fake recorded. Because that record accumulates, it is cleared just before a click
 * whose requests are counted. m_set ties the steps together and must name the wanted set before
 * pictures() runs.
 */
#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "auto-marking/confirmAutoMarkResult.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CPictureTabPager.h"

#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <mutex>

namespace {

using clienttest::rectMark;
using clienttest::settle;
using clienttest::utf8;

class AutoMarkConfirm : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's function; the macro makes this one
        // return too, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(DataSetWorkspaceFixture::SetUp());
        m_set = addDataSet("waiting", DATASET_DETECTION);
        {
            // Held only while the labels are written, and released before open() starts the
            // workspace on them.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            std::vector<FakeTagNode> &labels = FakeContent::of(m_fake.state()).dataSets[m_set].labels;
            for (const char *name : {"无目标", "cat", "dog"}) {
                FakeTagNode tag;
                tag.id = std::string("T-") + name;
                tag.name = name;
                labels.push_back(tag);
            }
        }
        open(APPLICATION_DETECTION);
    }

    // Ten waiting pictures as the picture page hands them over, each with
    // one proposed "cat" box.
    QList<DownloadPicInfo> pictures(int count = 10)
    {
        QList<DownloadPicInfo> list;
        for (int i = 0; i < count; ++i) {
            _DownloadPicInfo_ picture;
            // Counts from 1 while file ids and list positions count from 0: the picture with PicID
            // 3 is file F2 at index 2.
            picture.PicID = i + 1;
            picture.dataSetID = m_set;
            picture.fileID = "F" + std::to_string(i);
            picture.width = 200;
            picture.height = 100;
            picture.localPath = m_dir.filePath(QStringLiteral("p%1.jpg").arg(i)).toStdString();
            QImage image(200, 100, QImage::Format_RGB32);
            // Gives each picture its own hue. Ten pictures reach 270; QColor accepts hues up to
            // 359, so this step suits at most twelve.
            image.fill(QColor::fromHsv(i * 30, 120, 200));
            image.save(QString::fromStdString(picture.localPath));
            picture.marks.push_back(rectMark(0.1f, 0.1f, 0.4f, 0.5f, "cat"));
            list << picture;
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeFile file;
            file.id = picture.fileID;
            file.name = "p.jpg";
            file.width = picture.width;
            file.height = picture.height;
            file.isTag = 7;
            // Appends and never replaces: a test that calls pictures() repeatedly leaves several
            // files with the same id in the set.
            FakeContent::of(m_fake.state()).dataSets[m_set].files.push_back(file);
        }
        return list;
    }

    // Emits the picture page's signal in place of a user's click, then looks the page up among the
    // workspace's children. The lookup follows at once, so the page must be built by the time the
    // emit returns. Gives null, with a recorded failure, when there is none; callers assert on it
    // before going on.
    confirmAutoMarkResult *openConfirmation(int clickPartID, const QList<DownloadPicInfo> &list)
    {
        auto *pictures = static_cast<viewDataSetPgae *>(m_workspace->ensurePage(CPrimaryWidget::PagePictures));
        emit pictures->singlePartClicked(clickPartID, list, m_set);
        auto *page = m_workspace->findChild<confirmAutoMarkResult *>();
        EXPECT_TRUE(page);
        if (page) {
            EXPECT_EQ(static_cast<QWidget *>(page), m_workspace->stack()->currentWidget());
        }
        return page;
    }

    // Marks in the latest detection save, or an empty array when none was posted. The form field
    // "formData" holds a JSON object whose own "formData" key holds the array, hence the same name
    // is read twice.
    QJsonArray savedMarks()
    {
        const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
        if (posts.empty())
            return QJsonArray();
        const QJsonObject body =
            QJsonDocument::fromJson(QByteArray::fromStdString(posts.back().field("formData"))).object();
        return body.value(QStringLiteral("formData")).toArray();
    }

    // A missing toast or label reads as an empty string, so a comparison with the expected text
    // fails instead of dereferencing null.
    QString toast(confirmAutoMarkResult *page) const
    {
        Lumafold::CNomalMessage *message = shownToast(page);
        return message ? message->findChild<QLabel *>(QStringLiteral("messageText")) ? message->findChild<QLabel *>(QStringLiteral("messageText"))->text() : QString()
                       : QString();
    }

    // Read by pictures() and openConfirmation(); a test that works on another set assigns it
    // before calling either.
    int m_set = -1;
};

TEST_F(AutoMarkConfirm, TheClickedPictureOpensOnItsPage)
{
    struct Case
    {
        int clickPartID;
        int page;     // 1-based page of eight
        int index;    // picture shown
    };
    // With ten pictures in pages of eight, part 9 is index 8 on page 2. Parts 0 and 11 match no
    // picture and fall back to index 0, yet 11 still reports page 2, since (11 - 1) / 8 + 1 = 2.
    const Case cases[] = {{3, 1, 2}, {9, 2, 8}, {0, 1, 0}, {11, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clickPartID);
        confirmAutoMarkResult *page = openConfirmation(c.clickPartID, pictures());
        ASSERT_TRUE(page);
        EXPECT_EQ(utf8("确认自动标注"), m_workspace->crumb()->crumbTexts().last());
        EXPECT_EQ(c.page, page->currentPageNumber());
        EXPECT_EQ(2, page->pageCount());
        EXPECT_EQ(c.index, page->currentPictureIndex());
        // The pager follows the picture shown, not the part clicked: for part 11 it stands on page
        // 1 while currentPageNumber() says 2.
        EXPECT_EQ(c.index / 8 + 1, page->pager()->currentPage());
        m_workspace->responseCrumbClickEvents(0);
    }
}

TEST_F(AutoMarkConfirm, TheTreeOfADetectionSetLeavesOutTheNoTargetTag)
{
    confirmAutoMarkResult *page = openConfirmation(1, pictures(1));
    ASSERT_TRUE(page);
    QStandardItemModel *tags = page->tagModel();
    ASSERT_EQ(2, tags->rowCount());
    EXPECT_EQ(QStringLiteral("cat"), tags->item(0)->text());
    // Role 1267 carries the tag's platform id, here the one SetUp gave "cat".
    EXPECT_EQ(QStringLiteral("T-cat"), tags->item(0)->data(1267).toString());
    EXPECT_EQ(utf8("设置为无目标"), page->targetButton()->text());
}

TEST_F(AutoMarkConfirm, ConfirmSavesTheShownPictureAndSaysHowItWent)
{
    // Three pictures for three outcomes: a known tag, a tag name the set lacks, and a picture set
    // to hold no target.
    QList<DownloadPicInfo> list = pictures(3);
    list[1].marks.clear();
    list[1].marks.push_back(rectMark(0.2f, 0.2f, 0.3f, 0.3f, "unknown"));
    confirmAutoMarkResult *page = openConfirmation(1, list);
    ASSERT_TRUE(page);

    m_fake.clearRequests();
    page->confirmButton()->click();
    EXPECT_EQ(utf8("保存成功"), toast(page));
    ASSERT_EQ(1, savedMarks().size());
    // Saving does not move on to the next picture.
    EXPECT_EQ(0, page->currentPictureIndex());

    page->pager()->setCurrentIndex(1, true);
    m_fake.clearRequests();
    page->confirmButton()->click();
    EXPECT_EQ(0, m_fake.countTo("/algorithms/detection/tag/add"));
    // Toasts of earlier clicks may still be children of the page, so all of them are searched for
    // the text.
    bool failed = false;
    for (auto *message : page->findChildren<Lumafold::CNomalMessage *>())
        failed = failed || message->findChild<QLabel *>(QStringLiteral("messageText"))->text() == utf8("有标注框未选择标签或者数据集下没相应的标签");
    EXPECT_TRUE(failed);

    page->pager()->setCurrentIndex(2, true);
    page->targetButton()->click();
    EXPECT_EQ(utf8("取消设置"), page->targetButton()->text());
    m_fake.clearRequests();
    page->confirmButton()->click();
    bool noTarget = false;
    for (auto *message : page->findChildren<Lumafold::CNomalMessage *>())
        noTarget = noTarget || message->findChild<QLabel *>(QStringLiteral("messageText"))->text() == utf8("设置为无目标成功");
    EXPECT_TRUE(noTarget);
    // Holding no target is itself posted as one mark, not as an empty list.
    ASSERT_EQ(1, savedMarks().size());
}

// A three-level mixed set's tree is shown without its "无目标" tag, yet a
// picture of it is saved as holding no target with that tag's id.
TEST_F(AutoMarkConfirm, AThreeLevelMixedSetSavesAPictureAsHoldingNoTarget)
{
    // Replaces the detection set from SetUp before pictures() runs, so the files and the signal
    // refer to the mixed set.
    m_set = addDataSet("tree", DATASET_BLEND, BIRD_TYPE_BLEND);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[m_set].labels = {
            FakeTagNode{"T-none", "无目标", "", 0, {}},
            FakeTagNode{"T-person", "person", "", 0,
                        {FakeTagNode{"T-act", "act", "", 0, {FakeTagNode{"T-walk", "walk", "", 0, {}}}}}}};
    }
    open(APPLICATION_BLEND);
    confirmAutoMarkResult *page = openConfirmation(1, pictures(1));
    ASSERT_TRUE(page);
    // Under the set's own root item, only the tree a box can be given.
    ASSERT_EQ(1, page->tagModel()->rowCount());
    QStandardItem *root = page->tagModel()->item(0);
    ASSERT_EQ(1, root->rowCount());
    EXPECT_EQ(QStringLiteral("person"), root->child(0)->text());

    page->targetButton()->click();
    m_fake.clearRequests();
    page->confirmButton()->click();
    EXPECT_EQ(utf8("设置为无目标成功"), toast(page));
    // Mixed sets are saved to their own address, so savedMarks(), which reads the detection one,
    // does not apply.
    const auto posts = m_fake.requestsTo("/algorithms/dataset/hybrid/tag/add");
    ASSERT_EQ(1u, posts.size());
    const QJsonArray marks = QJsonDocument::fromJson(QByteArray::fromStdString(posts.back().field("formData")))
                                 .object()
                                 .value(QStringLiteral("formData"))
                                 .toArray();
    ASSERT_EQ(1, marks.size());
    EXPECT_EQ(QStringLiteral("T-none"), marks[0].toObject().value(QStringLiteral("labelTagId")).toString());
}

// A proposed mark that points at a tag the data set does not have (now) is
// refused with the failure toast and nothing is sent.
TEST_F(AutoMarkConfirm, AMarkWithATagTheSetLacksIsRefused)
{
    struct Case
    {
        const char *name;
        const char *id;       // the proposal's tag id; empty: completed from the set by name
        const char *removed;  // a tag the platform deletes once the page is open
    };
    // "bird" brings an id the set never had. "dog" brings none and could be completed to T-dog by
    // name, but that tag is deleted on the platform after the page opens.
    const Case cases[] = {{"bird", "T-bird", nullptr}, {"dog", "", "T-dog"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DownloadPicInfo> list = pictures(1);
        _PicMark_ mark = rectMark(0.2f, 0.2f, 0.5f, 0.5f, c.name);
        mark.rect.markLabel.labelTagId = c.id;
        // A mark holds its label twice, so both copies get the same id.
        mark.markLabel = mark.rect.markLabel;
        // The valid "cat" mark comes first: one bad mark is enough to keep the whole picture from
        // being sent.
        list[0].marks = {rectMark(0.1f, 0.1f, 0.15f, 0.15f, "cat"), mark};
        confirmAutoMarkResult *page = openConfirmation(1, list);
        ASSERT_TRUE(page);
        if (c.removed) {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeContent::removeNode(FakeContent::of(m_fake.state()).dataSets[m_set].labels, c.removed);
        }
        // Removes earlier toasts so that the text read below can only come from this click.
        qDeleteAll(page->findChildren<Lumafold::CNomalMessage *>());
        m_fake.clearRequests();
        page->confirmButton()->click();
        EXPECT_EQ(0, m_fake.countTo("/algorithms/detection/tag/add"));
        EXPECT_EQ(utf8("有标注框未选择标签或者数据集下没相应的标签"), toast(page));
        m_workspace->responseCrumbClickEvents(0);
    }
}

TEST_F(AutoMarkConfirm, ConfirmingKeepsEveryProposedMark)
{
    QList<DownloadPicInfo> list = pictures(1);
    list[0].marks.clear();
    // Left edges rise by 0.001 and tags alternate, so the last mark (i = 99, odd) is a "cat"
    // starting at 0.099, which the checks below look for.
    for (int i = 0; i < 100; ++i)
        list[0].marks.push_back(rectMark(0.001f * i, 0.1f, 0.001f * i + 0.2f, 0.3f, i % 2 ? "cat" : "dog"));
    confirmAutoMarkResult *page = openConfirmation(1, list);
    ASSERT_TRUE(page);
    page->confirmButton()->click();
    // The record handed to the save is the one the page keeps (the fake's
    // form limit of 8 KB turns away the request itself).
    const std::vector<_PicMark_> &saved = page->pictures().front().marks;
    ASSERT_EQ(100u, saved.size());
    EXPECT_EQ("T-cat", saved.back().markLabel.labelTagId);
    EXPECT_FLOAT_EQ(0.099f, saved.back().rect.x1);
}

TEST_F(AutoMarkConfirm, ConfirmWithoutAPictureDoesNothing)
{
    // Built on its own and never given a list, so its index stays at -1, and confirming must
    // neither post nor show a toast.
    confirmAutoMarkResult page;
    page.confirmButton()->click();
    EXPECT_EQ(-1, page.currentPictureIndex());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/detection/tag/add"));
    EXPECT_FALSE(shownToast(&page));
}

}  // namespace
