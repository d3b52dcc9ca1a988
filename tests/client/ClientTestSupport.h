#pragma once

// Helpers shared by the client's tests.

#include "ScopedProgramFolder.h"
#include "hub/CDataCenter.h"

#include "transport/CPublicData.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QApplication>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace clienttest {

// A temporary program folder with the data centre's core created in it;
// the core is released again at the end of the test.
class ScopedCore
{
public:
    // configText, when given, becomes the program folder's "VAVare.dll".
    explicit ScopedCore(const QByteArray &configText = QByteArray())
        : m_folder(m_dir.path())
    {
        if (!configText.isEmpty()) {
            QFile file(path(QStringLiteral("VAVare.dll")));
            if (!file.open(QIODevice::WriteOnly) || file.write(configText) != configText.size())
                return;
        }
        m_ok = m_dir.isValid() && CDataCenter::instance()->initCore();
    }
    ~ScopedCore() { CDataCenter::instance()->finitCore(); }
    ScopedCore(const ScopedCore &) = delete;
    ScopedCore &operator=(const ScopedCore &) = delete;

    bool ok() const { return m_ok; }
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    ScopedProgramFolder m_folder;
    bool m_ok = false;
};

// Restores the data centre's client-wide state that a test changes.
class ScopedClientState
{
public:
    ScopedClientState()
        : m_type(CDataCenter::instance()->getApplicationType())
    {
    }
    ~ScopedClientState()
    {
        CDataCenter *center = CDataCenter::instance();
        center->setApplicationType(m_type);
        center->setCrumbConfirm(false);
        center->setCloseConfirm(false);
        center->setNavigationConfirm(false);
        center->setReturnConfirm(false);
        center->setLockState(LOCK_STATE_UNLOCKED);
        center->setScreenWidth(0);
    }
    ScopedClientState(const ScopedClientState &) = delete;
    ScopedClientState &operator=(const ScopedClientState &) = delete;

private:
    ApplicationType m_type;
};

// The client's base style sheet on the application, as the client applies
// it at start (real fonts, the library's narrow scroll bars); the plain
// style comes back at the end of the test.
class ScopedBaseStyle
{
public:
    ScopedBaseStyle()
    {
        QString sheet;
        m_ok = Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), sheet, false);
        qApp->setStyleSheet(sheet);
    }
    ~ScopedBaseStyle() { qApp->setStyleSheet(QString()); }
    ScopedBaseStyle(const ScopedBaseStyle &) = delete;
    ScopedBaseStyle &operator=(const ScopedBaseStyle &) = delete;

    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

}  // namespace clienttest
