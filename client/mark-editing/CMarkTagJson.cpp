/*
 * Converts one mark's tag to and from a JSON object, where the kind decides which fields are
 * required and whether sub-items are carried. Both directions return false and fill error when
 * something required is empty, and leave error untouched on success.
 */
#include "mark-editing/CMarkTagJson.h"

#include "PictureDefine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

// Detection, and blend with BIRD_TYPE_BLEND, need a tag id, while OCR needs the text itself. Other
// kinds pass unchecked: a blend tag of another subKind counts as complete even with an empty id.
bool CMarkTagJson::isTagComplete(int kind, int subKind, const _MarkLabel_ &tag)
{
    if (kind == DATASET_DETECTION || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND))
        return !tag.labelTagId.empty();
    if (kind == DATASET_OCR)
        return !tag.labelName.empty();
    return true;
}

bool CMarkTagJson::markTagInfoToJson(int kind, int subKind, const _MarkLabel_ &tag, QJsonObject &target,
                                     QString &error)
{
    // Checked before the first insert, so a refused tag leaves target as it was.
    if (!isTagComplete(kind, subKind, tag)) {
        error = QStringLiteral("部分标注框未选择标签");
        return false;
    }
    target.insert(QStringLiteral("startIndex"), tag.startIndex);
    target.insert(QStringLiteral("labelName"), QString::fromStdString(tag.labelName));
    target.insert(QStringLiteral("labelID"), QString::fromStdString(tag.labelTagId));
    QJsonArray items;
    if (kind == DATASET_BLEND) {
        for (const _MarkLabelItem_ &item : tag.labelItems) {
            QJsonObject entry;
            entry.insert(QStringLiteral("tagName"), QString::fromStdString(item.labelSetName));
            entry.insert(QStringLiteral("tagID"), QString::fromStdString(item.labelTagSetId));
            entry.insert(QStringLiteral("itemName"), QString::fromStdString(item.labelItemName));
            entry.insert(QStringLiteral("itemID"), QString::fromStdString(item.labelTagItemId));
            items.append(entry);
        }
    }
    // Written for every kind; outside blend it is an empty array even if the tag holds items.
    target.insert(QStringLiteral("tagInfo"), items);
    return true;
}

bool CMarkTagJson::jsonToMarkTagInfo(int kind, const QJsonObject &source, _MarkLabel_ &tag, QString &error)
{
    // Going through QVariant also accepts a number stored as text: "7" gives 7, and a missing key
    // gives 0.
    tag.startIndex = source.value(QStringLiteral("startIndex")).toVariant().toInt();
    tag.labelName = source.value(QStringLiteral("labelName")).toString().toStdString();
    tag.labelTagId = source.value(QStringLiteral("labelID")).toString().toStdString();
    if (kind == DATASET_OCR) {
        if (tag.labelName.empty()) {
            error = QStringLiteral("部分标注框无标签信息");
            return false;
        }
    } else if (tag.labelTagId.empty()) {
        error = QStringLiteral("部分标注框无标注文字信息");
        return false;
    }
    // A reused tag must not keep its old items; outside blend it ends up with none.
    tag.labelItems.clear();
    if (kind == DATASET_BLEND) {
        const QJsonArray items = source.value(QStringLiteral("tagInfo")).toArray();
        for (const QJsonValue &value : items) {
            const QJsonObject entry = value.toObject();
            _MarkLabelItem_ item;
            item.labelSetName = entry.value(QStringLiteral("tagName")).toString().toStdString();
            item.labelTagSetId = entry.value(QStringLiteral("tagID")).toString().toStdString();
            item.labelItemName = entry.value(QStringLiteral("itemName")).toString().toStdString();
            item.labelTagItemId = entry.value(QStringLiteral("itemID")).toString().toStdString();
            // One item without either id rejects the whole tag, though empty names pass. If the
            // third item fails, the first two are already in tag, so callers must not use it after
            // false.
            if (item.labelTagSetId.empty() || item.labelTagItemId.empty()) {
                error = QStringLiteral("部分标注框分类信息不完整");
                return false;
            }
            tag.labelItems.push_back(item);
        }
    }
    return true;
}
