// The page count of a list reply is outside input. Every reader that pages
// through a list takes one that the reply's own figures (its total at the
// page size asked for) cannot hold, or one beyond the bound, as a bad reply:
// it asks for no further page and keeps what it had, and the process lives.

#include "EndpointFixture.h"

#include "TalveroCore.h"
#include "transport/ListPaging.h"
#include "upload/UploadParseFixture.h"

#include <QJsonDocument>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include <gtest/gtest.h>

// Named: the test sources are compiled in unity batches.
namespace pagedlists {

const char kModelPages[] = "/algorithms/model/list/page";
const char kDataSetPages[] = "/algorithms/dataset/page";
const char kClassifyLabels[] = "/algorithms/classification/label/list/page";
const char kFilePages[] = "/algorithms/datasets/file/page-list/query";
const char kFileDelete[] = "/algorithms/datasets/file/delete";

using Fields = std::map<std::string, std::string>;

enum class ReaderKind
{
    ModelRefresh,
    DataSetRefresh,
    FacadeDataSetList,
    ClassifyLabels,
    MarkFileDeletion,
    DataSetStates
};

// What a page claims, by the page size of the reader.
enum class ClaimKind
{
    LargestCount,         // INT_MAX pages of 100 entries
    MoreThanTotalFills,   // 7 pages of no entry
    BeyondTheBound,       // one page more than the bound, the total to match
    JustInsideTheBound    // the bound, the total to match
};

// One reader of a paged list: the requests whose replies it pages by (route
// and form fields), and whether it kept what it had once it has read.
struct Reader
{
    const char* route;
    int pageSize;
    Fields fields;
    std::function<bool()> readAndKept;
};

class PagedListReaders : public EndpointFixture, public ::testing::WithParamInterface<std::tuple<ReaderKind, ClaimKind>>
{
protected:
    void SetUp() override
    {
        EndpointFixture::SetUp();
        m_core = std::make_unique<TalveroCore>();
    }
    void TearDown() override
    {
        m_core.reset();
        EndpointFixture::TearDown();
    }

    // Sets up what the reader reads: a cached list of the kind it pages
    // through and, for a refresh, a kind of another list that it must still
    // read.
    Reader reader(ReaderKind kind)
    {
        switch (kind) {
        case ReaderKind::ModelRefresh: {
            const int cached = seedModel(MODEL_DETECTION, "cached", 0, true);
            {
                std::lock_guard<std::mutex> lock(m_fake.state().mutex);
                m_fake.state().records.models.clear();  // only the cache knows it
            }
            const int other = seedModel(MODEL_OCR, "ocr", 0, false);
            return {kModelPages, 50, {{"modelType", std::to_string(MODEL_DETECTION)}}, [this, cached, other] {
                        m_client->refreshModelCache();
                        EXPECT_EQ(modelIds(MODEL_OCR), std::vector<int>{other});
                        return modelIds(MODEL_DETECTION) == std::vector<int>{cached};
                    }};
        }
        case ReaderKind::DataSetRefresh:
        case ReaderKind::FacadeDataSetList: {
            const int cached = seedDataSet(DATASET_DETECTION, 1, true, 0);
            const int other = seedDataSet(DATASET_OCR, 1, false, 0);
            const Fields fields{{"dataSetType", std::to_string(DATASET_DETECTION)}, {"subDataSetType", "0"}};
            if (kind == ReaderKind::FacadeDataSetList) {
                return {kDataSetPages, 50, fields, [this, cached] {
                            std::vector<_DataSetVerInfo_> list;
                            m_core->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, list, DATASET_NATURE_TRAIN);
                            return dataSetIds(DATASET_DETECTION) == std::vector<int>{cached};
                        }};
            }
            return {kDataSetPages, 50, fields, [this, cached, other] {
                        m_client->refreshDataSetCache();
                        EXPECT_EQ(dataSetIds(DATASET_OCR), std::vector<int>{other});
                        return dataSetIds(DATASET_DETECTION) == std::vector<int>{cached};
                    }};
        }
        case ReaderKind::ClassifyLabels: {
            const int dataSet = seedDataSet(DATASET_SINGLE_CLASSIFY);
            return {kClassifyLabels, 20, {{"dataSetId", std::to_string(dataSet)}}, [this, dataSet] {
                        std::vector<_BasicTag_> labels;
                        return m_client->GetClassifyTagListAPI(dataSet, labels) != 0;
                    }};
        }
        case ReaderKind::MarkFileDeletion: {
            const int dataSet = seedDataSet(DATASET_DETECTION);
            seedFile(dataSet, "p.jpg");
            const std::string markFile = folder() + "Result/delete.json";
            markfile::write(markFile, markfile::pictures({{"p.jpg", {}}}));
            return {kFilePages, 100, {{"dataSetId", std::to_string(dataSet)}}, [this, dataSet, markFile] {
                        _DataSetVerInfo_ record;
                        EXPECT_TRUE(m_store->getDataSetByID(dataSet, &record));
                        m_core->BatchDeleteFileByMarkFile(record, markFile);
                        m_core.reset();  // waits for the deletion's job
                        return m_fake.countTo(kFileDelete) == 0;
                    }};
        }
        case ReaderKind::DataSetStates: {
            // No operation pages through it yet: the reader is the request
            // itself, whose caller keeps the count it had.
            const Fields fields{{"dataSetType", std::to_string(DATASET_DETECTION)}, {"subDataSetType", "0"}};
            return {kDataSetPages, 50, fields, [this] {
                        int pageCount = 1;
                        std::map<int, _DataSetState_> states;
                        const int result = m_client->GetDataSetStateListAPI(DATASET_DETECTION, DATASET_NATURE_TRAIN,
                                                                            1, 50, pageCount, states);
                        return result != 0 && pageCount == 1;
                    }};
        }
        }
        return {};
    }

