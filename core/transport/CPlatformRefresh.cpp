// Refresh of the core's model and data set caches from the platform. A kind
// whose requests fail keeps what the cache held, so a passing network fault
// never empties the client's lists.
//
// The requests of one refresh go through a CRequestScheduler: the first page
// of every list, then the further pages and the per-entry requests, at most
// "RefreshConcurrency" at a time. Every result lands in a slot of its own and
// the lists are put together in page order afterwards, so the caches end as
// the one-by-one refresh leaves them.

#include "CHttpClient.h"

#include "CPublicData.h"
#include "CRequestScheduler.h"
#include "ListPaging.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <set>
#include <thread>

namespace {

template <typename T>
void newestFirst(std::vector<T>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.createTime > b.createTime; });
}

// The pages of one list, each filled by its own request. A page is stored
// once it has been read well, so the storage grows with the pages that
// arrive, never with the count a reply claims. The per-entry requests of a
// page's entries (their version lists) report into its entryFailed.
template <typename T>
struct PagedList
{
    struct Page
    {
        std::vector<T> entries;
        std::vector<char> entryFailed;
    };

    // Page `index` (from 0) read well; the page stays where it is (a map's
    // entries never move), so its entries' own requests may keep it while
    // further pages arrive.
    Page& store(size_t index, std::vector<T>&& entries)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Page& page = pages[index];
        page.entries = std::move(entries);
        return page;
    }
    void fail()
    {
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
    }
    void expect(int count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        expected = size_t(count);
    }
    // Read once the refresh's tasks have ended: a page that failed, or one
    // that never came, keeps the cache of the list's kind.
    bool anyFailed() const { return failed || pages.size() != expected; }
    void appendTo(std::vector<T>& list) const
    {
        for (const auto& page : pages)
            list.insert(list.end(), page.second.entries.begin(), page.second.entries.end());
    }

    std::mutex mutex;
    std::map<size_t, Page> pages;  // by index, in page order
    size_t expected = 1;
    bool failed = false;
};

// The order in which the waiting requests of one refresh go out. One at a
// time, kind after kind: a kind's pages, then its per-entry requests (the
// version lists of its models, the tag trees of its sets), models before data
// sets, as the plain sequential refresh sends them. Side by side, every list
// page goes before any per-entry request: the data set pages then go out
// beside the model pages instead of queueing behind hundreds of version lists,
// and each kind's per-entry requests are known as early as they can be.
class RefreshKeys
{
public:
    explicit RefreshKeys(bool pagesFirst) : m_pagesFirst(pagesFirst) {}

    // Page `page` of the list `phase` (a nature) of `kind`; phases below 4.
    CRequestScheduler::Key page(int kind, int phase, int page) const
    {
        if (m_pagesFirst)
            return {0, kind * 4 + phase, page};
        return {kind, phase, page};
    }
    // Per-entry request `index` of `kind`, once its list is known.
    CRequestScheduler::Key entry(int kind, int index) const
    {
        if (m_pagesFirst)
            return {1, kind, index};
        return {kind, 1, index};
    }

private:
    bool m_pagesFirst;
};

// Pages through one list: page 1 first, then the further pages that its page
// count names, all as tasks of `scheduler`. `fetch(pageNo, pageCount, page)`
// sends one request; 0 is success, and a page count that the reply's own
// figures cannot hold is a failure there (ListPaging). `pageRead(page,
// index)` runs in the task that read page `index` (from 0) well, so that the
// requests each entry needs go out while the further pages are still on
// their way: the page's entries stay where they are until the refresh ends.
template <typename T, typename Fetch>
void schedulePages(CRequestScheduler& scheduler, const RefreshKeys& keys, int kind, int phase, PagedList<T>& list,
                   Fetch fetch,
                   std::function<void(typename PagedList<T>::Page&, size_t)> pageRead =
                       std::function<void(typename PagedList<T>::Page&, size_t)>())
{
    // One page, asked for by a task of its own; null when it failed.
    const auto readPage = [&list, fetch](int pageNo, int& pageCount) -> typename PagedList<T>::Page* {
        std::vector<T> entries;
        if (fetch(pageNo, pageCount, entries) != 0) {
            list.fail();
            return nullptr;
        }
        return &list.store(size_t(pageNo - 1), std::move(entries));
    };
    scheduler.add(keys.page(kind, phase, 1), [&scheduler, keys, kind, phase, &list, readPage, pageRead] {
        int pageCount = 1;
        typename PagedList<T>::Page* first = readPage(1, pageCount);
        // A kind whose first page failed keeps its cache; its further pages are not asked for.
        if (!first)
            return;
        const int last = std::max(pageCount, 1);
        list.expect(last);
        for (int pageNo = 2; pageNo <= last; ++pageNo) {
            scheduler.add(keys.page(kind, phase, pageNo), [readPage, pageRead, pageNo] {
                int ignored = 0;
                typename PagedList<T>::Page* page = readPage(pageNo, ignored);
                if (page && pageRead)
                    pageRead(*page, size_t(pageNo - 1));
            });
        }
        if (pageRead)
            pageRead(*first, 0);
    });
}

