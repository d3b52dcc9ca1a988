// The home window's training-results pop-over against the fake platform,
// which runs the trainings started here to their end.

#include "ModelsFixture.h"

#include "QtWait.h"
#include "hub/CDataCenter.h"
#include "shell/CTrainResultTable.h"

#include "CTableView.h"
#include "FakeContent.h"

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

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

    CTrainResultTable m_popover;
};

// A training started here makes a version per chosen target; the pop-over
// lists them newest first and, opened again once the platform has finished
// them, shows them finished with their two actions.
TEST_F(TrainResults, ListsTheTrainingsStartedHereAndFollowsThemToTheirEnd)
{
    // A step far longer than the test holds the trainings at their first
    // state however slowly the machine runs; a short one then ends them.
    const auto setStepMs = [this](int ms) {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).trainingStepMs = ms;
    };
    setStepMs(10 * 60 * 1000);
    _ModelInfo_ model;
    model.modelID = addModel(MODEL_DETECTION, "安全帽检测", 0);
    model.modelType = MODEL_DETECTION;
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetType = DATASET_DETECTION;
    std::vector<_ApplyTypeValue_> targets(2);
    targets[0].platform = 1;
    targets[0].version = 1;
    targets[1].platform = 3;
    targets[1].version = 2;
    std::vector<_BasicTag_> tags(1);
    tags[0].tagID = "L1";
    tags[0].fileNum = 50;
    tags[0].labelImgNum = 50;
    int code = 0;
    std::string error;
    ASSERT_TRUE(CDataCenter::instance()->TrainSingleLabelModel(targets, model, dataSet, tags, code, error, false,
                                                               false))
        << error;

    m_popover.slotReadTrainResult();
    EXPECT_EQ(column(0), (QStringList{utf8("安全帽检测"), utf8("安全帽检测")}));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("NVR-R2"), utf8("云服务")}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("V2"), QStringLiteral("V1")}));
    EXPECT_EQ(column(3), (QStringList{utf8("初始化中"), utf8("初始化中")}));
    EXPECT_EQ(column(4), (QStringList{QStringLiteral("--"), QStringLiteral("--")}));

    setStepMs(1);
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

} // namespace
