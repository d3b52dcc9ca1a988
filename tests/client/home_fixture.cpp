/*
 * Starts the client, logs a fixed user in and returns once the home window is visible with its
 * form built.
 */
#include "home_fixture.h"

#include "QtWait.h"

#include <QLineEdit>
#include <QTest>

namespace hometest {

void HomeFixture::startAndLogin(int idleCycleMs, int idleCycles)
{
    startClient({QStringLiteral("1")});
    // Done before the login; a cycle of 0 leaves the timing alone.
    if (idleCycleMs > 0)
        home()->setIdleTiming(idleCycleMs, idleCycles);
    auto *user = loginChild<QLineEdit>("user_qle");
    auto *password = loginChild<QLineEdit>("psw_qle");
    user->setText(QStringLiteral("tester"));
    password->setText(QStringLiteral("Passw0rd"));
    QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    TALVERO_WAIT_TRUE(home()->isVisible() && home()->isFormBuilt(), 10000);
}

} // namespace hometest
