// Parsers of picture pages and of the marks of one picture.

#include "CParseJson.h"

#include "common/CPictureSize.h"
#include "replies/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// A rectangle coordinate in pixels: a number, or a text holding a decimal
// number (blanks around it allowed), read as that number; a missing or null
// member is 0. False for anything else (another text, a truth value, a list
// or an object) and for a value too large for the mark records.
bool readCoordinate(const QJsonValue& value, float& out)
{
    out = 0.0f;
    double number = 0.0;
    if (value.isUndefined() || value.isNull())
        return true;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    out = static_cast<float>(number);
    return std::isfinite(out);
}

// A coordinate text is read number by number like atoi, each number after a
// single space. The text can be read when every part between spaces starts
// with a number (blanks, an optional sign, a digit): "10.5" reads as 10,
// but a part such as "abc" holds no number at all.
bool readableCoordText(const std::string& text)
{
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t space = std::min(text.find(' ', pos), text.size());
        size_t at = pos;
        while (at < space && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at < space) {
            if (text[at] == '+' || text[at] == '-')
                ++at;
            if (at >= space || !std::isdigit(static_cast<unsigned char>(text[at])))
                return false;
        }
        pos = space + 1;
    }
    return true;
}

// Four whole numbers separated by single spaces, each read like atoi; where
// no further space follows, that number and the ones after it are 0.
void readBoxText(const std::string& text, int values[4])
{
    values[0] = values[1] = values[2] = values[3] = 0;
    if (text.empty())
        return;
    size_t pos = 0;
    values[0] = std::atoi(text.c_str());
    for (int i = 1; i < 4; ++i) {
        const size_t space = text.find(' ', pos);
        if (space == std::string::npos)
            return;
        pos = space + 1;
        values[i] = std::atoi(text.c_str() + pos);
    }
}

// Pairs "x y" separated by single spaces; a lone last x is dropped.
std::vector<std::pair<int, int>> readPairs(const std::string& text)
{
    std::vector<std::pair<int, int>> pairs;
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        if (!first) {
            const size_t space = text.find(' ', pos);
            if (space == std::string::npos)
                break;
            pos = space + 1;
        }
        const int x = std::atoi(text.c_str() + pos);
        const size_t space = text.find(' ', pos);
        if (space == std::string::npos)
            break;
        pos = space + 1;
        pairs.emplace_back(x, std::atoi(text.c_str() + pos));
        first = false;
    }
    return pairs;
}

_MarkPoint_ fraction(float x, float y, int width, int height)
{
    _MarkPoint_ point;
    point.x = x / static_cast<float>(width);
    point.y = y / static_cast<float>(height);
    return point;
}

// The outline of a box given by two corners in pixels.
void boxOutline(const float box[4], int width, int height, std::vector<_MarkPoint_>& points)
{
    const float left = std::min(box[0], box[2]);
    const float top = std::min(box[1], box[3]);
    const float w = std::fabs(box[2] - box[0]);
    const float h = std::fabs(box[3] - box[1]);
    points.clear();
    points.push_back(fraction(left, top, width, height));
    points.push_back(fraction(left + w, top, width, height));
    points.push_back(fraction(left + w, top + h, width, height));
    points.push_back(fraction(left, top + h, width, height));
}

bool sameMark(const _PicMark_& a, const _PicMark_& b)
{
    if (a.shape != b.shape)
        return false;
    if (a.shape == MARKTYPE_RECT)
        return a.rect.x1 == b.rect.x1 && a.rect.y1 == b.rect.y1 && a.rect.x2 == b.rect.x2 && a.rect.y2 == b.rect.y2;
    if (a.shape == MARKTYPE_QUAD) {
        for (int i = 0; i < 4; ++i) {
            if (a.quad.corners[i].x != b.quad.corners[i].x || a.quad.corners[i].y != b.quad.corners[i].y)
                return false;
        }
        return true;
    }
    return false;
}

bool hasItemIds(const _MarkLabelItem_& item)
{
    return !item.labelTagSetId.empty() && !item.labelTagItemId.empty();
}

_MarkLabelItem_ readItem(const QJsonObject& element)
{
    _MarkLabelItem_ item;
    item.labelTagSetId = ReplyEnvelope::textOrEmpty(element, "labelTagSetId");
    item.labelSetName = ReplyEnvelope::textOrEmpty(element, "labelSetName");
    item.labelTagItemId = ReplyEnvelope::textOrEmpty(element, "labelTagItemId");
    item.labelItemName = ReplyEnvelope::textOrEmpty(element, "labelItemName");
    return item;
}

