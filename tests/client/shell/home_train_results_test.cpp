// The home window's training-results pop-over against the fake platform,
// which runs the trainings started here to their end.

#include "ModelsFixture.h"

#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "hub/ModelVersionsRefresh.h"
#include "shell/CTrainResultTable.h"

#include "CTableView.h"

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using clienttest::utf8;

class TrainResults : public ModelsFixture
{
protected:
    QStringList column(int index) const
    {
        QStringList texts;
        const QAbstractItemModel *rows = m_popover.proxyModel();
        for (int row = 0; rows && row < rows->rowCount(); ++row)
            texts << rows->index(row, index).data().toString();
        return texts;
    }

    // The pop-over's renewals end before the core goes, as the client
    // stops its pages' work before it ends the core.
    void TearDown() override
    {
        CDataCenter::instance()->stopAllWorkThreads();
        ModelsFixture::TearDown();
    }

    CTrainResultTable m_popover;
};

// A training started here makes a version per chosen target; the pop-over
// lists them newest first and, opened again once the platform has finished
// them, shows them finished with their two actions.
TEST_F(TrainResults, ListsTheTrainingsStartedHereAndFollowsThemToTheirEnd)
{
    setTrainingStepMs(10 * 60 * 1000);
    _ModelInfo_ model;
    ASSERT_TRUE(startTraining({1, 3}, model));

    m_popover.slotReadTrainResult();
    EXPECT_EQ(column(0), (QStringList{utf8("安全帽检测"), utf8("安全帽检测")}));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("NVR-R2"), utf8("云服务")}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("V2"), QStringLiteral("V1")}));
    EXPECT_EQ(column(3), (QStringList{utf8("初始化中"), utf8("初始化中")}));
    EXPECT_EQ(column(4), (QStringList{QStringLiteral("--"), QStringLiteral("--")}));

    setTrainingStepMs(1);
    const QStringList finished{utf8("训练完成"), utf8("训练完成")};
    TALVERO_WAIT_TRUE((refresh(MODEL_DETECTION), m_popover.slotReadTrainResult(), column(3) == finished), 5000);
    for (int row = 0; row < 2; ++row) {
        const QWidget *actions = m_popover.tableView()->indexWidget(m_popover.proxyModel()->index(row, 4));
        ASSERT_NE(actions, nullptr) << row;
        // "导出/发布" shows whole: the column is as wide as the actions need.
        EXPECT_GE(m_popover.tableView()->columnWidth(4), qMax(actions->minimumWidth(), actions->sizeHint().width()))
            << row;
    }
}

// Open, the pop-over is as fresh as the training records page without it
// being opened: it renews its trainings in the model cache when it opens and
// while it stays open, and not once it is closed. An action closes it.
TEST_F(TrainResults, StaysFreshWhileOpenAndClosesOnAnAction)
{
    setTrainingStepMs(10 * 60 * 1000);
    _ModelInfo_ model;
    ASSERT_TRUE(startTraining({3}, model));

    m_popover.setRefreshIntervalMs(50);
    m_popover.show();
    m_popover.slotReadTrainResult();
    EXPECT_EQ(QStringList{utf8("初始化中")}, column(3));
    setTrainingStepMs(1);
    TALVERO_WAIT_TRUE(column(3) == QStringList{utf8("训练完成")}, 5000);

    // Closed, it asks the platform nothing more.
    m_popover.hide();
    TALVERO_WAIT_TRUE(!m_popover.modelRefresh()->isRunning(), 5000);
    m_fake.clearRequests();
    QTest::qWait(300);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));

    m_popover.show();
    TALVERO_WAIT_TRUE(m_popover.tableView()->indexWidget(m_popover.proxyModel()->index(0, 4)) != nullptr, 5000);
    QSignalSpy exported(&m_popover, &CTrainResultTable::signalTrainResultExport);
    m_popover.slotTableOperatorIndexClicked(CTrainResultTable::kExportCode, m_popover.proxyModel()->index(0, 4));
    ASSERT_EQ(1, exported.count());
    EXPECT_EQ(model.modelID, exported.at(0).at(0).value<long>());
    EXPECT_FALSE(m_popover.isVisible());
}

} // namespace
