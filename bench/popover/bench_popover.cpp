// bench_popover [--opens N]
//
// Logs in in-process against the fake platform on loopback (offscreen unless
// QT_QPA_PLATFORM says otherwise), then opens the training records pop-over
// through the home window and closes it again, N times (500 by default). The
// resident memory is read from /proc after a warm-up of 10 openings and at
// the end; the growth is what the openings leave behind.
#include "FakePlatform.h"
#include "Tarnet.h"
#include "hub/CDataCenter.h"
#include "shell/CClientStartup.h"
#include "shell/CHomePage.h"
#include "shell/CLoginPage.h"
#include "shell/CTrainResultTable.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// The second field of statm counts resident pages, so it is multiplied by the page size: 25600
// pages of 4096 bytes give 100.0 MB. An unreadable file gives -1, and a missing field counts as 0.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One full cycle through the home window. Events are processed after the opening and again after
// the closing, so the work each one queues is done inside the same cycle and inside the measured
// time.
void openAndClose(CHomePage *home)
{
    home->slotPopTrainResult();
    QCoreApplication::processEvents();
    home->trainResultTable()->close();
    QCoreApplication::processEvents();
    // No event loop is running at this level, so processEvents() leaves objects passed to
    // deleteLater() alive. Delivering the deferred deletions here keeps them from piling up and
    // being counted as growth.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int opens = 500;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--opens"));
    // An --opens without a value after it leaves the default of 500.
    if (at > 0 && at + 1 < args.size())
        opens = args.at(at + 1).toInt();

    QTemporaryDir dir;
    FakePlatform fake;
    std::string error;
    if (!dir.isValid() || !fake.start(&error) || !fake.writeClientConfig(dir.path().toStdString())) {
        std::fprintf(stderr, "bench_popover: cannot start the fake platform: %s\n", error.c_str());
        return 1;
    }
    CPublicData::getInstance()->setModulePath(dir.path().toStdString());
    tarnetSetLogFolder((dir.path() + QStringLiteral("/log")).toStdString());
    auto startup = std::make_unique<CClientStartup>(dir.path(), QStringList{QStringLiteral("1")}, nullptr);
    startup->start();
    CLoginPage *login = startup->loginPage();
    // findChild() goes by object name, so renaming one of these controls in the login page still
    // compiles but gives a null pointer here.
    login->findChild<QLineEdit *>(QStringLiteral("user_qle"))->setText(QStringLiteral("tester"));
    login->findChild<QLineEdit *>(QStringLiteral("psw_qle"))->setText(QStringLiteral("Passw0rd"));
    QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("login_qpb")), Qt::LeftButton);
    CHomePage *home = startup->homePage();
    // The wait keeps events running, which the login needs to go on; it ends as soon as the window
    // is both visible and built, or after 20 seconds.
    if (!QTest::qWaitFor([home]() { return home->isVisible() && home->isFormBuilt(); }, 20000)) {
        std::fprintf(stderr, "bench_popover: the login did not reach the home window\n");
        return 1;
    }

    // Whatever is allocated once, on the first openings, is in place before the first reading and
    // so stays out of the growth.
    for (int i = 0; i < 10; ++i)
        openAndClose(home);
    const double before = residentMb();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < opens; ++i)
        openAndClose(home);
    // Taken before the second memory reading, so that reading /proc is not timed.
    const double elapsedMs = static_cast<double>(timer.elapsed());
    const double after = residentMb();
    std::printf("openings          %d\n", opens);
    std::printf("time per opening  %.2f ms\n", elapsedMs / opens);
    std::printf("resident before   %.1f MB\n", before);
    std::printf("resident after    %.1f MB\n", after);
    std::printf("growth            %.1f MB\n", after - before);
    // The client is destroyed while the platform it talks to still runs and the QApplication still
    // exists.
    startup.reset();
    fake.stop();
    return 0;
}