    // Every request of the reader's list gets a page of no entry that
    // claims `pages` pages of `total` entries.
    void claim(const Reader& reader, int pages, int total)
    {
        const QJsonObject body{{"code", "200"}, {"msg", ""}, {"data", QJsonArray()},
                               {"page", QJsonObject{{"page", pages}, {"total", total}}}};
        m_fake.scriptWhere(reader.route, reader.fields,
                           FakeReply::raw(200, QJsonDocument(body).toJson().toStdString(), "application/json"),
                           std::max(1, std::min(pages, ListPaging::kMaxPages)));
    }

    int requestsOf(const Reader& reader) const
    {
        const std::vector<FakeRequest> all = m_fake.requestsTo(reader.route);
        return int(std::count_if(all.begin(), all.end(), [&reader](const FakeRequest& request) {
            return std::all_of(reader.fields.begin(), reader.fields.end(),
                               [&request](const Fields::value_type& field) {
                                   return request.field(field.first) == field.second;
                               });
        }));
    }

    // The cached models or data sets of a kind, by id in list order.
    template <typename Record, typename Id>
    static std::vector<int> idsOf(const std::vector<Record>& list, Id Record::*id)
    {
        std::vector<int> ids;
        for (const Record& record : list)
            ids.push_back(int(record.*id));
        return ids;
    }
    std::vector<int> modelIds(int kind)
    {
        std::vector<_ModelInfo_> list;
        m_store->getModelListByType(kind, &list);
        return idsOf(list, &_ModelInfo_::modelID);
    }
    std::vector<int> dataSetIds(int kind)
    {
        std::vector<_DataSetVerInfo_> list;
        m_store->getDataSetsOfType(kind, &list);
        return idsOf(list, &_DataSetVerInfo_::dataSetID);
    }

    std::unique_ptr<TalveroCore> m_core;
};

TEST_P(PagedListReaders, APageCountIsReadOnlyWhenTheReplysFiguresHoldIt)
{
    const ReaderKind kind = std::get<0>(GetParam());
    const ClaimKind claimKind = std::get<1>(GetParam());
    const Reader read = reader(kind);
    m_fake.clearRequests();
    switch (claimKind) {
    case ClaimKind::LargestCount:
        claim(read, INT_MAX, 100);
        break;
    case ClaimKind::MoreThanTotalFills:
        claim(read, 7, 0);
        break;
    case ClaimKind::BeyondTheBound:
        claim(read, ListPaging::kMaxPages + 1, (ListPaging::kMaxPages + 1) * read.pageSize);
        break;
    case ClaimKind::JustInsideTheBound:
        claim(read, ListPaging::kMaxPages, ListPaging::kMaxPages * read.pageSize);
        break;
    }
    const bool inside = claimKind == ClaimKind::JustInsideTheBound;
    // A believed count is read to its end, and its pages (of no entry) are
    // what the reader keeps; any other count ends the list at its first page.
    EXPECT_EQ(read.readAndKept(), !inside);
    EXPECT_EQ(requestsOf(read), inside ? ListPaging::kMaxPages : 1);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ReaderKind, ClaimKind>>& info)
{
    static const char* const readers[] = {"ModelRefresh", "DataSetRefresh", "FacadeDataSetList", "ClassifyLabels",
                                          "MarkFileDeletion", "DataSetStates"};
    static const char* const claims[] = {"LargestCount", "MoreThanTotalFills", "BeyondTheBound",
                                         "JustInsideTheBound"};
    return std::string(readers[int(std::get<0>(info.param))]) + "_" + claims[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(BadCounts, PagedListReaders,
                         ::testing::Combine(::testing::Values(ReaderKind::ModelRefresh, ReaderKind::DataSetRefresh,
                                                              ReaderKind::FacadeDataSetList,
                                                              ReaderKind::ClassifyLabels,
                                                              ReaderKind::MarkFileDeletion,
                                                              ReaderKind::DataSetStates),
                                            ::testing::Values(ClaimKind::LargestCount, ClaimKind::MoreThanTotalFills,
                                                              ClaimKind::BeyondTheBound)),
                         caseName);
// The refreshes of the model and data set lists still read the longest list
// the bound lets through.
INSTANTIATE_TEST_SUITE_P(LongestList, PagedListReaders,
                         ::testing::Combine(::testing::Values(ReaderKind::ModelRefresh, ReaderKind::DataSetRefresh),
                                            ::testing::Values(ClaimKind::JustInsideTheBound)),
                         caseName);

} // namespace pagedlists
