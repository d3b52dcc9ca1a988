/*
 * Logs a client in against a fake platform and gives it five data sets with one picture each.
 * SetUp needs its order: the fake runs before its configuration is written, the core is created
 * once the program folder is set, and the data sets follow the login. Each data set is created
 * through the client, while its picture is written directly into the fake's state.
 */
#include "LoggedInClientFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <mutex>

namespace {

using clienttest::clearCaches;

}  // namespace

void LoggedInClientFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    std::string error;
    ASSERT_TRUE(m_fake.start(&error)) << error;
    ASSERT_TRUE(m_fake.writeClientConfig(m_dir.path().toStdString()));
    m_programFolder.reset(new ScopedProgramFolder(m_dir.path()));
    CPublicData::getInstance()->setToken(std::string());
    clearCaches();
    m_log.reset(new TarnetCapture);
    ASSERT_TRUE(CDataCenter::instance()->initCore());
    AISignalStation::instance()->connectCore();
    // An assertion inside login() ends only login(); this wrapper makes SetUp stop as well, so no
    // data set is attempted after a failed login.
    ASSERT_NO_FATAL_FAILURE(login());

    m_detectionRect = pictureIn(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT);
    m_detectionQuad = pictureIn(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_QUAD);
    m_mixedDetection = pictureIn(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION);
    m_mixedTree = pictureIn(DATASET_BLEND, BIRD_TYPE_BLEND);
    m_ocr = pictureIn(DATASET_OCR, BIRD_TYPE_NONE);
}

void LoggedInClientFixture::TearDown()
{
    CDataCenter::instance()->finitCore();
    clearCaches();
    CPublicData::getInstance()->setToken(std::string());
    m_log.reset();
    m_programFolder.reset();
    m_fake.stop();
}

void LoggedInClientFixture::login()
{
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ info;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(param, info, true)) << info.message;
}

_DownloadPicInfo_ LoggedInClientFixture::pictureIn(DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, MARKTYPE shape)
{
    _DataSetVerInfo_ record;
    int code = 0;
    std::string error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and
    // the code goes on. The counter keeps names apart: "set1", "set2".
    EXPECT_TRUE(CDataCenter::instance()->CreateDataSet("set" + std::to_string(++m_dataSetCount), kind, subKind,
                                                       DATASET_NATURE_TRAIN, record, code, error))
        << error;
    _DownloadPicInfo_ picture;
    picture.dataSetID = record.dataSetID;
    picture.fileID = "F" + std::to_string(record.dataSetID);
    picture.imgName = "a.jpg";
    picture.width = 1000;
    picture.height = 500;
    // Locked only after CreateDataSet() has returned, so the mutex is not held during that call.
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    // The creation call takes no mark shape, so the shape is written into the fake's record
    // directly.
    if (FakeDataSet *set = m_fake.state().records.findDataSet(record.dataSetID))
        set->taggingMode = shape;
    FakeFile file;
    file.id = picture.fileID;
    file.name = picture.imgName;
    file.width = picture.width;
    file.height = picture.height;
    FakeContent::of(m_fake.state()).dataSets[record.dataSetID].files.push_back(file);
    return picture;
}
