/*
 * Reads one section of the target configuration file into a tree of groups, targets and versions,
 * and answers small questions about it. ReadXML turns the type number into a section name, empties
 * the tree, parses the file and copies the first section whose Describe equals that name.
 * groupOfTarget then searches whatever the last read left, while the static helpers turn attribute
 * text into the numbers of an _ApplyTypeValue_ without touching the tree.
 */
#include "hub/CApplicationTypeModel.h"

#include "hub/ClientConstants.h"

#include "Tarnet.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QFile>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

// Indexed by application type and compared with Describe for equality, so an entry must match the
// file's text exactly.
const char *const kSectionNames[] = {"单标签分类", "单检测",       "混合",     "多标签分类", "混合检测",
                                     "图像文字识别", "视频分类", "视频行为分析", "图像比对"};

// An item for one entry; a node that is no element (a comment) gives an
// item whose text and values are all empty.
QStandardItem *entryItem(const QDomNode &node)
{
    // toElement gives a null element for a comment or text node, and attribute() on that returns
    // empty text.
    const QDomElement element = node.toElement();
    auto *item = new QStandardItem(element.attribute(QStringLiteral("Describe")));
    item->setData(element.attribute(QStringLiteral("PlatformValue")), CApplicationTypeModel::PlatformValueRole);
    item->setData(element.attribute(QStringLiteral("VersionValue")), CApplicationTypeModel::VersionValueRole);
    item->setData(element.attribute(QStringLiteral("MarkType")), CApplicationTypeModel::MarkTypeRole);
    return item;
}

}  // namespace

CApplicationTypeModel::CApplicationTypeModel(QObject *parent)
    : QObject(parent)
    , m_model(new QStandardItemModel(this))
{
}

CApplicationTypeModel::~CApplicationTypeModel() = default;

QString CApplicationTypeModel::modelTypeSection(int applicationType)
{
    if (applicationType < 0 || applicationType >= static_cast<int>(std::size(kSectionNames)))
        return QString();
    return QString::fromUtf8(kSectionNames[applicationType]);
}

bool CApplicationTypeModel::ReadXML(const QString &fileName, int applicationType)
{
    const QString section = modelTypeSection(applicationType);
    if (section.isEmpty()) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not find Model string type");
        return false;
    }
    // Standing after the name test and before the file is opened, this keeps the old tree for an
    // unknown type and leaves an empty one when opening or parsing fails.
    m_model->clear();

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TARNET_LOG(TARNET_ERROR, kModule, "open XML file Failed,path is %s", fileName.toUtf8().constData());
        return false;
    }
    QDomDocument document;
    if (!document.setContent(&file)) {
        file.close();
        TARNET_LOG(TARNET_ERROR, kModule, "QDomDocument setContent failed ");
        return false;
    }
    file.close();

    for (QDomElement candidate = document.documentElement().firstChildElement(); !candidate.isNull();
         candidate = candidate.nextSiblingElement()) {
        if (candidate.attribute(QStringLiteral("Describe")) != section)
            continue;
        for (QDomElement group = candidate.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
            QStandardItem *groupItem = entryItem(group);
            m_model->appendRow(groupItem);
            groupItem->setCheckable(true);
            // Targets and versions are walked as nodes, groups as elements, so a comment inside a
            // group takes a row of its own.
            for (QDomNode target = group.firstChild(); !target.isNull(); target = target.nextSibling()) {
                QStandardItem *targetItem = entryItem(target);
                const QDomElement element = target.toElement();
                // The two values are stored as a pair; with either attribute absent both roles
                // stay unset.
                if (element.hasAttribute(QStringLiteral("chlidType")) && element.hasAttribute(QStringLiteral("parType"))) {
                    targetItem->setData(element.attribute(QStringLiteral("chlidType")), ChildTypeRole);
                    targetItem->setData(element.attribute(QStringLiteral("parType")), ParentTypeRole);
                }
                groupItem->appendRow(targetItem);
                for (QDomNode version = target.firstChild(); !version.isNull(); version = version.nextSibling()) {
                    QStandardItem *versionItem = entryItem(version);
                    versionItem->setCheckable(true);
                    targetItem->appendRow(versionItem);
                }
            }
        }
        // The first matching section ends the search; a later one of the same name is not read.
        break;
    }
    return true;
}

QString CApplicationTypeModel::groupOfTarget(const QString &targetName) const
{
    QString group;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *groupItem = m_model->item(row);
        for (int child = 0; child < groupItem->rowCount(); ++child) {
            if (groupItem->child(child)->text() == targetName) {
                // This leaves the inner loop only; the outer loop goes on, so a later group
                // overwrites the result.
                group = groupItem->text();
                break;
            }
        }
    }
    return group;
}

int CApplicationTypeModel::codeOf(const QString &text)
{
    bool ok = false;
    // "12" gives 12; "12a" and a number too large for an int clear ok and end as 0.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The caller decides which version text to pass; no fallback is chosen here.
_ApplyTypeValue_ CApplicationTypeModel::applyTypeValue(const QString &platformValue, const QString &versionValue)
{
    _ApplyTypeValue_ value;
    value.platform = codeOf(platformValue);
    value.version = codeOf(versionValue);
    return value;
}
