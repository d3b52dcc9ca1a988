/*
 * Tests CDataSetTipsView, the paged list of a classification data set's tags, and how it fits its
 * window. Tags are seeded into the fake platform and the data center fetches the set list before
 * the page opens a set by id. Row operations are played by calling the page's slot with an index
 * from the operations column; paging goes through the page's own paging control. A scripted
 * refusal answers one request, so several tests repeat an operation to see it refused first and
 * accepted next.
 */
#include "DataSetWorkspaceFixture.h"

#include "FakeContent.h"
#include "FakeReply.h"
#include "ClientTestSupport.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "models/CModelTableView.h"
#include "data-set-management/CDataSetTipsView.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/TableOperatorIndex.h"

#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CItemDataRole.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"

#include <QPushButton>
#include <QScrollBar>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>

#include <mutex>

// The flat tag list of a classification data set, against the fake.
class TagList : public DataSetWorkspaceFixture
{
protected:
    // A data set of the kind with `count` tags "tag1".. "tagN" (ids T1..TN,
    // N pictures each), loaded into the core's cache as the list does.
    int addSetWithTags(int application, DATASET_TYPE kind, DATASET_BIRD_TYPE bird, int count)
    {
        CDataCenter::instance()->setApplicationType(application);
        const int set = addDataSet("tags", kind, bird);
        {
            // The lock covers the seeding only and is released before the list request below,
            // which the fake answers from its own state.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            auto &labels = FakeContent::of(m_fake.state()).dataSets[set].labels;
            // Counting starts at 1, so model row r on the first page shows tag r+1 with r+1
            // pictures; a count of 0 leaves the set without tags.
            for (int i = 1; i <= count; ++i) {
                FakeTagNode node;
                node.id = "T" + std::to_string(i);
                node.name = "tag" + std::to_string(i);
                node.fileNum = i;
                labels.push_back(node);
            }
        }
        // The list itself is dropped; what matters is that the data center has fetched the set
        // before the page opens it.
        std::vector<_DataSetVerInfo_> sets;
        CDataCenter::instance()->getDataSetList(kind, bird, sets, DATASET_NATURE_TRAIN);
        return set;
    }

    // The row counts within the page on display, not within the whole list, since the model holds
    // one page at a time.
    QModelIndex operations(int row) const { return m_page.model()->index(row, CDataSetTipsView::ColOperations); }

    QStringList names() const
    {
        QStringList texts;
        for (int row = 0; row < m_page.model()->rowCount(); ++row)
            texts << m_page.model()->index(row, 0).data(Lumafold::StatusTextRole).toString();
        return texts;
    }

    // Both ends are included: tagNames(21, 25) gives five names, and a first above last gives an
    // empty list.
    static QStringList tagNames(int first, int last)
    {
        QStringList texts;
        for (int i = first; i <= last; ++i)
            texts << QStringLiteral("tag%1").arg(i);
        return texts;
    }