// Geometry of one mark element; see parsePicMarkList. Only the members that
// the mark's shape reads are looked at; false when one of them holds no
// number.
bool readGeometry(const QJsonObject& element, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, int width, int height,
                  _PicMark_& mark)
{
    const QJsonValue coord = element.value(QStringLiteral("tagCoord"));
    const std::string coordText = coord.isString() ? coord.toString().toStdString() : std::string();
    if (kind == DATASET_BLEND && subKind == BIRD_TYPE_ONE_LEVEL) {
        // A whole-picture classification box: only the outline is kept.
        if (!readableCoordText(coordText))
            return false;
        mark.shape = MARKTYPE_RECT;
        mark.rect.markLabel = mark.markLabel;
        int pixels[4];
        readBoxText(coordText, pixels);
        const float box[4] = {float(pixels[0]), float(pixels[1]), float(pixels[2]), float(pixels[3])};
        boxOutline(box, width, height, mark.points);
        return true;
    }
    if (!coordText.empty() && mark.shape == MARKTYPE_QUAD) {
        if (!readableCoordText(coordText))
            return false;
        mark.quad.markLabel = mark.markLabel;
        for (const auto& pair : readPairs(coordText)) {
            const _MarkPoint_ point = fraction(float(pair.first), float(pair.second), width, height);
            if (mark.quad.cornerCount < 4)
                mark.quad.corners[mark.quad.cornerCount++] = point;
            mark.points.push_back(point);
        }
        return true;
    }
    float box[4];
    const char* const keys[4] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i) {
        if (!readCoordinate(element.value(QLatin1String(keys[i])), box[i]))
            return false;
    }
    mark.rect.markLabel = mark.markLabel;
    mark.rect.x1 = box[0] / float(width);
    mark.rect.y1 = box[1] / float(height);
    mark.rect.x2 = box[2] / float(width);
    mark.rect.y2 = box[3] / float(height);
    boxOutline(box, width, height, mark.points);
    return true;
}

// OCR box corners: numbers in a list, [x, y] pairs, {"x", "y"} objects or a
// text of numbers separated by blanks or commas.
std::vector<std::pair<double, double>> readCoordList(const QJsonValue& coord)
{
    std::vector<double> numbers;
    std::vector<std::pair<double, double>> points;
    if (coord.isString()) {
        const QStringList parts =
            coord.toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString& part : parts)
            numbers.push_back(part.toDouble());
    } else if (coord.isArray()) {
        for (const QJsonValue& value : coord.toArray()) {
            if (value.isDouble()) {
                numbers.push_back(value.toDouble());
            } else if (value.isArray() && value.toArray().size() >= 2) {
                points.emplace_back(value.toArray().at(0).toDouble(), value.toArray().at(1).toDouble());
            } else if (value.isObject()) {
                const QJsonObject object = value.toObject();
                points.emplace_back(object.value(QStringLiteral("x")).toDouble(),
                                    object.value(QStringLiteral("y")).toDouble());
            }
        }
    }
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(numbers[i], numbers[i + 1]);
    return points;
}

} // namespace

void CParseJson::parsePicList(QByteArray reply, int& code, QString& message, _DataSetVerInfo_& /*dataSet*/,
                              std::vector<_DownloadPicInfo_>& pictures, int& total, int& pageCount)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    QJsonArray data;
    if (!ReplyEnvelope::dataArray(root, data))
        return;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        _DownloadPicInfo_ picture;
        const QJsonValue url = element.value(QStringLiteral("imgUrl"));
        if (url.isString())
            picture.imgUrl = "http://" + url.toString().toStdString();
        ReplyEnvelope::readString(element, "id", picture.fileID);
        ReplyEnvelope::readString(element, "key", picture.key);
        ReplyEnvelope::readString(element, "imgName", picture.imgName);
        const QJsonValue isTag = element.value(QStringLiteral("isTag"));
        if (isTag.isDouble()) {
            const long long state = std::llround(isTag.toDouble());
            if (state == 2)
                picture.markState = PIC_MARK_STATE_UNMARKED;
            else if (state >= 5 && state <= 7)
                picture.markState = PIC_MARK_STATE_WAIT_CONFIRM;
            else
                picture.markState = PIC_MARK_STATE_MARKED;
        }
        pictures.push_back(std::move(picture));
    }
    const QJsonValue page = root.value(QStringLiteral("page"));
    if (page.isObject()) {
        ReplyEnvelope::readInt(page.toObject(), "page", pageCount);
        ReplyEnvelope::readInt(page.toObject(), "total", total);
    }
}

