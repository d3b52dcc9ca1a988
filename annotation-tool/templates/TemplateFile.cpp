#include "TemplateFile.h"

#include "TemplateManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

const char kTemplateGroup[] = "ShapeConfig";
const char kTemplateCodec[] = "GBK";
const QString kListSeparator = QStringLiteral(" | ");

// Items joined by " | " with the text's runs of white space made one.
QString JoinTemplateItems(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += item + kListSeparator;
    return text.left(text.lastIndexOf(QLatin1Char('|'))).simplified();
}

void OpenTemplateSettings(QSettings &settings)
{
    settings.setIniCodec(kTemplateCodec);
    settings.beginGroup(QLatin1String(kTemplateGroup));
}

} // namespace

QString FindTemplateFile(const QString &folder, const QString &name)
{
    // The suffix compared by hand: a name filter builds a pattern matcher
    // on every look-up.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            continue;
        QSettings settings(path, QSettings::IniFormat);
        OpenTemplateSettings(settings);
        if (settings.value(QStringLiteral("TemplateName")).toString() == name)
            return path;
    }
    return QString();
}

bool WriteTemplateFile(const QString &path, const ShapeTemplate &shapeTemplate, const QString &vertexText,
                       bool allKeys)
{
    QSettings settings(path, QSettings::IniFormat);
    OpenTemplateSettings(settings);
    if (allKeys) {
        QStringList types;
        QStringList pages;
        for (const TemplateShape &shape : shapeTemplate.Shapes) {
            types << QString::number(shape.ShapeType);
            pages << shape.PropertyPageName;
        }
        settings.setValue(QStringLiteral("TemplateName"), shapeTemplate.TemplateName);
        settings.setValue(QStringLiteral("TemplateDescript"), shapeTemplate.TemplateDescript);
        settings.setValue(QStringLiteral("ShapeType"), JoinTemplateItems(types));
        settings.setValue(QStringLiteral("PropertyPageName"), JoinTemplateItems(pages));
        if (vertexText.isEmpty())
            settings.remove(QStringLiteral("ShapeVertex"));
    }
    if (!vertexText.isEmpty())
        settings.setValue(QStringLiteral("ShapeVertex"), vertexText);
    settings.endGroup();
    settings.sync();
    // A line the reader could not make sense of (a hand edit) leaves a
    // FormatError behind, yet the file is written all the same, without it:
    // only a failed write makes this one not written.
    return settings.status() != QSettings::AccessError && QFileInfo::exists(path);
}