    // Returns the first visible child of that name, or null. A closed dialog can still be a child
    // of the page, so a plain findChild could return an earlier message instead of the one now on
    // screen.
    template <typename T>
    T *shown(const QString &name) const
    {
        for (T *widget : m_page.findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    CDataSetTipsView m_page;
};

TEST_F(TagList, PagesAreCutFromTheWholeListAndAPageSizeChangeGoesBackToTheFirst)
{
    // 25 tags at ten a page make pages 0, 1 and 2, the last with five rows.
    const int set = addSetWithTags(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 25);
    ASSERT_TRUE(m_page.showParticularSetInfo(7, set));
    EXPECT_EQ(tagNames(1, 10), names());
    // Row 2 is tag3, seeded with three pictures.
    EXPECT_EQ(QStringLiteral("3"), m_page.model()->index(2, CDataSetTipsView::ColCount).data().toString());
    EXPECT_EQ(25, m_page.pagingCtrl()->totalCount());

    // Pages count from zero, so page 2 starts at row 2 * 10 = 20, which is tag21.
    m_page.pagingCtrl()->setCurrentPage(2);
    EXPECT_EQ(tagNames(21, 25), names());
    // A page whose first row lies beyond the list leaves the table alone.
    emit m_page.pagingCtrl()->currentChange(3, 2);
    // Page 3 would start at row 30 of 25. The signal is emitted by hand, past the control, to
    // reach that case.
    EXPECT_EQ(tagNames(21, 25), names());

    // The second size is 20 rows. Page 2 would then start at row 40, beyond the list, so the page
    // has to go back to 0.
    m_page.pagingCtrl()->setPageSizeIndex(1);
    EXPECT_EQ(tagNames(1, 20), names());
    EXPECT_EQ(0, m_page.pagingCtrl()->currentPage());

    // Coming back reloads the same data set from the platform.
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The labels are cut behind the page's back, leaving T1 and T2; the names can only change
        // if the reload asks the platform again.
        FakeContent::of(m_fake.state()).dataSets[set].labels.resize(2);
    }
    // The reload takes no id: the page remembers the set it was last opened with.
    ASSERT_TRUE(m_page.reloadTagList());
    EXPECT_EQ(tagNames(1, 2), names());
}

TEST_F(TagList, AReloadFromPageThreeStartsBarAndTableOnPageOne)
{
    const int set = addSetWithTags(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 25);
    ASSERT_TRUE(m_page.showParticularSetInfo(7, set));
    m_page.pagingCtrl()->setCurrentPage(2);
    ASSERT_EQ(tagNames(21, 25), names());
    ASSERT_TRUE(m_page.reloadTagList());
    // Bar and table are checked separately, because resetting just one would leave the bar naming
    // a page the table does not show.
    EXPECT_EQ(0, m_page.pagingCtrl()->currentPage());
    EXPECT_EQ(tagNames(1, 10), names());
    // Choosing page 2 again must bring its rows back, which shows that bar and table still work
    // together after the reload.
    m_page.pagingCtrl()->setCurrentPage(2);
    EXPECT_EQ(tagNames(21, 25), names());
}

TEST_F(TagList, EachKindShowsItsHeaderButtonsAndViewSignal)
{
    struct Case {
        int application;
        DATASET_TYPE kind;
        const char *countHeader;
        const char *uploadText;
        const char *tipsTitle;
        bool video;
    };
    const Case cases[] = {
        {APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, "图片数量", "上传图片", "图片上传提示", false},
        {APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, "视频数量", "上传视频", "视频上传提示", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.countHeader);
        const int set = addSetWithTags(c.application, c.kind, c.video ? BIRD_TYPE_NONE : BIRD_TYPE_ONE_LEVEL, 3);
        ASSERT_TRUE(m_page.showParticularSetInfo(0, set));
        EXPECT_EQ(QString::fromUtf8(c.countHeader), m_page.model()->headerData(1, Qt::Horizontal).toString());
        // The buttons are a widget laid over the operations cell, so they are fetched from the
        // table view and not from the model.
        auto *cell = qobject_cast<CTableOperatorIndexWidget *>(m_page.tableView()->indexWidget(operations(1)));
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(QString::fromUtf8(c.uploadText), cell->uploadButton()->text());

        // Both signals are watched for each kind, so that the wrong one firing as well is also
        // caught.
        QSignalSpy pictures(&m_page, &CDataSetTipsView::signalsingleSetViewed);
        QSignalSpy videos(&m_page, &CDataSetTipsView::signalClassfyVideoSetViewed);
        m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_VIEW, operations(1));
        QSignalSpy &fired = c.video ? videos : pictures;
        ASSERT_EQ(1, fired.count());
        EXPECT_EQ(0, (c.video ? pictures : videos).count());
        EXPECT_EQ(set, fired.at(0).at(0).toInt());
        // Row 1 holds the second tag, hence T2 and tag2.
        EXPECT_EQ(QStringLiteral("T2"), fired.at(0).at(1).toString());
        // Pictures carry the tag name third, videos fourth.
        EXPECT_EQ(QStringLiteral("tag2"), fired.at(0).at(c.video ? 3 : 2).toString());
        // The position that the other kind uses for the name must stay empty.
        EXPECT_EQ(QString(), fired.at(0).at(c.video ? 2 : 3).toString());

        // A second upload click replaces the requirements dialog; confirming
        // asks for the zip of the clicked tag.
        m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_UPLOAD, operations(0));
        // QPointer turns null when its widget is destroyed, so the check after the second click
        // shows that the first dialog is really gone, not just hidden.
        QPointer<AIModelTipsWidget> first = m_page.uploadTips();
        m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_UPLOAD, operations(2));
        EXPECT_TRUE(first.isNull());
        ASSERT_NE(nullptr, m_page.uploadTips());
        EXPECT_EQ(QString::fromUtf8(c.tipsTitle), m_page.uploadTips()->titleText());
        // The chooser stands in for the file dialog; an empty path means the user cancelled.
        m_page.setUploadFileChooser([&]() { return QString(); });
        QSignalSpy pictureUpload(&m_page, &CDataSetTipsView::siganlUploadClassFyPic);
        QSignalSpy videoUpload(&m_page, &CDataSetTipsView::signalsUploadVideo);
        m_page.uploadTips()->GetConfirmBtn()->click();
        QSignalSpy &asked = c.video ? videoUpload : pictureUpload;
        ASSERT_EQ(1, asked.count());
        // The second click was on row 2, so tag3 is expected; tag1 would mean that the replaced
        // dialog's tag had been kept.
        EXPECT_EQ(QStringLiteral("tag3"), asked.at(0).at(0).toString());
        // Cancelling the file choice shows nothing.
        EXPECT_EQ(nullptr, shown<Lumafold::CNomalMessage>(QStringLiteral("tagMessage")));
    }
}

