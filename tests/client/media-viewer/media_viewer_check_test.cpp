// The large viewer on the pictures of a model check: the waiting row, result
// rows and confidences, message rows, no targets, hover to target.

#include "ClientTestSupport.h"

#include "media-viewer/COverlyWidget.h"
#include "media-viewer/CPlayVideoCheckWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"

#include "CTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using clienttest::ScopedClientState;

namespace {

// Opens the large viewer on three grey pictures and hands it the results of a model check, keyed
// by picture path, then reads back the side panel, the result table and the overlay. Results can
// be given before the opening as a whole map, or later for one picture at a time; those of a
// picture out of view are kept until it is stepped to. Confidence is held in tenths of a percent,
// so 956 reads "95.6%". The last test calls only the static targetTagText.
CheckResInfo target(const std::string &name, int confidence, std::vector<ClassInfo> classes = {})
{
    CheckResInfo result;
    result.tagName = name;
    result.confidence = confidence;
    result.points = {{0.1f, 0.1f}, {0.4f, 0.4f}};
    result.classes = std::move(classes);
    return result;
}

CheckResInfo message(const std::string &text)
{
    CheckResInfo result;
    // With isTarget off the entry's row shows the message and leaves the confidence cell empty.
    result.isTarget = false;
    result.message = text;
    return result;
}

class CheckViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 0; i < 3; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("check%1.png").arg(i));
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(Qt::gray);
            image.save(path);
            m_paths.push_back(path.toStdString());
        }
        // Set before a test opens anything, because the type decides how results are read; the
        // multi-label test changes it before its own opening.
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
        m_viewer.show();
    }
    QStandardItemModel *model() { return m_viewer.checkModel(); }
    QString cell(int row, int column) { return model()->item(row, column)->text(); }
    COverlyWidget *overlay() { return m_viewer.display()->findChild<COverlyWidget *>(); }

    // Members are destroyed in reverse order: the viewer goes first, then the picture folder, and
    // the client state is restored last.
    ScopedClientState m_state;
    QTemporaryDir m_dir;
    std::vector<std::string> m_paths;
    CPlayVideoWidget m_viewer;
};

} // namespace

TEST_F(CheckViewer, WaitsForAResultAndShowsItsRowsWhenItArrives)
{
    m_viewer.showCheckResults(1, m_paths);
    EXPECT_EQ(m_viewer.viewKind(), CPlayVideoWidget::CheckPictures);
    // Page 2 of the side panel carries the result table, page 1 the notice that there are no
    // targets.
    EXPECT_EQ(m_viewer.sidePanel()->currentIndex(), 2);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("正在校验中，请等待"));
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("校验结果"));
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("置信度"));
    Lumafold::CTableView *table = m_viewer.checkPanel()->resultTable();
    EXPECT_EQ(table->columnWidth(0), 200);
    EXPECT_EQ(table->columnWidth(1), 80);
    EXPECT_EQ(table->header()->sectionResizeMode(0), QHeaderView::Fixed);

    // A result of another picture is kept, not shown.
    m_viewer.setPicMarkInfo(m_paths[2], {target("狗", 500)});
    EXPECT_EQ(cell(0, 0), QStringLiteral("正在校验中，请等待"));

    // The values cover the formatting: 1000 gives "100%" without a decimal, 5 gives "0.5%" with a
    // leading zero.
    m_viewer.setPicMarkInfo(m_paths[1], {target("car", 956), target("bus", 1000), target("人", 5)});
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("95.6%"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("100%"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("0.5%"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("人"));
    EXPECT_EQ(overlay()->targetCount(), 3u);

    // Steps to index 2, whose result came while index 1 was in view and must show up now without
    // being sent again.
    m_viewer.SlotNextPic();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("狗"));
}

// The result table stands on the dark viewer: under the library's light
// base style its header is still a translucent white band with white titles.
TEST_F(CheckViewer, HeaderIsATranslucentBandWithWhiteTitles)
{
    clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    m_viewer.showCheckResults(0, m_paths);
    QApplication::processEvents();
    QHeaderView *header = m_viewer.checkPanel()->resultTable()->header();
    ASSERT_TRUE(header->isVisible());
    // The first section, without the line under it.
    const QRect section(header->mapTo(&m_viewer, QPoint(header->sectionViewportPosition(0), 0)),
                        QSize(header->sectionSize(0), header->height() - 2));
    const QImage shot = m_viewer.grab(section).toImage();
    // Sampled three pixels from the left edge at half height, as the band's own grey beside the
    // title.
    const int band = qGray(shot.pixel(3, shot.height() / 2));
    // An opaque white face would read 255 and plain black 0; a value in between shows that the
    // dark viewer shines through.
    EXPECT_GT(band, 60);
    EXPECT_LT(band, 160);
    // Both start at the opposite extreme, so the first pixel replaces them.
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            lightest = std::max(lightest, qGray(shot.pixel(x, y)));
        }
    }
    // The title is drawn lighter than the band, up to white.
    EXPECT_GE(darkest, band - 12);
    EXPECT_GT(lightest, 220);
}

