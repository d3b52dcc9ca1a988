/*
 * Exports authorization files one serial after another and reports the whole list with a single
 * signal. For each entry exportOne asks the platform for an address, downloads from it, and stores
 * the file under the name that warrantPath builds. A failed entry does not stop the ones after it;
 * summary() turns the two counts into the final message.
 */
#include "ModelWarrantThread.h"

#include "CCurlDownload.h"
#include "CHttpClient.h"
#include "CPublicData.h"
#include "DownloadModelThread.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QFile>

ModelWarrantThread::ModelWarrantThread(QObject *parent)
    : QObject(parent)
{
}

void ModelWarrantThread::setWarrantList(std::vector<_ModelWarrantInfo_> list)
{
    m_list = std::move(list);
}

std::string ModelWarrantThread::stripQuotes(const std::string &serial)
{
    std::string text = serial;
    // Each end loses one quote at most, and independently of the other. A lone quote is removed
    // here, which is why the second test checks for empty text again.
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

QString ModelWarrantThread::platformWord(int platform)
{
    switch (platform) {
    case 1: return QStringLiteral("Cloud");
    case 2: return QStringLiteral("IPCR2");
    case 3: return QStringLiteral("NVR");
    case 5: return QStringLiteral("IPCR6");
    case 7: return QStringLiteral("IPCM1");
    case 9: return QStringLiteral("L4");
    case 10: return QStringLiteral("NVRW8");
    // An unlisted platform adds nothing to the file name.
    default: return QString();
    }
}

QString ModelWarrantThread::warrantPath(const _ModelWarrantInfo_ &info)
{
    // Model name, version and serial come from the platform and the user:
    // one plain file name, so the file cannot leave the chosen folder.
    QString stem = DownloadModelThread::safeComponent(QString::fromStdString(info.version.modelName)
                                                      + platformWord(info.version.platform)
                                                      + QString::fromStdString(info.version.version)
                                                      + QString::fromStdString(info.serial));
    // The limit is in UTF-8 bytes while chop() removes UTF-16 units, so the size is measured again
    // after every cut; a Chinese character frees three bytes at once. The extension comes on top
    // of the limit.
    while (stem.toUtf8().size() > kMaxNameBytes)
        stem.chop(1);
    if (stem == QLatin1String(".") || stem == QLatin1String(".."))
        stem = QStringLiteral("_");
    const QString name = stem + QStringLiteral(".xml");
    const QString folder = QString::fromStdString(info.saveFolder);
    // Without a folder the name stays relative and resolves against the working directory.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool ModelWarrantThread::summary(int exported, int failed, bool &ok, QString &message)
{
    // An empty list has no result: ok and message stay untouched and run() emits no signal.
    if (exported == 0 && failed == 0)
        return false;
    // Two exported and one failed give ok = false with the partial message; none exported and one
    // failed give the plain failure message.
    ok = failed == 0;
    if (ok)
        message = QStringLiteral("授权文件导出成功");
    else if (exported == 0)
        message = QStringLiteral("授权文件导出失败");
    else
        message = QStringLiteral("部分授权文件导出失败");
    return true;
}

void ModelWarrantThread::run()
{
    int exported = 0;
    int failed = 0;
    for (const _ModelWarrantInfo_ &info : m_list) {
        if (exportOne(info))
            ++exported;
        else
            ++failed;
    }
    bool ok = false;
    QString message;
    if (summary(exported, failed, ok, message))
        emit signalModelWarrantFinish(ok, message);
}

bool ModelWarrantThread::exportOne(const _ModelWarrantInfo_ &info)
{
    TARNET_LOG(TARNET_INFO, kModule, "模型授权模型ID:%d,版本ID:%d,应用类型%d,设备序列号%s", info.version.modelID,
               info.version.versionID, info.version.platform, info.serial.c_str());
    TARNET_LOG(TARNET_INFO, kModule, "保存路径:%s", info.saveFolder.c_str());
    std::string url;
    bool answered = false;
    // Only the address request is repeated, the download below runs once. An answer with an empty
    // address ends the loop too and then counts as a failure.
    for (int attempt = 0; attempt < kAddressTries && !answered; ++attempt)
        answered = CHttpClient::getInstance()->ModelWarrantAPI(info.version.seriesId, info.serial, url) == 0;
    if (!answered || url.empty()) {
        TARNET_LOG(TARNET_ERROR, kModule, "获取模型授权文件失败");
        return false;
    }
    CCurlDownload::Request request;
    request.url = url.find("://") == std::string::npos ? "http://" + url : url;
    request.caFile = CPublicData::getInstance()->getCaFile();
    request.lowSpeedLimit = 1000;
    request.lowSpeedTimeS = 20;
    request.maxBytes = 16ll * 1024 * 1024;
    // Written under a temporary name and renamed on success: a failed
    // transfer leaves no file, and a file of the same name is replaced.
    const CCurlDownload::Outcome outcome = CCurlDownload::toFile(request, warrantPath(info).toStdString());
    if (!outcome.ok) {
        TARNET_LOG(TARNET_ERROR, kModule, "授权下载失败: %s", outcome.error.c_str());
        return false;
    }
    TARNET_LOG(TARNET_INFO, kModule, "授权下载成功");
    return true;
}
