#pragma once

#include "FacadeFixture.h"
#include "FakeObjectStorage.h"

#include "PictureDefine.h"

#include <memory>
#include <string>
#include <vector>

// A facade that ran Init against the fake platform with its object storage
// running, so that list addresses lead to stored, enciphered pictures.
class WorkersFixture : public FacadeFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores `count` pictures (a small PNG, enciphered as the platform keeps
    // them under `key`) in the data set; ids "<prefix>1" ... Returns the ids.
    std::vector<std::string> seedPictures(int dataSetId, int count, const std::string& prefix,
                                          int imgType = 0, const std::string& name = "p.PNG",
                                          const std::string& key = "0123456789abcdef");
    // A model with one finished version, known to the fake and the cache.
    _ModelVerInfo_ seedVersion(MODEL_TYPE kind, MODELVER_TRAIN_STATE state = TRAIN_STATE_FINISHED);

    static std::string pngBytes();
    std::string programFile(const std::string& relative) const { return folder() + relative; }

    std::unique_ptr<FakeObjectStorage> m_storage;
    std::vector<_DownloadPicInfo_> m_pictures;  // as the facade emitted them
};