TEST_F(CheckViewer, AMessageEndsTheRowsAndAnEmptyListShowsNoTargets)
{
    std::map<std::string, std::vector<CheckResInfo>> results;
    // The message comes first and ends the table, so the "car" after it gets no row.
    results[m_paths[0]] = {message("模型异常"), target("car", 900)};
    // An empty list is a result too: the check ran and found nothing. A path that is not in the
    // map is still waiting.
    results[m_paths[1]] = {};
    m_viewer.setPicMarkMap(results);
    m_viewer.showCheckResults(0, m_paths);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("模型异常"));
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_EQ(m_viewer.sidePanel()->currentIndex(), 2);
    // The overlay counts the whole list, message included, although the table stopped after one
    // row.
    EXPECT_EQ(overlay()->targetCount(), 2u);

    m_viewer.SlotNextPic();
    EXPECT_EQ(m_viewer.sidePanel()->currentIndex(), 1);
    EXPECT_EQ(overlay()->targetCount(), 0u);
    // A picture still waiting for its result says so, not "暂无目标".
    m_viewer.SlotNextPic();
    EXPECT_EQ(m_viewer.sidePanel()->currentIndex(), 2);
    EXPECT_EQ(cell(0, 0), QStringLiteral("正在校验中，请等待"));

    // With the stored results dropped, the same picture goes back to waiting instead of showing
    // the old message.
    m_viewer.clearPicMarkMap();
    m_viewer.showCheckResults(0, m_paths);
    EXPECT_EQ(cell(0, 0), QStringLiteral("正在校验中，请等待"));
}

// The title bar names the item of a data set opening; a check opening after
// it must not leave that name over a check picture.
TEST_F(CheckViewer, TheTitleKeepsNoNameOfAnEarlierOpening)
{
    _DownloadPicInfo_ item;
    item.imgName = "数据集图片.png";
    item.localPath = m_paths[0];
    // showPicture counts items from 1, while showCheckResults below takes an index from 0: its 1
    // is the second picture.
    m_viewer.showPicture(_DataSetVerInfo_(), 1, {item});
    ASSERT_EQ(m_viewer.nameLabel()->text(), QStringLiteral("数据集图片.png"));

    m_viewer.showCheckResults(1, m_paths);
    EXPECT_EQ(m_viewer.currentIndex(), 1);
    EXPECT_EQ(m_viewer.nameLabel()->text(), QString());
}

TEST_F(CheckViewer, MultiLabelConfidenceComesFromTheFirstClass)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_MULTI_CLASSIFY);
    std::map<std::string, std::vector<CheckResInfo>> results;
    // The target's own 300 is ignored in this mode. The first takes 875 from its class and reads
    // "87.5%"; the second has no class and reads "0%".
    results[m_paths[0]] = {target("", 300, {{"天气", 875, "晴"}}), target("x", 300)};
    m_viewer.setPicMarkMap(results);
    m_viewer.showCheckResults(0, m_paths);
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("87.5%"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("天气>晴"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0%"));
}

TEST_F(CheckViewer, HoveringARowSelectsItsTarget)
{
    m_viewer.showCheckResults(0, m_paths);
    m_viewer.setPicMarkInfo(m_paths[0], {target("a", 1), target("b", 2), target("c", 3)});
    // The row number serves as the target's index, so row 2 selects the third target.
    m_viewer.SlotSelectCheckResult(model()->index(2, 0));
    EXPECT_EQ(overlay()->selection(), std::set<int>{2});
}

TEST(CheckTagText, JoinsClassesUnderTheTargetName)
{
    // Each class gives a path of its own that starts with the target name, and paths are joined by
    // ";". An empty part leaves no ">" behind: without name and class set only "red" remains.
    const struct
    {
        CheckResInfo target;
        const char *expected;
    } rows[] = {
        {target("car", 0, {{"colour", 0, "red"}, {"kind", 0, "bus"}}), "car>colour>red;car>kind>bus"},
        {target("car", 0), "car"},
        {target("", 0, {{"", 0, "red"}}), "red"},
        {target("car", 0, {{"colour", 0, ""}}), "car>colour"},
    };
    for (const auto &row : rows) {
        QString text;
        CPlayVideoWidget::targetTagText(row.target, text);
        EXPECT_EQ(text.toStdString(), row.expected);
    }
}
