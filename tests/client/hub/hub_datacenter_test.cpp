// The data centre: forwarders without a core, the core's lifetime, the
// application-type mapping, client-wide flags and the worker-owner registry.

#include "ClientTestSupport.h"

#include "hub/CDataCenter.h"
#include "hub/CWorkThread.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using clienttest::ScopedClientState;
using clienttest::ScopedCore;

namespace {

// Every out variable is filled with a recognisable value first, so a forwarder that cleared or
// overwrote it without a core would show up in the comparison after the call.
TEST(DataCenterWithoutCore, ForwardersGiveNoResultAndLeaveOutValuesAlone)
{
    CDataCenter *center = CDataCenter::instance();
    // The expectations below hold only while no core exists, so a core that is still alive ends
    // the test here.
    ASSERT_EQ(center->getCore(), nullptr);

    std::string error = "prepared";
    EXPECT_FALSE(center->DeleteDataSet(7, error));
    EXPECT_EQ(error, "prepared");

    EXPECT_EQ(center->getUpdateToolPath(), "");

    _DataSetVerInfo_ record;
    record.dataName = "kept";
    EXPECT_FALSE(center->getDataSetByID(7, record));
    EXPECT_EQ(record.dataName, "kept");

    int code = 42;
    // The two overloads differ in where the nature argument stands, before the record here and
    // last in the next call. Both are handed the same code and error, which are compared once
    // after the pair.
    EXPECT_FALSE(center->CreateDataSet("n", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_CHECK, record, code,
                                       error));
    EXPECT_FALSE(center->CreateDataSet("n", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, record, code, error,
                                       DATASET_NATURE_CHECK));
    EXPECT_EQ(code, 42);
    EXPECT_EQ(error, "prepared");

    std::string account = "a", password = "p";
    center->getLastLoginInfo(account, password);
    EXPECT_EQ(account, "a");
    EXPECT_EQ(password, "p");

    QString pictures = "x", videos = "y";
    center->getPicVideoFliter(pictures, videos);
    EXPECT_EQ(pictures, "x");
    EXPECT_EQ(videos, "y");

    // No core: no hint is shown, and nothing is stored.
    EXPECT_FALSE(center->IsShowPopup("ocr_hint_tip"));
    center->SetPopupShowStatus("ocr_hint_tip", false);
    center->stopDownloadPic();
    EXPECT_FALSE(center->openMarquell());
    EXPECT_FALSE(center->IsMarquellRunning());
}

// The second initCore is judged by what it leaves on disk: the folder made by the first one is
// deleted, and it must still be missing afterwards.
TEST(DataCenterCore, InitTwiceRunsInitOnceAndFinitForgetsTheCore)
{
    CDataCenter *center = CDataCenter::instance();
    {
        ScopedCore core;
        ASSERT_TRUE(core.ok());
        TalveroCore *first = center->getCore();
        ASSERT_NE(first, nullptr);
        // Init made the temporary folders; a second Init would make them again.
        ASSERT_TRUE(QFileInfo(core.path("pic")).isDir());
        ASSERT_TRUE(QDir(core.path("pic")).removeRecursively());

        // With a core in place the call still reports success and keeps the same pointer, so
        // pointers taken earlier stay usable.
        EXPECT_TRUE(center->initCore());
        EXPECT_EQ(center->getCore(), first);
        EXPECT_FALSE(QFileInfo(core.path("pic")).exists());
    }
    // The ScopedCore has just gone out of scope, and with it the centre has let go of the core.
    EXPECT_EQ(center->getCore(), nullptr);
    center->finitCore();  // without a core: nothing
    EXPECT_EQ(center->getCore(), nullptr);
    std::string error = "after";
    // A core that has come and gone leaves the forwarders as they were before: false, with the
    // error text untouched.
    EXPECT_FALSE(center->DeleteDataSet(1, error));
    EXPECT_EQ(error, "after");
}

TEST(DataCenterCore, ForwardersReachTheCore)
{
    ScopedCore core;
    ASSERT_TRUE(core.ok());
    QString pictures, videos;
    CDataCenter::instance()->getPicVideoFliter(pictures, videos);
    EXPECT_EQ(videos, QString::fromUtf8("视频 (*.mp4)"));
    EXPECT_FALSE(pictures.isEmpty());
}

// One case: the application type that is set and the three values expected back. {2, 3, 3, 3} and
// {4, 3, 3, 2} differ only in the bird type, so the model type alone does not tell those two
// apart.
struct TypeRow
{
    int applicationType;
    int modelType;
    int dataSetType;
    int birdType;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TypeRow;
// without it a failing row is printed as raw bytes.
void PrintTo(const TypeRow &row, std::ostream *os)
{
    *os << row.applicationType << " -> " << row.modelType << "/" << row.dataSetType << "/" << row.birdType;
}

class ApplicationTypeMapping : public ::testing::TestWithParam<TypeRow>
{
};

TEST_P(ApplicationTypeMapping, MapsToTheCoreKinds)
{
    ScopedClientState state;
    const TypeRow row = GetParam();
    CDataCenter *center = CDataCenter::instance();
    center->setApplicationType(row.applicationType);
    EXPECT_EQ(center->getApplicationType(), row.applicationType);
    EXPECT_EQ(center->getModelType(), row.modelType);
    EXPECT_EQ(center->getDataSetType(), row.dataSetType);
    EXPECT_EQ(center->getDataSetBirdType(), row.birdType);
}

// Values outside 0 to 8 are covered too: -1, -7 and 9 come out as 1/1/1, the same as type 0, and
// the getter still returns the value that was set.
INSTANTIATE_TEST_SUITE_P(AllKinds, ApplicationTypeMapping,
                         ::testing::Values(TypeRow{-1, 1, 1, 1}, TypeRow{0, 1, 1, 1}, TypeRow{1, 2, 2, 1},
                                           TypeRow{2, 3, 3, 3}, TypeRow{3, 0, 0, 1}, TypeRow{4, 3, 3, 2},
                                           TypeRow{5, 4, 4, 0}, TypeRow{6, 12, 12, 0}, TypeRow{7, 11, 11, 0},
                                           TypeRow{8, 10, 10, 0}, TypeRow{9, 1, 1, 1}, TypeRow{-7, 1, 1, 1}),
                         [](const ::testing::TestParamInfo<TypeRow> &info) {
                             // A test name cannot hold a minus sign, so -7 becomes "minus7" while
                             // 5 stays "5". The names must also differ from one another.
                             const int type = info.param.applicationType;
                             return (type < 0 ? "minus" : "") + std::to_string(type < 0 ? -type : type);
                         });

TEST(DataCenterState, DeployNamesAndScreenWidth)
{
    // Codes 4, 12 and 13 lie between named ones and still give an empty name, as do the codes 0,
    // -1 and 15 at the ends.
    const struct
    {
        int code;
        const char *name;
    } rows[] = {{1, "云服务"}, {2, "IPC-R2"}, {6, "高精度云服务"}, {11, "ED-N4"}, {14, "ED-W8"},
                {0, ""},      {4, ""},       {12, ""},           {13, ""},      {-1, ""},      {15, ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(CDataCenter::getDeployTypeName(row.code), QString::fromUtf8(row.name));
    }

    ScopedClientState state;
    CDataCenter *center = CDataCenter::instance();
    EXPECT_EQ(center->isLargeScreen(), 0);
    // The limit itself does not count as large: 1600 still gives 0 and 1601 is the first width to
    // give 1.
    center->setScreenWidth(1600);
    EXPECT_EQ(center->isLargeScreen(), 0);
    center->setScreenWidth(1601);
    EXPECT_EQ(center->isLargeScreen(), 1);
}

// Nothing is set up here, so this holds only if the tests run earlier in the same process left the
// shared centre's lock and flags clear.
TEST(DataCenterState, StartsUnlockedWithEveryConfirmFlagClear)
{
    CDataCenter *center = CDataCenter::instance();
    EXPECT_EQ(center->getLockState(), LOCK_STATE_UNLOCKED);
    EXPECT_FALSE(center->isCrumbConfirm());
    EXPECT_FALSE(center->isCloseConfirm());
    EXPECT_FALSE(center->isNavigationConfirm());
    EXPECT_FALSE(center->isReturnConfirm());
}

// ---- Worker-owner registry ----

class RecordingOwner : public CWorkThread
{
public:
    // The log is kept by reference and must outlive the owner.
    RecordingOwner(int id, std::vector<int> &log)
        : m_id(id)
        , m_log(log)
    {
        // Registering comes after the members are set, so stopWork finds them ready whenever the
        // centre calls it.
        CDataCenter::instance()->addWorkThread(this);
    }
    void stopWork() override { m_log.push_back(m_id); }

private:
    int m_id;
    std::vector<int> &m_log;
};

TEST(WorkerRegistry, StopsOwnersInRegistrationOrderAndForgetsDestroyedOnes)
{
    CDataCenter *center = CDataCenter::instance();
    // The centre is shared and may already hold owners, so counts are compared with this one and
    // not with zero.
    const int before = center->workThreadCount();
    std::vector<int> log;
    {
        RecordingOwner first(1, log);
        // Held by pointer so that it can be destroyed in mid-test while its neighbours stay
        // registered.
        auto second = std::make_unique<RecordingOwner>(2, log);
        RecordingOwner third(3, log);
        EXPECT_EQ(center->workThreadCount(), before + 3);

        center->stopAllWorkThreads();
        // Stopping does not unregister, so a second pass reaches the same three owners again and
        // the log grows to six entries.
        center->stopAllWorkThreads();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 3}));