// What the running refreshes share with stopRefresh().
struct RefreshControl
{
    std::mutex mutex;
    std::condition_variable idle;
    unsigned long long generation = 0;
    std::multiset<std::thread::id> running;
};

RefreshControl& refreshControl()
{
    static RefreshControl control;
    return control;
}

// One refresh under way: registered while it lives, stopped once a
// stopRefresh() came after its start.
class RefreshRun
{
public:
    RefreshRun() : m_control(refreshControl())
    {
        std::lock_guard<std::mutex> lock(m_control.mutex);
        m_generation = m_control.generation;
        m_control.running.insert(std::this_thread::get_id());
    }
    ~RefreshRun()
    {
        {
            std::lock_guard<std::mutex> lock(m_control.mutex);
            m_control.running.erase(m_control.running.find(std::this_thread::get_id()));
        }
        m_control.idle.notify_all();
    }
    RefreshRun(const RefreshRun&) = delete;
    RefreshRun& operator=(const RefreshRun&) = delete;

    bool stopped() const
    {
        std::lock_guard<std::mutex> lock(m_control.mutex);
        return m_control.generation != m_generation;
    }
    std::function<bool()> stopCheck() const
    {
        return [this] { return stopped(); };
    }

private:
    RefreshControl& m_control;
    unsigned long long m_generation = 0;
};

} // namespace

void CHttpClient::stopRefresh()
{
    RefreshControl& control = refreshControl();
    std::unique_lock<std::mutex> lock(control.mutex);
    ++control.generation;
    // A refresh further down this thread's own stack (an event processed
    // while it waits) ends when control returns to it.
    const std::thread::id self = std::this_thread::get_id();
    control.idle.wait(lock, [&control, self] { return control.running.size() == control.running.count(self); });
}

namespace {

// Key offset of the data set tasks: after every model task, so a bound of 1
// reads the models first, as the one-by-one refresh did.
const int kDataSetKeyBase = 1000;
// Room for the entries of one page in a per-entry key: the platform's pages
// hold 50, so the keys follow the list's order.
const int kEntriesPerPage = 100000;
static_assert(ListPaging::kMaxPages <= std::numeric_limits<int>::max() / kEntriesPerPage,
              "the per-entry keys of the last page must fit an int");

// The model part of a refresh: the pages of each kind, then, once a kind is
// read whole, the version list of each of its models.
class ModelRefresh
{
public:
    ModelRefresh(CHttpClient* client, std::vector<int> types, bool log)
        : m_client(client), m_types(std::move(types)), m_log(log), m_kinds(m_types.size())
    {
    }

    void schedule(CRequestScheduler& scheduler, const RefreshKeys& keys)
    {
        for (size_t k = 0; k < m_types.size(); ++k) {
            const MODEL_TYPE type = static_cast<MODEL_TYPE>(m_types[k]);
            Kind& kind = m_kinds[k];
            CHttpClient* client = m_client;
            const bool log = m_log;
            // The version lists of a page's models go out as soon as the page
            // is read, beside the further pages, not after the last of them.
            auto readVersions = [client, &scheduler, keys, k, log](PagedList<_ModelInfo_>::Page& read, size_t page) {
                std::vector<_ModelInfo_>& models = read.entries;
                std::vector<char>& failed = read.entryFailed;
                failed.assign(models.size(), 0);
                for (size_t i = 0; i < models.size(); ++i) {
                    scheduler.add(keys.entry(int(k), int(page * kEntriesPerPage + i)), [client, &models, &failed, i, log] {
                        failed[i] = client->GetModelVerInfoAPI(models[i], log) != 0;
                    });
                }
            };
            schedulePages(scheduler, keys, int(k), 0, kind.pages,
                          [client, type, log](int pageNo, int& pageCount, std::vector<_ModelInfo_>& page) {
                              return client->GetModelInfoAPI(pageNo, type, pageCount, page, log);
                          },
                          readVersions);
        }
    }

