/*
 * Turns mark coordinates into text and decides whether outlines and recognised texts are
 * acceptable. The quadrilateral check first rules out coinciding corners, then tests the turn at
 * each corner, retries with the order reversed, and finally writes pixel text from whichever order
 * it ended with. Nothing is kept between calls except a compiled pattern.
 */
#include "CMarkGeometry.h"

#include "UploadDefine.h"

#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <utility>

namespace {

// Cross products at the four corners, Y pointing up. True when every corner
// turns right (below -1e-6); `stopAtFirst` ends at the first that does not.
bool turnsRightEverywhere(const CMarkGeometry::Point points[4], bool stopAtFirst)
{
    static const int kTriples[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {3, 0, 1}};
    bool all = true;
    for (const auto& triple : kTriples) {
        const CMarkGeometry::Point& a = points[triple[0]];
        const CMarkGeometry::Point& b = points[triple[1]];
        const CMarkGeometry::Point& c = points[triple[2]];
        const float ay = 1.0f - a.y;
        const float by = 1.0f - b.y;
        const float cy = 1.0f - c.y;
        // The square (0,0), (1,0), (1,1), (0,1) gives -1 at its first corner: 1 * (0 - 1) - 0 * (1
        // - 1).
        const float cross = (b.x - a.x) * (cy - by) - (by - ay) * (c.x - b.x);
        // Negated so that a NaN product also counts as a failed corner.
        if (!(double(cross) < -0.000001)) {
            all = false;
            if (stopAtFirst)
                return false;
        }
    }
    return all;
}

} // namespace

void CMarkGeometry::clampPoint(int& x, int& y, int width, int height)
{
    if (x < 0)
        x = 0;
    if (x > width)
        x = width;
    if (y < 0)
        y = 0;
    if (y > height)
        y = height;
}

void CMarkGeometry::clampRatio(float& x, float& y)
{
    // NaN from a crafted file becomes 0 as well.
    if (!(x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    if (!(y >= 0.0f))
        y = 0.0f;
    if (y > 1.0f)
        y = 1.0f;
}

bool CMarkGeometry::isPointsDistinct(const Point points[4])
{
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            // Exact comparison; corners that nearly coincide are left to the cross product's
            // threshold.
            if (points[i].x == points[j].x && points[i].y == points[j].y)
                return false;
        }
    }
    return true;
}

bool CMarkGeometry::checkQuadrilateral(Point points[4], int width, int height, int& reason, std::string& coordText)
{
    coordText.clear();
    if (!isPointsDistinct(points)) {
        reason = UPLOAD_FAIL_QUADRILATERAL;
        return false;
    }
    // If this first pass succeeds, `reason` keeps the caller's value.
    bool legal = turnsRightEverywhere(points, true);
    if (!legal) {
        // Counter-clockwise input: the same outline read the other way.
        std::swap(points[0], points[3]);
        // A B C D is now D C B A, and stays so even if the second test fails.
        std::swap(points[1], points[2]);
        legal = turnsRightEverywhere(points, false);
        reason = legal ? UPLOAD_FAIL_NONE : UPLOAD_FAIL_QUADRILATERAL;
    }
    char buffer[32];
    for (int i = 0; i < 4; ++i) {
        // The casts cut fractions off: width 100 with x 0.339 gives 33. The text is also built for
        // an outline that failed the turn test.
        std::snprintf(buffer, sizeof(buffer), i == 0 ? "%d %d" : " %d %d", int(float(width) * points[i].x),
                      int(float(height) * points[i].y));
        coordText += buffer;
    }
    return legal;
}

bool CMarkGeometry::judgeOCRTextLegal(const std::string& text)
{
    if (text.empty() || text.find(' ') != std::string::npos)
        return false;
    static const QRegularExpression kRule(QStringLiteral("\\A[\\x{0021}-\\x{007F}\\x{4E00}-\\x{9FA5}]{1,35}\\z"));
    // Malformed UTF-8 decodes to U+FFFD, which the pattern rejects.
    QString value = QString::fromUtf8(text.data(), int(text.size()));
    value.replace(QChar(0x00B7), QLatin1Char('1'));
    return kRule.match(value).hasMatch();
}

std::string CMarkGeometry::rectangleText(int x1, int y1, int x2, int y2)
{
    // Exactly enough for eight 11-character integers, seven spaces and the terminator.
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%d %d %d %d %d %d %d %d", x1, y1, x2, y1, x2, y2, x1, y2);
    return buffer;
}
