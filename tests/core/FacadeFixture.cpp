/*
 * Gives a test a TalveroCore facade over the fake platform. The facade is created once the base
 * set-up, empty caches and token are in place, and destroyed before the caches are cleared and the
 * fake stops.
 */
#include "FacadeFixture.h"

#include <string>

namespace {

const int kAllKinds[] = {0, 1, 2, 3, 4, 10, 11, 12};

}  // namespace

void FacadeFixture::SetUp()
{
    CoreFixture::SetUp();
    clearCaches();
    m_store->setToken(m_fake.issueToken());
    m_core = std::make_unique<TalveroCore>();
}

void FacadeFixture::TearDown()
{
    m_core.reset();
    clearCaches();
    CoreFixture::TearDown();
}

void FacadeFixture::clearCaches()
{
    for (int kind : kAllKinds) {
        m_store->setModelList(kind, {});
        m_store->setDataSetList(kind, {});
    }
}

_DataSetVerInfo_ FacadeFixture::createDataSet(DATASET_TYPE kind, DATASET_BIRD_TYPE subKind)
{
    _DataSetVerInfo_ record;
    int code = 0;
    std::string error;
    // The counter rises first, giving "set1", "set2" and so on.
    EXPECT_TRUE(m_core->CreateDataSet("set" + std::to_string(++m_dataSetCount), kind, subKind, DATASET_NATURE_TRAIN,
                                      record, code, error))
        << error;
    return record;
}