// A bare video chosen in a tag's upload, where a zip package is asked for,
// is refused with a text the user sees before the core tries to unpack it.
TEST_F(TagList, ABareVideoChosenForATagsUploadIsRefusedAsNoPackage)
{
    const QString bare = m_dir.filePath(QStringLiteral("walk.mp4"));
    QFile file(bare);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a package");
    file.close();
    const int set = addSetWithTags(APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, 2);
    ASSERT_TRUE(m_page.showParticularSetInfo(0, set));
    // The lambda holds the local path by reference, so the page may call it only while this test
    // body runs.
    m_page.setUploadFileChooser([&]() { return bare; });
    m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_UPLOAD, operations(0));
    ASSERT_NE(nullptr, m_page.uploadTips());
    m_page.uploadTips()->GetConfirmBtn()->click();
    // Nothing waits between the click and this lookup, so the refusal has to be on screen by the
    // time click() returns.
    auto *toast = shown<Lumafold::CNomalMessage>(QStringLiteral("tagMessage"));
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ(QString::fromUtf8("请上传压缩包文件"), toast->msgText());
}

// The single-label workspace's lists fill their views: the name column takes
// what the others leave, so that no empty column shows beside them and
// nothing scrolls sideways, in the default window and in a wider one.
TEST_F(TagList, ListsFillTheirViewsWithoutAnEmptyColumn)
{
    // Held in a local so that the style stays in force for all the measurements below.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    const int set = addSetWithTags(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 3);
    ASSERT_TRUE(m_page.showParticularSetInfo(7, set));
    CPrimaryWidget *workspace = open(APPLICATION_SINGLE_CLASSIFY);
    CModelTableView models;
    struct Row {
        const char *name;
        QWidget *host;
        Lumafold::CTableView *table;
    };
    // Each host is the widget that gets resized, and each table is the list measured inside it.
    // The models list is measured as constructed, with no data set opened in it.
    const Row rows[] = {
        {"tags", &m_page, m_page.tableView()},
        {"data sets", workspace, list()->tableView()},
        {"models", &models, models.tableView()},
    };
    // The content area's width in the default 1280 window, and a wider one.
    for (const int width : {1040, 1500}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(width));
            row.host->resize(width, 640);
            row.host->show();
            // The widths are settled by layout and resize events, so these must have run before
            // anything is measured.
            clienttest::settle();
            // Sums the visible columns; a hidden one counts as zero.
            int columns = 0;
            for (int c = 0; c < row.table->model()->columnCount(); ++c)
                columns += row.table->isColumnHidden(c) ? 0 : row.table->columnWidth(c);
            // Equality catches both errors: a smaller sum leaves an empty strip beside the
            // columns, a larger one makes the table scroll sideways.
            EXPECT_EQ(row.table->viewport()->width(), columns);
            EXPECT_EQ(0, row.table->horizontalScrollBar()->maximum());
            row.host->hide();
        }
    }
}

// "添加分类标签" in bold beside its picture shows whole.
TEST_F(TagList, TheAddButtonShowsItsWholeText)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    m_page.resize(1040, 640);
    m_page.show();
    clienttest::settle();
    auto *add = m_page.findChild<QPushButton *>(QStringLiteral("m_addsetTipsBtn"));
    ASSERT_NE(nullptr, add);
    EXPECT_EQ(QStringLiteral("添加分类标签"), add->text());
    EXPECT_GE(add->width(), add->sizeHint().width());
    // The size hint is the button's own claim, so the room is also worked out from the font: the
    // text's advance plus the picture's width.
    EXPECT_GE(add->width(), add->fontMetrics().horizontalAdvance(add->text()) + add->iconSize().width());
}

