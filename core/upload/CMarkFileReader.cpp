/*
 * Reads a JSON mark file and extracts its list of frame infos, along with the media folder derived
 * from the file's own path. The folder is settled first, then the bytes are turned into a JSON
 * document by trying plain text before decryption, and last the frame list is looked up in that
 * document. The outcome tells content that could not be decoded from JSON that lacks the expected
 * structure, and the two are logged differently. No state is kept between calls.
 */
#include "CMarkFileReader.h"

#include "CPublicData.h"
#include "Tarnet.h"
#include "common/CCryptoText.h"
#include "common/CoreLogModule.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QTextCodec>

namespace {

bool parseJson(const QByteArray& bytes, QJsonDocument& document)
{
    QJsonParseError error;
    document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && !document.isNull();
}

std::string localPath(const std::string& path)
{
    return CPublicData::getInstance()->utf8ToAnsi(path);
}

} // namespace

bool CMarkFileReader::mediaFolderOf(const std::string& markFilePath, std::string& mediaFolder)
{
    const QString path = QString::fromUtf8(markFilePath.data(), int(markFilePath.size()));
    // The last match counts, even inside a longer name: "D:/Result/a/Result/x.json" gives
    // "D:/Result/a/", with the trailing slash kept.
    const int at = path.lastIndexOf(QStringLiteral("Result"), -1, Qt::CaseSensitive);
    if (at < 0)
        return false;
    mediaFolder = path.left(at).toStdString();
    return true;
}

bool CMarkFileReader::parseJsonFile(const std::string& jsonPath, const std::string& key, std::string& mediaFolder,
                                    QJsonArray& frameInfos)
{
    // The folder is filled in before the file is opened, so a caller may find it set although the
    // read failed.
    if (!mediaFolderOf(jsonPath, mediaFolder)) {
        TARNET_LOG(TARNET_ERROR, kModule, "json is not under Result");
        return false;
    }
    QFile file(QString::fromStdString(jsonPath));
    if (!file.open(QIODevice::ReadOnly)) {
        TARNET_LOG(TARNET_ERROR, kModule, "could't open json file, %s", localPath(jsonPath).c_str());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    switch (parseBytes(bytes, key, frameInfos)) {
    case Ok:
        return true;
    case FormatNotSupported:
        TARNET_LOG(TARNET_ERROR, kModule, "json file format not support, %s", localPath(jsonPath).c_str());
        return false;
    default:
        TARNET_LOG(TARNET_ERROR, kModule, "json file encode not support, %s", localPath(jsonPath).c_str());
        return false;
    }
}

bool CMarkFileReader::decodeDocument(const QByteArray& bytes, const std::string& key, QJsonDocument& document)
{
    if (parseJson(bytes, document))
        return true;
    // The JSON parser accepts only UTF-8, so GBK text is converted first. This runs after the
    // plain attempt, so that valid UTF-8 is never reinterpreted as GBK.
    if (QTextCodec* gbk = QTextCodec::codecForName("GBK")) {
        if (parseJson(gbk->toUnicode(bytes).toUtf8(), document))
            return true;
    }
    if (key.empty())
        return false;
    std::string plain = decrypt(bytes.toStdString(), key);
    // The text ends at the first zero byte; zeros left after the closing brace would make the
    // parser reject the document.
    const std::size_t zero = plain.find('\0');
    if (zero != std::string::npos)
        plain.resize(zero);
    return parseJson(QByteArray::fromStdString(plain), document);
}

bool CMarkFileReader::frameListOf(const QJsonDocument& document, QJsonArray& frameInfos)
{
    if (!document.isObject())
        return false;
    const QJsonValue calibInfo = document.object().value(QStringLiteral("calibInfo"));
    if (!calibInfo.isObject())
        return false;
    const QJsonValue channels = calibInfo.toObject().value(QStringLiteral("VideoChannels"));
    if (!channels.isArray())
        return false;
    for (const QJsonValue& channel : channels.toArray()) {
        const QJsonValue videoInfo = channel.toObject().value(QStringLiteral("VideoInfo"));
        if (!videoInfo.isObject())
            continue;
        const QJsonValue frames = videoInfo.toObject().value(QStringLiteral("mapFrameInfos"));
        // The first channel with a frame array wins, even if that array is empty; later channels
        // are not merged in. Entries of another shape are passed over.
        if (frames.isArray()) {
            frameInfos = frames.toArray();
            return true;
        }
    }
    return false;
}

CMarkFileReader::Result CMarkFileReader::parseBytes(const QByteArray& bytes, const std::string& key,
                                                    QJsonArray& frameInfos)
{
    QJsonDocument document;
    if (!decodeDocument(bytes, key, document))
        return EncodeNotSupported;
    return frameListOf(document, frameInfos) ? Ok : FormatNotSupported;
}

std::string CMarkFileReader::decrypt(const std::string& cipherText, const std::string& key)
{
    // A shorter key is padded with zero bytes; a longer one cut to 16.
    std::string keyBytes = key.substr(0, 16);
    keyBytes.resize(16, '\0');
    std::string plain;
    std::string error;
    // Base64 is undone twice, once around the cipher text and once around the decrypted text.
    if (!CCryptoText::aesEcbDecrypt(keyBytes, Base64ToStr(cipherText), plain, error)) {
        TARNET_LOG(TARNET_ERROR, kModule, "aes_decrypt failed, %s", error.c_str());
        // The empty result does not parse as JSON, so a failed decryption reaches the caller as
        // EncodeNotSupported.
        return std::string();
    }
    return Base64ToStr(plain);
}

std::string CMarkFileReader::Base64ToStr(const std::string& text)
{
    return CCryptoText::base64Decode(text);
}