        // A page closed while the client runs is not reached again.
        second.reset();
        log.clear();
        center->stopAllWorkThreads();
        EXPECT_EQ(log, (std::vector<int>{1, 3}));
    }
    EXPECT_EQ(center->workThreadCount(), before);
    log.clear();
    center->stopAllWorkThreads();
    EXPECT_TRUE(log.empty());
}

class OwnerThatClosesAnother : public CWorkThread
{
public:
    // The pointer is taken by reference and may still be empty here; it is read only when stopWork
    // runs.
    explicit OwnerThatClosesAnother(std::unique_ptr<CWorkThread> &other)
        : m_other(other)
    {
        CDataCenter::instance()->addWorkThread(this);
    }
    // Destroys another registered owner while the centre is still going through its list.
    void stopWork() override { m_other.reset(); }

private:
    std::unique_ptr<CWorkThread> &m_other;
};

TEST(WorkerRegistry, AnOwnerDestroyedWhileStoppingIsNotReached)
{
    std::vector<int> log;
    std::unique_ptr<CWorkThread> victim;
    // The closer must register before the victim, since owners are stopped in that order and the
    // victim has to vanish before its turn. The victim's pointer is declared earlier because the
    // closer refers to it.
    OwnerThatClosesAnother closer(victim);
    victim = std::make_unique<RecordingOwner>(9, log);
    CDataCenter::instance()->stopAllWorkThreads();
    EXPECT_EQ(victim, nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace
