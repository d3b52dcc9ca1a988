/*
 * Reads web addresses from the ini file, checks them and hands them to a replaceable opener
 * function. Each address getter goes through readAddress, which answers with either a checked
 * address or the fallback its caller passed. openOrShowAddress tries open first and builds a
 * dialog only when that failed. The opener is one pointer for the whole process, with no lock
 * around it.
 */
#include "hub/CWebLinks.h"

#include "hub/ClientConstants.h"

#include "CIniProfile.h"
#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QDesktopServices>
#include <QPushButton>

namespace {

const char kDefaultPlatformWeb[] = "https://ai.quillmoor.com";
const char kDefaultTerminalBindWeb[] = "https://www.vantrellcloud.com";

bool desktopOpen(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

CWebLinks::Opener g_opener = &desktopOpen;

} // namespace

QString CWebLinks::readAddress(const char *key, const char *fallback)
{
    const QString value = QString::fromStdString(CIniProfile::readString("VAVare.dll", "CLIENTCONFIG", key)).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    // The host test turns away values such as "https:abc", which parse with an accepted scheme but
    // name no host.
    if (!value.isEmpty() && url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        // Query and fragment are cut off because platformPage appends its path to the end of this
        // text.
        QString address = url.toString(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
        return address;
    }
    // A blank or absent entry falls back without a word; only a value that was set and refused is
    // logged.
    if (!value.isEmpty())
        TARNET_LOG(TARNET_WARN, kModule, "ignoring the web address %s=%s", key, value.toUtf8().constData());
    return QString::fromLatin1(fallback);
}

QString CWebLinks::platformWebAddress()
{
    return readAddress("WebAddr", kDefaultPlatformWeb);
}

QString CWebLinks::terminalBindWebAddress()
{
    return readAddress("TerminalBindWebAddr", kDefaultTerminalBindWeb);
}

QString CWebLinks::videoClipToolAddress()
{
    return readAddress("VideoClipToolAddr", "");
}

QUrl CWebLinks::platformPage(const QString &path)
{
    // Plain text joining, so a path in the configured address is kept: "/app" there and
    // "/auth/login" here give "/app/auth/login".
    return QUrl(platformWebAddress() + path);
}

QUrl CWebLinks::terminalBindPage()
{
    return QUrl(terminalBindWebAddress());
}

bool CWebLinks::open(const QUrl &url)
{
    if (g_opener(url))
        return true;
    TARNET_LOG(TARNET_ERROR, kModule, "no program opened %s", url.toString().toUtf8().constData());
    return false;
}

CWebLinks::Opener CWebLinks::setOpener(Opener opener)
{
    const Opener previous = g_opener;
    // Null puts the desktop's handler back, so g_opener is never null and open() can call it
    // unchecked.
    g_opener = opener ? opener : &desktopOpen;
    return previous;
}

bool CWebLinks::openOrShowAddress(const QUrl &url, const QString &title, QWidget *parent)
{
    if (open(url))
        return true;
    // Without a browser the user can still open the address by hand.
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // show() does not wait for the user, so the dialog must outlive this function;
    // WA_DeleteOnClose frees it.
    auto *dialog = new Lumafold::CModalTipDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("openAddressDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->setContentTitle(title);
    dialog->setContentText(QString::fromUtf8("没有找到可以打开它的浏览器，请复制下面的地址，在浏览器中打开：\n")
                           + address);
    dialog->setContentTextSelectable(true);
    dialog->SetCancelBtnVisible(false);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->show();
    return false;
}
