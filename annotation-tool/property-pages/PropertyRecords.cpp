/*
 * Reads page files into nested records of pages, groups and tags, answers lookups on them, and
 * turns a page into an annotation record holding its default values. LoadPropertyPageFile fills
 * the map that the lookups and FillDefaultPropertyPage then search. Text stays Qt text in the map
 * and is converted to the local code page only when an annotation record is written.
 */
#include "PropertyRecords.h"

#include "CommonHelper.h"

#include <vector>

namespace {

const QString kNameAttribute = QStringLiteral("Name");
const QString kDescriptAttribute = QStringLiteral("Descript");
const QString kValueAttribute = QStringLiteral("Value");

// Works on a copy, so the stored record loses its element pointer while the original keeps it for
// the lookup of its children. The pointer belongs to a helper that ends with the load.
XmlElementRecord detached(XmlElementRecord element)
{
    element.pElement = nullptr;
    return element;
}

std::string local(const QString &text)
{
    std::string out;
    ToLocalString(text, out);
    return out;
}

} // namespace

QString AttributeOf(const XmlElementRecord &element, const QString &name, const QString &fallback)
{
    return element.mapAttributes.value(name, fallback);
}

bool LoadConfigurationFile(XmlHelper &xml, const QString &filePath)
{
    if (!xml.LoadFile(filePath))
        return false;
    QList<XmlElementRecord> versions;
    xml.FindElements(QStringLiteral("FormatVersion"), versions);
    // The text is compared as a whole, so "1" or "1.00" is refused, and a later matching element
    // does not make up for a wrong first one.
    return !versions.isEmpty() && versions.first().strText == QLatin1String("1.0");
}

bool LoadPropertyPageFile(PropertyPageMap &pageMap, const QString &filePath)
{
    XmlHelper xml;
    if (!LoadConfigurationFile(xml, filePath))
        return false;
    QList<XmlElementRecord> pages;
    xml.FindElements(QStringLiteral("PropertyPage"), pages);
    if (pages.isEmpty())
        return false;

    // A file holds one page; should it hold more, the last one's attributes
    // stay and the groups are the first one's.
    PropertyPageInfo page;
    // The cast assigns only the element part of the page and leaves its list of groups untouched;
    // the group and tag levels below do the same.
    for (const XmlElementRecord &element : qAsConst(pages))
        static_cast<XmlElementRecord &>(page) = detached(element);
    // Each level is the element's own children, whatever their names: a file
    // whose elements repeat their names would otherwise be read once for
    // every same-named ancestor, in time and records that grow with the cube
    // of its depth.
    QList<XmlElementRecord> groups;
    xml.GetOwnChildElements(pages.first(), groups);
    for (const XmlElementRecord &groupElement : qAsConst(groups)) {
        TagGroupInfo group;
        static_cast<XmlElementRecord &>(group) = detached(groupElement);
        QList<XmlElementRecord> tags;
        xml.GetOwnChildElements(groupElement, tags);
        for (const XmlElementRecord &tagElement : qAsConst(tags)) {
            TagInfo tag;
            static_cast<XmlElementRecord &>(tag) = detached(tagElement);
            QList<XmlElementRecord> values;
            xml.GetOwnChildElements(tagElement, values);
            for (const XmlElementRecord &value : qAsConst(values))
                tag.values.append(detached(value));
            group.tags.append(tag);
        }
        page.groups.append(group);
    }
    // The page enters the map only when it is complete, so a failed load changes nothing. A page
    // without a name is stored under "None".
    pageMap.insert(AttributeOf(page, kNameAttribute, QStringLiteral("None")), page);
    return true;
}

bool HasGeneralPage(const PropertyPageMap &pageMap)
{
    return pageMap.contains(QStringLiteral("General"));
}

QMap<QString, QString> GetPageDescripts(const PropertyPageMap &pageMap)
{
    QMap<QString, QString> descripts;
    for (auto page = pageMap.constBegin(); page != pageMap.constEnd(); ++page)
        descripts.insert(page.key(), AttributeOf(page.value(), kDescriptAttribute));
    return descripts;
}

