// The screens that list a model's trainings follow a training to its end
// while they are shown, without "刷新": the training records page and the
// model's versions page renew the models whose training is under way in the
// core's model cache, as the training results pop-over does, and ask the
// platform nothing while hidden or once nothing is under way.

#include "ModelsFixture.h"

#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"
#include "models/CSingleModelViewWidget.h"
#include "training/CTrainModelTableView.h"
#include "training/CTrainRecordDelegate.h"

#include "CItemDataRole.h"

#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using clienttest::settle;
using clienttest::utf8;

// How one screen lists the training of a model.
struct TrainingScreen
{
    const char *name;
    // Builds the screen on the model's training, shown.
    std::function<QWidget *(int modelId)> open;
    // What its row of the training says, in the order the columns stand.
    std::function<QStringList(QWidget *)> row;
    std::function<ModelVersionsRefresh *(QWidget *)> refresh;
    QStringList underWay;
    // The state and, for the records, the completion column once finished.
    std::function<bool(const QStringList &)> finished;
};

QString roleText(const QStandardItemModel *model, int row, int column, int role)
{
    return model->index(row, column).data(role).toString();
}

std::vector<TrainingScreen> screens()
{
    using Records = CTrainModelTableView;
    using Versions = CSingleModelViewWidget;
    return {
        {"training records",
         [](int) {
             auto *records = new Records;
             records->showModelItemInfo();
             records->resize(1073, 640);
             records->show();
             return records;
         },
         [](QWidget *screen) {
             const QStandardItemModel *rows = static_cast<Records *>(screen)->itemModel();
             if (rows->rowCount() != 1)
                 return QStringList();
             return QStringList{roleText(rows, 0, Records::ColumnEndTime, Lumafold::StatusTextRole),
                                roleText(rows, 0, Records::ColumnState, Lumafold::StatusTextRole),
                                roleText(rows, 0, Records::ColumnOperation, CTrainRecordDelegate::LinkTextRole)};
         },
         [](QWidget *screen) { return static_cast<Records *>(screen)->modelRefresh(); },
         {utf8("初始化中"), utf8("初始化中"), utf8("终止训练")},
         [](const QStringList &row) {
             // Its completion time, "成功" and no stop.
             return row.size() == 3 && row[0].startsWith(QStringLiteral("20")) && row[1] == utf8("成功")
                    && row[2].isEmpty();
         }},
        {"model versions",
         [](int modelId) {
             auto *versions = new Versions;
             versions->showParticularModelInfo(MODEL_DETECTION, modelId);
             versions->resize(1073, 640);
             versions->show();
             settle();  // the categories are rebuilt queued
             return versions;
         },
         [](QWidget *screen) {
             const QStandardItemModel *rows = static_cast<Versions *>(screen)->model();
             if (rows->rowCount() != 1)
                 return QStringList();
             return QStringList{roleText(rows, 0, Versions::ColState, Lumafold::StatusTextRole)};
         },
         [](QWidget *screen) { return static_cast<Versions *>(screen)->modelRefresh(); },
         {utf8("初始化中")},
         [](const QStringList &row) { return row == QStringList{utf8("已完成")}; }},
    };
}

class TrainingStates : public ModelsFixture
{
protected:
    // The renewals end before the core goes, as the client stops its pages'
    // work before it ends the core.
    void TearDown() override
    {
        CDataCenter::instance()->stopAllWorkThreads();
        ModelsFixture::TearDown();
    }
};

TEST_F(TrainingStates, AShownScreenFollowsATrainingToItsEnd)
{
    for (const TrainingScreen &screen : screens()) {
        SCOPED_TRACE(screen.name);
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            m_fake.state().records.models.clear();
        }
        setTrainingStepMs(10 * 60 * 1000);
        _ModelInfo_ model;
        ASSERT_TRUE(startTraining({1}, model));
        refresh(MODEL_DETECTION);  // what the screens find when they open

        std::unique_ptr<QWidget> shown(screen.open(model.modelID));
        ModelVersionsRefresh *renewal = screen.refresh(shown.get());
        ASSERT_NE(nullptr, renewal);
        renewal->setIntervalMs(50);
        EXPECT_EQ(screen.underWay, screen.row(shown.get()));

        // Hidden, it asks nothing, though the training is under way.
        shown->hide();
        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));

        // Shown, the platform's end of the training reaches the row by
        // itself; the test reads nothing into the cache.
        shown->show();
        setTrainingStepMs(1);
        TALVERO_WAIT_TRUE(screen.finished(screen.row(shown.get())), 5000);
        EXPECT_GT(m_fake.countTo("/algorithms/model/record/list"), 0);

        // Nothing is under way any more: nothing is asked.
        TALVERO_WAIT_TRUE(!renewal->isRunning(), 5000);
        m_fake.clearRequests();
        QTest::qWait(300);
        EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));
    }
}

}  // namespace
