/*
 * Prepares endpoint tests: the model and data set caches are emptied on both sides of a test, and
 * the token comes straight from the fake instead of through a web login. The seed helpers write
 * into the fake's state under its mutex, because the fake's server shares that state. Data sets
 * and models can also be put into the core's cache with the same id and creation time, so that
 * both sides agree. lastForm and lastKeys then show what the client sent.
 */
#include "EndpointFixture.h"

#include <mutex>

const std::vector<int>& EndpointFixture::allTypes()
{
    static const std::vector<int> types{0, 1, 2, 3, 4, 10, 11, 12};
    return types;
}

void EndpointFixture::SetUp()
{
    CoreFixture::SetUp();
    for (int type : allTypes()) {
        m_store->setModelList(type, {});
        m_store->setDataSetList(type, {});
    }
    m_store->setToken(m_fake.issueToken());
}

void EndpointFixture::TearDown()
{
    // The store outlives the fixture, so records left here would be seen by the next test.
    for (int type : allTypes()) {
        m_store->setModelList(type, {});
        m_store->setDataSetList(type, {});
    }
    CoreFixture::TearDown();
}

int EndpointFixture::seedDataSet(int type, int hybridType, bool cache, int nature)
{
    FakeDataSet dataSet;
    {
        // The lock ends with this block, before the core's cache is touched.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords& records = m_fake.state().records;
        dataSet.id = records.newId();
        dataSet.dataSetType = type;
        dataSet.hybridType = hybridType;
        dataSet.nature = nature;
        dataSet.name = "ds" + std::to_string(dataSet.id);
        dataSet.createTime = records.newCreateTime();
        // Goes in at the front, so the latest data set comes first.
        records.dataSets.insert(records.dataSets.begin(), dataSet);
    }
    if (cache) {
        _DataSetVerInfo_ record;
        record.dataSetID = dataSet.id;
        record.dataName = dataSet.name;
        record.dataSetType = static_cast<DATASET_TYPE>(type);
        record.hybridType = static_cast<DATASET_BIRD_TYPE>(hybridType);
        record.createTime = dataSet.createTime;
        m_store->addDataSet(record);
    }
    return dataSet.id;
}

std::string EndpointFixture::seedLabel(int dataSetId, const std::string& name, const std::string& parentId,
                                       const std::string& createTime)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeState& state = m_fake.state();
    FakeTagNode node;
    node.id = state.nextId("L");
    node.name = name;
    node.createTime = createTime.empty() ? state.records.newCreateTime() : createTime;
    std::vector<FakeTagNode>& top = FakeContent::of(state).dataSets[dataSetId].labels;
    // Points into the fake's own tree, so the push_back below changes the stored labels and not a
    // copy. A non-empty parentId must name a node already in this data set's tree.
    std::vector<FakeTagNode>* siblings = &top;
    if (!parentId.empty())
        siblings = &FakeContent::findNode(top, parentId)->children;
    siblings->push_back(node);
    return node.id;
}

std::string EndpointFixture::seedFile(int dataSetId, const std::string& name, const QJsonArray& marks)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeState& state = m_fake.state();
    FakeFile file;
    file.id = state.nextId("F");
    file.name = name;
    file.key = "0123456789abcdef";
    file.objectKey = "ds/" + name;
    file.marks = marks;
    file.isTag = marks.isEmpty() ? 2 : 3;
    FakeContent::of(state).dataSets[dataSetId].files.push_back(file);
    // Keeps the count in step with the file list. An id without a data set record still gets the
    // file, but there is no count to raise.
    if (FakeDataSet* dataSet = state.records.findDataSet(dataSetId))
        ++dataSet->fileNum;
    return file.id;
}

int EndpointFixture::seedModel(int type, const std::string& name, int versions, bool cache)
{
    FakeModel model;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // Copied out under the lock, so the cache record below is built without holding it.
        model = m_fake.state().records.addModel(type, name, versions);
    }
    if (cache) {
        _ModelInfo_ record;
        record.modelID = model.id;
        record.modelName = name;
        record.modelType = static_cast<MODEL_TYPE>(type);
        record.createTime = model.createTime;
        for (const FakeModelVersion& version : model.versions) {
            _ModelVerInfo_ cached;
            cached.versionID = version.id;
            cached.modelID = model.id;
            cached.modelType = record.modelType;
            cached.createTime = version.createTime;
            record.versions.push_back(cached);
        }
        // Taken from the list just filled, so that count and list cannot differ.
        record.versionNums = static_cast<int>(record.versions.size());
        m_store->addModel(record);
    }
    return model.id;
}

std::vector<std::pair<std::string, std::string>> EndpointFixture::lastForm(const std::string& route) const
{
    // A route that was not called gives an empty list instead of a failure.
    const std::vector<FakeRequest> requests = m_fake.requestsTo(route);
    return requests.empty() ? std::vector<std::pair<std::string, std::string>>() : requests.back().form;
}

std::vector<std::string> EndpointFixture::lastKeys(const std::string& route) const
{
    std::vector<std::string> keys;
    // Keeps the order of sending, and a field sent twice appears twice.
    for (const auto& field : lastForm(route))
        keys.push_back(field.first);
    return keys;
}