    void store(CPublicData* store)
    {
        for (size_t k = 0; k < m_kinds.size(); ++k) {
            Kind& kind = m_kinds[k];
            if (kind.pages.anyFailed())
                continue;  // keep the cached list of this kind
            std::vector<_ModelInfo_> models;
            for (auto& page : kind.pages.pages) {
                std::vector<_ModelInfo_>& pageModels = page.second.entries;
                for (size_t i = 0; i < pageModels.size(); ++i) {
                    _ModelInfo_& model = pageModels[i];
                    if (page.second.entryFailed[i]) {
                        // Keep the versions the cache already has for this model.
                        _ModelInfo_ cached;
                        if (store->getModelByID(model.modelID, &cached))
                            model.versions = std::move(cached.versions);
                    }
                    model.versionNums = static_cast<int>(model.versions.size());
                    newestFirst(model.versions);
                    models.push_back(std::move(model));
                }
            }
            newestFirst(models);
            store->setModelList(m_types[k], std::move(models));
        }
    }

private:
    struct Kind
    {
        PagedList<_ModelInfo_> pages;
    };

    CHttpClient* m_client;
    std::vector<int> m_types;
    bool m_log;
    std::vector<Kind> m_kinds;
};

// The data set part: every kind page by page under each of its natures; the
// mixed kind in one reply, then the tag tree of each mixed detection set.
class DataSetRefresh
{
public:
    DataSetRefresh(CHttpClient* client, std::vector<int> types)
        : m_client(client), m_types(std::move(types)), m_kinds(m_types.size()),
          m_readStart(CPublicData::getInstance()->startDataSetListRead())
    {
    }

    void schedule(CRequestScheduler& scheduler, const RefreshKeys& keys)
    {
        CHttpClient* client = m_client;
        for (size_t k = 0; k < m_types.size(); ++k) {
            const DATASET_TYPE type = static_cast<DATASET_TYPE>(m_types[k]);
            const int key = kDataSetKeyBase + int(k);
            Kind& kind = m_kinds[k];
            if (type == DATASET_BLEND) {
                scheduler.add(keys.page(key, 0, 0), [client, &scheduler, keys, &kind, key, type] {
                    kind.blendFailed = client->GetDataSetExListAPI(type, DATASET_NATURE_TRAIN, kind.blend) != 0;
                    if (kind.blendFailed)
                        return;
                    kind.blendLabels.assign(kind.blend.size(), -1);
                    for (size_t i = 0; i < kind.blend.size(); ++i) {
                        if (kind.blend[i].hybridType != BIRD_TYPE_BLEND_DETECTION)
                            continue;
                        scheduler.add(keys.entry(key, int(i)), [client, &kind, i] {
                            _DataSetTagInfo_ tags;
                            // The tree's first entry is not a label of its own;
                            // without a readable tree the listed count stays.
                            if (client->GetHybridDataSetTagListAPI(kind.blend[i], tags) == 0)
                                kind.blendLabels[i] = tags.basicTags.empty() ? 0 : int(tags.basicTags.size()) - 1;
                        });
                    }
                });
                continue;
            }
            std::vector<_DataSetNature_> natures{DATASET_NATURE_TRAIN};
            if (type == DATASET_SINGLE_CLASSIFY || type == DATASET_DETECTION || type == DATASET_MULTI_CLASSIFY)
                natures.push_back(DATASET_NATURE_CHECK);
            kind.natures = std::vector<PagedList<_DataSetVerInfo_>>(natures.size());
            for (size_t n = 0; n < natures.size(); ++n) {
                const _DataSetNature_ nature = natures[n];
                schedulePages(scheduler, keys, key, int(n), kind.natures[n],
                              [client, type, nature](int pageNo, int& pageCount,
                                                     std::vector<_DataSetVerInfo_>& page) {
                                  return client->GetDataSetListAPI(type, pageNo, CHttpClient::kDataSetPageSize, nature,
                                                                   pageCount, page);
                              });
            }
        }
    }

