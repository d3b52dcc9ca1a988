// Latency and throughput of CHttpClient's blocking POST against the fake
// platform on loopback, and of a bare libcurl easy handle doing the same
// requests, with their ratio.
//
//   bench_transport [requests per run, default 2000]
#include "FakePlatform.h"
#include "Tarnet.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Used both to register the route and to build the URL, so the two cannot drift apart.
const char kRoute[] = "/algorithms/bench/echo";
constexpr int kThreads = 10;

struct Sequential
{
    double p50Ms;
    double p99Ms;
    double perSecond;
};

// One request; returns false on failure.
using Request = std::function<bool()>;
// Makes the request function of one thread (its own handle or manager).
using RequestFactory = std::function<Request()>;

// Sends 50 requests before measuring, so that connection setup and first-use costs stay out of the
// latencies; their results are ignored. A failure in the measured part ends the process, since a
// request that fails early would distort the figures.
Sequential runSequential(const RequestFactory& factory, int count)
{
    Request request = factory();
    for (int i = 0; i < 50; ++i)
        request();
    std::vector<double> latencies;
    // Reserved up front, because growing the list would fall inside the total time that perSecond
    // is derived from.
    latencies.reserve(static_cast<size_t>(count));
    const Clock::time_point begin = Clock::now();
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        if (!request()) {
            std::fprintf(stderr, "request failed\n");
            std::exit(1);
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::sort(latencies.begin(), latencies.end());
    // With 2,000 sorted latencies these are the entries at 1,000 and 1,980. With 100, the least
    // main allows, the 99 % index is 99, the last valid one.
    return Sequential{latencies[latencies.size() / 2], latencies[latencies.size() * 99 / 100], count / seconds};
}

// Starts kThreads threads that send perThread requests each, and returns requests per second over
// all of them. There is no warm-up, so starting the threads and opening their connections is part
// of the time. Failures are counted and printed instead of ending the run.
double runParallel(const RequestFactory& factory, int perThread)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const Clock::time_point begin = Clock::now();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Made inside the thread, so every thread has its own curl handle; an easy handle must
            // not be used by two threads at once.
            Request request = factory();
            for (int i = 0; i < perThread; ++i) {
                if (!request())
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (failures > 0)
        std::fprintf(stderr, "%d requests failed\n", failures.load());
    return kThreads * perThread / seconds;
}

// Write callback for libcurl, which may call it several times per reply, so it appends. It has to
// return the number of bytes it was given; any other number makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(data, size * count);
    return size * count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least 100 requests, so that each of the 10 threads gets 10 or more. Text that is not a
    // number becomes 0 and so also ends up as 100.
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    // Done here, while no request thread is running yet, as global setup belongs before any
    // concurrent use of libcurl.
    curl_global_init(CURL_GLOBAL_ALL);

    FakePlatform::Options options;
    // The mere presence of the variable switches keep-alive off, even with an empty value. It
    // applies to the server and so to both clients.
    options.keepAlive = std::getenv("BENCH_NO_KEEPALIVE") == nullptr;
    options.https = false;
    FakePlatform fake(options);
    // The handler replies at once with a fixed answer, so the figures reflect the transport more
    // than any work on the server.
    fake.addRoute(FakeGateway::Algorithms, "POST", kRoute,
                  [](const FakeRequest&, FakeState&) { return FakeReply::ok(); }, false);
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    // The order counts: the configuration is written once the platform runs, and the store is
    // given the folder before it loads from it.
    fake.writeClientConfig(folder.path().toStdString());
    CPublicData::getInstance()->setModulePath(folder.path().toStdString());
    CPublicData::getInstance()->loadConfig();
    CPublicData::getInstance()->setToken("bench-token");

    const std::string url = fake.baseUrl() + fake.options().algorithmGateway + kRoute;
    const std::string body = "accessToken=bench-token&pageNo=1&pageSize=50&modelType=2";

    // Creates nothing per thread: all threads go through the one CHttpClient instance. The URL and
    // body are captured by reference and live in main until the runs are over.
    const RequestFactory qtFactory = [&]() -> Request {
        return [&]() {
            CHttpClient* client = CHttpClient::getInstance();
            std::map<std::string, std::string> headers;
            client->makeAuthHeaders(headers);
            std::string reply;
            int code = 0;
            // Success means a return value of 0 and a non-empty reply. The curl side applies the
            // same test, and neither looks at the HTTP status.
            return client->PostRawHeaderHttpRequest(url, body, "application/x-www-form-urlencoded", headers, reply,
                                                    code, 0) == 0
                   && !reply.empty();
        };
    };
    const RequestFactory curlFactory = [&]() -> Request {
        // Shared pointers, because a std::function needs a callable that can be copied. Handle and
        // header list are freed with the last copy of the request, at the end of its run or
        // thread.
        std::shared_ptr<CURL> curl(curl_easy_init(), curl_easy_cleanup);
        auto headers = std::shared_ptr<curl_slist>(
            curl_slist_append(curl_slist_append(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"),
                                                ("referer: " + fake.baseUrl() + "/").c_str()),
                              "token: bench-token"),
            curl_slist_free_all);
        return [curl, headers, &url, &body]() {
            std::string reply;
            // The options are set for each request, but the handle stays the same, so libcurl can
            // reuse its open connection.
            curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
            // libcurl keeps only the pointer here, so the body has to stay alive during the
            // transfer.
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
            // Has to be renewed every time, because the reply is a new local string in each call
            // and the old pointer would be dangling.
            curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
            // Keeps libcurl from using signals for timeouts, which is required when several
            // threads make transfers.
            curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 60000L);
            return curl_easy_perform(curl.get()) == CURLE_OK && !reply.empty();
        };
    };

    const Sequential qtSequential = runSequential(qtFactory, count);
    const Sequential curlSequential = runSequential(curlFactory, count);
    // Rounds down: 2,000 requests give 200 per thread, and 1,005 give 100, so 1,000 in all.
    const double qtParallel = runParallel(qtFactory, count / kThreads);
    const double curlParallel = runParallel(curlFactory, count / kThreads);
    fake.stop();

    std::printf("blocking POST on loopback, %d requests per run\n", count);
    std::printf("%-22s %10s %10s %14s %20s\n", "", "p50 ms", "p99 ms", "seq. req/s", "10 threads req/s");
    std::printf("%-22s %10.3f %10.3f %14.0f %20.0f\n", "CHttpClient", qtSequential.p50Ms, qtSequential.p99Ms,
                qtSequential.perSecond, qtParallel);
    std::printf("%-22s %10.3f %10.3f %14.0f %20.0f\n", "bare libcurl", curlSequential.p50Ms, curlSequential.p99Ms,
                curlSequential.perSecond, curlParallel);
    std::printf("ratio CHttpClient / libcurl: sequential %.2f, 10 threads %.2f (aim: at least 0.70)\n",
                qtSequential.perSecond / curlSequential.perSecond, qtParallel / curlParallel);
    // Every easy handle is gone by now, since the handles belong to the request functions and not
    // to the factory.
    curl_global_cleanup();
    return 0;
}
