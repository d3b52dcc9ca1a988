// A data set a user makes on the demo goes all the way: created through the
// data centre, a zip of real photographs (Debian's opencv-doc) uploaded to
// the object storage, the pictures listed and downloaded back as the
// picture page gets them, each one marked through the data centre's save,
// and a training started from the new set running to its end with its report.

#include "StoredPicturesFixture.h"

#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "FakeDemoData.h"
#include "QtWait.h"

#include "hub/CDataCenter.h"

#include "TalveroCore.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// What training a one-level label asks for: this many marked pictures.
constexpr int kPictures = 40;

class NewSetTraining : public StoredPicturesFixture
{
protected:
    QString photographZip(int count) { return clienttest::photographZip(m_dir.path(), count); }
};

// The set's tags the user made: a new detection set also has the
// platform's tag "无目标", first, which training never asks pictures of.
std::vector<_BasicTag_> userTags(const _DataSetTagInfo_ &tags)
{
    std::vector<_BasicTag_> made(tags.basicTags.begin(), tags.basicTags.end());
    if (!made.empty() && made.front().tagName == "无目标")
        made.erase(made.begin());
    return made;
}

TEST_F(NewSetTraining, ANewSetUploadedAndMarkedByTheUserTrainsToItsReport)
{
    CDataCenter *center = CDataCenter::instance();
    std::string error;
    int code = 0;

    // The model and the data set, as the creation pages make them.
    ASSERT_TRUE(center->CreatModel("新建水果模型", MODEL_DETECTION, "", "", false, code, error)) << error;
    center->updateModelList(MODEL_DETECTION);
    std::vector<_ModelInfo_> models;
    center->getModelList(MODEL_DETECTION, models);
    _ModelInfo_ model;
    for (const _ModelInfo_ &candidate : models)
        if (candidate.modelName == "新建水果模型")
            model = candidate;
    ASSERT_GT(model.modelID, 0);
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(center->CreateDataSet("新建水果集", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN,
                                      dataSet, code, error))
        << error;
    std::string labelId;
    ASSERT_TRUE(center->CreateCheckLabel(dataSet.dataSetID, "水果", labelId, error)) << error;

    // The upload of the zip reaches the object storage picture by picture.
    const QString zip = photographZip(kPictures);
    ASSERT_FALSE(zip.isEmpty()) << "needs " << kPictures << " photographs in " << FakeDemoData::defaultMediaFolder();
    ASSERT_TRUE(center->uploadMaterialPic(dataSet, zip.toStdString(), error)) << error;
    _DataSetPicInfo_ counts;
    TALVERO_WAIT_TRUE(center->GetDateSetPicInfoAPI(dataSet.dataSetID, counts)
                          && counts.noLabelFileNum + counts.validLabelFileNum == kPictures,
                      60000);

    // The pictures come back as the picture page gets them: decoded photographs.
    TalveroCore *core = center->getCore();
    ASSERT_NE(nullptr, core);
    qRegisterMetaType<DownloadPicInfo>("DownloadPicInfo&");
    std::map<int, _DownloadPicInfo_> received;
    QObject receiver;
    QObject::connect(
        core, &TalveroCore::downloadPicRes, &receiver,
        [&](DownloadPicInfo &record) {
            if (record.dataSetID == dataSet.dataSetID)
                received[record.PicID] = record;
        },
        Qt::QueuedConnection);
    _DownloadPicParam_ request;
    request.dataSetID = dataSet.dataSetID;
    int taskId = -1;
    ASSERT_TRUE(center->startDownloadPic(request, taskId));
    TALVERO_WAIT_EQ(int(received.size()), kPictures, 60000);
    for (const auto &entry : received) {
        const QImage picture(QString::fromStdString(entry.second.localPath));
        EXPECT_FALSE(picture.isNull()) << entry.second.imgName;
        EXPECT_EQ(picture.size(), QSize(entry.second.width, entry.second.height)) << entry.second.imgName;
    }

    // Each picture marked with one box of the label, saved as the marking
    // page saves; the training is refused until the last one is marked.
    const auto markPicture = [&](_DownloadPicInfo_ &picture) {
        _PicMark_ mark;
        mark.shape = MARKTYPE_RECT;
        mark.rect.x1 = 0.2f;
        mark.rect.y1 = 0.25f;
        mark.rect.x2 = 0.6f;
        mark.rect.y2 = 0.7f;
        mark.rect.markLabel.labelName = "水果";
        mark.rect.markLabel.labelTagId = labelId;
        mark.markLabel = mark.rect.markLabel;
        picture.marks = {mark};
        return center->MarkDataSetPic(dataSet.dataSetID, DATASET_DETECTION, picture, error);
    };
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).trainingStepMs = 20;
    }
    _ApplyTypeValue_ cloud;
    cloud.platform = 1;
    _DataSetTagInfo_ tags;
    for (auto &entry : received) {
        if (entry.first == kPictures) {
            center->getDataSetTag(dataSet, tags, true);
            ASSERT_EQ(userTags(tags).size(), 1u);
            EXPECT_EQ(userTags(tags)[0].labelImgNum, kPictures - 1);
            ASSERT_TRUE(center->getDataSetByID(dataSet.dataSetID, dataSet));
            std::vector<_BasicTag_> labels = userTags(tags);
            EXPECT_FALSE(center->TrainSingleLabelModel({cloud}, model, dataSet, labels, code, error, false, false));
            EXPECT_EQ(error, "所选标签已标注图片数量不能少于40张");
        }
        ASSERT_TRUE(markPicture(entry.second)) << entry.second.imgName << ": " << error;
    }
    // The counts the lists and the training read say so.
    ASSERT_TRUE(center->GetDateSetPicInfoAPI(dataSet.dataSetID, counts));
    EXPECT_EQ(counts.validLabelFileNum, kPictures);
    EXPECT_EQ(counts.noLabelFileNum, 0);
    center->getDataSetTag(dataSet, tags, true);
    ASSERT_EQ(userTags(tags).size(), 1u);
    EXPECT_EQ(userTags(tags)[0].tagName, "水果");
    EXPECT_EQ(userTags(tags)[0].labelImgNum, kPictures);

    // The training from the new set runs through its states to its end.
    ASSERT_TRUE(center->getDataSetByID(dataSet.dataSetID, dataSet));
    error.clear();
    std::vector<_BasicTag_> labels = userTags(tags);
    ASSERT_TRUE(center->TrainSingleLabelModel({cloud}, model, dataSet, labels, code, error, false, false))
        << code << " " << error;
    std::vector<_ModelVerInfo_> records;
    center->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 1u);
    const _ModelVerInfo_ started = records[0];
    _ModelVerInfo_ version;
    TALVERO_WAIT_TRUE((center->updateModelList(MODEL_DETECTION),
                       center->getModelVerByID(model.modelID, started.versionID, version)
                           && version.trainState == TRAIN_STATE_FINISHED),
                      30000);
    EXPECT_EQ(version.imgCount, kPictures);
    EXPECT_FALSE(version.reportData.empty());
    _VideoModelEvaluateResult_ report;
    ASSERT_TRUE(center->EvaluateVideoModelAPI(version, report, error)) << error;
    ASSERT_EQ(report.labelResults.size(), 1u);
    EXPECT_EQ(report.labelResults[0].label, "水果");
    EXPECT_GT(report.labelResults[0].recall, 0.5);
}

} // namespace
