/*
 * Converts template shape types between the tool's numbers, the drawing engine's codes and display
 * names, with one constant table as the source. Lookups by type share FindTemplateKind, while
 * those by engine code or by name scan the table themselves. A number, code or name without a row
 * gives 0, or "空" where a name is asked for.
 */
#include "TemplateHelper.h"

namespace {

struct TemplateShapeKind
{
    int type;
    const char *name;
    int sdkType;
};

// In the order in which names are looked up.
const TemplateShapeKind kTemplateShapeKinds[] = {
    {1, "矩形", 2}, {2, "圆形", 4}, {3, "多边形", 3}, {5, "折线", 7},
    {6, "直线", 6}, {7, "线笔", 8}, {8, "点", 5},     {9, "正方形", 9},
};

const TemplateShapeKind *FindTemplateKind(int type)
{
    for (const TemplateShapeKind &kind : kTemplateShapeKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

} // namespace

int TemplateHelper::ToSdkShapeType(int nShapeType)
{
    const TemplateShapeKind *kind = FindTemplateKind(nShapeType);
    return kind ? kind->sdkType : 0;
}

// The two number ranges overlap without matching, so one must not be passed for the other: type 5
// becomes engine code 7, while engine code 5 comes back as type 8.
int TemplateHelper::FromSdkShapeType(int nSdkShapeType)
{
    for (const TemplateShapeKind &kind : kTemplateShapeKinds)
        if (kind.sdkType == nSdkShapeType)
            return kind.type;
    return 0;
}

QString TemplateHelper::GetShapeTypeName(int nShapeType)
{
    const TemplateShapeKind *kind = FindTemplateKind(nShapeType);
    return kind ? QString::fromUtf8(kind->name) : QStringLiteral("空");
}

int TemplateHelper::GetShapeTypeByName(const QString &strName)
{
    for (const TemplateShapeKind &kind : kTemplateShapeKinds)
        if (strName == QString::fromUtf8(kind.name))
            return kind.type;
    return 0;
}
