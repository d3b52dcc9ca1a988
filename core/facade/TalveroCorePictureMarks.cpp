// The marks of a data set's pictures: saving them in the form each data
// set kind posts, and reading them back.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace FacadeTexts;

namespace {

// The fraction is a share of the picture's side, so 0.5 of a side of 1921 gives 960.5 and is
// stored as 961: lround rounds halves away from zero, where a plain cast would cut them off.
// Values outside 0 to 1 are not clamped; 1.2 of 100 becomes 120.
int toPixels(float fraction, int size)
{
    return int(std::lround(double(fraction) * size));
}

// "x y x y ..." in pixels, the form the platform stores quadrilaterals and
// OCR boxes in.
QString pixelPairs(const std::vector<_MarkPoint_> &points, int width, int height)
{
    QStringList parts;
    // x is scaled by the width and y by the height, in the order of the points: (0.25, 0.5) and
    // (0.75, 0.5) in a picture of 400 by 200 become "100 100 300 100". No points give an empty
    // text.
    for (const _MarkPoint_ &point : points)
        parts << QString::number(toPixels(point.x, width)) << QString::number(toPixels(point.y, height));
    return parts.join(QLatin1Char(' '));
}

// Takes the outline from the first source that has one: the quadrilateral's corners, then the free
// points, then the rectangle. A quadrilateral without corners therefore still yields an outline.
std::vector<_MarkPoint_> cornersOf(const _PicMark_ &mark)
{
    // At most four corners are read, even if cornerCount says more.
    if (mark.shape == MARKTYPE_QUAD && mark.quad.cornerCount > 0)
        return std::vector<_MarkPoint_>(mark.quad.corners, mark.quad.corners + std::min(mark.quad.cornerCount, 4));
    if (!mark.points.empty())
        return mark.points;
    const _MarkRect_ &rect = mark.rect;
    // The corners go round the box, so that neighbours in the list share an edge; listing them row
    // by row would make the outline cross itself.
    return {{rect.x1, rect.y1}, {rect.x2, rect.y1}, {rect.x2, rect.y2}, {rect.x1, rect.y2}};
}

// One entry of a detection or mixed picture's "formData".
QJsonObject boxEntry(int dataSetId, const _DownloadPicInfo_ &picture, const _PicMark_ &mark, bool mixed,
                     bool withCoordinates)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("dataSetId"), dataSetId);
    entry.insert(QStringLiteral("dataTagId"), QString::fromStdString(picture.fileID));
    // Any shape other than a quadrilateral is posted as a rectangle, from mark.rect alone; its
    // points are not looked at.
    const bool rectangle = mark.shape != MARKTYPE_QUAD;
    entry.insert(QStringLiteral("isRect"), rectangle ? 1 : 0);
    entry.insert(QStringLiteral("labelTagId"), QString::fromStdString(mark.markLabel.labelTagId));
    // Without coordinates the entry still carries "isRect" and the label, but no position key at
    // all. MarkDataSetPic asks for this form for the no-target mark.
    if (withCoordinates) {
        if (rectangle) {
            entry.insert(QStringLiteral("x1"), toPixels(mark.rect.x1, picture.width));
            entry.insert(QStringLiteral("y1"), toPixels(mark.rect.y1, picture.height));
            entry.insert(QStringLiteral("x2"), toPixels(mark.rect.x2, picture.width));
            entry.insert(QStringLiteral("y2"), toPixels(mark.rect.y2, picture.height));
        } else {
            entry.insert(QStringLiteral("tagCoord"), pixelPairs(cornersOf(mark), picture.width, picture.height));
        }
    }
    if (mixed) {
        QJsonArray labels;
        for (const _MarkLabelItem_ &item : mark.markLabel.labelItems) {
            QJsonObject label;
            label.insert(QStringLiteral("labelTagSetId"), QString::fromStdString(item.labelTagSetId));
            label.insert(QStringLiteral("labelTagItemId"), QString::fromStdString(item.labelTagItemId));
            labels.append(label);
        }
        // The first item is repeated beside the "labels" array. A mark without items uses a
        // default item here, so both keys are present and "labels" is an empty array.
        const _MarkLabelItem_ first =
            mark.markLabel.labelItems.empty() ? _MarkLabelItem_() : mark.markLabel.labelItems.front();
        entry.insert(QStringLiteral("labelTagSetId"), QString::fromStdString(first.labelTagSetId));
        entry.insert(QStringLiteral("labelTagItemId"), QString::fromStdString(first.labelTagItemId));
        entry.insert(QStringLiteral("labels"), labels);
    }
    return entry;
}

