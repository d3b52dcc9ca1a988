#pragma once

#include "CoreFixture.h"
#include "FakeContent.h"
#include "FakeRecords.h"

#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <string>
#include <utility>
#include <vector>

// A logged-in core against the fake platform with empty caches, and helpers
// that seed the fake's data sets, labels, files and models directly.
class EndpointFixture : public CoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A data set on the fake platform (and, when `cache`, in the core's cache).
    int seedDataSet(int type, int hybridType = 1, bool cache = true, int nature = 0);
    // A label tree node under `parentId` (top level when empty); its id.
    std::string seedLabel(int dataSetId, const std::string& name, const std::string& parentId = std::string(),
                          const std::string& createTime = std::string());
    // A stored file of a data set; its id.
    std::string seedFile(int dataSetId, const std::string& name, const QJsonArray& marks = QJsonArray());
    // A model with versions on the fake (newest first); the model id.
    int seedModel(int type, const std::string& name, int versions, bool cache = true);

    // Decoded form fields of the last request to a route, in order.
    std::vector<std::pair<std::string, std::string>> lastForm(const std::string& route) const;
    std::vector<std::string> lastKeys(const std::string& route) const;

    static const std::vector<int>& allTypes();

    CHttpClient* m_client = CHttpClient::getInstance();
    CPublicData* m_store = CPublicData::getInstance();
    std::string m_error;
};
