// Every name under which the client's screens reach the hub and the shared
// widgets compiles and does what its first name does.

#include "hub/AISignalStation.h"
#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "hub/CWorkThread.h"
#include "hub/CWorkerThreadReleaser.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/AILabel.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/CShowUploadFailedStatisticsTableWidget.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "hub/widgets/ImageContrastTableOpIndexWidget.h"
#include "hub/widgets/showTipsPicureNumberWidget.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CVideoMaskWidget.h"
#include "hub/widgets/PCFilePreviewDelegate.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "hub/widgets/videoEmptyFrame.h"

#include <QImage>
#include <QTime>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Largely a compile check: a call without an expectation after it only has to build and return.
TEST(Aliases, EveryNameOtherScreensUseExists)
{
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    int code = 0;
    std::string error;
    // Both orders of CreateDataSet.
    center->CreateDataSet("n", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, record, code, error);
    // Neither call's outcome is checked; the pair pins down that the nature may stand before the
    // record or after the error.
    center->CreateDataSet("n", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, record, code, error, DATASET_NATURE_TRAIN);

    AddWidget form;
    form.setNameLimit();
    form.setNameLimit20();
    form.setNameLimit32();

    AILabel label;
    label.setSuffixText("x");
    EXPECT_EQ(label.suffixText(), "x");

    CAIRadioGroup group;
    group.setButtons("a");
    group.addButton("b");
    // Text and index are accepted in either order. Button 1 turns from "b" into "c", the text by
    // which it is then disabled, and button 0 from "a" into "d".
    group.setButtonText(QStringLiteral("c"), 1);
    group.setButtonText(0, QStringLiteral("d"));
    group.setButtonDisabledByText("c");
    group.updateBorderStyle(1, true);
    EXPECT_EQ(group.buttonGroup()->button(0)->text(), "d");
    EXPECT_FALSE(group.buttonGroup()->button(1)->isEnabled());
    EXPECT_TRUE(group.buttonGroup()->button(1)->isHidden());

    CTableOperatorIndexWidget cell;
    cell.setButtonsVisible(true, true, true, true, true, true, true);
    cell.showOperators(true, false, false, false, false, false, true);
    cell.setButtonVisible(true, false, false, false, false, false, true);
    // Pointers are compared, so both names must hand out the very same button.
    EXPECT_EQ(cell.viewButton(), cell.getViewBtn());
    EXPECT_EQ(cell.deleteButton(), cell.getDeleteBtn());
    EXPECT_EQ(cell.uploadButton(), cell.getUploadBtn());

    ImageContrastTableOpIndexWidget sceneCell;
    sceneCell.setButtonsVisible(true, true, true, true, true);

    CShowUploadFailedStatisticsTableWidget uploads;
    uploads.setUploadResult({});
    EXPECT_EQ(uploads.model()->rowCount(), 0);

    showTipsPicureNumberWidget tags;
    tags.loadDataSet(1);

    ShowMessageTip *tips = ShowMessageTip::instance();
    tips->showMessage(0, QString());
    AISignalStation::instance()->onFinishExportData(true, QString());
}

