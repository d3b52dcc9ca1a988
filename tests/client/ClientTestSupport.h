#pragma once

// Helpers shared by the client's tests.

#include "ScopedProgramFolder.h"
#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "shell/ShellResources.h"

#include "transport/CPublicData.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "PictureDefine.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"
#include "FakeDemoData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace clienttest {

// A zip of everything in `folder` written to `zip` as a user packs one for
// an upload; the zip's path, or empty when the packing failed.
inline QString zipFolder(const QString &folder, const QString &zip)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("7za"), {QStringLiteral("a"), QStringLiteral("-tzip"), zip, QStringLiteral(".")});
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? zip : QString();
}

// A zip, written into `work`, of the first `count` photographs of the demo's
// media folder (Debian's opencv-doc) that read as pictures, as a user would
// pack them; empty when there are not enough.
inline QString photographZip(const QString &work, int count)
{
    const QDir media(QString::fromStdString(FakeDemoData::defaultMediaFolder()));
    const QString folder = work + QStringLiteral("/photographs");
    QDir().mkpath(folder);
    int copied = 0;
    for (const QFileInfo &entry : media.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        if (copied == count)
            break;
        if (QImage(entry.filePath()).isNull())
            continue;
        if (QFile::copy(entry.filePath(), folder + QLatin1Char('/') + entry.fileName()))
            ++copied;
    }
    if (copied < count)
        return QString();
    return zipFolder(folder, work + QStringLiteral("/photographs.zip"));
}

inline QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs queued events and deferred deletes for `rounds` rounds.
inline void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Waits for the zip packages the pages below `root` handed to the core off
// the GUI thread, and lets their answers reach the pages.
inline void finishZipStarts(QObject *root)
{
    for (ZipUploadStarter *starter : root->findChildren<ZipUploadStarter *>())
        starter->waitForStarts();
    settle();
}

// Answers the next modal prompt (confirm or cancel) as soon as it shows.
inline void answerNextPrompt(bool confirm)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, confirm] {
        auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        (confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn())->click();
    });
    timer->start(10);
}

// Deletes the toasts a test leaves on screen, shown or fading: a toast
// outlives the page that raised it, and the next test must not find it.
inline void deleteToasts()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<Lumafold::CNomalMessage *>(top))
            delete top;
    }
}

// Runs `act` on the next modal dialog of type Dialog once it shows.
template <typename Dialog>
void whenModalShows(std::function<void(Dialog *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

// A rectangle mark from (x1, y1) to (x2, y2) under the tag name `name`.
inline _PicMark_ rectMark(float x1, float y1, float x2, float y2, const std::string &name = std::string())
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_RECT;
    mark.rect.x1 = x1;
    mark.rect.y1 = y1;
    mark.rect.x2 = x2;
    mark.rect.y2 = y2;
    mark.rect.markLabel.labelName = name;
    return mark;
}

// Empties the model and data set lists the client caches for every kind.
inline void clearCaches()
{
    static const int kAllKinds[] = {0, 1, 2, 3, 4, 10, 11, 12};
    CPublicData *store = CPublicData::getInstance();
    for (int kind : kAllKinds) {
        store->setModelList(kind, {});
        store->setDataSetList(kind, {});
    }
}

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

// The client's whole style as at start: the library's base sheet, then the
// client's own rules.
class ScopedClientStyle
{
public:
    ScopedClientStyle()
    {
        initShellResources();
        QFile own(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
        m_ok = m_base.ok() && own.open(QIODevice::ReadOnly);
        qApp->setStyleSheet(qApp->styleSheet() + QString::fromUtf8(own.readAll()));
    }
    ScopedClientStyle(const ScopedClientStyle &) = delete;
    ScopedClientStyle &operator=(const ScopedClientStyle &) = delete;

    bool ok() const { return m_ok; }

private:
    ScopedBaseStyle m_base;
    bool m_ok = false;
};

}  // namespace clienttest
