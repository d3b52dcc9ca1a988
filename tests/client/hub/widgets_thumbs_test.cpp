// Thumbnail covers, the selection frame, the picture pager and the OCR
// direction chooser.

#include "hub/widgets/CPictureTabPager.h"
#include "QtWait.h"
#include "hub/widgets/CPicSelectBtn.h"
#include "hub/widgets/CPictureMaskWidget.h"
#include "hub/widgets/CPictureTableChildPage.h"
#include "hub/widgets/CSelectMaskWidget.h"
#include "hub/widgets/CVideoMaskWidget.h"
#include "hub/widgets/OCRDirectionFrame.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPrimaryButton.h"

#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// ---- Covers ----

TEST(SelectMaskTest, OnlyAUserClickReportsTheNewState)
{
    // The cover is never shown here. QTest hands its mouse events straight to the widget, so
    // neither a visible window nor an event loop is needed.
    CSelectMaskWidget cover;
    cover.resize(249, 140);
    QSignalSpy clicks(&cover, &CSelectMaskWidget::signalMouseButtonPress);
    cover.setSelected(true);
    // The repeated call checks that setting the same state again is harmless: the cover stays
    // selected rather than toggling back, and neither call emits the click signal.
    cover.setSelected(true);
    EXPECT_TRUE(cover.isSelected());
    EXPECT_EQ(clicks.count(), 0);

    // The cover is selected when the loop starts, so the first click has to turn it off and the
    // second turn it on again. Taking the signal out of the spy leaves it empty, so the count of 1
    // holds for each round by itself.
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        // A release with no press before it is enough to toggle the cover, although the signal is
        // named after a press.
        QTest::mouseRelease(&cover, Qt::LeftButton, {}, QPoint(100, 70));
        EXPECT_EQ(cover.isSelected(), expected);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.takeFirst().at(0).toBool(), expected);
    }
    EXPECT_TRUE(cover.styleSheet().contains("border:3px solid #3569F4"));
}

TEST(SelectMaskTest, TheBadgeStaysInTheTopRightCornerAfterAResize)
{
    CSelectMaskWidget cover;
    cover.resize(249, 140);
    cover.setSelected(true);
    cover.show();
    // The cover is shown before this resize because Qt holds back resize events for a hidden
    // widget, and the badge could then still be at its old place when it is checked.
    cover.resize(300, 160);
    QCoreApplication::processEvents();
    auto *badge = cover.findChild<Lumafold::CLabel *>("slectMarkLabel");
    // The 32 px badge ends flush with the right edge: at a width of 300 its left side is at 268.
    // At the first width of 249 it would be at 217, so a badge that is not moved fails here.
    EXPECT_EQ(badge->geometry(), QRect(300 - 32, 0, 32, 32));
    EXPECT_TRUE(cover.styleSheet().contains("border:3px solid #3569F4"));
}

TEST(VideoMaskTest, ShowsOnlyValidDurations)
{
    CVideoMaskWidget cover;
    auto *time = cover.findChild<QTimeEdit *>("maskVideoTimeLabel");
    // Centred 3 px under the play icon (97, 91 for a 50 px field).
    EXPECT_NEAR(time->geometry().center().x(),
                cover.findChild<Lumafold::CLabel *>("maskVideoPlayLabel")->geometry().center().x(), 1);
    EXPECT_EQ(time->y(), 91);
    cover.setVideoTime(QTime(0, 1, 5));
    EXPECT_EQ(time->text(), "00:01:05");
    // QTime accepts hours 0 to 23, so 25 gives an invalid time. The cover must drop it and keep
    // the last valid text rather than go blank or back to zero.
    cover.setDuration(QTime(25, 0, 0));  // invalid
    EXPECT_EQ(time->text(), "00:01:05");
}

TEST(VideoMaskTest, PressesOnThePlayIconAndTheDurationAreCoverPresses)
{
    CVideoMaskWidget cover;
    cover.setGeometry(0, 0, 249, 140);
    cover.show();
    // The presses below go to the native window, and windowHandle() has one to return only after
    // the cover has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QSignalSpy frame(&cover, &CVideoMaskWidget::signalFrameClicked);
    QSignalSpy deleted(&cover, &CVideoMaskWidget::signalDelteBtnClicked);
    // geometry() is relative to the parent widget. The centres serve as window positions because
    // the cover is itself the window and the two fields are placed directly in it.
    const QPoint onTime = cover.findChild<QTimeEdit *>("maskVideoTimeLabel")->geometry().center();
    const QPoint onIcon = cover.findChild<Lumafold::CLabel *>("maskVideoPlayLabel")->geometry().center();
    for (const QPoint &pos : {onTime, onIcon}) {
        // Sending the events to the window lets Qt pick the child under the point, as with a real
        // mouse. A press sent straight to the cover would pass even if the icon or the time field
        // swallowed presses.
        QTest::mousePress(cover.windowHandle(), Qt::LeftButton, {}, pos);
        QTest::mouseRelease(cover.windowHandle(), Qt::LeftButton, {}, pos);
    }
    EXPECT_EQ(frame.count(), 2);
    QTest::mouseClick(cover.findChild<Lumafold::CPrimaryButton *>("singleviewpartClickBtn"), Qt::LeftButton);
    EXPECT_EQ(deleted.count(), 1);
}

