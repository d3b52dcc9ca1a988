// The fake's quality diagnosis: distributions drawn from a data set's files
// and marks (see FakeQuality.h).
#include "FakeQuality.h"

#include "FakeContent.h"
#include "FakeMarkGeometry.h"
#include "FakeRecords.h"

#include <QJsonArray>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace fakequality {

const int kVideoBehaviourSet = 11;
const int kVideoClassificationSet = 12;

// A target's box in fractions of its picture.
using Box = FakeBox;

using Counts = std::map<std::string, int>;

// The range of `value` among ascending `edges`, named by its bounds; the
// last range is open. Names sort in range order as texts, given edges whose
// texts do.
std::string rangeKey(double value, const std::vector<const char*>& edges)
{
    for (size_t i = 1; i < edges.size(); ++i) {
        if (value < std::stod(edges[i]))
            return std::string(edges[i - 1]) + "-" + edges[i];
    }
    return std::string(">") + edges.back();
}

// Pictures around the common shapes: square, 4:3 and 5:4, 3:2, 16:9.
std::string pictureShapeKey(double ratio)
{
    return rangeKey(ratio, {"0", "0.6", "0.9", "1.1", "1.4", "1.6", "2"});
}

// Targets from tall and narrow (people) to wide and flat (text lines).
std::string targetShapeKey(double ratio)
{
    return rangeKey(ratio, {"0", "0.25", "0.5", "0.75", "1", "1.5", "2", "4"});
}

std::string areaKey(double share)
{
    return rangeKey(share, {"0", "0.01", "0.05", "0.1", "0.25", "0.5"});
}

std::string densityKey(int targets)
{
    if (targets <= 3)
        return std::to_string(targets);
    return targets <= 5 ? "4-5" : targets <= 10 ? "6-10" : ">10";
}

// The box around the points (x, y pairs), in the picture's fractions.
bool boxAround(const std::vector<double>& numbers, double width, double height, Box& box)
{
    FakeBox around;
    if (width <= 0 || height <= 0 || !fakeBoxAround(numbers, around))
        return false;
    const auto clip = [](double v) { return std::max(0.0, std::min(1.0, v)); };
    box = Box{clip(around.x1 / width), clip(around.y1 / height), clip(around.x2 / width), clip(around.y2 / height)};
    return box.x2 > box.x1 && box.y2 > box.y1;
}

// The box of one mark as the set's mark reads give it: a comparison box
// text, an OCR line's corners, a box or quadrilateral text (fractions in a
// video), or the corners "x1" to "y2". None for a classification mark.
bool markBox(const QJsonValue& mark, bool video, int width, int height, Box& box)
{
    if (mark.isString())
        return boxAround(fakeMarkNumbers(mark), width, height, box);
    const QJsonObject object = mark.toObject();
    if (object.contains(QStringLiteral("coord")))
        return boxAround(fakeMarkNumbers(object.value(QStringLiteral("coord"))), width, height, box);
    if (object.value(QStringLiteral("tagCoord")).isString())
        return video ? boxAround(fakeMarkNumbers(object.value(QStringLiteral("tagCoord"))), 1, 1, box)
                     : boxAround(fakeMarkNumbers(object.value(QStringLiteral("tagCoord"))), width, height, box);
    std::vector<double> corners;
    for (const char* key : {"x1", "y1", "x2", "y2"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble() && !value.isString())
            return false;
        corners.push_back(value.toVariant().toDouble());
    }
    return boxAround(corners, width, height, box);
}

QJsonObject countsJson(const Counts& counts)
{
    QJsonObject object;
    for (const auto& entry : counts)
        object.insert(QString::fromStdString(entry.first), entry.second);
    return object;
}

} // namespace fakequality

QJsonObject fakeQualityReport(const FakeDataSet& dataSet, const FakeDataSetContent& content)
{
    using namespace fakequality;
    const bool video = dataSet.dataSetType == kVideoBehaviourSet || dataSet.dataSetType == kVideoClassificationSet;
    Counts resolutions, pictureShapes, areas, targetShapes, densities;
    for (const FakeFile& file : content.files) {
        if (file.width > 0 && file.height > 0) {
            ++resolutions[std::to_string(file.width) + "*" + std::to_string(file.height)];
            ++pictureShapes[pictureShapeKey(double(file.width) / file.height)];
        }
        if (file.isTag != 3)
            continue;
        // Targets by the picture they lie on: a video's frames each count.
        std::map<int, int> targetsByPicture;
        for (const QJsonValue& mark : file.marks) {
            Box box;
            if (!markBox(mark, video, file.width, file.height, box))
                continue;
            const double boxWidth = (box.x2 - box.x1) * std::max(1, file.width);
            const double boxHeight = (box.y2 - box.y1) * std::max(1, file.height);
            ++areas[areaKey((box.x2 - box.x1) * (box.y2 - box.y1))];
            ++targetShapes[targetShapeKey(boxWidth / boxHeight)];
            ++targetsByPicture[video ? mark.toObject().value(QStringLiteral("frameNo")).toInt() : 0];
        }
        for (const auto& picture : targetsByPicture)
            ++densities[densityKey(picture.second)];
    }
    QJsonArray resolutionPairs;
    for (const auto& entry : resolutions)
        resolutionPairs.append(QJsonArray{QString::fromStdString(entry.first), entry.second});
    QJsonObject report;
    report.insert(QStringLiteral("img_resolution"), resolutionPairs);
    report.insert(QStringLiteral("img_wh"), countsJson(pictureShapes));
    report.insert(QStringLiteral("obj_ratio"), countsJson(areas));
    report.insert(QStringLiteral("obj_wh_ratio"), countsJson(targetShapes));
    report.insert(QStringLiteral("boxesdense"), countsJson(densities));
    return report;
}
