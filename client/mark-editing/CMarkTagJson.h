#pragma once

#include "CoreEnums.h"

#include <QString>

struct _MarkLabel_;
class QJsonObject;

// The JSON form of a mark's tag in clipboard text, and the rule which tag
// fields a data set kind needs before a mark counts as tagged.
class CMarkTagJson
{
public:
    // Detection and mixed sub-kind 3 need the tag id, OCR the text; others pass.
    static bool isTagComplete(int kind, int subKind, const _MarkLabel_ &tag);
    // Writes "startIndex", "labelName", "labelID" and "tagInfo" into target.
    static bool markTagInfoToJson(int kind, int subKind, const _MarkLabel_ &tag, QJsonObject &target,
                                  QString &error);
    static bool jsonToMarkTagInfo(int kind, const QJsonObject &source, _MarkLabel_ &tag, QString &error);
};