TEST(PictureMaskTest, DeleteButtonAndCoverReportApart)
{
    CPictureMaskWidget cover;
    cover.resize(249, 140);
    QSignalSpy frame(&cover, &CPictureMaskWidget::signalFrameClicked);
    QSignalSpy deleted(&cover, &CPictureMaskWidget::signalDelteBtnClicked);
    auto *button = cover.findChild<Lumafold::CPrimaryButton *>("singleviewpartClickBtn");
    // The 28 px button keeps 5 px from the right edge and 4 px from the top: 249 - 28 - 5 = 216.
    EXPECT_EQ(button->geometry(), QRect(216, 4, 28, 28));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mousePress(&cover, Qt::LeftButton, {}, QPoint(50, 50));
    // Both counts are read after both actions. If the press on the button also reached the cover,
    // the frame signal would have come twice.
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(frame.count(), 1);
}

// A page of thumbnails makes a cover per picture: the delete button's icon is
// decoded once and shared by every picture and video cover, and shows the
// same picture as the file it comes from.
TEST(PictureMaskTest, EveryCoverSharesOneDecodedDeleteIcon)
{
    CPictureMaskWidget first;
    CPictureMaskWidget second;
    CVideoMaskWidget video;
    std::vector<QIcon> icons;
    for (QWidget *cover : {static_cast<QWidget *>(&first), static_cast<QWidget *>(&second),
                           static_cast<QWidget *>(&video)}) {
        auto *button = cover->findChild<Lumafold::CPrimaryButton *>("singleviewpartClickBtn");
        ASSERT_NE(button, nullptr);
        icons.push_back(button->icon());
    }
    const QImage fromFile =
        QIcon(QStringLiteral(":/picture/Resources/picture/mark_delete.png")).pixmap(28, 28).toImage();
    ASSERT_FALSE(fromFile.isNull());
    for (const QIcon &icon : icons) {
        // Copies of one QIcon have the same cache key, while icons loaded separately get keys of
        // their own, even from the same file. Equal keys therefore show that the icon was decoded
        // once.
        EXPECT_EQ(icon.cacheKey(), icons.front().cacheKey());
        // The keys alone would also agree if every button had a null icon, so the pixels are
        // compared with the file as well.
        EXPECT_EQ(icon.pixmap(28, 28).toImage(), fromFile);
    }
}

// ---- CPictureTabPager ----

class PictureTabPagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 20; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            // The hue steps by 17 from 0 to 323, which stays inside the 0 to 359 that fromHsv
            // accepts and gives each picture a colour of its own.
            image.fill(QColor::fromHsv(i * 17, 200, 220));
            const QString path = m_dir.filePath(QStringLiteral("pic%1.png").arg(i));
            // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a
            // short list of pictures.
            ASSERT_TRUE(image.save(path));
            m_paths.push_back(path.toStdString());
        }
        m_pager.resize(800, 72);
        m_pager.setPageMode(1);
        m_pager.setArrowStyle(2);
        m_pager.setPageSize(8);
    }
    // The number is the place on the page being shown, from 0 to 7, not the index of the picture
    // in the whole list.
    CPicSelectBtn *cell(int i) { return m_pager.table()->cell(i); }

    // Members are destroyed in reverse order, so the pager goes first and the folder with its
    // picture files last.
    QTemporaryDir m_dir;
    std::vector<std::string> m_paths;
    CPictureTabPager m_pager;
};

TEST_F(PictureTabPagerTest, TwentyPicturesMakeThreePagesOfEight)
{
    // The spy has to exist before the list is set, because filling the pager already selects
    // picture 0 and reports it.
    QSignalSpy shown(&m_pager, &CPictureTabPager::changeShowPicIndex);
    m_pager.setPicList(m_paths);
    EXPECT_EQ(m_pager.pageCount(), 3);
    EXPECT_EQ(m_pager.currentPage(), 1);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.takeFirst().at(0).toInt(), 0);
    EXPECT_FALSE(m_pager.prePageButton()->isEnabled());

    m_pager.HandleNextPage();
    m_pager.HandleNextPage();
    EXPECT_EQ(m_pager.currentPage(), 3);
    EXPECT_FALSE(m_pager.nextPageButton()->isEnabled());
    // Pages count from 1 and pictures from 0. Page 3 starts at picture 2 * 8 = 16, so cell 3 holds
    // picture 19, the last one, and cells 4 to 7 must be emptied of what page 2 showed there.
    EXPECT_EQ(cell(3)->picPath(), m_paths[19]);
    for (int i = 4; i < 8; ++i)
        EXPECT_TRUE(cell(i)->picPath().empty()) << i;
    // The page turns may have reported pictures of their own. Dropping those leaves the reports of
    // the presses below.
    shown.clear();
    QTest::mousePress(cell(5), Qt::LeftButton);  // empty
    QTest::mousePress(cell(0), Qt::LeftButton);  // already selected
    EXPECT_EQ(shown.count(), 0);
    QTest::mousePress(cell(2), Qt::LeftButton);
    ASSERT_EQ(shown.count(), 1);
    // The report carries the index in the whole list: 16 pictures on the two pages before, plus
    // cell 2, gives 18.
    EXPECT_EQ(shown.takeFirst().at(0).toInt(), 18);
}