TEST_F(TagList, RenameAndDeleteActOnTheClickedTag)
{
    const int set = addSetWithTags(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 3);
    ASSERT_TRUE(m_page.showParticularSetInfo(0, set));

    // The edit slot opens a dialog and returns once that is finished, so the user's part is put on
    // a timer before the slot is called. The timer fires inside the dialog's event loop, types the
    // name, confirms and closes. A failed ASSERT in the timer's lambda leaves only that lambda,
    // not the test.
    const auto renameRow = [this](int row, const QString &name) {
        QTimer::singleShot(50, [this, name]() {
            auto *dialog = shown<Lumafold::CDialogWithBottom>(QStringLiteral("m_CDialogWithBottom"));
            ASSERT_NE(nullptr, dialog);
            dialog->findChild<AddWidget *>()->setTagName(name);
            dialog->GetConfirmBtn()->click();
            // Closes the dialog whether or not confirming already did, as a refused name might
            // leave it open.
            dialog->close();
        });
        m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_EDIT, operations(row));
    };
    // Refused: the old name stays and the platform's text shows.
    m_fake.script("/algorithms/classification/label/modify", FakeReply::envelope("500", "标签名已存在"));
    renameRow(1, QStringLiteral("taken"));
    // The table must not take the new name before the platform has accepted it.
    EXPECT_EQ(tagNames(1, 3), names());
    auto *toast = shown<Lumafold::CNomalMessage>(QStringLiteral("tagMessage"));
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ(QString::fromUtf8("标签名已存在"), toast->msgText());
    EXPECT_EQ(1, toast->state());
    toast->close();

    renameRow(1, QStringLiteral("renamed"));
    const std::vector<FakeRequest> renames = m_fake.requestsTo("/algorithms/classification/label/modify");
    // Both attempts reach the platform, so the accepted one is renames[1]; its id T2 belongs to
    // row 1.
    ASSERT_EQ(2u, renames.size());
    EXPECT_EQ("T2", renames[1].field("id"));
    EXPECT_EQ((QStringList{QStringLiteral("tag1"), QStringLiteral("renamed"), QStringLiteral("tag3")}), names());
    // The operations cell carries the tag's name under its own role, so a rename has to update it
    // along with the visible text.
    EXPECT_EQ(QStringLiteral("renamed"), operations(1).data(CDataSetTipsView::TagNameRole).toString());

    // Deletion asks nothing; a refusal keeps the list.
    m_fake.script("/algorithms/classification/label/delete", FakeReply::envelope("500", "标签使用中"));
    m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, operations(2));
    auto *failure = shown<Lumafold::CModalTipDialog>(QStringLiteral("tagResultDialog"));
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ(QString::fromUtf8("删除失败\n标签使用中"), failure->contentText());
    // Closed so that the later lookup by the same object name finds the success dialog and not
    // this one.
    failure->close();
    EXPECT_EQ(3, m_page.model()->rowCount());

    m_page.slotTableOperatorIndexClicked(TABLE_OPERATOR_DELETE, operations(2));
    const std::vector<FakeRequest> deletes = m_fake.requestsTo("/algorithms/classification/label/delete");
    ASSERT_EQ(2u, deletes.size());
    EXPECT_EQ("T3", deletes[1].field("id"));
    // Of the three rows two remain, as the accepted deletion took T3 away.
    EXPECT_EQ(2, m_page.model()->rowCount());
    auto *success = shown<Lumafold::CModalTipDialog>(QStringLiteral("tagResultDialog"));
    ASSERT_NE(nullptr, success);
    EXPECT_EQ(QString::fromUtf8("删除成功"), success->contentText());
}

TEST_F(TagList, UnlistedKindsShowNothingAndUnknownSetsFail)
{
    QSignalSpy added(&m_page, &CDataSetTipsView::signAddDataSetTipsViewClicked);
    m_page.addButton()->click();
    ASSERT_EQ(1, added.count());
    // Before any set has been opened the button reports -1 as the set's id.
    EXPECT_EQ(-1, added.at(0).at(0).toInt());

    const int mixed = addSetWithTags(APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND, 3);
    // A known set of a kind this list does not show is still a success, with no rows, although
    // three tags were seeded; only the unknown id below returns false.
    EXPECT_TRUE(m_page.showParticularSetInfo(0, mixed));
    EXPECT_EQ(0, m_page.model()->rowCount());
    EXPECT_FALSE(m_page.showParticularSetInfo(0, 424242));
    EXPECT_EQ(0, m_page.model()->rowCount());

    // A set of a listed kind with no tags also opens successfully, and the table then shows its
    // empty text.
    const int single = addSetWithTags(APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 0);
    EXPECT_TRUE(m_page.showParticularSetInfo(0, single));
    EXPECT_EQ(0, m_page.model()->rowCount());
    EXPECT_EQ(QString::fromUtf8("暂无数据"), m_page.tableView()->defaultText());
    m_page.addButton()->click();
    // The second click carries the id of the set opened last, so the earlier -1 and the failed id
    // have left nothing behind.
    EXPECT_EQ(single, added.at(1).at(0).toInt());
}
