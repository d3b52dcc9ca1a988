// Copies of demo photographs as pictures of their own (see FakeDemoVariants.h).
#include "FakeDemoVariants.h"

#include "FakeMarkGeometry.h"

#include <QJsonObject>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Named, not anonymous: the fake's sources are built as one unit.
namespace fakedemovariants {

using FakeDemoVariants::Kind;

constexpr int kMaxSide = 640;
constexpr int kAttempts = 16;
constexpr double kKeptShare = 0.6;
// Pixels above a text line that the marking page's caption of its box
// takes: a line kept in a band has them, so that no caption covers a marked
// line.
constexpr double kCaptionRoom = 18;

// Where a copy is cut from its photograph, in the photograph's pixels, and
// how it is shown.
struct Cut
{
    cv::Rect2d crop;
    cv::Size size;  // of the copy
    bool mirror = false;
    double contrast = 1.0;
    double brightness = 0.0;
};

// The same numbers for the same copy and attempt, on every run.
class Dice
{
public:
    explicit Dice(uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {}
    double next()  // in [0, 1)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state & 0xffffff) / double(0x1000000);
    }
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    uint32_t m_state;
};

Cut cutFor(Kind kind, int copy, int attempt, int width, int height)
{
    Dice dice(uint32_t(copy) * 131u + uint32_t(attempt));
    Cut cut;
    cut.contrast = dice.between(0.9, 1.1);
    cut.brightness = dice.between(-16, 16);
    if (kind == Kind::TextLines) {
        const double share = dice.between(0.45, 0.8);
        const double top = dice.next() * (1 - share) * height;
        cut.crop = cv::Rect2d(0, std::floor(top), width, std::floor(share * height));
        cut.size = cv::Size(width, int(cut.crop.height));
        return cut;
    }
    const double share = attempt == kAttempts ? 1.0 : dice.between(0.72, 0.95);
    cut.crop = cv::Rect2d(dice.next() * (1 - share) * width, dice.next() * (1 - share) * height, share * width,
                          share * height);
    const double scale = std::min(1.0, double(kMaxSide) / std::max(width, height));
    cut.size = cv::Size(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
    cut.mirror = copy % 2 == 1;
    return cut;
}

QString textOf(const std::vector<double>& numbers)
{
    QStringList parts;
    for (double number : numbers)
        parts << QString::number(std::lround(number));
    return parts.join(QLatin1Char(' '));
}

// Moves corners (x, y pairs) from the photograph into the copy. Gives the
// share of their box that the cut keeps; the corners are clipped to the
// copy. Mirrored quadrilaterals keep their turning order.
double moveCorners(const Cut& cut, std::vector<double>& numbers)
{
    FakeBox box;
    if (!fakeBoxAround(numbers, box))
        return 0;
    const double area = (box.x2 - box.x1) * (box.y2 - box.y1);
    const double keptWidth = std::min(box.x2, cut.crop.x + cut.crop.width) - std::max(box.x1, cut.crop.x);
    const double keptHeight = std::min(box.y2, cut.crop.y + cut.crop.height) - std::max(box.y1, cut.crop.y);
    const double kept = area <= 0 ? 0 : std::max(0.0, keptWidth) * std::max(0.0, keptHeight) / area;

    const double sx = cut.size.width / cut.crop.width, sy = cut.size.height / cut.crop.height;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        double x = std::max(0.0, std::min(double(cut.size.width), (numbers[i] - cut.crop.x) * sx));
        const double y = std::max(0.0, std::min(double(cut.size.height), (numbers[i + 1] - cut.crop.y) * sy));
        numbers[i] = cut.mirror ? cut.size.width - x : x;
        numbers[i + 1] = y;
    }
    if (cut.mirror && numbers.size() == 4) {
        std::swap(numbers[0], numbers[2]);
    } else if (cut.mirror && numbers.size() == 8) {
        // Top left, top right, bottom right, bottom left once more.
        const std::vector<double> turned{numbers[2], numbers[3], numbers[0], numbers[1],
                                         numbers[6], numbers[7], numbers[4], numbers[5]};
        numbers = turned;
    }
    return kept;
}

// The marks moved into the copy; false when a mark that must stay would
// lose too much of its box.
bool moveMarks(Kind kind, const Cut& cut, const QJsonArray& marks, QJsonArray& moved)
{
    const double wanted = kind == Kind::TextLines ? 1.0 : kKeptShare;
    moved = QJsonArray();
    for (const QJsonValue& mark : marks) {
        std::vector<double> numbers;
        QJsonObject object = mark.toObject();
        const char* key = nullptr;
        if (mark.isString()) {
            numbers = fakeMarkNumbers(mark);
        } else if (object.value(QStringLiteral("coord")).isString()) {
            key = "coord";
        } else if (object.value(QStringLiteral("tagCoord")).isString()) {
            key = "tagCoord";
        } else if (object.contains(QStringLiteral("x1"))) {
            for (const char* corner : {"x1", "y1", "x2", "y2"})
                numbers.push_back(object.value(QLatin1String(corner)).toVariant().toDouble());
        } else {
            moved.append(mark);  // a classification: nothing to move
            continue;
        }
        if (key)
            numbers = fakeMarkNumbers(object.value(QLatin1String(key)));
        FakeBox line;
        if (kind == Kind::TextLines && fakeBoxAround(numbers, line) && line.y1 < cut.crop.y + kCaptionRoom)
            continue;
        if (moveCorners(cut, numbers) < wanted - 1e-9) {
            if (kind == Kind::TextLines)
                continue;
            return false;
        }
        if (mark.isString()) {
            moved.append(textOf(numbers));
            continue;
        }
        if (numbers.size() == 4 && !key) {
            const char* corners[] = {"x1", "y1", "x2", "y2"};
            for (int i = 0; i < 4; ++i)
                object.insert(QLatin1String(corners[i]), int(std::lround(numbers[size_t(i)])));
            // A box's corners come in order, whatever the mirror did.
            const int left = object.value(QStringLiteral("x1")).toInt(), right = object.value(QStringLiteral("x2")).toInt();
            object.insert(QStringLiteral("x1"), std::min(left, right));
            object.insert(QStringLiteral("x2"), std::max(left, right));
        } else {
            if (numbers.size() == 4 && numbers[0] > numbers[2])
                std::swap(numbers[0], numbers[2]);
            object.insert(QLatin1String(key), textOf(numbers));
        }
        moved.append(object);
    }
    return kind != Kind::TextLines || !moved.isEmpty() || marks.isEmpty();
}

} // namespace fakedemovariants

