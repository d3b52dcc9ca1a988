#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>

// One vertex of a template shape: fractions of the picture's width and height.
struct TemplatePoint
{
    float x = 0;
    float y = 0;
};

struct TemplateShape
{
    int ShapeType = 0; // TemplateHelper's numbers
    QString PropertyPageName;
    QList<TemplatePoint> ShapeVertex; // empty while the template has no coordinates
};

struct ShapeTemplate
{
    QString TemplateName;     // English name; also names the template's file
    QString TemplateDescript; // Chinese name
    QMap<int, TemplateShape> Shapes;
};

// The process-wide store of the shape templates made in this run, each also
// kept as an INI file (codec GBK, group "ShapeConfig") in
// "Config/ShapeTemplate/" of the program folder. Every public operation
// holds the store's lock (not recursive) for its whole run.
class TemplateManager : public QObject
{
    Q_OBJECT

public:
    static TemplateManager *GetInstance();

    // Stores a copy under the next index and writes its file: a new file, or
    // every key of the file that already holds its "TemplateName". False,
    // with the store unchanged, when the file was not written.
    bool AddTemplate(const ShapeTemplate &shapeTemplate);
    // New vertices for shape ordinal 0, 1, ... and the file's "ShapeVertex";
    // false for an unknown index or a map of another size (nothing changes)
    // and when the file was not written (the vertices stay in memory).
    bool UpdateTemplateVertex(int nTemplateIndex, const QMap<int, QList<TemplatePoint>> &mapVertex);

    int GetTemplateCount();
    QString GetTemplateName(int nTemplateIndex);
    QString GetTemplateDescript(int nTemplateIndex);
    int GetShapeCount(int nTemplateIndex);
    int GetShapeType(int nTemplateIndex, int nShapeIndex);
    QString GetPropertyPageName(int nTemplateIndex, int nShapeIndex);
    void GetShapeVertex(int nTemplateIndex, int nShapeIndex, QList<TemplatePoint> &lstVertex);
    bool IsTemplateVertexComplete(int nTemplateIndex);
    bool IsTemplateNameExist(const QString &strName);
    bool IsTemplateDescriptExist(const QString &strDescript);

    // The folder of the template files, ending in "/".
    static QString TemplateFolder();
    // The "ShapeVertex" text of a template's shapes; empty without vertices.
    static QString VertexText(const ShapeTemplate &shapeTemplate);

private:
    TemplateManager() = default;

    enum class WriteKind { AllKeys, VertexOnly };
    // Called with the lock held.
    bool WriteTemplate(int nTemplateIndex, WriteKind kind);

    std::mutex m_mutex;
    QMap<int, ShapeTemplate> m_mapTemplates;
};
