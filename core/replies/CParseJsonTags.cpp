// Parsers of the tag statistics replies: one level (labels, scene sets), two
// levels (tags with items) and three levels (top tags, tags, items).

#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

const char* const kChildren = "subTagDataStatisticRecords";

bool readCount(const QJsonObject& node, const char* key, int& count)
{
    const QJsonValue value = node.value(QLatin1String(key));
    if (!value.isDouble())
        return false;
    count = static_cast<int>(std::lround(value.toDouble()));
    return true;
}

// Name, id, creation time, picture and marked-picture counts of one node. Leaves of the three-level
// tree carry their picture count as "imgNum" first. Only scene sets count their marked pictures apart
// ("labelImgNum", read by the caller); every other kind of tag counts the pictures that carry it, and
// each of those carries its marks, so that count is also its marked-picture count.
void readNode(const QJsonObject& node, _BasicTag_& tag, bool imageCountFirst = false)
{
    tag.tagName = ReplyEnvelope::textOrEmpty(node, "tagName");
    tag.tagID = ReplyEnvelope::textOrEmpty(node, "id");
    tag.createTime = ReplyEnvelope::textOrEmpty(node, "createTime");
    const char* first = imageCountFirst ? "imgNum" : "fileNum";
    const char* second = imageCountFirst ? "fileNum" : "imgNum";
    if (!readCount(node, first, tag.fileNum))
        readCount(node, second, tag.fileNum);
    tag.labelImgNum = tag.fileNum;
}

bool childArray(const QJsonObject& node, QJsonArray& children)
{
    const QJsonValue value = node.value(QLatin1String(kChildren));
    if (!value.isArray())
        return false;
    children = value.toArray();
    return true;
}

} // namespace

void CParseJson::parseTagStatistics(QByteArray reply, int& code, QString& message, DATASET_TYPE dataSetType,
                                    std::vector<_BasicTag_>& tags)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject node = value.toObject();
        _BasicTag_ tag;
        readNode(node, tag);
        if (dataSetType == DATASET_IMAGE_CONTRAST) {
            readCount(node, "bgImgNum", tag.bgImgNum);
            readCount(node, "fgImgNum", tag.fgImgNum);
            // A scene set's own marked count, or none: its picture count is no marked count.
            if (readCount(node, "labelImgNum", tag.labelImgNum))
                tag.noLabelImgNum = tag.fgImgNum - tag.labelImgNum;
            else
                tag.labelImgNum = 0;
        }
        tags.push_back(std::move(tag));
    }
}

void CParseJson::parseSubTagStatistics(QByteArray reply, int& code, QString& message,
                                       std::vector<_ClassifyOfBlendTag_>& tags)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject node = value.toObject();
        _ClassifyOfBlendTag_ tag;
        readNode(node, tag);
        QJsonArray children;
        if (childArray(node, children)) {
            for (const QJsonValue& child : children) {
                _BasicTag_ item;
                readNode(child.toObject(), item);
                tag.items.push_back(std::move(item));
            }
        }
        tags.push_back(std::move(tag));
    }
}

void CParseJson::parseBlendTagStatistics(QByteArray reply, int& code, QString& message,
                                         std::vector<_BlendOfBlendTag_>& tags)
{
    QJsonArray data;
    if (!ReplyEnvelope::openList(reply, code, message, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject node = value.toObject();
        _BlendOfBlendTag_ top;
        readNode(node, top);
        QJsonArray children;
        if (childArray(node, children)) {
            for (const QJsonValue& childValue : children) {
                const QJsonObject child = childValue.toObject();
                _ClassifyOfBlendTag_ tag;
                readNode(child, tag);
                QJsonArray leaves;
                if (childArray(child, leaves)) {
                    for (const QJsonValue& leafValue : leaves) {
                        _BasicTag_ item;
                        readNode(leafValue.toObject(), item, true);
                        tag.items.push_back(std::move(item));
                    }
                }
                top.tags.push_back(std::move(tag));
            }
        }
        tags.push_back(std::move(top));
    }
}
