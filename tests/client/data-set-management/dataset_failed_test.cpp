/*
 * Checks the page that lists failed uploads: the wording of failure reasons, the pattern search
 * over them, paging, when reloading is allowed, and what a failed load or a reload leaves behind.
 * Most tests hand made-up entries straight to a page that stands alone, then compare its model,
 * paging bar and button. The last test also drives the page owned by the workspace, because
 * leaving for the list involves the workspace's stack and crumb.
 */
#include "DataSetWorkspaceFixture.h"

#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CIconTextPushButton.h"
#include "CSearchLine.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <functional>

namespace {

// Builds one entry per reason, in order. Numbering starts afresh on each call, so entries({2, 1})
// gives /data/p1.jpg and /data/p2.jpg, while repeated one-element calls all give /data/p1.jpg.
std::vector<_UploadPicInfo_> entries(std::initializer_list<int> reasons)
{
    std::vector<_UploadPicInfo_> list;
    int n = 0;
    for (int reason : reasons) {
        _UploadPicInfo_ entry;
        entry.filePath = "/data/p" + std::to_string(++n) + ".jpg";
        entry.failReason = reason;
        list.push_back(entry);
    }
    return list;
}

// Reads the display text of the rows now in the model, which is the current page and not the whole
// failed list.
QStringList column(QStandardItemModel *model, int c)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, c).data().toString();
    return texts;
}

}  // namespace

TEST(FailedUploadReasons, UnknownCodesReadAsUnknownAndZeroAsSuccess)
{
    // -1 and 27 sit just outside the known codes 0 to 26, so both ends of the range are tried.
    const struct
    {
        int reason;
        const char *text;
    } cases[] = {{-1, "未知错误"}, {0, "上传成功"}, {1, "网络错误"}, {15, "获取上传授权失败"},
                 {26, "视频编码格式不支持"}, {27, "未知错误"}};
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.text), showUpLoadFailedPicture::failReasonText(c.reason)) << c.reason;
}

// GoogleTest builds a new fixture for each test, so no list, search or page number carries over in
// m_page.
class FailedUploads : public DataSetWorkspaceFixture
{
protected:
    showUpLoadFailedPicture m_page;
};

TEST_F(FailedUploads, SearchesReasonsByPatternAndPagesFortyOneRows)
{
    std::vector<_UploadPicInfo_> all;
    // One entry for each code from 0 to 26, so the reasons kept by the search show exactly which
    // texts matched.
    for (int reason = 0; reason <= 26; ++reason)
        all.push_back(entries({reason})[0]);
    m_page.setFailedList(5, all);
    m_page.searchLine()->setText(QString::fromUtf8("视频.*失败"));
    emit m_page.searchLine()->signalSearchText(m_page.searchLine()->text());
    std::vector<int> kept;
    for (const _UploadPicInfo_ *entry : m_page.shownList())
        kept.push_back(entry->failReason);
    EXPECT_EQ((std::vector<int>{12, 16, 17, 24, 25}), kept);
    EXPECT_EQ(5, m_page.model()->rowCount());

    // Nothing matching: headers, no rows, a total of zero.
    emit m_page.searchLine()->signalSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(0, m_page.model()->rowCount());
    EXPECT_EQ(2, m_page.model()->columnCount());
    EXPECT_EQ(0, m_page.pagingCtrl()->totalCount());

    std::vector<_UploadPicInfo_> many;
    for (int i = 0; i < 41; ++i)
        many.push_back(entries({3})[0]);
    // Reason 3 is not among those the first pattern kept, so seeing these rows also shows that a
    // new list is not held back by an earlier search.
    m_page.setFailedList(5, many);
    m_page.pagingCtrl()->setPageSizeIndex(3);
    EXPECT_EQ(40, m_page.model()->rowCount());
    // Pages count from zero: with 40 rows a page, page 1 holds only the 41st entry.
    m_page.pagingCtrl()->setCurrentPage(1);
    EXPECT_EQ(1, m_page.model()->rowCount());
}

TEST_F(FailedUploads, ASearchOrAReloadFromPageFiveStartsBarAndTableOnPageOne)
{
    std::vector<_UploadPicInfo_> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(entries({1})[0]);
    // Each entry above came from its own call and is named p1.jpg; distinct paths are needed to
    // tell one page's first row from another's.
    for (int i = 0; i < 60; ++i)
        many[static_cast<size_t>(i)].filePath = "/data/p" + std::to_string(i + 1) + ".jpg";
    const struct
    {
        const char *name;
        std::function<void()> action;
    } cases[] = {
        {"search", [&] { emit m_page.searchLine()->signalSearchText(QString::fromUtf8("网络")); }},
        {"reload", [&] { m_page.setFailedList(5, many); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the full list back, so the second case does not depend on what the first left.
        m_page.setFailedList(5, many);
        m_page.pagingCtrl()->setCurrentPage(4);
        // At ten rows a page, index 4 starts at entry 4 * 10 + 1 = 41. value(0) gives an empty
        // string if there are no rows, so the check fails instead of reading out of range.
        ASSERT_EQ(QStringLiteral("/data/p41.jpg"), column(m_page.model(), 0).value(0));
        c.action();
        EXPECT_EQ(0, m_page.pagingCtrl()->currentPage());
        EXPECT_EQ(QStringLiteral("/data/p1.jpg"), column(m_page.model(), 0).value(0));
        // Page 5 is a new choice again, not the page the bar still stood on.
        m_page.pagingCtrl()->setCurrentPage(4);
        EXPECT_EQ(QStringLiteral("/data/p41.jpg"), column(m_page.model(), 0).value(0));
    }
}

TEST_F(FailedUploads, ReloadOnlyWithNetworkOrAuthorisationFailures)
{
    // One entry with reason 1 or 15 is enough to enable the button, even among others; success and
    // unknown codes do not count.
    const struct
    {
        std::initializer_list<int> reasons;
        bool enabled;
    } cases[] = {{{2, 3, 12}, false}, {{2, 1, 12}, true}, {{15}, true}, {{0, 27, -1}, false}};
    for (const auto &c : cases) {
        m_page.setFailedList(5, entries(c.reasons));
        EXPECT_EQ(c.enabled, m_page.reloadButton()->isEnabled());
    }
}

TEST_F(FailedUploads, AFailedLoadEmptiesThePageAndAReloadLeavesForTheList)
{
    const int id = addDataSet("failed", DATASET_DETECTION);
    m_page.setFailedList(id, entries({1, 2}));
    ASSERT_EQ(2, m_page.model()->rowCount());
    // The core has no failed uploads of this data set: nothing of the
    // previous data set stays on screen.
    EXPECT_FALSE(m_page.showParticularPicInfo(id + 1));
    EXPECT_EQ(0, m_page.model()->rowCount());
    EXPECT_FALSE(m_page.reloadButton()->isEnabled());

    open(APPLICATION_DETECTION);
    m_workspace->slotSkipshowUpLoadFailedPicture(id);
    auto *page = m_workspace->findChild<showUpLoadFailedPicture *>();
    page->setFailedList(id, entries({1, 2}));
    // The spy must be connected before the slot runs, or the signal would be missed.
    QSignalSpy reloaded(page, &showUpLoadFailedPicture::signalReloadClassfyPicture);
    page->slotReloadErrorPics();
    EXPECT_EQ(1, reloaded.count());
    EXPECT_EQ(0, page->model()->rowCount());
    EXPECT_EQ(1, m_workspace->crumb()->count());
    EXPECT_EQ(static_cast<QWidget *>(list()), m_workspace->stack()->currentWidget());
    EXPECT_TRUE(column(page->model(), 0).isEmpty());
}
