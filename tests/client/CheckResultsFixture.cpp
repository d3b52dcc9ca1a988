/*
 * Prepares a logged-in client with an object storage beside the fake server, and gives tests the
 * model versions, check sets and pictures they work on. A check set is kept in two places joined
 * by its id: the record with its numbers, and the content with its files. Both are written under
 * one hold of the fake's mutex.
 */
#include "CheckResultsFixture.h"

#include "FakeContent.h"
#include "hub/CDataCenter.h"
#include "workers/CheckPicThread.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

void CheckResultsFixture::SetUp()
{
    LoggedInClientFixture::SetUp();
    m_storage.reset(new FakeObjectStorage(m_fake));
    std::string error;
    ASSERT_TRUE(m_storage->start(&error)) << error;
    // Keeps the worker's usual start delay and sets just the second delay to 50, so retries don't
    // hold up the tests.
    if (CheckPicThread *worker = CDataCenter::instance()->getCore()->findChild<CheckPicThread *>())
        worker->setRetryDelays(CheckPicThread::kStartRetryMs, 50);
}

void CheckResultsFixture::TearDown()
{
    // The client is taken down first, while the storage it may still be talking to is running.
    LoggedInClientFixture::TearDown();
    // GoogleTest calls TearDown even when a fatal assertion has ended SetUp, so the pointer is
    // checked before use.
    if (m_storage)
        m_storage->stop();
    m_storage.reset();
}

// The fake gets a model with one version, and the caller gets a client-side description of it.
// Training state and shape are set in that description alone, not in the fake's record.
_ModelVerInfo_ CheckResultsFixture::addVersion(MODEL_TYPE kind, MARKTYPE shape)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    // The name is built before addModel runs, so it carries the id counter as it stood: with
    // nextId at 12 the model is called "model12".
    FakeModel &model = m_fake.state().records.addModel(kind, "model" + std::to_string(m_fake.state().records.nextId), 1);
    _ModelVerInfo_ version;
    version.modelName = model.name;
    version.modelID = model.id;
    version.modelType = kind;
    version.versionID = model.versions.front().id;
    version.version = model.versions.front().version;
    version.trainState = TRAIN_STATE_FINISHED;
    version.taggingMode = shape;
    return version;
}

// fileNum is just the number in the record. It is independent of markStates, which decides how
// many files really exist, so a large set can be claimed with few files or none.
int CheckResultsFixture::addCheckSet(DATASET_TYPE kind, const std::string &name, MARKTYPE shape, int fileNum,
                                     const std::vector<int> &markStates)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeRecords &records = m_fake.state().records;
    FakeDataSet dataSet;
    dataSet.id = records.newId();
    dataSet.name = name;
    dataSet.dataSetType = kind;
    dataSet.hybridType = kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION ? 1 : 0;
    dataSet.nature = DATASET_NATURE_CHECK;
    dataSet.createTime = records.newCreateTime();
    dataSet.fileNum = fileNum;
    dataSet.taggingMode = shape;
    records.dataSets.push_back(dataSet);
    std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[dataSet.id].files;
    for (size_t i = 0; i < markStates.size(); ++i) {
        FakeFile file;
        file.id = name + "-" + std::to_string(i);
        file.name = "p.jpg";
        // Every state other than unmarked and waiting becomes 3, but a mark is added for
        // FILE_MARKED alone.
        file.isTag = markStates[i] == FILE_UNMARKED ? 2 : markStates[i] == FILE_WAITING ? 7 : 3;
        if (markStates[i] == FILE_MARKED)
            file.marks.append(QJsonObject{{QStringLiteral("labelTagId"), QStringLiteral("t1")}});
        files.push_back(file);
    }
    return dataSet.id;
}

QString CheckResultsFixture::writePicture(const QString &name)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    // A QImage built from a size has uninitialised pixels, so it is filled to give the same
    // picture each time.
    picture.fill(QColor(90, 140, 200));
    const QString file = path(name);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. The format is named, so the file is a PNG whatever its extension.
    EXPECT_TRUE(picture.save(file, "PNG")) << file.toStdString();
    return file;
}
