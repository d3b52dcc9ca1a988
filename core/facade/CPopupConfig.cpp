/*
 * Keeps, per account, which popups are to be shown, in a JSON array of objects that pair an
 * account with its popup keys. Each call reads the file afresh, so nothing is cached between
 * calls. A popup counts as shown unless the account's entry says otherwise; a change rewrites the
 * whole array.
 */
#include "CPopupConfig.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The array of the file, or an empty array when the file is missing, too
// large or not a JSON array.
QJsonArray readEntries(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() > CPopupConfig::kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return QJsonArray();
    const QJsonDocument document = QJsonDocument::fromJson(file.read(CPopupConfig::kMaxFileBytes));
    return document.isArray() ? document.array() : QJsonArray();
}

}  // namespace

bool CPopupConfig::isShow(const QString &path, const std::string &account, const std::string &key)
{
    const QString accountText = QString::fromStdString(account);
    const QString keyText = QString::fromStdString(key);
    const QJsonArray entries = readEntries(path);
    for (const QJsonValue &entry : entries) {
        // An element that is not an object becomes an empty object here, so its account reads as
        // an empty string.
        const QJsonObject object = entry.toObject();
        if (object.value(QStringLiteral("account")).toString() != accountText)
            continue;
        const QJsonObject popup = object.value(QStringLiteral("popup")).toObject();
        // The first entry of the account decides; later duplicates are not consulted.
        if (!popup.contains(keyText))
            return true;
        // The values are strings: a JSON boolean true reads as an empty string and so means not
        // shown.
        return popup.value(keyText).toString() == QLatin1String("true");
    }
    return true;
}

bool CPopupConfig::setShow(const QString &path, const std::string &account, const std::string &key, bool show)
{
    const QString accountText = QString::fromStdString(account);
    QJsonArray entries = readEntries(path);

    // The account's first entry keeps its keys; any later duplicate is merged
    // into it, so that the account ends up with exactly one entry.
    QJsonObject popup;
    bool found = false;
    for (int i = 0; i < entries.size();) {
        const QJsonObject object = entries.at(i).toObject();
        if (!entries.at(i).isObject() || object.value(QStringLiteral("account")).toString() != accountText) {
            ++i;
            continue;
        }
        const QJsonObject entryPopup = object.value(QStringLiteral("popup")).toObject();
        for (auto it = entryPopup.begin(); it != entryPopup.end(); ++it) {
            // The first entry's values win: {a: "true"} followed by {a: "false", b: "false"}
            // merges to a "true", b "false".
            if (!found || !popup.contains(it.key()))
                popup.insert(it.key(), it.value());
        }
        found = true;
        // The next element moves into position i, so i must not advance.
        entries.removeAt(i);
    }
    // Inserted after the merge so that the new value replaces any stored one.
    popup.insert(QString::fromStdString(key), show ? QStringLiteral("true") : QStringLiteral("false"));
    QJsonObject entry;
    entry.insert(QStringLiteral("account"), accountText);
    entry.insert(QStringLiteral("popup"), popup);
    // The merged entry moves to the end of the array; the other elements keep their order.
    entries.append(entry);

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot create the folder of %s", path.toUtf8().constData());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old settings in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot write %s: %s", path.toUtf8().constData(),
                   file.errorString().toUtf8().constData());
        return false;
    }
    // The write's result needs no check of its own: QSaveFile remembers a write error and commit
    // then fails.
    file.write(QJsonDocument(entries).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        TARNET_LOG(TARNET_ERROR, kModule, "cannot save %s: %s", path.toUtf8().constData(),
                   file.errorString().toUtf8().constData());
        return false;
    }
    return true;
}
