// Lookups per second by id: CPublicData's caches beside a plain
// std::unordered_map of the same records. Both hand out a copy of the record,
// as the caches do, so the difference is the lookup and the lock.

#include "transport/CPublicData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>

namespace {

const int kDataSets = 100000;
const int kModels = 10000;
const int kVersionsPerModel = 10;
// Records are dealt out by id % 8 as an index into this table, so id 10 takes index 2 and gets
// type 3. Data sets and models use the same numbers, cast to their own enums.
const int kTypes[] = {1, 2, 3, 4, 11, 12, 10, 0};

// Fills the CPublicData singleton and the plain maps from the same generated records, so a cache
// benchmark and its peer search equal data. Ids run from 0 without gaps, which lets the benchmarks
// draw random ids that are sure to exist.
struct Fixture
{
    Fixture()
    {
        // The type order is set up by loading a (here empty) configuration.
        CPublicData* store = CPublicData::getInstance();
        store->setModulePath(folder.path().toStdString() + "/");
        store->loadConfig();

        // The store takes its lists per type, so the records are gathered in one bucket per kTypes
        // entry: 12,500 data sets or 1,250 models in each.
        std::vector<std::vector<_DataSetVerInfo_>> dataSets(8);
        for (int id = 0; id < kDataSets; ++id) {
            _DataSetVerInfo_ dataSet;
            dataSet.dataSetID = id;
            dataSet.dataSetType = static_cast<DATASET_TYPE>(kTypes[id % 8]);
            dataSet.dataName = "data set " + std::to_string(id);
            dataSet.createTime = "2026-01-01 00:00:00";
            dataSetMap.emplace(id, dataSet);
            dataSets[id % 8].push_back(dataSet);
        }
        std::vector<std::vector<_ModelInfo_>> models(8);
        for (int id = 0; id < kModels; ++id) {
            _ModelInfo_ model;
            model.modelID = id;
            model.modelType = static_cast<MODEL_TYPE>(kTypes[id % 8]);
            model.modelName = "model " + std::to_string(id);
            for (int v = 0; v < kVersionsPerModel; ++v) {
                _ModelVerInfo_ version;
                version.modelID = id;
                // Makes version ids unique across all models: model 7 owns 70 to 79. The version
                // benchmarks rebuild an id with the same formula, so the two must change together.
                version.versionID = id * kVersionsPerModel + v;
                version.modelName = model.modelName;
                version.version = "V" + std::to_string(v);
                model.versions.push_back(version);
            }
            model.versionNums = kVersionsPerModel;
            modelMap.emplace(id, model);
            models[id % 8].push_back(model);
        }
        for (int i = 0; i < 8; ++i) {
            store->setDataSetList(kTypes[i], dataSets[i]);
            store->setModelList(kTypes[i], models[i]);
        }
    }

