/*
 * Joins paths, measures free disk space and converts between Qt text and record bytes. Writing
 * produces UTF-8, while reading falls back to GBK, so text read as GBK is written back as
 * different bytes. The functions share no state except the codecs looked up once in FromLocal8Bit.
 */
#include "CommonHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStorageInfo>
#include <QTextCodec>

#include <cstring>

QString CommonHelper::JoinPath(QString folder, QString relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty())
        return QString();
    const QChar separator = QDir::separator();
    // Only the folder is converted; the relative path should already use native separators.
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(separator))
        folder.append(separator);
    if (relativePath.startsWith(separator))
        relativePath.remove(0, 1);
    return folder + relativePath;
}

bool CommonHelper::GetDiskFreeSpace(QString path, quint64 *pFreeBytes)
{
    if (path.isEmpty() || !pFreeBytes)
        return false;
    // The disk of a path that does not exist yet is the disk of the nearest
    // folder above it that does.
    QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    QString existing = info.absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        // A root is its own parent, so the climb must end here or it would loop forever.
        if (parent == existing)
            return false;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return false;
    const qint64 freeBytes = storage.bytesFree();
    // A negative size would turn into a huge number in the unsigned result.
    if (freeBytes < 0)
        return false;
    *pFreeBytes = static_cast<quint64>(freeBytes);
    return true;
}

bool CommonHelper::WideToMultiByte(const wchar_t *source, char *buffer, int capacity)
{
    if (!source || !buffer || capacity <= 0)
        return false;
    const QByteArray converted = QString::fromWCharArray(source).toUtf8();
    // Bytes count, not characters. At capacity 4, "abcd" fits and the zero goes to index 4.
    if (converted.size() > capacity)
        return false;
    std::memcpy(buffer, converted.constData(), static_cast<size_t>(converted.size()));
    buffer[converted.size()] = '\0';
    return true;
}

QString CommonHelper::FromLocal8Bit(const std::string &text)
{
    if (text.empty())
        return QString();
    // Looked up once: the crash save converts paths too.
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    QTextCodec::ConverterState state;
    const QString decoded = utf8->toUnicode(text.data(), static_cast<int>(text.size()), &state);
    // A sequence cut off at the end shows up as remaining, not invalid, so both must be zero.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return decoded;
    // Without a GBK codec the imperfect UTF-8 reading is returned.
    if (gbk)
        return gbk->toUnicode(text.data(), static_cast<int>(text.size()));
    return decoded;
}

std::string CommonHelper::ToLocal8Bit(const QString &text)
{
    return text.toStdString(); // UTF-8
}

QString CommonHelper::ReadPathLine(QIODevice &file)
{
    return FromLocal8Bit(file.readLine().toStdString()).trimmed();
}
