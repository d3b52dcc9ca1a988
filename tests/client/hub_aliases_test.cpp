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

TEST(Aliases, EveryNameOtherScreensUseExists)
{
    // Much of this test is checked by the compiler: a call with no expectation after it only has
    // to compile and return.
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    int code = 0;
    std::string error;
    // Both orders of CreateDataSet.
    center->CreateDataSet("n", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, record, code, error);
    // The data set kind may stand before the record or at the very end. The compiler picks the
    // overload from the argument types.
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
    // The text and the index may come in either order. Button 1 changes from "b" to "c" here, and
    // this must come before the call that disables a button by its text "c".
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
    // The two names have to return the same button, not merely buttons that look alike.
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

// ---- Worker threads that outlive their owner's wait ----

class SpinningThread : public QThread
{
public:
    // The test's thread sets this while run() reads it, so it has to be atomic.
    std::atomic<bool> stop{false};
    // The count is static because it is read after the thread object itself is gone.
    static std::atomic<int> destroyed;
    ~SpinningThread() override { ++destroyed; }

protected:
    void run() override
    {
        while (!stop.load())
            msleep(5);
    }
};
std::atomic<int> SpinningThread::destroyed{0};

TEST(WorkerThreadReleaser, AThreadThatOutlivesTheWaitIsDeletedOnlyWhenItEnds)
{
    SpinningThread::destroyed = 0;
    auto *thread = new SpinningThread;
    thread->start();
    // The thread cannot end while stop is false, so the wait of 20 ms runs out and release returns
    // false.
    EXPECT_FALSE(CWorkerThreadReleaser::release(thread, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(SpinningThread::destroyed.load(), 0);  // still running: kept
    // This is the last use of the pointer. Once the thread ends it is deleted, at a time the test
    // does not control, so the next line watches the counter instead.
    thread->stop = true;
    TALVERO_WAIT_EQ(SpinningThread::destroyed.load(), 1, 5000);

    auto *finished = new SpinningThread;
    // With stop set before the start, run() returns at once and the release succeeds within its
    // wait.
    finished->stop = true;
    finished->start();
    EXPECT_TRUE(CWorkerThreadReleaser::release(finished, 1000));
    // No waiting is needed here: when release returns true, the thread object has already been
    // deleted.
    EXPECT_EQ(SpinningThread::destroyed.load(), 2);
    // A null thread counts as released, so an owner that never started one can call this too.
    EXPECT_TRUE(CWorkerThreadReleaser::release(nullptr, 0));
}

}  // namespace
