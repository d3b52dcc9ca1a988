// bench_client_start [--runs N] [--latency-ms N] [--concurrency N]
//
// Runs the client's real start-up and login in-process against the fake
// platform (offscreen unless QT_QPA_PLATFORM says otherwise):
//  1. process start -> login page shown (from the kernel's start time of this
//     process, so program loading and Qt's start are counted);
//  2. click on "登录" -> home window shown, with 500 models x 5 versions and
//     2,000 data sets on the fake, on loopback and with every request
//     answered after the round trip given (40 ms by default), each login
//     split into the core's part (login and cache refresh, until the login
//     page reports success) and the window's part (building and showing the
//     home window); the requests the login made are counted, and the most
//     of them the fake held at once.
// Each login run starts a fresh client on a fresh program folder, with the
// client's default "RefreshConcurrency" unless --concurrency sets one.
#include "CIniProfile.h"
#include "FakePlatform.h"
#include "Tarnet.h"
#include "hub/CDataCenter.h"
#include "shell/CClientStartup.h"
#include "shell/CHomePage.h"
#include "shell/CLoginPage.h"
#include "shell/CSingleInstance.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// Milliseconds since this process was started, from /proc.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray statText = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = statText.mid(statText.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / static_cast<double>(::sysconf(_SC_CLK_TCK))) * 1000.0;
}

void fillFake(FakePlatform &fake)
{
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    fake.state().records.addLoginLoad(500, 5, 2000);
}

// Requests of a login that wait for each other: challenge and verify code
// (side by side), login, migration, a list's first page, its further pages,
// the versions of its models.
const int kDependentRounds = 6;
// The login's own requests (challenge, verify code, login, migration), of
// which the last three wait for each other in turn.
const int kLoginRequests = 4;
const int kLoginRounds = 3;
const int kAimAtLatencyMs = 800;

struct Stats
{
    double median;
    double min;
    double max;
};

