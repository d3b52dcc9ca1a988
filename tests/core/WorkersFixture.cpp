/*
 * Brings up the facade with the fake object storage beside it, and seeds pictures and model
 * versions for tests of the workers. The storage starts before Init, and it is stopped only after
 * Finit and the base TearDown. Seeded versions go both to the fake platform and to the local
 * cache, so the two agree on the ids.
 */
#include "WorkersFixture.h"

#include "FakePictureStore.h"
#include "workers/DownloadPicMgr.h"

#include <QByteArray>

#include <mutex>

void WorkersFixture::SetUp()
{
    FacadeFixture::SetUp();
    m_storage.reset(new FakeObjectStorage(m_fake));
    std::string error;
    ASSERT_TRUE(m_storage->start(&error)) << error;
    m_core->Init();
    // There is no receiver object, so the lambda runs in whichever thread emits the signal.
    QObject::connect(m_core.get(), &TalveroCore::downloadPicRes,
                     [this](DownloadPicInfo &picture) { m_pictures.push_back(picture); });
}

void WorkersFixture::TearDown()
{
    // TearDown also runs after a failed ASSERT in SetUp, so both pointers are checked before use.
    if (m_core)
        m_core->Finit();
    // The manager is a singleton, so a changed thread count would carry over into the next test.
    DownloadPicMgr::getInstance()->setJobThreads(DownloadPicMgr::kPoolThreads);
    FacadeFixture::TearDown();
    if (m_storage)
        m_storage->stop();
    m_storage.reset();
}

std::string WorkersFixture::pngBytes()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5E"
                                  "rkJggg==")
        .toStdString();
}

std::vector<std::string> WorkersFixture::seedPictures(int dataSetId, int count, const std::string& prefix,
                                                      int imgType, const std::string& name,
                                                      const std::string& key)
{
    std::vector<std::string> ids;
    // Enciphered once and shared by the pictures; each file record carries the same key.
    const std::string stored = FakePictureStore::encipher(pngBytes(), key, "image/png");
    for (int i = 1; i <= count; ++i) {
        FakeFile file;
        file.id = prefix + std::to_string(i);
        file.name = name;
        file.key = key;
        file.imgType = imgType;
        file.width = 400;
        file.height = 200;
        EXPECT_TRUE(FakePictureStore::add(m_fake, *m_storage, dataSetId, file, stored));
        ids.push_back(file.id);
    }
    return ids;
}

_ModelVerInfo_ WorkersFixture::seedVersion(MODEL_TYPE kind, MODELVER_TRAIN_STATE state)
{
    FakeModel model;
    FakeModelVersion version;
    {
        // Guards the fake's records; released before the cache is filled.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords& records = m_fake.state().records;
        model.id = records.newId();
        model.modelType = kind;
        model.name = "model" + std::to_string(model.id);
        model.createTime = records.newCreateTime();
        version.id = records.newId();
        version.version = "V1";
        version.trainModelStatus = 13;
        version.createTime = records.newCreateTime();
        model.versions.push_back(version);
        records.models.insert(records.models.begin(), model);
    }
    _ModelInfo_ record;
    record.modelID = model.id;
    record.modelName = model.name;
    record.modelType = kind;
    _ModelVerInfo_ cached;
    cached.versionID = version.id;
    cached.modelID = model.id;
    cached.modelName = model.name;
    cached.modelType = kind;
    cached.version = version.version;
    // Only the cache gets the state asked for; the fake's version has status 13 regardless.
    cached.trainState = state;
    record.versions.push_back(cached);
    record.versionNums = 1;
    m_store->addModel(record);
    return cached;
}
