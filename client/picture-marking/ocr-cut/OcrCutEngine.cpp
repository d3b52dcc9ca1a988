// The OCR text-region cut over OpenCV and QImage, in a module that the
// marking page loads on its first cut: the client starts without OpenCV.
//
// A quadrilateral text region is cut out of the picture (its bounding box,
// with the parts outside the quadrilateral filled where an edge has the rest
// of the region on one side), then rotated four times, once for each edge
// taken as the text's base line; rotations that are not a multiple of 90
// degrees get their empty corners filled. The four pictures are handed back
// longest edge first, each with its orientation number.
//
// Only the rows and columns of the region are decoded, the pictures stay in
// memory between the steps (every step still writes its file), and the four
// edges are turned side by side.
#include "OcrCutAbi.h"
#include "OcrCutGeometry.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.1415926;

struct Vertex
{
    float x;
    float y;
};

void copyPath(char *target, const std::string &path)
{
    std::snprintf(target, TALVERO_OCR_CUT_PATH_MAX, "%s", path.c_str());
}

// A 32-bit picture's pixels as an OpenCV matrix (blue, green, red, alpha),
// sharing the picture's memory.
cv::Mat pixelsOf(QImage &image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), static_cast<size_t>(image.bytesPerLine()));
}

// The bounding box of the quadrilateral with the picture inside the
// quadrilateral; the vertices are renormalised to the box. Only the box's
// part of the picture is decoded. False for an unreadable picture or a box
// without area.
bool cutQuadRegion(const std::string &pictureFile, Vertex quad[4], const cv::Scalar &fill, QImage &cut, int &status)
{
    QImageReader reader(QString::fromStdString(pictureFile));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        status = TALVERO_OCR_CUT_PICTURE_UNREADABLE;
        return false;
    }
    const int width = size.width();
    const int height = size.height();
    int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
    float minVx = 2147483648.0f, maxVx = -1.0f, minVy = 2147483648.0f, maxVy = -1.0f;
    std::vector<cv::Point> outline;
    for (int i = 0; i < 4; ++i) {
        const int px = static_cast<int>(float(width) * quad[i].x);
        const int py = static_cast<int>(float(height) * quad[i].y);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        minVx = std::min(minVx, quad[i].x);
        maxVx = std::max(maxVx, quad[i].x);
        minVy = std::min(minVy, quad[i].y);
        maxVy = std::max(maxVy, quad[i].y);
        outline.emplace_back(px, py);
    }
    // A box beyond the picture is cut at its border; one without area is
    // no text region.
    const cv::Rect box = cv::Rect(minX, minY, maxX - minX, maxY - minY) & cv::Rect(0, 0, width, height);
    if (box.width <= 0 || box.height <= 0 || !(maxVx > minVx) || !(maxVy > minVy)) {
        status = TALVERO_OCR_CUT_EMPTY_REGION;
        return false;
    }
    reader.setClipRect(QRect(box.x, box.y, box.width, box.height));
    QImage region = reader.read();
    if (region.isNull() || region.size() != QSize(box.width, box.height)) {
        status = TALVERO_OCR_CUT_PICTURE_UNREADABLE;
        return false;
    }
    region = region.convertToFormat(QImage::Format_RGB32);

    // The quadrilateral of the box; black around it.
    for (cv::Point &corner : outline)
        corner -= box.tl();
    cv::Mat mask = cv::Mat::zeros(box.height, box.width, CV_8UC1);
    cv::drawContours(mask, std::vector<std::vector<cv::Point>>{outline}, 0, cv::Scalar(255), -1, 8);
    cut = QImage(box.width, box.height, QImage::Format_RGB32);
    cut.fill(Qt::black);
    cv::Mat pixels = pixelsOf(cut);
    pixelsOf(region).copyTo(pixels, mask);

    const int cutWidth = box.width;
    const int cutHeight = box.height;
    for (int i = 0; i < 4; ++i) {
        quad[i].x = (quad[i].x - minVx) / (maxVx - minVx);
        quad[i].y = (quad[i].y - minVy) / (maxVy - minVy);
    }
    // Where both other vertices lie on one side of an edge, the band between
    // the edge and the far border is outside the region.
    for (int k = 0; k < 4; ++k) {
        const Vertex &a = quad[k];
        const Vertex &b = quad[(k + 1) % 4];
        const Vertex &c = quad[(k + 2) % 4];
        const Vertex &d = quad[(k + 3) % 4];
        const int s1 = ocrcut::sideOfLine(a.x, a.y, b.x, b.y, c.x, c.y);
        const int s2 = ocrcut::sideOfLine(a.x, a.y, b.x, b.y, d.x, d.y);
        int border = -1;
        if (s1 == 1 && s2 == 1)
            border = cutHeight;
        else if (s1 == 3 && s2 == 3)
            border = 0;
        if (border < 0)
            continue;
        const std::vector<cv::Point> band{
            cv::Point(static_cast<int>(cutWidth * a.x), static_cast<int>(cutHeight * a.y)),
            cv::Point(static_cast<int>(cutWidth * b.x), static_cast<int>(cutHeight * b.y)),
            cv::Point(static_cast<int>(cutWidth * b.x), border),
            cv::Point(static_cast<int>(cutWidth * a.x), border)};
        cv::fillPoly(pixels, std::vector<std::vector<cv::Point>>{band}, fill, 8, 0);
    }
    return true;
}

