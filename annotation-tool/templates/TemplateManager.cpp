/*
 * Keeps templates in memory under consecutive indexes and mirrors them to INI files. AddTemplate
 * and UpdateTemplateVertex change the map first and then call WriteTemplate, which looks the
 * template up again by index, builds its vertex text and picks the file. The public methods take
 * m_mutex themselves, so code that already holds it must not call them; WriteTemplate takes no
 * lock for that reason. The getters answer an unknown index with default values instead of an
 * error.
 */
#include "TemplateManager.h"

#include "FileNameEscape.h"
#include "NonModalMessageBox.h"
#include "RunEnvironment.h"
#include "TemplateFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Six significant digits hide the noise of widening a float: 0.1f is written as "0.1", and a third
// as "0.333333".
QString TemplateNumber(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

// folder + name + ".ini", or the first free "name(N).ini" from N = 2.
QString NewTemplateFile(const QString &folder, const QString &name)
{
    const QString base = folder + EscapeFileNamePart(name);
    QString path = base + QStringLiteral(".ini");
    // A taken path is skipped, not overwritten: if "Box.ini" and "Box(2).ini" exist, the result is
    // "Box(3).ini".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("(%1).ini").arg(n);
    return path;
}

} // namespace

TemplateManager *TemplateManager::GetInstance()
{
    static TemplateManager *instance = new TemplateManager;
    return instance;
}

QString TemplateManager::TemplateFolder()
{
    return RunEnvironment::ProgramFolder() + QStringLiteral("/Config/ShapeTemplate/");
}

// Writes "x y" pairs separated by spaces, with a bar between shapes. Shapes with the points (0.1,
// 0.2), (0.3, 0.4) and (0.5, 0.5), the last one alone in the second shape, give "0.1 0.2 0.3 0.4 |
// 0.5 0.5".
QString TemplateManager::VertexText(const ShapeTemplate &shapeTemplate)
{
    QString text;
    for (const TemplateShape &shape : shapeTemplate.Shapes) {
        for (const TemplatePoint &point : shape.ShapeVertex)
            text += TemplateNumber(point.x) + QLatin1Char(' ') + TemplateNumber(point.y) + QLatin1Char(' ');
        if (!text.isEmpty())
            text += QStringLiteral(" | ");
    }
    // Cuts the bar left after the last shape, and simplified() folds the double spaces. Without
    // vertices there is no bar: lastIndexOf gives -1, and left(-1) returns the whole text, which
    // is empty.
    return text.left(text.lastIndexOf(QLatin1Char('|'))).simplified();
}

bool TemplateManager::WriteTemplate(int nTemplateIndex, WriteKind kind)
{
    const auto found = m_mapTemplates.constFind(nTemplateIndex);
    if (found == m_mapTemplates.constEnd())
        return false;
    const ShapeTemplate &shapeTemplate = *found;
    const QString vertexText = VertexText(shapeTemplate);

    const QString folder = TemplateFolder();
    // mkpath creates missing parent folders too. The folder is tested again afterwards, and the
    // user is told when it still does not exist.
    if (!QDir(folder).exists() && !(QDir().mkpath(folder) && QDir(folder).exists())) {
        NonModalMessageBox::ShowMessage(QStringLiteral("目录：") + folder + QStringLiteral(" 无效， 请手动创建！"));
        return false;
    }

    QString path = FindTemplateFile(folder, shapeTemplate.TemplateName);
    const bool existing = !path.isEmpty();
    // A new file gets all keys even for VertexOnly, so a template whose file has disappeared is
    // written out whole again at its next vertex update.
    if (!existing)
        path = NewTemplateFile(folder, shapeTemplate.TemplateName);

    // A file found by its name takes all keys of a template made now: it then
    // describes this template, not the one an earlier run wrote there.
    return WriteTemplateFile(path, shapeTemplate, vertexText, !existing || kind == WriteKind::AllKeys);
}

bool TemplateManager::AddTemplate(const ShapeTemplate &shapeTemplate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The size is a free index because entries are only ever added at the end, and the only
    // removal is the one below, of the entry just added. The indexes thus stay 0 to count - 1.
    const int index = m_mapTemplates.size();
    m_mapTemplates.insert(index, shapeTemplate);
    if (WriteTemplate(index, WriteKind::AllKeys))
        return true;
    m_mapTemplates.remove(index);
    return false;
}

// Shapes are visited in key order and take the lists under 0, 1 and so on. Only the map's size is
// checked, so the caller must use exactly these keys: a missing one gives that shape an empty
// vertex list.
bool TemplateManager::UpdateTemplateVertex(int nTemplateIndex, const QMap<int, QList<TemplatePoint>> &mapVertex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_mapTemplates.find(nTemplateIndex);
    if (found == m_mapTemplates.end() || mapVertex.size() != found->Shapes.size())
        return false;
    int ordinal = 0;
    for (TemplateShape &shape : found->Shapes)
        shape.ShapeVertex = mapVertex.value(ordinal++);
    return WriteTemplate(nTemplateIndex, WriteKind::VertexOnly);
}

int TemplateManager::GetTemplateCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.size();
}

QString TemplateManager::GetTemplateName(int nTemplateIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.value(nTemplateIndex).TemplateName;
}

QString TemplateManager::GetTemplateDescript(int nTemplateIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.value(nTemplateIndex).TemplateDescript;
}

int TemplateManager::GetShapeCount(int nTemplateIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.value(nTemplateIndex).Shapes.size();
}

// An unknown template or shape falls through two default-constructed values to type 0, the number
// TemplateHelper uses for no type.
int TemplateManager::GetShapeType(int nTemplateIndex, int nShapeIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.value(nTemplateIndex).Shapes.value(nShapeIndex).ShapeType;
}

QString TemplateManager::GetPropertyPageName(int nTemplateIndex, int nShapeIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapTemplates.value(nTemplateIndex).Shapes.value(nShapeIndex).PropertyPageName;
}

// Leaves lstVertex as it was when the template or shape is unknown, so a caller that reuses a list
// should clear it first.
void TemplateManager::GetShapeVertex(int nTemplateIndex, int nShapeIndex, QList<TemplatePoint> &lstVertex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_mapTemplates.constFind(nTemplateIndex);
    if (found == m_mapTemplates.constEnd() || !found->Shapes.contains(nShapeIndex))
        return;
    lstVertex = found->Shapes.value(nShapeIndex).ShapeVertex;
}

// One shape without vertices makes the template incomplete. A known template without shapes counts
// as complete, an unknown index does not.
bool TemplateManager::IsTemplateVertexComplete(int nTemplateIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_mapTemplates.constFind(nTemplateIndex);
    if (found == m_mapTemplates.constEnd())
        return false;
    for (const TemplateShape &shape : found->Shapes)
        if (shape.ShapeVertex.isEmpty())
            return false;
    return true;
}

bool TemplateManager::IsTemplateNameExist(const QString &strName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ShapeTemplate &shapeTemplate : m_mapTemplates)
        if (shapeTemplate.TemplateName == strName)
            return true;
    return false;
}

bool TemplateManager::IsTemplateDescriptExist(const QString &strDescript)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ShapeTemplate &shapeTemplate : m_mapTemplates)
        if (shapeTemplate.TemplateDescript == strDescript)
            return true;
    return false;
}