Stats stats(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Runs the event loop as the application's own does, asleep only while
// nothing is to be done, until `done` holds; false after `timeoutMs`. (A
// test wait that sleeps 10 ms between passes would add its naps to a home
// window that is built over several turns.)
bool waitAsTheApplication(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;  // so that the time-out is seen on a quiet loop
    wake.start(100);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    // A single-instance key and lock folder of its own, so that a client
    // running on this display is not asked (the key prefers WAYLAND_DISPLAY,
    // which the offscreen and X11 platforms do not use).
    qputenv("WAYLAND_DISPLAY", "talvero-bench-" + QByteArray::number(::getpid()));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    int runs = 5;
    int latencyMs = 40;
    int concurrency = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--latency-ms")
            latencyMs = std::max(0, atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--concurrency")
            concurrency = std::max(0, atoi(argv[++i]));
    }

    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    fillFake(fake);
    const QString previousFolder = QDir::currentPath();

    double startToLoginMs = -1;
    struct Login
    {
        std::vector<double> totalMs, coreMs, windowMs;
        int requests = 0;
        int maxInFlight = 0;
    };
    // One login: click -> the login page reports success -> home window shown.
    auto login = [&](Login &result, bool first) -> bool {
        QTemporaryDir folder;
        fake.writeClientConfig(folder.path().toStdString());
        if (concurrency > 0)
            CIniProfile::writeString(folder.path().toStdString() + "/VAVare.dll", "CLIENTCONFIG",
                                     "RefreshConcurrency", std::to_string(concurrency));
        // The base style as the installed program has it.
        QDir(folder.path()).mkpath(QStringLiteral("rcc"));
        QFile::copy(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"),
                    folder.filePath(QStringLiteral("rcc/guiresource.rcc")));
        CPublicData::getInstance()->setModulePath(folder.path().toStdString());
        CPublicData::getInstance()->setToken(std::string());
        tarnetSetLogFolder(folder.filePath(QStringLiteral("log")).toStdString());

        CSingleInstance instance;
        instance.acquire();
        {
            CClientStartup startup(folder.path(), {QStringLiteral("1")}, &instance);
            startup.start();
            CLoginPage *page = startup.loginPage();
            if (!QTest::qWaitForWindowExposed(page, 5000)) {
                std::fprintf(stderr, "the login page was not shown within 5 s\n");
                return false;
            }
            if (first)
                startToLoginMs = msSinceProcessStart();

            page->findChild<QLineEdit *>(QStringLiteral("user_qle"))->setText(QStringLiteral("tester"));
            page->findChild<QLineEdit *>(QStringLiteral("psw_qle"))->setText(QStringLiteral("Passw0rd"));
            fake.clearRequests();
            QElapsedTimer clock;
            clock.start();
            double coreMs = -1;
            QObject::connect(page, &CLoginPage::loginSuccess, page,
                             [&]() { coreMs = clock.nsecsElapsed() / 1e6; });
            QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("login_qpb")), Qt::LeftButton);
            if (!waitAsTheApplication([&]() { return startup.homePage()->isVisible(); }, 60000)) {
                std::fprintf(stderr, "the home window did not come within 60 s\n");
                return false;
            }
            if (!QTest::qWaitForWindowExposed(startup.homePage(), 5000)) {
                std::fprintf(stderr, "the home window was not shown within 5 s\n");
                return false;
            }
            const double totalMs = clock.nsecsElapsed() / 1e6;
            result.totalMs.push_back(totalMs);
            result.coreMs.push_back(coreMs);
            result.windowMs.push_back(totalMs - coreMs);
            result.requests = static_cast<int>(fake.requests().size());
            result.maxInFlight = std::max(result.maxInFlight, fake.maxInFlight());
        }
        instance.release();
        QDir::setCurrent(previousFolder);
        return true;
    };

    std::vector<int> latencies{0, latencyMs};
    if (latencyMs == 0)
        latencies.pop_back();
    std::vector<Login> results(latencies.size());
    for (int run = 0; run < runs; ++run) {
        // The latencies take turns, so that a change of machine load meets both.
        for (size_t l = 0; l < latencies.size(); ++l) {
            fake.setLatencyMs(latencies[l]);
            if (!login(results[l], run == 0 && l == 0))
                return 1;
        }
    }
    fake.stop();

    std::printf("process start -> login page shown: %.1f ms\n", startToLoginMs);
    const int bound = concurrency > 0 ? concurrency : CPublicData::kDefaultRefreshConcurrency;
    std::printf("refresh concurrency: %d\n", bound);
    for (size_t l = 0; l < latencies.size(); ++l) {
        const Stats total = stats(results[l].totalMs);
        const Stats core = stats(results[l].coreMs);
        const Stats window = stats(results[l].windowMs);
        std::printf("\"登录\" -> home window (500 models x 5 versions, 2,000 data sets), %d ms round trip, %d runs: "
                    "median %.1f ms (min %.1f, max %.1f), %d requests per login, at most %d in flight\n",
                    latencies[l], runs, total.median, total.min, total.max, results[l].requests,
                    results[l].maxInFlight);
        std::printf("    of which login and cache refresh (core) median %.1f ms, building and showing the home window "
                    "median %.1f ms\n",
                    core.median, window.median);
        if (latencies[l] > 0) {
            // With at most `bound` requests at once, the refresh's requests
            // need that many rounds whatever their order.
            const int refreshRounds = (results[l].requests - kLoginRequests + bound - 1) / bound;
            std::printf("    the %d dependent round trips alone take %d ms; with at most %d in flight the %d "
                        "requests take at least %d ms; aim < %d ms\n",
                        kDependentRounds, kDependentRounds * latencies[l], bound, results[l].requests,
                        (kLoginRounds + refreshRounds) * latencies[l], kAimAtLatencyMs);
        }
    }
    return 0;
}