std::string indented(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace

// Checks the whole request before posting, then builds one body per picture: "tagInfo" for OCR
// sets, "formData" for detection and mixed sets. A refusal here sets the error text and sends
// nothing.
bool TalveroCore::MarkDataSetPic(int dataSetId, DATASET_TYPE kind, _DownloadPicInfo_ &picture, std::string &error)
{
    if (kind != DATASET_DETECTION && kind != DATASET_BLEND && kind != DATASET_OCR) {
        error = "数据集不是单检测或者混合";
        return false;
    }
    // Looked up once, because the answer decides both whether the size is needed and, further
    // down, which entries are posted.
    const auto noTarget = std::find_if(picture.marks.begin(), picture.marks.end(), [](const _PicMark_ &mark) {
        return mark.markLabel.labelName == kNoTargetTag;
    });
    // Pixel coordinates need the picture's size; without it every box would
    // be stored at the corner.
    if (noTarget == picture.marks.end() && !picture.marks.empty() && (picture.width <= 0 || picture.height <= 0)) {
        error = "图片尺寸未知，无法保存标注";
        return false;
    }

    CHttpClient *client = CHttpClient::getInstance();
    QJsonObject body;
    body.insert(QStringLiteral("dataTagId"), QString::fromStdString(picture.fileID));
    if (kind == DATASET_OCR) {
        QJsonArray boxes;
        for (const _PicMark_ &mark : picture.marks) {
            // The recognised text is the label of an OCR box, so one box without text refuses the
            // picture. The request follows the loop, hence no part of the boxes has been stored by
            // then.
            if (mark.markLabel.labelName.empty()) {
                error = "存在标注框未标注文字";
                return false;
            }
            QJsonObject box;
            box.insert(QStringLiteral("coord"), pixelPairs(cornersOf(mark), picture.width, picture.height));
            box.insert(QStringLiteral("label"), QString::fromStdString(mark.markLabel.labelName));
            boxes.append(box);
        }
        body.insert(QStringLiteral("tagInfo"), boxes);
        // This call hands back no error text, unlike the two calls for detection and mixed sets,
        // so a fixed one is set here.
        if (client->MarkOCRPicAPI(indented(body)) != 0) {
            error = "标注失败";
            return false;
        }
        return true;
    }

    const bool mixed = kind == DATASET_BLEND;
    QJsonArray entries;
    // One no-target mark outweighs the rest: of three marks with one of them no-target, a single
    // entry is posted and the other two are left out.
    if (noTarget != picture.marks.end()) {
        // "No target" marks the whole picture: it stands alone, without a box.
        entries.append(boxEntry(dataSetId, picture, *noTarget, mixed, false));
    } else {
        for (const _PicMark_ &mark : picture.marks)
            entries.append(boxEntry(dataSetId, picture, mark, mixed, true));
    }
    // A picture without marks reaches this point too and posts an empty array.
    body.insert(QStringLiteral("formData"), entries);
    const std::string formData = indented(body);
    // Both kinds share the body's layout but not the endpoint call, and mixed entries carry the
    // extra label keys.
    const int result = mixed ? client->MarkCheckPicAPI(formData, error) : client->MarkCheckPicExAPI(formData, error);
    return result == 0;
}

// Flattens the marks into one list of set and item pairs: two marks with two and one items become
// three entries, and which mark an item came from is not sent. A mark without items adds nothing.
bool TalveroCore::MarkMultiClassify(int dataSetId, std::string fileId, std::vector<_PicMarkInfo_> &marks,
                                    std::string &error)
{
    QJsonArray entries;
    for (const _PicMarkInfo_ &mark : marks) {
        for (const _MarkLabelItem_ &item : mark.items) {
            QJsonObject entry;
            entry.insert(QStringLiteral("labelTagSetId"), QString::fromStdString(item.labelTagSetId));
            entry.insert(QStringLiteral("labelTagItemId"), QString::fromStdString(item.labelTagItemId));
            entries.append(entry);
        }
    }
    QJsonObject body;
    body.insert(QStringLiteral("fileId"), QString::fromStdString(fileId));
    body.insert(QStringLiteral("formData"), entries);
    return CHttpClient::getInstance()->MarkMultiClassifyAPI(dataSetId, indented(body), error) == 0;
}

bool TalveroCore::MarkContrastPic(int dataSetId, std::string fileId, std::string, std::string labelItemId,
                                  std::string marksText)
{
    // The local path is not sent; the endpoint picks the marks field by the
    // cached kind of the data set.
    return CHttpClient::getInstance()->MarkClassifyPicExAPI(dataSetId, fileId, labelItemId, marksText) == 0;
}

// As in the three readers below, a result of 0 becomes true and other codes become false, so the
// caller learns that reading failed but not why.
bool TalveroCore::GetPicMarkInfoAPI(_DownloadPicInfo_ &picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind)
{
    return CHttpClient::getInstance()->GetPicMarkInfoAPI(picture, kind, subKind) == 0;
}

bool TalveroCore::GetPicMarkInfoExAPI(_DownloadPicInfo_ &picture)
{
    return CHttpClient::getInstance()->GetPicMarkInfoExAPI(picture) == 0;
}

bool TalveroCore::GetOCRPicMarkInfoAPI(_DownloadPicInfo_ &picture)
{
    return CHttpClient::getInstance()->GetOCRPicMarkInfoAPI(picture) == 0;
}

bool TalveroCore::GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_ &picture)
{
    return CHttpClient::getInstance()->GetMultiClassifyMarkInfoAPI(picture) == 0;
}