bool CParseJson::parsePicMarkList(QByteArray reply, int& code, QString& message, _DownloadPicInfo_& picture,
                                  DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, MARKTYPE markType)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return true;
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isObject())
        return true;
    const QJsonValue formData = data.toObject().value(QStringLiteral("formData"));
    if (!formData.isArray())
        return true;
    // Marks are stored as fractions of the picture; without a size, or with
    // a coordinate that holds no number, there is nothing sound to store,
    // and no part of the list is taken.
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    if (kind != DATASET_BLEND && kind != DATASET_MULTI_CLASSIFY && kind != DATASET_DETECTION)
        return true;
    const QJsonArray elements = formData.toArray();
    std::vector<_PicMark_> shaped(static_cast<size_t>(elements.size()));
    for (int i = 0; i < elements.size(); ++i) {
        shaped[size_t(i)].shape = markType;
        if (!readGeometry(elements.at(i).toObject(), kind, subKind, picture.width, picture.height, shaped[size_t(i)]))
            return false;
    }

    for (int i = 0; i < elements.size(); ++i) {
        const QJsonObject element = elements.at(i).toObject();
        _PicMark_& mark = shaped[size_t(i)];
        if (kind == DATASET_BLEND || kind == DATASET_MULTI_CLASSIFY) {
            mark.markLabel.labelTagId = ReplyEnvelope::textOrEmpty(element, "labelTagId");
            mark.markLabel.labelName = ReplyEnvelope::textOrEmpty(element, "labelName");
            const _MarkLabelItem_ item = readItem(element);
            auto found = std::find_if(picture.marks.begin(), picture.marks.end(),
                                      [&](const _PicMark_& other) { return sameMark(other, mark); });
            if (found != picture.marks.end()) {
                // Another classification item of a box already read.
                if (mark.markLabel.labelTagId == found->markLabel.labelTagId && hasItemIds(item)) {
                    found->markLabel.labelItems.push_back(item);
                    found->rect.markLabel.labelItems.push_back(item);
                    found->quad.markLabel.labelItems.push_back(item);
                }
                continue;
            }
            if (hasItemIds(item))
                mark.markLabel.labelItems.push_back(item);
            mark.rect.markLabel = mark.markLabel;
            mark.quad.markLabel = mark.markLabel;
            picture.marks.push_back(std::move(mark));
        } else if (kind == DATASET_DETECTION) {
            mark.markLabel.labelTagId = ReplyEnvelope::textOrEmpty(element, "labelTagId");
            mark.markLabel.labelName = ReplyEnvelope::textOrEmpty(element, "labelName");
            mark.rect.markLabel = mark.markLabel;
            mark.quad.markLabel = mark.markLabel;
            picture.marks.push_back(std::move(mark));
        }
    }
    return true;
}

void CParseJson::parseOCRMarkInfo(QByteArray reply, int& code, QString& message, _DownloadPicInfo_& picture)
{
    CPictureSize::read(picture.localPath, picture.width, picture.height);
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    const QJsonValue tagInfo = root.value(QStringLiteral("tagInfo"));
    if (!tagInfo.isArray() || picture.width <= 0 || picture.height <= 0)
        return;
    for (const QJsonValue& value : tagInfo.toArray()) {
        const QJsonObject element = value.toObject();
        _PicMark_ mark;
        mark.shape = MARKTYPE_QUAD;
        mark.markLabel.labelName = ReplyEnvelope::textOrEmpty(element, "label");
        for (const auto& corner : readCoordList(element.value(QStringLiteral("coord")))) {
            const _MarkPoint_ point = fraction(float(corner.first), float(corner.second), picture.width,
                                               picture.height);
            if (mark.quad.cornerCount < 4)
                mark.quad.corners[mark.quad.cornerCount++] = point;
            mark.points.push_back(point);
        }
        mark.quad.markLabel = mark.markLabel;
        mark.rect.markLabel = mark.markLabel;
        picture.marks.push_back(std::move(mark));
    }
}