// The photograph as read, scaled down once to no more than a copy needs:
// copies are cut from it, their marks from the photograph's own pixels.
class FakeDemoVariants::Photograph::Impl
{
public:
    cv::Mat master;
    double scale = 1.0;  // master pixels a photograph pixel
    int width = 0;       // of the photograph
    int height = 0;
};

FakeDemoVariants::Photograph::Photograph(const std::string& source) : m_impl(new Impl)
{
    using namespace fakedemovariants;
    const cv::Mat bytes(1, int(source.size()), CV_8U, const_cast<char*>(source.data()));
    const cv::Mat photograph = cv::imdecode(bytes, cv::IMREAD_COLOR);
    if (photograph.empty())
        return;
    m_impl->width = photograph.cols;
    m_impl->height = photograph.rows;
    // The smallest crop still fills a copy of at most kMaxSide.
    const double needed = kMaxSide / 0.72;
    m_impl->scale = std::min(1.0, needed / std::max(photograph.cols, photograph.rows));
    if (m_impl->scale < 1.0)
        cv::resize(photograph, m_impl->master, cv::Size(), m_impl->scale, m_impl->scale, cv::INTER_AREA);
    else
        m_impl->master = photograph;
}

FakeDemoVariants::Photograph::~Photograph()
{
    delete m_impl;
}

bool FakeDemoVariants::Photograph::isNull() const
{
    return m_impl->master.empty();
}

bool FakeDemoVariants::Photograph::copy(const QJsonArray& marks, int copy, Kind kind, Picture& picture) const
{
    using namespace fakedemovariants;
    if (isNull())
        return false;
    Cut cut;
    bool found = false;
    for (int attempt = 0; attempt <= kAttempts && !found; ++attempt) {
        cut = cutFor(kind, copy, attempt, m_impl->width, m_impl->height);
        if (kind == Kind::TextLines && attempt == kAttempts)
            cut.crop = cv::Rect2d(0, 0, m_impl->width, m_impl->height), cut.size = cv::Size(m_impl->width, m_impl->height);
        found = moveMarks(kind, cut, marks, picture.marks);
    }
    if (!found)
        return false;
    const double s = m_impl->scale;
    const cv::Rect area(cv::Point(int(cut.crop.x * s), int(cut.crop.y * s)),
                        cv::Point(std::min(m_impl->master.cols, int((cut.crop.x + cut.crop.width) * s)),
                                  std::min(m_impl->master.rows, int((cut.crop.y + cut.crop.height) * s))));
    cv::Mat copied;
    cv::resize(m_impl->master(area), copied, cut.size, 0, 0, cv::INTER_LINEAR);
    if (cut.mirror)
        cv::flip(copied, copied, 1);
    copied.convertTo(copied, -1, cut.contrast, cut.brightness);
    std::vector<uchar> encoded;
    if (!cv::imencode(".jpg", copied, encoded, {cv::IMWRITE_JPEG_QUALITY, 85}))
        return false;
    picture.bytes.assign(encoded.begin(), encoded.end());
    picture.width = copied.cols;
    picture.height = copied.rows;
    return true;
}

QJsonArray FakeDemoVariants::mirrorClipMarks(const QJsonArray& marks)
{
    using namespace fakedemovariants;
    QJsonArray mirrored;
    for (const QJsonValue& mark : marks) {
        QJsonObject object = mark.toObject();
        std::vector<double> numbers = fakeMarkNumbers(object.value(QStringLiteral("tagCoord")));
        if (numbers.size() == 4) {
            const double left = 1 - numbers[2], right = 1 - numbers[0];
            numbers[0] = left;
            numbers[2] = right;
            QStringList parts;
            for (double number : numbers)
                parts << QString::number(number, 'f', 3);
            object.insert(QStringLiteral("tagCoord"), parts.join(QLatin1Char(' ')));
        }
        mirrored.append(object);
    }
    return mirrored;
}
