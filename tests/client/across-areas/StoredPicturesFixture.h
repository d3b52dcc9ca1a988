#pragma once

// The data set area with the fake's object storage running beside the fake:
// pictures uploaded through the client are stored and can be listed and
// downloaded back.

#include "DataSetWorkspaceFixture.h"

#include "FakeObjectStorage.h"

#include "hub/CDataCenter.h"

#include <memory>
#include <string>

class StoredPicturesFixture : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        m_storage = std::make_unique<FakeObjectStorage>(m_fake);
        std::string error;
        ASSERT_TRUE(m_storage->start(&error)) << error;
    }
    void TearDown() override
    {
        CDataCenter::instance()->stopDownloadPic();
        DataSetWorkspaceFixture::TearDown();
        m_storage.reset();
    }

    std::unique_ptr<FakeObjectStorage> m_storage;
};
