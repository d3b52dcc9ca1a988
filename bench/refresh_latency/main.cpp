// Time from the facade's login to filled caches with 500 models of 5 versions
// and 2,000 data sets, at 0, 20 and 40 ms of latency per request, once with
// the requests one at a time ("RefreshConcurrency" 1) and once with the
// default bound. Prints both times and their ratio.
//
//   bench_refresh_latency [latency-ms ...]

#include "CIniProfile.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// loginToFilledCaches() compares the refreshed cache with these totals, 500 models and 500 x 5 =
// 2,500 versions, so seed() and the check must go on using the same constants.
const int kModels = 500;
const int kVersionsPerModel = 5;
const int kDataSets = 2000;
// Read by index i % 8 in seed(), so the divisor there must follow the length of this array. It
// also names the lists that are emptied before each run, and it contains every entry of
// kDataSetKinds.
const int kModelKinds[] = {1, 2, 3, 4, 11, 12, 10, 0};
const int kDataSetKinds[] = {1, 2, 4, 11, 12, 10, 0};  // the paged kinds

// Runs after the fake platform has started, so the records are filled under the mutex of its
// state.
void seed(FakePlatform& fake)
{
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeRecords& records = fake.state().records;
    for (int i = 0; i < kModels; ++i)
        records.addModel(kModelKinds[i % 8], "model" + std::to_string(i), kVersionsPerModel);
    for (int i = 0; i < kDataSets; ++i) {
        FakeDataSet dataSet;
        dataSet.id = records.newId();
        dataSet.dataSetType = kDataSetKinds[i % 7];
        dataSet.hybridType = 1;
        // Every fifth data set gets nature 1, which makes 400 of the 2,000.
        dataSet.nature = i % 5 == 0 ? 1 : 0;
        dataSet.name = "ds" + std::to_string(dataSet.id);
        dataSet.createTime = records.newCreateTime();
        // Inserted at the front, so the data set created last stands first in the list.
        records.dataSets.insert(records.dataSets.begin(), dataSet);
    }
}

// Measures one login with the given bound and returns the seconds. programFolder must end with a
// slash, since the file name is appended to it directly. A failed login or a wrong count ends the
// whole process with code 1, so no figure is printed for an incomplete refresh.
double loginToFilledCaches(const std::string& programFolder, int bound)
{
    CPublicData* store = CPublicData::getInstance();
    // Written before the core is created and initialised, so that each run starts with its own
    // bound in the configuration.
    CIniProfile::writeString(programFolder + "VAVare.dll", "CLIENTCONFIG", "RefreshConcurrency", std::to_string(bound));
    // The store is a singleton that outlives the core of a run. Without emptying it, the second
    // run would start with the lists of the first, and the count check below could pass on old
    // data.
    for (int kind : kModelKinds) {
        store->setModelList(kind, {});
        store->setDataSetList(kind, {});
    }
    std::unique_ptr<TalveroCore> core(new TalveroCore);
    core->Init();
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ info;
    // The clock starts after Init(), so setting up the core is not part of the figure.
    const auto start = std::chrono::steady_clock::now();
    if (!core->loginAIPlateForm(param, info)) {
        std::fprintf(stderr, "login failed: %s\n", info.message.c_str());
        std::exit(1);
    }
    core->UpdateModelDstasetInfo();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<_ModelInfo_> models;
    core->GetAllModelList(models);
    size_t versions = 0;
    for (const _ModelInfo_& model : models)
        versions += model.versions.size();
    if (models.size() != size_t(kModels) || versions != size_t(kModels * kVersionsPerModel)) {
        std::fprintf(stderr, "caches not filled: %zu models, %zu versions\n", models.size(), versions);
        std::exit(1);
    }
    core->Finit();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> latencies;
    for (int i = 1; i < argc; ++i)
        latencies.push_back(std::atoi(argv[i]));
    if (latencies.empty())
        latencies = {0, 20, 40};

    QTemporaryDir folder;
    const std::string programFolder = folder.path().toStdString() + "/";
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    seed(fake);
    fake.writeClientConfig(programFolder);
    CPublicData::getInstance()->setModulePath(programFolder);

    const int defaultBound = CPublicData::kDefaultRefreshConcurrency;
    std::printf("login to filled caches: %d models x %d versions, %d data sets\n", kModels, kVersionsPerModel,
                kDataSets);
    std::printf("%10s %12s %10s %d %8s\n", "latency", "bound 1", "bound", defaultBound, "ratio");
    for (int latency : latencies) {
        // Set once for both runs, so that the ratio compares them at the same latency. It is the
        // sequential time over the concurrent one: 4 s against 1 s prints 4.00x.
        fake.setLatencyMs(latency);
        const double sequential = loginToFilledCaches(programFolder, 1);
        const double concurrent = loginToFilledCaches(programFolder, defaultBound);
        std::printf("%8d ms %10.3f s %10.3f s %7.2fx\n", latency, sequential, concurrent, sequential / concurrent);
        std::fflush(stdout);
    }
    fake.stop();
    return 0;
}