    QTemporaryDir folder;
    std::unordered_map<int, _DataSetVerInfo_> dataSetMap;
    std::unordered_map<int, _ModelInfo_> modelMap;
};

// Built on the first call and shared by all benchmarks, whichever of them a filter leaves to run
// first. The instance is never deleted, so the references handed out stay valid until the process
// ends.
Fixture& fixture()
{
    static Fixture* instance = new Fixture;
    return *instance;
}

void CacheDataSetById(benchmark::State& state)
{
    // Called for its side effect of filling the store; being ahead of the timed loop, the set-up
    // is not measured.
    fixture();
    CPublicData* store = CPublicData::getInstance();
    // The fixed seed is the same as in the peer benchmark, so both walk the same sequence of ids
    // and both pay for the random number inside the loop.
    std::mt19937 random(1);
    _DataSetVerInfo_ out;
    for (auto _ : state) {
        const bool found = store->getDataSetByID(static_cast<int>(random() % kDataSets), &out);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

void UnorderedMapDataSetById(benchmark::State& state)
{
    const auto& map = fixture().dataSetMap;
    std::mt19937 random(1);
    _DataSetVerInfo_ out;
    for (auto _ : state) {
        const auto it = map.find(static_cast<int>(random() % kDataSets));
        if (it != map.end())
            out = it->second;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void CacheModelById(benchmark::State& state)
{
    fixture();
    CPublicData* store = CPublicData::getInstance();
    std::mt19937 random(1);
    // The record copied out holds its ten versions too, so a model lookup measures a far larger
    // copy than a version lookup does.
    _ModelInfo_ out;
    for (auto _ : state) {
        const bool found = store->getModelByID(static_cast<int>(random() % kModels), &out);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

void UnorderedMapModelById(benchmark::State& state)
{
    const auto& map = fixture().modelMap;
    std::mt19937 random(1);
    _ModelInfo_ out;
    for (auto _ : state) {
        const auto it = map.find(static_cast<int>(random() % kModels));
        if (it != map.end())
            out = it->second;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void CacheModelVersionById(benchmark::State& state)
{
    fixture();
    CPublicData* store = CPublicData::getInstance();
    std::mt19937 random(1);
    _ModelVerInfo_ out;
    for (auto _ : state) {
        const int model = static_cast<int>(random() % kModels);
        const int version = model * kVersionsPerModel + static_cast<int>(random() % kVersionsPerModel);
        const bool found = store->getModelVerByID(model, version, &out);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

// The map is keyed by model only, so the peer finds the model and then scans its versions, ten at
// most, copying just the matching one.
void UnorderedMapModelVersionById(benchmark::State& state)
{
    const auto& map = fixture().modelMap;
    std::mt19937 random(1);
    _ModelVerInfo_ out;
    for (auto _ : state) {
        const int model = static_cast<int>(random() % kModels);
        const int version = model * kVersionsPerModel + static_cast<int>(random() % kVersionsPerModel);
        const auto it = map.find(model);
        if (it != map.end()) {
            for (const _ModelVerInfo_& candidate : it->second.versions) {
                if (candidate.versionID == version) {
                    out = candidate;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

// A field change between lookups (the upload pipeline's per-file count)
// keeps the index; a structural change (add and delete) rebuilds it.
void CacheDataSetByIdAfterAddAndDelete(benchmark::State& state)
{
    fixture();
    CPublicData* store = CPublicData::getInstance();
    std::mt19937 random(1);
    _DataSetVerInfo_ extra;
    extra.dataSetType = DATASET_DETECTION;
    // One past the range the lookups draw from (0 to 99,999), so the extra record never collides
    // with a generated one nor is itself looked up.
    extra.dataSetID = kDataSets + 1;
    _DataSetVerInfo_ out;
    for (auto _ : state) {
        // Adding and deleting within one iteration leaves the store's contents as they were for
        // the next. The reported item is the whole round of add, delete and lookup, not the lookup
        // alone.
        store->addDataSet(extra);
        store->deleteDataSet(extra.dataSetID);
        const bool found = store->getDataSetByID(static_cast<int>(random() % kDataSets), &out);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The registered names are the function names, and printRatios finds its rates by these strings;
// renaming a function without its row there drops that ratio line silently.
BENCHMARK(CacheDataSetById);
BENCHMARK(UnorderedMapDataSetById);
BENCHMARK(CacheModelById);
BENCHMARK(UnorderedMapModelById);
BENCHMARK(CacheModelVersionById);
BENCHMARK(UnorderedMapModelVersionById);
// A fixed count keeps the run short, as each iteration includes a rebuild; the library would
// otherwise choose the count itself.
BENCHMARK(CacheDataSetByIdAfterAddAndDelete)->Iterations(200);

namespace {

// The console table, then each cache lookup beside its unordered_map peer of
// the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Called as results come in, so the rates gather over several calls. items_per_second exists
    // because each benchmark calls SetItemsProcessed; a run without it is left out. With
    // repetitions, the last one under a name stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                m_rates[run.benchmark_name()] = rate->second;
        }
    }

    // Needs the rates collected by ReportRuns, so it must be called after the benchmarks have run.
    void printRatios() const
    {
        const struct
        {
            const char* what;
            const char* cache;
            const char* peer;
            // Smallest wanted ratio of cache rate to map rate; 0 means no aim is printed. For data
            // sets, 4 million lookups per second beside 8 million gives 0.50 and just meets it.
            double aim;
        } rows[] = {
            {"data set by id", "CacheDataSetById", "UnorderedMapDataSetById", 0.5},
            {"model by id", "CacheModelById", "UnorderedMapModelById", 0.0},
            {"model version by id", "CacheModelVersionById", "UnorderedMapModelVersionById", 0.0},
        };
        for (const auto& row : rows) {
            const auto cache = m_rates.find(row.cache);
            const auto peer = m_rates.find(row.peer);
            // A command-line filter can leave out either side; the row is then skipped, as it is
            // for a zero peer rate that would be divided by.
            if (cache == m_rates.end() || peer == m_rates.end() || peer->second <= 0)
                continue;
            std::printf("%-20s cache %9.0f/s  unordered_map %9.0f/s  ratio %.2f", row.what, double(cache->second),
                        double(peer->second), double(cache->second) / double(peer->second));
            if (row.aim > 0)
                std::printf("  (aim >= %.1f)", row.aim);
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_rates;
};

} // namespace

// Written out instead of using the library's ready-made main, because the ratios have to be
// printed after the last benchmark. The aims are only shown: a missed one does not change the exit
// code.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    return 0;
}