// Fills the four corners that a rotation by a slanted angle leaves black.
void deleteBlackArea(const QImage &unrotated, QImage &rotated, double angle, const cv::Scalar &fill)
{
    double a = 0.0;
    double r = 0.0;
    if (angle > 0 && angle < 90) {
        a = angle;
        r = unrotated.height();
    } else if (angle > 90 && angle < 180) {
        a = angle - 90;
        r = unrotated.width();
    } else if (angle > -90 && angle < 0) {
        a = angle + 90;
        r = unrotated.width();
    } else if (angle > -180 && angle < -90) {
        a = angle + 180;
        r = unrotated.height();
    }
    a = a * kPi / 180.0;
    const int width = rotated.width();
    const int height = rotated.height();
    const int s = static_cast<int>(r * std::sin(a));
    const int c = static_cast<int>(r * std::cos(a));
    const int e = static_cast<int>(width - r * std::sin(a));
    const int g = static_cast<int>(height - r * std::cos(a));
    const std::vector<std::vector<cv::Point>> corners{
        {cv::Point(0, 0), cv::Point(0, c + 2), cv::Point(s + 2, 0)},
        {cv::Point(s - 2, 0), cv::Point(width, 0), cv::Point(width, g + 2)},
        {cv::Point(width, g - 2), cv::Point(width, height), cv::Point(e - 2, height)},
        {cv::Point(0, c - 2), cv::Point(0, height), cv::Point(e + 2, height)}};
    cv::Mat pixels = pixelsOf(rotated);
    for (const std::vector<cv::Point> &corner : corners)
        cv::fillPoly(pixels, std::vector<std::vector<cv::Point>>{corner}, fill, 8, 0);
}

// The picture turned clockwise by the angle on a canvas that holds all of
// it, as QTransform().rotate(angle) turns it, taking the nearest pixel; the
// corners the picture does not cover are black. Right angles are exact.
QImage rotatedPicture(const QImage &source, double angle)
{
    if (angle == 90.0 || angle == -90.0 || angle == 180.0 || angle == -180.0) {
        QImage copy = source;
        const cv::Mat from = pixelsOf(copy);
        cv::Mat to;
        cv::rotate(from, to, angle == 90.0 ? cv::ROTATE_90_CLOCKWISE
                                           : angle == -90.0 ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_180);
        QImage result(to.cols, to.rows, QImage::Format_RGB32);
        cv::Mat target = pixelsOf(result);
        to.copyTo(target);
        return result;
    }
    const QTransform turn = QTransform().rotate(angle);
    const QRect canvas = turn.mapRect(source.rect());
    QImage result(canvas.size(), QImage::Format_RGB32);
    result.fill(Qt::black);
    // Each target pixel's centre, mapped back into the source, in 16.16
    // fixed point stepping along the row.
    const QTransform back = (turn * QTransform::fromTranslate(-canvas.x(), -canvas.y())).inverted();
    const qint64 stepX = qRound64(back.m11() * 65536.0);
    const qint64 stepY = qRound64(back.m12() * 65536.0);
    const qint64 width = source.width();
    const qint64 height = source.height();
    for (int y = 0; y < result.height(); ++y) {
        const QPointF start = back.map(QPointF(0.5, y + 0.5));
        qint64 fx = qRound64(start.x() * 65536.0);
        qint64 fy = qRound64(start.y() * 65536.0);
        auto *line = reinterpret_cast<quint32 *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x, fx += stepX, fy += stepY) {
            if (fx < 0 || fy < 0)
                continue;
            const qint64 sx = fx >> 16;
            const qint64 sy = fy >> 16;
            if (sx < width && sy < height)
                line[x] = reinterpret_cast<const quint32 *>(source.constScanLine(int(sy)))[sx];
        }
    }
    return result;
}

struct EdgePicture
{
    std::string source;
    std::string destination;
    int squaredLength = 0;
    int edge = 0;
    double angle = 0.0;
    int status = TALVERO_OCR_CUT_OK;
    std::string failedFile;
};

