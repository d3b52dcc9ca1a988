#include "hub/CWebLinks.h"

#include "hub/ClientConstants.h"

#include "CIniProfile.h"
#include "Tarnet.h"

#include <QDesktopServices>

namespace {

const char kDefaultPlatformWeb[] = "https://ai.quillmoor.com";
const char kDefaultTerminalBindWeb[] = "https://www.vantrellcloud.com";

} // namespace

QString CWebLinks::readAddress(const char *key, const char *fallback)
{
    const QString value = QString::fromStdString(CIniProfile::readString("VAVare.dll", "CLIENTCONFIG", key)).trimmed();
    const QUrl url(value, QUrl::StrictMode);
    if (!value.isEmpty() && url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        QString address = url.toString(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
        return address;
    }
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
    return QUrl(platformWebAddress() + path);
}

QUrl CWebLinks::terminalBindPage()
{
    return QUrl(terminalBindWebAddress());
}

bool CWebLinks::open(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    TARNET_LOG(TARNET_ERROR, kModule, "no program opened %s", url.toString().toUtf8().constData());
    return false;
}
