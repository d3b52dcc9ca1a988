#pragma once

#include "CoreFixture.h"

#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <memory>

// A core fixture with a facade, the fake platform's token, and model and data
// set caches that are empty when each test starts and when it ends, so that
// no test sees another's records.
class FacadeFixture : public CoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the model and data set caches of every kind.
    void clearCaches();
    // A data set of the training nature created through the facade, under a
    // name no other in the test has; gives its record.
    _DataSetVerInfo_ createDataSet(DATASET_TYPE kind, DATASET_BIRD_TYPE subKind = BIRD_TYPE_ONE_LEVEL);

    CPublicData *m_store = CPublicData::getInstance();
    std::unique_ptr<TalveroCore> m_core;

private:
    int m_dataSetCount = 0;
};