TEST(Aliases, TheSharedWidgetsAnswerToEveryName)
{
    AICrumb crumb;
    crumb.setCrumbList({"a", "b", "c", "d"});
    // Neither -1 nor 99 is an index of the four entries; the texts read back must then be just the
    // middle two, without "a" and "d".
    crumb.removeNode(-1);
    crumb.setCurrentNode(99);
    EXPECT_EQ(crumb.crumbTexts(), (QStringList{"b", "c"}));
    crumb.setEllipsisMode(false);
    EXPECT_FALSE(crumb.isClickable());
    crumb.relayout();
    EXPECT_EQ(crumb.count(), 0);

    CVideoMaskWidget cover;
    cover.setVideoTime(QTime(0, 0, 9));

    QImage picture(8, 8, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before use. It is declared ahead of
    // the chooser, which is given its address four times, and so outlives it.
    picture.fill(Qt::white);
    QCRDirectionChooseWidget chooser;
    chooser.initChoices({&picture, &picture, &picture, &picture}, {1, 2, 3, 4}, "t");
    // Nothing has been clicked, so this is the choice the widget starts with: the first code.
    EXPECT_EQ(chooser.chosenCode(), 1);

    using ShareWidget::PCFilePreviewWidget;
    PCFilePreviewWidget strip;
    QPixmap pixmap(4, 4);
    strip.setItemCount(2);
    strip.addItems(1);
    strip.addFileItems(1);
    strip.setTotalCount(1);
    // 2 + 1 + 1 + 1 = 5: setTotalCount adds to the rows already there instead of replacing their
    // number.
    EXPECT_EQ(strip.rowCount(), 5);
    strip.clear();
    EXPECT_EQ(strip.rowCount(), 0);
    strip.appendFile("x");
    strip.addFile("x");
    strip.addFilePath("x");
    strip.addPicture("x");
    strip.addThumbnail("x");
    strip.appendItemPicture("x");
    // Six names for appending, one entry each: the repeated path "x" is not merged, because the
    // map is keyed by row.
    EXPECT_EQ(strip.delegate()->pathMap().size(), 6);
    strip.setItemPicture("y", 1);
    EXPECT_EQ(strip.delegate()->pathMap().value(1), "y");
    strip.setItemPictures({{1, "z"}});
    strip.setPlaceholders({{1, "z"}});
    strip.setCurrentIndex(0);
    strip.setCurrentItem(0);
    strip.setCurrentFile(0);
    // The number counts from one, so index 0 reads as 1; an emptied strip gives -1, as checked at
    // the end.
    EXPECT_EQ(strip.currentNumber(), 1);
    strip.setItemLayout(82, 48, 8);
    strip.setDefaultPixmap(pixmap);
    strip.setLoadingPixmap(pixmap);
    EXPECT_FALSE(strip.delegate()->emptyPixmap().isNull());
    strip.setFailPixmap(pixmap, "f");
    EXPECT_TRUE(strip.setItemWarned(0, true));
    EXPECT_TRUE(strip.setItemDeleted(0, true));
    strip.setBadgesVisible(false);
    strip.setShowStateBadges(true);
    strip.setShowMarkState(false);
    // The three setters go off, on, off, so the last one must have undone the second.
    EXPECT_FALSE(strip.delegate()->showStateIcons());
    strip.setDurationText(QTime(0, 1, 0), 1);
    strip.clearDurations();
    strip.scrollToStart();
    strip.refreshView();
    strip.setColorMode(1);
    EXPECT_EQ(strip.findChild<QPushButton *>("DarkMode") != nullptr, true);
    strip.showEmptyCover(true);
    // The strip itself is never shown, so isVisible() would be false for its children regardless;
    // isHidden() tells the frame's own state.
    EXPECT_FALSE(strip.emptyFrame()->isHidden());
    strip.clearFiles();
    EXPECT_EQ(strip.currentNumber(), -1);
}

// ---- Worker threads that outlive their owner's wait ----

class SpinningThread : public QThread
{
public:
    // Atomic because the test's thread sets it while the worker polls it.
    std::atomic<bool> stop{false};
    // Static, so that the count can still be read after the thread object is gone.
    static std::atomic<int> destroyed;
    ~SpinningThread() override { ++destroyed; }

protected:
    // Runs no event loop, so quit() would not end it; only the flag does, noticed after a sleep of
    // about 5 ms.
    void run() override
    {
        while (!stop.load())
            msleep(5);
    }
};
std::atomic<int> SpinningThread::destroyed{0};

TEST(WorkerThreadReleaser, AThreadThatOutlivesTheWaitIsDeletedOnlyWhenItEnds)
{
    // The count is shared by the whole process, so a repeated run must start from zero again.
    SpinningThread::destroyed = 0;
    auto *thread = new SpinningThread;
    thread->start();
    // The thread is still spinning when the 20 ms are over, hence false; the releaser now owns it
    // and the test never deletes it.
    EXPECT_FALSE(CWorkerThreadReleaser::release(thread, 20));
    // Lets pending queued calls run first, so that a deletion made too early by one of them would
    // be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(SpinningThread::destroyed.load(), 0);  // still running: kept
    // The thread may be deleted any time after this, so the pointer is not used again.
    thread->stop = true;
    TALVERO_WAIT_EQ(SpinningThread::destroyed.load(), 1, 5000);

    auto *finished = new SpinningThread;
    // Set before the start, so run() returns at once, well within the 1000 ms.
    finished->stop = true;
    finished->start();
    EXPECT_TRUE(CWorkerThreadReleaser::release(finished, 1000));
    // Read without waiting: a thread that ended in time must already be deleted when release()
    // returns.
    EXPECT_EQ(SpinningThread::destroyed.load(), 2);
    // A null thread counts as released.
    EXPECT_TRUE(CWorkerThreadReleaser::release(nullptr, 0));
}

}  // namespace