// Turns edge n of the cut into the base line and writes its two pictures.
void turnEdge(const QImage &cut, const Vertex quad[4], const cv::Scalar &fill, EdgePicture &edge)
{
    const int n = edge.edge;
    const int w = cut.width();
    const int h = cut.height();
    const Vertex &v0 = quad[n];
    const Vertex &v1 = quad[(n + 1) % 4];
    const Vertex &v2 = quad[(n + 2) % 4];
    const int x0 = static_cast<int>(float(w) * v0.x), y0 = static_cast<int>(float(h) * v0.y);
    const int x1 = static_cast<int>(float(w) * v1.x), y1 = static_cast<int>(float(h) * v1.y);
    const int x2 = static_cast<int>(float(w) * v2.x), y2 = static_cast<int>(float(h) * v2.y);
    edge.squaredLength = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    edge.angle = ocrcut::edgeRotationAngle(x0, y0, x1, y1, x2, y2);

    // What the rotation does not cover comes out black.
    QImage rotated = edge.angle == 0.0 ? cut : rotatedPicture(cut, edge.angle);
    if (!rotated.save(QString::fromStdString(edge.source))) {
        edge.status = TALVERO_OCR_CUT_ROTATION_NOT_SAVED;
        edge.failedFile = edge.source;
        return;
    }
    const bool rightAngle = edge.angle == 0.0 || edge.angle == 180.0 || edge.angle == 90.0 || edge.angle == -90.0;
    if (!rightAngle)
        deleteBlackArea(cut, rotated, edge.angle, fill);
    if (!rotated.save(QString::fromStdString(edge.destination))) {
        edge.status = rightAngle ? TALVERO_OCR_CUT_CORNERS_NOT_SAVED : TALVERO_OCR_CUT_CORNERS_NOT_FILLED;
        edge.failedFile = rightAngle ? edge.destination : edge.source;
    }
}

int cutTextRegion(const char *pictureFile, const float *corners, const char *folder, const int *fillBgr,
                  TalveroOcrCutOutput *output)
{
    const std::string base = std::string(folder) + '/';
    const std::string regionFile = base + "ocr_catch.jpeg";
    // Opaque: the pictures are 32-bit without transparency.
    const cv::Scalar fill(fillBgr[0], fillBgr[1], fillBgr[2], 255);
    Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = Vertex{corners[2 * i], corners[2 * i + 1]};

    QImage cut;
    int status = TALVERO_OCR_CUT_OK;
    if (!cutQuadRegion(pictureFile, quad, fill, cut, status))
        return status;
    if (!cut.save(QString::fromStdString(regionFile))) {
        copyPath(output->failedFile, regionFile);
        return TALVERO_OCR_CUT_REGION_NOT_SAVED;
    }

    // The four edges are independent: each on a thread of its own.
    std::vector<EdgePicture> edges(4);
    std::vector<std::thread> workers;
    for (int n = 0; n < 4; ++n) {
        edges[n].edge = n;
        edges[n].source = base + "ocr_catch_" + std::to_string(n) + ".jpeg";
        edges[n].destination = base + "ocr_catch_dest_" + std::to_string(n) + ".jpeg";
        workers.emplace_back(turnEdge, std::cref(cut), quad, std::cref(fill), std::ref(edges[n]));
    }
    for (std::thread &worker : workers)
        worker.join();
    for (const EdgePicture &edge : edges) {
        if (edge.status != TALVERO_OCR_CUT_OK) {
            copyPath(output->failedFile, edge.failedFile);
            return edge.status;
        }
    }

    std::stable_sort(edges.begin(), edges.end(),
                     [](const EdgePicture &a, const EdgePicture &b) { return a.squaredLength > b.squaredLength; });
    for (int i = 0; i < 4; ++i) {
        TalveroOcrCutPicture &picture = output->pictures[i];
        copyPath(picture.path, edges[i].destination);
        picture.edge = edges[i].edge;
        picture.orientation = (edges[i].edge + 2) % 4;
        picture.squaredLength = edges[i].squaredLength;
        picture.angle = edges[i].angle;
    }
    return TALVERO_OCR_CUT_OK;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int talveroOcrCut(const char *picture, const float *quad,
                                                                    const char *folder, const int *fill,
                                                                    TalveroOcrCutOutput *output)
{
    if (!picture || !quad || !folder || !fill || !output)
        return TALVERO_OCR_CUT_PICTURE_UNREADABLE;
    std::memset(output, 0, sizeof(*output));
    try {
        output->status = cutTextRegion(picture, quad, folder, fill, output);
    } catch (const cv::Exception &) {
        // OpenCV refuses what it cannot handle by throwing; the cut fails.
        output->status = TALVERO_OCR_CUT_EMPTY_REGION;
    }
    return output->status;
}