TEST_F(PictureTabPagerTest, SteppingOverAPageEdgeTurnsThePage)
{
    m_pager.setPicList(m_paths);
    // Picture 7 is in the last cell of page 1, so one step forward has to turn the page and land
    // on picture 8 in cell 0.
    m_pager.setCurrentIndex(7, false);
    QSignalSpy shown(&m_pager, &CPictureTabPager::changeShowPicIndex);
    m_pager.selectNextPic();
    EXPECT_EQ(m_pager.currentPage(), 2);
    EXPECT_EQ(m_pager.table()->selectedIndex(), 0);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.takeFirst().at(0).toInt(), 8);

    m_pager.selectPrevPic();
    EXPECT_EQ(m_pager.currentPage(), 1);
    ASSERT_EQ(shown.count(), 1);
    // Stepping back from picture 8 reports 0, not 7: turning to a page selects its first picture
    // in either direction.
    EXPECT_EQ(shown.takeFirst().at(0).toInt(), 0);

    // The spy is already listening and empty here, so the zero count below covers two things:
    // false as the second argument moves the selection silently, and a step past the last picture
    // does nothing.
    m_pager.setCurrentIndex(19, false);
    m_pager.selectNextPic();  // the last picture
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(m_pager.currentIndex(), 19);
}

TEST_F(PictureTabPagerTest, AnEmptyListClearsEveryCellAndReportsNothing)
{
    m_pager.setPicList(m_paths);
    QSignalSpy shown(&m_pager, &CPictureTabPager::changeShowPicIndex);
    m_pager.setPicList({});
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(m_pager.table()->selectedIndex(), -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(cell(i)->picPath().empty()) << i;
}

TEST_F(PictureTabPagerTest, ADisabledPagerHidesTheFrameAndKeepsItsArrowsOff)
{
    m_pager.setPicList(m_paths);
    m_pager.setPagerEnabled(false);
    EXPECT_FALSE(m_pager.table()->showsSelection());
    // Picture 12 is on page 2 of 3, where both arrows would normally be on. If they are off here,
    // it is the disabled state that holds them, not the end of the list.
    m_pager.setCurrentIndex(12, true);
    EXPECT_FALSE(m_pager.prePageButton()->isEnabled());
    EXPECT_FALSE(m_pager.nextPageButton()->isEnabled());
    m_pager.setPagerEnabled(true);
    EXPECT_TRUE(m_pager.table()->showsSelection());
}

TEST_F(PictureTabPagerTest, AnUnreadableFileLeavesAnEmptyCell)
{
    EXPECT_FALSE(cell(0)->setPicPath(m_dir.filePath("missing.png").toStdString()));
    EXPECT_TRUE(cell(0)->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    // The same call with a readable file fills the cell, which shows that the null pixmap above
    // comes from the missing file.
    EXPECT_TRUE(cell(1)->setPicPath(m_paths[0]));
    EXPECT_FALSE(cell(1)->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// ---- QCRDirectionChooseWidget ----

class DirectionChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            // Even places get a wide picture of 200 x 60 and odd ones a tall one of 60 x 200, so
            // both ways of fitting a picture into a square frame are covered.
            m_images.push_back(std::make_unique<QImage>(i % 2 ? QSize(60, 200) : QSize(200, 60), QImage::Format_RGB32));
            m_images.back()->fill(Qt::darkGray);
            m_list << m_images.back().get();
        }
    }
    Lumafold::CLineEdit *edit() { return m_chooser.findChild<Lumafold::CLineEdit *>("NameEdit"); }
    void clickFrame(int i)
    {
        QTest::mouseRelease(m_chooser.frames().at(i), Qt::LeftButton, {}, QPoint(70, 70));
        QCoreApplication::processEvents();  // the chooser hears of it queued
    }

    // The fixture owns the pictures and m_list only borrows them. Declared before the chooser,
    // they are destroyed after it, so its pointers stay valid for its whole life.
    std::vector<std::unique_ptr<QImage>> m_images;
    QList<QImage *> m_list;
    // The codes start at 7 so that none of them equals a picture's index; a chooser that reported
    // the index instead of the code would fail.
    const std::vector<int> m_codes{7, 8, 9, 10};
    QCRDirectionChooseWidget m_chooser;
};

TEST_F(DirectionChooserTest, FillingSelectsTheFirstPictureAndTellsWhetherToConfirm)
{
    for (const char *text : {"abc", ""}) {
        SCOPED_TRACE(text);
        QSignalSpy confirm(&m_chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled);
        m_chooser.setCandidates(m_list, m_codes, QString::fromUtf8(text));
        ASSERT_GE(confirm.count(), 1);
        // Filling may report more than once, so the first report is the one checked. It is true
        // for "abc" and false for the empty text.
        EXPECT_EQ(confirm.at(0).at(0).toBool(), *text != '\0');
        EXPECT_EQ(m_chooser.chosenCode(), 7);
        EXPECT_TRUE(m_chooser.frames().at(0)->isSelected());
        EXPECT_FALSE(m_chooser.frames().at(1)->isSelected());
    }
    // A wide picture fills the frame's width, a tall one its height.
    EXPECT_EQ(m_chooser.frames().at(0)->image()->width(), 146);
    EXPECT_EQ(m_chooser.frames().at(1)->image()->height(), 146);
    EXPECT_EQ(edit()->placeholderText(), QString::fromUtf8("请输入文字信息，注意区分大小写"));
}

TEST_F(DirectionChooserTest, AnythingButFourPicturesChangesNothing)
{
    QSignalSpy confirm(&m_chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled);
    m_chooser.initChoices(m_list.mid(0, 3), m_codes, "abc");
    EXPECT_EQ(confirm.count(), 0);
    // The code -1 stands for no choice. A list of the wrong length is turned down as a whole, so
    // not even the three usable pictures reach the frames.
    EXPECT_EQ(m_chooser.chosenCode(), -1);
    EXPECT_EQ(m_chooser.frames().at(0)->image(), nullptr);
}

TEST_F(DirectionChooserTest, ClicksAndEditsDriveTheConfirmState)
{
    m_chooser.setCandidates(m_list, m_codes, "abc");
    // This delivers what filling the chooser left in the queue. Otherwise a late report could land
    // in the new spy and spoil the exact counts below.
    QCoreApplication::processEvents();
    QSignalSpy confirm(&m_chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled);

    clickFrame(2);
    EXPECT_EQ(m_chooser.chosenCode(), 9);
    EXPECT_TRUE(m_chooser.frames().at(2)->isSelected());
    EXPECT_FALSE(m_chooser.frames().at(0)->isSelected());
    ASSERT_EQ(confirm.count(), 1);
    EXPECT_TRUE(confirm.takeFirst().at(0).toBool());

    clickFrame(2);  // the marked one again: no mark, code kept
    for (OCRDirectionFrame *frame : m_chooser.frames())
        EXPECT_FALSE(frame->isSelected());
    EXPECT_EQ(m_chooser.chosenCode(), 9);
    confirm.clear();

    edit()->clear();
    TALVERO_WAIT_EQ(confirm.count(), 1, 5000);
    // An empty text switches confirming off although code 9 is still chosen, so both a code and a
    // text are needed.
    EXPECT_FALSE(confirm.takeFirst().at(0).toBool());
    QTest::keyClicks(edit(), "X");
    TALVERO_WAIT_EQ(confirm.count(), 1, 5000);
    EXPECT_TRUE(confirm.takeFirst().at(0).toBool());

    QSignalSpy chosen(&m_chooser, &QCRDirectionChooseWidget::particularImageSelected);
    QSignalSpy closed(&m_chooser, &QCRDirectionChooseWidget::closeDialog);
    m_chooser.slotsConfirmBtnClicked();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 9);
    // The text is the one in the field at the moment of confirming, not the "abc" the chooser was
    // filled with.
    EXPECT_EQ(chosen.at(0).at(1).toString(), "X");
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(DirectionChooserTest, APictureWithoutACodeCannotBeConfirmed)
{
    // Pictures 2 and 3 have no code in this list. Choosing picture 3 must give -1 instead of
    // reading past the end, and the text "abc" alone is not enough to allow confirming.
    m_chooser.setCandidates(m_list, {7, 8}, "abc");
    QCoreApplication::processEvents();
    QSignalSpy confirm(&m_chooser, &QCRDirectionChooseWidget::signalConfirmBtnEnabled);
    clickFrame(3);
    EXPECT_EQ(m_chooser.chosenCode(), -1);
    ASSERT_EQ(confirm.count(), 1);
    EXPECT_FALSE(confirm.at(0).at(0).toBool());
}

}  // namespace