    void store(CPublicData* store)
    {
        for (size_t k = 0; k < m_kinds.size(); ++k) {
            Kind& kind = m_kinds[k];
            std::vector<_DataSetVerInfo_> dataSets;
            if (m_types[k] == DATASET_BLEND) {
                if (kind.blendFailed)
                    continue;  // keep the cached list of this kind
                dataSets = std::move(kind.blend);
                for (size_t i = 0; i < dataSets.size(); ++i) {
                    if (kind.blendLabels[i] >= 0)
                        dataSets[i].labelNums = kind.blendLabels[i];
                }
            } else {
                const bool failed =
                    std::any_of(kind.natures.begin(), kind.natures.end(),
                                [](const PagedList<_DataSetVerInfo_>& list) { return list.anyFailed(); });
                if (failed)
                    continue;  // keep the cached list of this kind
                for (const PagedList<_DataSetVerInfo_>& list : kind.natures)
                    list.appendTo(dataSets);
            }
            newestFirst(dataSets);
            // A data set whose upload is under way keeps its progress.
            store->setDataSetListKeepingUploads(m_types[k], &dataSets, m_readStart);
        }
    }

private:
    struct Kind
    {
        std::vector<PagedList<_DataSetVerInfo_>> natures;  // paged kinds: one list per nature
        std::vector<_DataSetVerInfo_> blend;               // the mixed kind's one-reply list
        bool blendFailed = false;
        std::vector<int> blendLabels;                      // -1: keep the listed count
    };

    CHttpClient* m_client;
    std::vector<int> m_types;
    std::vector<Kind> m_kinds;
    std::uint64_t m_readStart;  // a list read since then that stored first wins
};

std::vector<int> modelTypes()
{
    std::vector<int> types;
    CPublicData::getInstance()->getModelTypes(&types);
    return types;
}

std::vector<int> dataSetTypes()
{
    std::vector<int> types;
    CPublicData::getInstance()->getDataSetTypes(&types);
    return types;
}

// Runs the given parts as one refresh: their requests share the bound, and
// nothing is stored when a stop came meanwhile.
void runRefresh(ModelRefresh* models, DataSetRefresh* dataSets)
{
    RefreshRun run;
    CPublicData* store = CPublicData::getInstance();
    const int bound = store->getRefreshConcurrency();
    CRequestScheduler scheduler(bound, run.stopCheck());
    const RefreshKeys keys(bound > 1);
    if (models)
        models->schedule(scheduler, keys);
    if (dataSets)
        dataSets->schedule(scheduler, keys);
    scheduler.run();
    if (run.stopped())
        return;  // a stopped refresh changes no cache
    if (models)
        models->store(store);
    if (dataSets)
        dataSets->store(store);
}

} // namespace

void CHttpClient::refreshCaches()
{
    ModelRefresh models(this, modelTypes(), true);
    DataSetRefresh dataSets(this, dataSetTypes());
    runRefresh(&models, &dataSets);
}

void CHttpClient::refreshModelCache()
{
    refreshModelKinds(modelTypes(), true);
}

void CHttpClient::refreshModelKinds(const std::vector<int>& types, bool log)
{
    ModelRefresh models(this, types, log);
    runRefresh(&models, nullptr);
}

void CHttpClient::refreshDataSetCache()
{
    DataSetRefresh dataSets(this, dataSetTypes());
    runRefresh(nullptr, &dataSets);
}

bool CHttpClient::refreshModelVersions(_ModelInfo_ model, bool log)
{
    _ModelInfo_ fresh;
    fresh.modelName = model.modelName;
    fresh.modelType = model.modelType;
    fresh.modelID = model.modelID;
    if (GetModelVerInfoAPI(fresh, log) != 0)
        return false;
    fresh.versionNums = static_cast<int>(fresh.versions.size());
    CPublicData::getInstance()->setModelVersions(std::move(fresh));
    return true;
}

void CHttpClient::refreshModelVer(int modelId, int versionId)
{
    CPublicData* store = CPublicData::getInstance();
    _ModelInfo_ model;
    store->getModelByID(modelId, &model);
    model.versions.clear();
    GetModelVerInfoAPI(model, true);
    for (const _ModelVerInfo_& version : model.versions) {
        if (version.versionID == versionId) {
            store->setModelVerRelease(modelId, versionId, 1, version.releaseUrl);
            // The version lists read the status: without it a version just
            // published reads as never published until its model is reloaded.
            store->setModelVerReleaseStatus(modelId, versionId, version.releaseStatus);
            return;
        }
    }
}
