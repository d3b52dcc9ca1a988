// The demo data folder that scripts/run hands to the fake platform: its
// models and data sets reach the client's caches at login.
#include "ClientTestSupport.h"
#include "FakeDemoData.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(StartDemo, DemoRecordsReachTheCachesAtLogin)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    for (const char *name : {"records.json", "accounts.json"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/fake-platform/demo/") + QLatin1String(name),
                                data.filePath(QLatin1String(name))));
    FakePlatform::Options options;
    options.dataFolder = data.path().toStdString();
    FakePlatform fake(options);
    std::string error;
    ASSERT_TRUE(fake.start(&error)) << error;
    FakeDemoData::Options demo;
    demo.dataFolder = options.dataFolder;
    demo.kolvexProgram = TALVERO_BIN_DIR "/Kolvex/Kolvex";
    const std::unique_ptr<FakeObjectStorage> storage = FakeDemoData::start(fake, demo, &error);
    ASSERT_TRUE(storage) << error;

    QTemporaryDir folder;
    ASSERT_TRUE(fake.writeClientConfig(folder.path().toStdString()));
    ScopedProgramFolder programFolder(folder.path());
    CPublicData::getInstance()->setToken(std::string());
    CDataCenter *center = CDataCenter::instance();
    ASSERT_TRUE(center->initCore());
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ info;
    EXPECT_TRUE(center->loginAIPlateForm(param, info)) << info.message;
    center->UpdateModelDstasetInfo();

    std::vector<_ModelInfo_> models;
    center->GetAllModelList(models);
    EXPECT_EQ(4u, models.size());
    std::vector<_DataSetVerInfo_> detectionSets;
    center->getDataSetList(static_cast<DATASET_TYPE>(2), static_cast<DATASET_BIRD_TYPE>(1), detectionSets,
                           static_cast<_DataSetNature_>(0));
    ASSERT_EQ(2u, detectionSets.size());
    EXPECT_EQ("车牌票面检测集", detectionSets.front().dataName);
    EXPECT_EQ(5, detectionSets.front().fileNum);
    // A training asks for 40 pictures of a label: the fruit set has one
    // label with that many, so that a training can be started from the demo.
    const auto fruitSet = std::find_if(detectionSets.begin(), detectionSets.end(),
                                       [](const _DataSetVerInfo_ &set) { return set.dataName == "水果检测训练集"; });
    ASSERT_NE(detectionSets.end(), fruitSet);
    EXPECT_EQ(47, fruitSet->fileNum);
    _DataSetTagInfo_ tags;
    center->getDataSetTag(*fruitSet, tags, true);
    const auto trainable = std::find_if(tags.basicTags.begin(), tags.basicTags.end(),
                                        [](const _BasicTag_ &tag) { return tag.fileNum >= 40; });
    ASSERT_NE(tags.basicTags.end(), trainable);
    EXPECT_EQ("苹果", trainable->tagName);
    center->finitCore();
    CPublicData::getInstance()->setToken(std::string());
    storage->stop();
    fake.stop();
}

} // namespace
