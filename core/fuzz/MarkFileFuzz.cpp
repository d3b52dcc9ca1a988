// Feeds arbitrary bytes to the readers of the mark files a user picks for
// upload: the file reader with its UTF-8 / GBK / cipher fall-backs (from
// bytes and from a file below a scratch "Result" folder), and the mark
// checks every frame's boxes pass (clamping, the quadrilateral test, the OCR
// text rule) with the numbers the frame list holds.

#include "upload/CMarkFileReader.h"
#include "upload/CMarkGeometry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string kKey = "975310864hjkmnpq";

// Every number of a JSON value, depth first, up to `limit` numbers.
void collectNumbers(const QJsonValue& value, std::vector<double>& numbers, std::vector<std::string>& texts,
                    std::size_t limit)
{
    if (numbers.size() >= limit)
        return;
    if (value.isDouble()) {
        numbers.push_back(value.toDouble());
    } else if (value.isString()) {
        texts.push_back(value.toString().toStdString());
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectNumbers(element, numbers, texts, limit);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectNumbers(it.value(), numbers, texts, limit);
    }
}

// The checks of the mark parsers over the frame list's numbers and texts.
void checkMarks(const QJsonArray& frames)
{
    std::vector<double> numbers;
    std::vector<std::string> texts;
    collectNumbers(frames, numbers, texts, 4096);
    const int width = 640;
    const int height = 480;
    for (std::size_t i = 0; i + 8 <= numbers.size(); i += 8) {
        CMarkGeometry::Point points[4];
        for (int corner = 0; corner < 4; ++corner) {
            points[corner].x = static_cast<float>(numbers[i + 2 * corner]);
            points[corner].y = static_cast<float>(numbers[i + 2 * corner + 1]);
            CMarkGeometry::clampRatio(points[corner].x, points[corner].y);
        }
        CMarkGeometry::isPointsDistinct(points);
        int reason = 0;
        std::string coordText;
        CMarkGeometry::checkQuadrilateral(points, width, height, reason, coordText);
        int x = static_cast<int>(points[0].x * width);
        int y = static_cast<int>(points[0].y * height);
        CMarkGeometry::clampPoint(x, y, width, height);
        CMarkGeometry::rectangleText(x, y, width, height);
    }
    for (const std::string& text : texts)
        CMarkGeometry::judgeOCRTextLegal(text);
}

}  // namespace

// Qt creates its codecs once, on first use, and keeps them for the process:
// create the GBK one before the leak checks start counting.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QTextCodec::codecForName("GBK");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::string text = bytes.toStdString();

    std::string mediaFolder;
    CMarkFileReader::mediaFolderOf(text, mediaFolder);
    CMarkFileReader::Base64ToStr(text);
    CMarkFileReader::decrypt(text, kKey);

    QJsonArray frames;
    if (CMarkFileReader::parseBytes(bytes, kKey, frames) == CMarkFileReader::Ok)
        checkMarks(frames);

    // The same bytes as a file below "Result" in a scratch folder.
    static QTemporaryDir scratch;
    static const bool made = QDir(scratch.path()).mkpath(QStringLiteral("Result"));
    if (made) {
        const QString path = scratch.path() + QStringLiteral("/Result/mark.json");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes);
            file.close();
            QJsonArray fromFile;
            CMarkFileReader::parseJsonFile(path.toStdString(), kKey, mediaFolder, fromFile);
        }
    }
    return 0;
}
