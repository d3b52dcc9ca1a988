#include "CClientStartup.h"
#include "FileDialogFit.h"

#include "hub/ClientConstants.h"

#include "media-viewer/CPlayVideoWidget.h"
#include "CHomePage.h"
#include "CLoginPage.h"
#include "CSingleInstance.h"
#include "ShellResources.h"
#include "StartupRules.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"

#include "CKeptStyle.h"
#include "LumafoldGlobal.h"
#include "Ovalind.h"
#include "Tarnet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace {

const char kUpdateFailureText[] = "升级程序无法启动，请稍后重试或重新安装客户端。";
// Set on the application once the kept style is its style.
const char kKeptStyleProperty[] = "talveroKeptStyle";

} // namespace

CClientStartup::CClientStartup(const QString &programFolder, const QStringList &arguments,
                               CSingleInstance *instance, QObject *parent)
    : QObject(parent)
    , m_programFolder(programFolder)
    , m_arguments(arguments)
    , m_instance(instance)
{
    initShellResources();
}

CClientStartup::~CClientStartup()
{
    if (!m_started)
        return;
    CDataCenter *center = CDataCenter::instance();
    // Work first, while every page still exists to stop its own.
    center->stopAllWorkThreads();
    center->changeAccountAndExitClient();
    delete m_viewer;
    delete m_loginPage;
    delete m_homePage;
    center->setBigPicViewer(nullptr);
    center->finitCore();
}

void CClientStartup::start()
{
    if (m_started)
        return;
    m_started = true;
    QDir::setCurrent(m_programFolder);
    CDataCenter::instance()->initCore();
    AISignalStation::instance()->connectCore();
    removeSpareUpdaterFolder();

    OvalindInit();
    if (!OvalindSetDumpFolder("./dump"))
        TARNET_LOG(TARNET_WARN, kModule, "cannot create the crash report folder ./dump");
    OvalindSetOption(0x9B67);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int width = area.width();
    const int height = area.height();
    installQtTranslation(this);
    applyStyle();
    FileDialogFit::install();

    m_homePage = new CHomePage(nullptr);
    m_homePage->move((width - m_homePage->width()) / 2, (height - m_homePage->height()) / 2);
    m_homePage->hide();

    m_loginPage = new CLoginPage(nullptr);
    m_loginPage->move((width - m_loginPage->width()) / 2, (height - m_loginPage->height()) / 2);
    m_loginPage->show();
    connect(m_loginPage, &CLoginPage::updateRequested, this, qOverload<>(&CClientStartup::handOverToUpdater));

    m_homePage->setLoginPage(m_loginPage);
    // The home window's ways out end here, through this object's destructor.
    connect(m_homePage, &CHomePage::quitRequested, this, [this]() { emit quitRequested(0); });
    connect(m_homePage, &CHomePage::updateRequested, this, [this]() { handOverToUpdater(m_homePage); });

    m_viewer = new CPlayVideoWidget(nullptr);
    m_viewer->hide();
    m_viewer->resize(1280, 721);
    m_viewer->setWindowTitle(QStringLiteral("查看大图"));
    CDataCenter::instance()->setBigPicViewer(m_viewer);

    if (StartupRules::skipsVersionCheck(m_arguments)) {
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] no checkUpdate", "main", __LINE__);
    } else {
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] checkUpdate", "main", __LINE__);
        // Run from the event loop: the check waits for the platform, and the
        // user may close the page meanwhile, which must end the loop.
        QPointer<CLoginPage> page(m_loginPage);
        QTimer::singleShot(0, this, [page]() {
            if (page)
                page->checkUpdate();
        });
    }
}

void CClientStartup::removeSpareUpdaterFolder()
{
    const QString toolPath = QString::fromUtf8(CDataCenter::instance()->getUpdateToolPath().c_str());
    const QString spare = QDir(m_programFolder).filePath(StartupRules::spareUpdaterFolder(toolPath));
    if (!StartupRules::deleteDirectory(spare))
        TARNET_LOG(TARNET_WARN, kModule, "the spare updater folder was not removed whole: %s",
                   spare.toUtf8().constData());
}

bool CClientStartup::installQtTranslation(QObject *owner)
{
    // The standard dialogs are Qt's own: without its Chinese catalogue they
    // would read in English among Chinese screens. The translator goes with
    // its owner, and a destroyed translator leaves the application.
    auto *translator = new QTranslator(owner);
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    TARNET_LOG(TARNET_WARN, kModule, "Qt's Chinese texts not found in %s", folder.toUtf8().constData());
    delete translator;
    return false;
}

void CClientStartup::applyStyle()
{
    // Under the style sheet, so that the panels it leaves to the platform's
    // style are kept between paints; once per application, since a style
    // set again repolishes every widget.
    if (!qApp->property(kKeptStyleProperty).toBool()) {
        QApplication::setStyle(new Lumafold::CKeptStyle);
        qApp->setProperty(kKeptStyleProperty, true);
    }
    QString base;
    Lumafold::InitResource(QStringLiteral("./rcc/guiresource.rcc"), base, false);
    QFile own(QStringLiteral(":/qss/Resources/qss/TalveroCS.qss"));
    if (own.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(base + QString::fromUtf8(own.readAll()));
}

void CClientStartup::activate()
{
    QWidget *target = nullptr;
    if (m_loginPage && m_loginPage->isVisible())
        target = m_loginPage;
    else if (m_homePage && m_homePage->isFormBuilt())
        target = m_homePage;
    if (!target)
        return;
    target->showNormal();
    target->raise();
    target->activateWindow();
}

void CClientStartup::handOverToUpdater()
{
    handOverToUpdater(m_loginPage);
}

void CClientStartup::reportUpdateFailure(QWidget *asker)
{
    const QString text = QString::fromUtf8(kUpdateFailureText);
    if (asker && asker == m_homePage)
        m_homePage->showUpdateFailure(text);
    else if (m_loginPage)
        m_loginPage->showUpdateFailure(text);
}

void CClientStartup::handOverToUpdater(QWidget *asker)
{
    const QString toolPath = QString::fromUtf8(CDataCenter::instance()->getUpdateToolPath().c_str());
    QString error;
    const QString program = StartupRules::resolveUpdaterProgram(m_programFolder, toolPath, &error);
    if (program.isEmpty()) {
        TARNET_LOG(TARNET_ERROR, kModule, "shell命令执行失败: %s", error.toUtf8().constData());
        reportUpdateFailure(asker);
        return;
    }
    // The updater starts the client again when it is done; that start must
    // find the lock free, or it would hand over to this ending client.
    if (m_instance)
        m_instance->release();
    qint64 pid = 0;
    if (!QProcess::startDetached(program, QStringList(), m_programFolder, &pid)) {
        TARNET_LOG(TARNET_ERROR, kModule, "shell命令执行失败: cannot start %s", program.toUtf8().constData());
        if (m_instance && m_instance->acquire(0) != CSingleInstance::Result::Primary)
            TARNET_LOG(TARNET_WARN, kModule, "the single-instance lock could not be taken again");
        reportUpdateFailure(asker);
        return;
    }
    TARNET_LOG(TARNET_INFO, kModule, "updater started, pid %lld", static_cast<long long>(pid));
    emit quitRequested(0);
}
