// The statistics dialog: rows of a count, the range edits of one file, a
// failed count, and rows left over from an earlier count.
#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "StatisticsDlg.h"
#include "StatisticsItem.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Brannock;

namespace {

// A null className leaves the target without a property page: it counts as a box but belongs to no
// class.
clsTarget classTarget(int id, const char *className)
{
    clsTarget target;
    target.TargetID = id;
    if (className) {
        clsPropertyPage page;
        page.PropertyPageDescript = className;
        target.PropertyPages.push_back(page);
    }
    return target;
}

// A video whose frames hold targets of the given classes (null: no page).
std::shared_ptr<clsCalibInfo> videoOf(const QString &path,
                                      const std::vector<std::pair<int, std::vector<clsTarget>>> &frames)
{
    auto record = std::make_shared<clsCalibInfo>();
    clsVideoChannel channel;
    channel.MediaInfo.MediaType = 2;
    // Only the path text is stored; no media file is created at it.
    channel.MediaInfo.FilePath = CommonHelper::ToLocal8Bit(path);
    for (const auto &entry : frames) {
        clsFrameInfo frame;
        frame.FrameNum = std::to_string(entry.first);
        // Targets are keyed by ID, so a repeated ID within one frame would keep only the last
        // target.
        for (const clsTarget &target : entry.second)
            frame.mapTargets[target.TargetID] = target;
        channel.VideoInfo.mapFrameInfos[clsFrameKey(frame.FrameNum, 2)] = frame;
    }
    record->VideoChannels.push_back(channel);
    return record;
}

// The texts of the shown rows: class label, first value, second value when
// shown.
QStringList rowTexts(StatisticsDlg &dialog)
{
    QStringList rows;
    auto *contents = dialog.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"));
    QList<StatisticsItem *> items = contents->findChildren<StatisticsItem *>();
    // findChildren follows the object tree, not the screen, so the rows are put in order by their
    // vertical position.
    std::sort(items.begin(), items.end(), [](StatisticsItem *a, StatisticsItem *b) { return a->y() < b->y(); });
    for (StatisticsItem *item : items) {
        // Rows left from a larger count may still exist but be hidden. isHidden is the row's own
        // flag, so it does not depend on the dialog being on screen.
        if (item->isHidden())
            continue;
        QString row = item->m_pClassLabel->text() + QLatin1Char('|') + item->m_pValueLabel1->text();
        // Totals have no second value and read "label|value"; the blank separator row comes out as
        // a lone "|".
        if (!item->m_pValueLabel2->isHidden() && !item->m_pValueLabel2->text().isEmpty())
            row += QLatin1Char('|') + item->m_pValueLabel2->text();
        rows.append(row);
    }
    return rows;
}

struct Statistics : ::testing::Test
{
    void SetUp() override
    {
        // The store is shared by the whole process, so TearDown has to take out the two files
        // added here.
        store = CalibInfoManager::GetInstance();
        first = dir.path() + QStringLiteral("/a.mp4");
        second = dir.path() + QStringLiteral("/b.mp4");
        // The first file has two cars in frame 3, and a car and a target without class in frame 8.
        // With the single bus of the second file that makes 3 frames and 5 targets.
        ASSERT_TRUE(store->AddCalibInfo(first, videoOf(first, {{3, {classTarget(1, "car"), classTarget(2, "car")}},
                                                              {8, {classTarget(4, "car"), classTarget(5, nullptr)}}})));
        ASSERT_TRUE(store->AddCalibInfo(second, videoOf(second, {{3, {classTarget(1, "bus")}}})));
        dialog.layout()->activate();
    }
    void TearDown() override
    {
        store->RemoveCalibInfo(first, false);
        store->RemoveCalibInfo(second, false);
    }
    // The name must be an object name inside the dialog, because the result is used without a null
    // check.
    QString edit(const char *name) { return dialog.findChild<QLineEdit *>(QLatin1String(name))->text(); }
    QLabel *warning() { return dialog.findChild<QLabel *>(QStringLiteral("lbl_WarningMsg")); }

    QTemporaryDir dir;
    CalibInfoManager *store = nullptr;
    QString first;
    QString second;
    StatisticsDlg dialog;
};

} // namespace

TEST_F(Statistics, ShowsTotalsABlankRowAndOneRowPerClass)
{
    dialog.ShowFilesStatistics({first, second});
    EXPECT_EQ(QStringLiteral("统计结果显示"), dialog.windowTitle());
    // T counts targets and F the frames that hold them: car has 3 targets in frames 3 and 8. Frame
    // 3 occurs in both files and counts twice in the total. The classes add up to 4, not 5, since
    // the target without class is only in the total.
    EXPECT_EQ(QStringList({"标定总图片数:|3", "标定总目标框数:|5", "|", "bus:|T:1|F:1", "car:|T:3|F:2"}),
              rowTexts(dialog));
    // The range edits belong to a single file, so they are hidden for two.
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("m_pSectionWidget"))->isHidden());
    EXPECT_TRUE(warning()->isHidden());
}

TEST_F(Statistics, OneFileFillsTheFourRangeEditsAndCountsInThem)
{
    dialog.ShowFilesStatistics({first});
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("m_pSectionWidget"))->isHidden());
    // The defaults run from 0 to the file's highest target ID, 5, and its highest frame number, 8.
    EXPECT_EQ((QStringList{"0", "5", "0", "8"}),
              (QStringList{edit("m_pMinIDLineEdit"), edit("m_pMaxIDLineEdit"), edit("m_pMinFrameLineEdit"),
                           edit("m_pMaxFrameLineEdit")}));
    // An upper limit of 5 shuts out frame 8 and leaves the two cars of frame 3.
    dialog.findChild<QLineEdit *>(QStringLiteral("m_pMaxFrameLineEdit"))->setText(QStringLiteral("5"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_pBtnCount")), Qt::LeftButton);
    EXPECT_EQ(QStringList({"标定总图片数:|1", "标定总目标框数:|2", "|", "car:|T:2|F:1"}), rowTexts(dialog));
}

TEST_F(Statistics, AFailedCountKeepsTheRowsAndFewerClassesLeaveNoStaleRow)
{
    dialog.ShowFilesStatistics({first, second});
    // One file the store does not hold: no default range can be given.
    dialog.ShowFilesStatistics({dir.path() + QStringLiteral("/gone.mp4")});
    EXPECT_FALSE(warning()->isHidden());
    EXPECT_EQ(QStringLiteral("未找到统计目标"), warning()->text());
    // The two totals, the blank row and both classes of the earlier count are still shown.
    EXPECT_EQ(5, rowTexts(dialog).size());

    dialog.ShowFilesStatistics({second});
    EXPECT_TRUE(warning()->isHidden());
    // One class fewer than before: the fifth row must disappear, and the warning goes with the
    // successful count.
    EXPECT_EQ(QStringList({"标定总图片数:|1", "标定总目标框数:|1", "|", "bus:|T:1|F:1"}), rowTexts(dialog));

    // Unchecking the only file counts nothing.
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_pListWidget"));
    // Calls the click handler directly with the item, so no mouse position in the list is needed.
    dialog.On_ListWidgetItemClicked(list->item(0));
    dialog.On_BtnCountClicked();
    // An empty selection is a valid count: totals of 0 and the blank row, with no class rows.
    EXPECT_EQ(QStringList({"标定总图片数:|0", "标定总目标框数:|0", "|"}), rowTexts(dialog));
}
