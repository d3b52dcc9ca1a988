#pragma once

#include "XmlHelper.h"

#include "CalibInfo.h"

#include <QList>
#include <QMap>
#include <QString>

#include <string>

// What a property page file describes, level by level. Each level keeps the
// element it was read from (name, text, attributes); the element pointer is
// cleared once the file has been read.
struct TagInfo : XmlElementRecord
{
    QList<XmlElementRecord> values; // the tag's possible values, in document order
};

struct TagGroupInfo : XmlElementRecord
{
    QList<TagInfo> tags;
};

struct PropertyPageInfo : XmlElementRecord
{
    QList<TagGroupInfo> groups;
};

// Pages by their "Name" attribute ("None" for a page without one), in key
// order.
using PropertyPageMap = QMap<QString, PropertyPageInfo>;

// An attribute's value, `fallback` when the element lacks it.
QString AttributeOf(const XmlElementRecord &element, const QString &name, const QString &fallback = QString());

// Loads one of the tool's configuration files into a fresh helper: false for
// an unreadable or malformed file, or when its first "FormatVersion" (found
// breadth first) does not hold exactly "1.0".
bool LoadConfigurationFile(XmlHelper &xml, const QString &filePath);

// Reads one property page file into the map (replacing a page of the same
// key). False, the map unchanged, for an unreadable or malformed file, a first
// "FormatVersion" other than exactly "1.0", or no "PropertyPage" element.
bool LoadPropertyPageFile(PropertyPageMap &pageMap, const QString &filePath);

bool HasGeneralPage(const PropertyPageMap &pageMap);

// Page key to the page's "Descript".
QMap<QString, QString> GetPageDescripts(const PropertyPageMap &pageMap);

// The "CtrlType" of the first tag of that name in a group and page of those
// names (0 when it is not a number); -1 when there is none.
int FindCtrlType(const PropertyPageMap &pageMap, const QString &pageName, const QString &groupName,
                 const QString &tagName);

// The page of that name with its groups and tags (their display and subtype
// flags included), each tag holding the value its "Default" names, if any.
// False only for an empty map; a name no page has leaves the record as it was.
bool FillDefaultPropertyPage(const PropertyPageMap &pageMap, const QString &pageName,
                             Brannock::clsPropertyPage &page);

// Qt text to record text in the local code page, up to a first zero
// character. Always true.
bool ToLocalString(const QString &text, std::string &out);