int FindCtrlType(const PropertyPageMap &pageMap, const QString &pageName, const QString &groupName,
                 const QString &tagName)
{
    for (const PropertyPageInfo &page : pageMap) {
        // Compares the "Name" attribute and not the map key: a nameless page, stored under "None",
        // is matched by an empty page name and not by "None".
        if (AttributeOf(page, kNameAttribute) != pageName)
            continue;
        for (const TagGroupInfo &group : page.groups) {
            if (AttributeOf(group, kNameAttribute) != groupName)
                continue;
            for (const TagInfo &tag : group.tags) {
                // A group without the tag does not end the search; later groups of the same name
                // are still tried. Since 0 is also a control kind, a missing tag needs the
                // separate answer -1.
                if (AttributeOf(tag, kNameAttribute) == tagName)
                    return AttributeOf(tag, QStringLiteral("CtrlType")).toInt(nullptr, 10);
            }
        }
    }
    return -1;
}

bool FillDefaultPropertyPage(const PropertyPageMap &pageMap, const QString &pageName,
                             Brannock::clsPropertyPage &page)
{
    if (pageMap.isEmpty())
        return false;
    for (const PropertyPageInfo &info : pageMap) {
        if (AttributeOf(info, kNameAttribute) != pageName)
            continue;
        page.PropertyPageName = local(AttributeOf(info, kNameAttribute));
        page.PropertyPageDescript = local(AttributeOf(info, kDescriptAttribute));
        page.IsDisplay = local(AttributeOf(info, QStringLiteral("Display")));
        // Cleared only after the page has been found, so an unknown name leaves the caller's
        // groups in place.
        page.TagGroups.clear();
        for (const TagGroupInfo &groupInfo : info.groups) {
            Brannock::clsTagGroup group;
            group.TagGroupName = local(AttributeOf(groupInfo, kNameAttribute));
            group.TagGroupDescript = local(AttributeOf(groupInfo, kDescriptAttribute));
            // Labels show the values of tags whose display flag is set.
            group.TagGroupExtra = local(AttributeOf(groupInfo, QStringLiteral("Subtype"), QStringLiteral("0")));
            for (const TagInfo &tagInfo : groupInfo.tags) {
                Brannock::clsTag tag;
                tag.TagName = local(AttributeOf(tagInfo, kNameAttribute));
                tag.TagDescript = local(AttributeOf(tagInfo, kDescriptAttribute));
                tag.TagExtra = local(AttributeOf(tagInfo, QStringLiteral("Display"), QStringLiteral("0")));
                const auto defaultValue = tagInfo.mapAttributes.constFind(QStringLiteral("Default"));
                // With "Default" set to "2" and values "1", "2" and "3", the tag receives only
                // "2". The comparison is by text, so "02" would match none of them. Without a
                // default or a match the tag is still added, with no value.
                if (defaultValue != tagInfo.mapAttributes.constEnd()) {
                    for (const XmlElementRecord &value : tagInfo.values) {
                        if (AttributeOf(value, kValueAttribute) != *defaultValue)
                            continue;
                        Brannock::clsSubTag subTag;
                        subTag.SubTagName = local(AttributeOf(value, kNameAttribute));
                        subTag.SubTagDescript = local(AttributeOf(value, kDescriptAttribute));
                        subTag.SubTagValue = local(AttributeOf(value, kValueAttribute));
                        tag.SubTags.push_back(subTag);
                        break;
                    }
                }
                group.Tags.push_back(tag);
            }
            page.TagGroups.push_back(group);
        }
        return true;
    }
    return true;
}

bool ToLocalString(const QString &text, std::string &out)
{
    // The size is counted in bytes of the local encoding, not in characters: two characters of two
    // bytes each give a capacity of 4 and a buffer of 5. The extra zero byte ends the text even
    // when the capacity is used up.
    const int capacity = text.toLocal8Bit().size();
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    const std::wstring wide = text.toStdWString();
    // A failed conversion gives an empty text; the return value does not tell the caller.
    if (!CommonHelper::WideToMultiByte(wide.c_str(), buffer.data(), capacity))
        buffer[0] = '\0';
    out.assign(buffer.data());
    return true;
}
