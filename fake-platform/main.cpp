// fake-platform: the fake platform server as a program, for running the
// client against it by hand and in real-window runs.
//
//   fake-platform --port N --data DIR [--https-port M] [--latency-ms N]
//                 [--training-step-ms N] [--diagnosis-ms N]
//
// A started training takes four steps of --training-step-ms (15000 unless
// given: about a minute in all) to finish; a started quality diagnosis
// takes --diagnosis-ms (10000 unless given).
//
// DIR receives "ca.pem" (the authority of the HTTPS listener) and a
// "VAVare.dll" that points a client at this server; "accounts.json"
// ([{"name": ..., "password": ...}]) in DIR adds accounts, "records.json"
// models and data sets (see FakeDemoData.h). The object storage runs beside
// the server, keeping its objects in DIR/objects: every address a list
// gives answers.
#include "FakeDemoData.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: fake-platform --port N --data DIR [--https-port M] [--latency-ms N]"
                         " [--training-step-ms N] [--diagnosis-ms N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakePlatform::Options options;
    int trainingStepMs = 15000;
    int diagnosisMs = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--port")
            options.port = std::atoi(argv[++i]);
        else if (arg == "--https-port")
            options.httpsPort = std::atoi(argv[++i]);
        else if (arg == "--latency-ms")
            options.latencyMs = std::atoi(argv[++i]);
        else if (arg == "--training-step-ms")
            trainingStepMs = std::atoi(argv[++i]);
        else if (arg == "--diagnosis-ms")
            diagnosisMs = std::atoi(argv[++i]);
        else if (arg == "--data")
            options.dataFolder = argv[++i];
        else
            return usage();
    }
    if (options.dataFolder.empty())
        return usage();

    FakePlatform fake(options);
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        FakeContent::of(fake.state()).trainingStepMs = trainingStepMs;
        FakeContent::of(fake.state()).qualityAnalysisMs = diagnosisMs;
    }
    QFile accounts(QString::fromStdString(options.dataFolder + "/accounts.json"));
    if (accounts.open(QIODevice::ReadOnly)) {
        const QJsonArray list = QJsonDocument::fromJson(accounts.readAll()).array();
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        for (const QJsonValue& entry : list) {
            FakeAccount account;
            account.name = entry.toObject().value(QStringLiteral("name")).toString().toStdString();
            account.password = entry.toObject().value(QStringLiteral("password")).toString().toStdString();
            if (!account.name.empty())
                fake.state().accounts[account.name] = account;
        }
    }

    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake-platform: %s\n", error.c_str());
        return 1;
    }
    FakeDemoData::Options demo;
    demo.dataFolder = options.dataFolder;
    demo.kolvexProgram = QCoreApplication::applicationDirPath().toStdString() + "/Kolvex/Kolvex";
    const std::unique_ptr<FakeObjectStorage> storage = FakeDemoData::start(fake, demo, &error);
    if (!storage) {
        std::fprintf(stderr, "fake-platform: %s\n", error.c_str());
        return 1;
    }
    fake.writeClientConfig(options.dataFolder);
    std::printf("fake platform on %s, HTTPS on %s\nCA file: %s\nclient configuration: %s/VAVare.dll\n",
                fake.baseUrl().c_str(), fake.httpsBaseUrl().c_str(), fake.caFile().c_str(),
                options.dataFolder.c_str());
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop)
        ::usleep(100 * 1000);
    storage->stop();
    fake.stop();
    return 0;
}
