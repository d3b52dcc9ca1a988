/*
 * Builds the platform's addresses and headers, posts a body and turns the answer into a Reply. A
 * caller takes its address from url() and its map from headers(), hands both to send(), and reads
 * the Reply that judge() makes of the response text. Code that transfers a file by another route
 * can pass its response text to judge() alone. No state is kept between calls: address, gateways
 * and token come from CUpdateConfig each time.
 */
#include "CUpdateRequest.h"

#include "CHttp.h"
#include "CUpdateConfig.h"
#include "Tarnet.h"
#include "UpdaterLogModule.h"

#include <QJsonDocument>
#include <QJsonParseError>

QString CUpdateRequest::url(Gateway gateway, const QString& path)
{
    CUpdateConfig* config = CUpdateConfig::getInstance();
    // The three parts are joined as they stand, so the path brings its own leading slash, as in
    // "/client/auto/update/version/file".
    const QString prefix =
        gateway == Gateway::User ? config->getUserPlatGateWay() : config->getClientServiceGateWay();
    return config->getPlatAddr() + prefix + path;
}

CUpdateRequest::Headers CUpdateRequest::headers(const char* contentType, bool withReferer, bool withToken)
{
    CUpdateConfig* config = CUpdateConfig::getInstance();
    Headers map;
    if (contentType && *contentType)
        map["Content-Type"] = contentType;
    if (withReferer)
        map["referer"] = (config->getPlatAddr() + QLatin1Char('/')).toUtf8().toStdString();
    if (withToken)
        map["token"] = config->getToken().toUtf8().toStdString();
    return map;
}

std::string CUpdateRequest::headerLine(const Headers& headers)
{
    std::string line = "[header]";
    for (const auto& header : headers)
        line += header.first + ":" + header.second + "\n";
    return line;
}

CUpdateRequest::Reply CUpdateRequest::judge(const std::string& text)
{
    Reply reply;
    reply.sent = true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (document.isNull() || error.error != QJsonParseError::NoError || !document.isObject())
        return reply;
    // The object is kept whatever its "code" says, so a caller can still read fields of a reply
    // for which ok() is false.
    reply.isObject = true;
    reply.object = document.object();
    const QJsonValue code = reply.object.value(QStringLiteral("code"));
    // The text "200" gives 200. A JSON number 200 is not a string and leaves 0, and so does text
    // that is no number.
    if (code.isString())
        reply.code = code.toString().toInt();
    return reply;
}

CUpdateRequest::Reply CUpdateRequest::send(const char* function, const QString& url, const Headers& headers,
                                           const QByteArray& body, bool logParam)
{
    const std::string address = url.toUtf8().toStdString();
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] [url]:%s", function, __LINE__, address.c_str());
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] %s", function, __LINE__, headerLine(headers).c_str());
    if (logParam)
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] [param]:%s", function, __LINE__, body.constData());

    std::string response;
    int result = 0;
    // Only a failed transfer is repeated. A reply that arrives but refuses the request ends the
    // loop and is left to judge().
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        long status = 0;
        result = CHttp::post(address, std::string(), body.toStdString(), headers, response, status);
        if (result == 0)
            break;
    }
    if (result != 0) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] url:%s, failed,errorCode:%d", function, __LINE__,
                  address.c_str(), result);
        Reply failed;
        // With sent still false, ok() is false too, so callers need not look at the transport
        // code.
        failed.transportCode = result;
        return failed;
    }
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] [response]:%s", function, __LINE__,
              CUpdateConfig::utf8ToAnsi(QByteArray::fromStdString(response)).constData());
    return judge(response);
}
