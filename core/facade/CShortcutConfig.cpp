/*
 * Copies one named section from every object of a JSON array file into a key-to-text table, where
 * a key met again takes the later value.
 */
#include "CShortcutConfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

void CShortcutConfig::read(const QString &path, const QString &section, QMap<QString, QString> &table)
{
    QFile file(path);
    // A missing, oversized or unreadable file leaves the table as the caller passed it.
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes));
    if (!document.isArray())
        return;
    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        const QJsonObject shortcuts = element.toObject().value(section).toObject();
        for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it)
            table.insert(it.key(), it.value().toVariant().toString());
    }
}
