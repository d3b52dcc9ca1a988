// The OCR text-region cut on its own: the rotation of each edge and the
// orientation order, grey instead of black corners, and the pictures it
// cannot cut.

#include "picture-marking/ocr-cut/OcrCutGeometry.h"
#include "picture-marking/ocr-cut/OcrRegionCut.h"

#include <QColor>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The three channels are equal, so the tests do not depend on the order in which the cut reads
// them. 245 is more than the tolerance of 12 away from both picture colours in all channels, so
// grey fill cannot pass for picture content.
const int kGreyBackground[3] = {245, 245, 245};

// The source picture and the cut pictures share one temporary folder per test, so a file left by
// one test is not seen by the next.
class OcrCut : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A dark picture with a light text band, so black corners and grey fill show.
    std::string picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 40, 60));
        QPainter painter(&image);
        // Integer division sets the band: in a 600 x 400 picture it starts at (150, 133) and is
        // 300 wide and 66 high.
        painter.fillRect(width / 4, height / 3, width / 2, height / 6, QColor(220, 200, 40));
        painter.end();
        // The name is fixed, so a second call in the same test overwrites the first picture.
        const QString path = m_dir.filePath(QStringLiteral("page.png"));
        image.save(path);
        return path.toStdString();
    }
    // Takes exactly four corners in drawing order, since they are copied by position into a
    // four-element array. The order matters: corner i and the one after it form edge i.
    ocrcut::Result cut(const std::string &file, std::initializer_list<ocrcut::Point> corners)
    {
        ocrcut::Point quad[4];
        int i = 0;
        for (const ocrcut::Point &corner : corners)
            quad[i++] = corner;
        return ocrcut::cutTextRegion(file, quad, m_dir.path().toStdString(), kGreyBackground);
    }

    QTemporaryDir m_dir;
};

// In pixels the first box is 420 x 120 and the second 60 x 320, and in both the two long edges are
// expected first. For the wide box these are the top edge (180 degrees) and the bottom edge (0),
// then right (90) and left (-90). The high box lists right and left first.
TEST_F(OcrCut, AnUprightBoxDrawnClockwiseTurnsEachEdgeIntoTheBaseLine)
{
    const struct
    {
        const char *name;
        std::vector<ocrcut::Point> box;
        std::vector<int> orientations;
        std::vector<double> angles;
    } rows[] = {
        {"wider than high", {{0.1f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.5f}, {0.1f, 0.5f}}, {2, 0, 3, 1}, {180, 0, 90, -90}},
        {"higher than wide", {{0.4f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.9f}, {0.4f, 0.9f}}, {3, 1, 2, 0}, {90, -90, 180, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = picture(600, 400);
        const ocrcut::Result result = cut(file, {row.box[0], row.box[1], row.box[2], row.box[3]});
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(4u, result.pictures.size());
        std::vector<int> orientations;
        std::vector<double> angles;
        for (const ocrcut::Picture &picture : result.pictures) {
            orientations.push_back(picture.orientation);
            angles.push_back(picture.angle);
            // The orientation is the edge number moved on by two: edge 0, the top, is orientation
            // 2, and edge 3 wraps round to 1.
            EXPECT_EQ((picture.edge + 2) % 4, picture.orientation);
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(picture.path))) << picture.path;
            EXPECT_EQ(QStringLiteral("ocr_catch_dest_%1.jpeg").arg(picture.edge),
                      QFileInfo(QString::fromStdString(picture.path)).fileName());
        }
        // Whole vectors are compared, so the right values in a different order fail too.
        EXPECT_EQ(row.orientations, orientations);
        // The comparison is exact: right angles must come out without rounding error, and the size
        // check below also picks its pictures by exact angle.
        EXPECT_EQ(row.angles, angles);
        // The edge turned by 0 degrees gives the picture as drawn; 90 degrees swaps its sides.
        QSize asDrawn, turned;
        for (const ocrcut::Picture &picture : result.pictures) {
            if (picture.angle == 0.0)
                asDrawn = QImage(QString::fromStdString(picture.path)).size();
            else if (picture.angle == 90.0)
                turned = QImage(QString::fromStdString(picture.path)).size();
        }
        // A default QSize is invalid, so this fails when no picture had angle 0 or its file could
        // not be read. Without it, two unset sizes would compare as equal below.
        EXPECT_TRUE(asDrawn.isValid());
        EXPECT_EQ(asDrawn.transposed(), turned);
    }
}

TEST_F(OcrCut, ASlantedBoxGetsGreyCornersInEveryPicture)
{
    const std::string file = picture(600, 400);
    const ocrcut::Result result = cut(file, {{0.2f, 0.3f}, {0.7f, 0.2f}, {0.75f, 0.55f}, {0.25f, 0.65f}});
    ASSERT_TRUE(result.ok());
    for (const ocrcut::Picture &picture : result.pictures) {
        SCOPED_TRACE(picture.path);
        EXPECT_NE(0.0, std::fmod(picture.angle, 90.0)) << "not a right angle";
        const QImage image(QString::fromStdString(picture.path));
        ASSERT_FALSE(image.isNull());
        // The last pixel of a row or column is at size minus one; the four points are the extreme
        // corners.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                                     QPoint(image.width() - 1, image.height() - 1)}) {
            const QColor colour = image.pixelColor(corner);
            // JPEG moves it a little; black would be near 0.
            EXPECT_NEAR(245, colour.red(), 12);
            EXPECT_NEAR(245, colour.green(), 12);
            EXPECT_NEAR(245, colour.blue(), 12);
        }
    }
}

// Each row must give its own status and an empty picture list, so a caller can tell the causes
// apart and never gets a partial result.
TEST_F(OcrCut, PicturesAndBoxesItCannotCutFailWithoutPictures)
{
    const std::string file = picture(200, 100);
    const QString corrupt = m_dir.filePath(QStringLiteral("corrupt.jpeg"));
    {
        // The file object lives in its own block, so it is closed and its bytes are on disk before
        // the cut reads it. The content starts like a JPEG but holds no image, which makes the
        // decoder fail rather than the file lookup.
        QFile out(corrupt);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xff\xd8\xff not a picture");
    }
    const ocrcut::Point box[4] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    // {box, box + 4} is a pair of iterators, so the vector holds the four corners of the array.
    const struct
    {
        const char *name;
        std::string file;
        std::vector<ocrcut::Point> quad;
        std::string folder;
        ocrcut::Status status;
    } rows[] = {
        {"missing picture", m_dir.filePath(QStringLiteral("none.png")).toStdString(), {box, box + 4},
         m_dir.path().toStdString(), ocrcut::Status::PictureUnreadable},
        {"corrupt picture", corrupt.toStdString(), {box, box + 4}, m_dir.path().toStdString(),
         ocrcut::Status::PictureUnreadable},
        {"box without area", file, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
         m_dir.path().toStdString(), ocrcut::Status::EmptyRegion},
        {"folder missing", file, {box, box + 4}, m_dir.filePath(QStringLiteral("gone")).toStdString(),
         ocrcut::Status::RegionNotSaved},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ocrcut::Point quad[4] = {row.quad[0], row.quad[1], row.quad[2], row.quad[3]};
        const ocrcut::Result result = ocrcut::cutTextRegion(row.file, quad, row.folder, kGreyBackground);
        EXPECT_EQ(row.status, result.status);
        EXPECT_TRUE(result.pictures.empty());
    }
    // The first three rows name the valid folder, so a failure there must not leave the file of
    // edge 0 behind.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("ocr_catch_dest_0.jpeg"))));
}

// Image coordinates grow downwards. For the sloping line, 1 is above, 2 on and 3 below it; for an
// upright line, where above and below mean nothing, 4 is left, 5 on and 6 right.
TEST(OcrCutGeometry, SidesOfALineAndTheTurnOfAnEdge)
{
    const struct
    {
        float x2, y2;
        int side;
    } sides[] = {{0.5f, 0.0f, 1}, {0.5f, 0.5f, 2}, {0.5f, 0.9f, 3}};
    for (const auto &row : sides)
        EXPECT_EQ(row.side, ocrcut::sideOfLine(0.0f, 0.0f, 1.0f, 1.0f, row.x2, row.y2)) << row.x2 << "," << row.y2;
    EXPECT_EQ(4, ocrcut::sideOfLine(0.5f, 0.0f, 0.5f, 1.0f, 0.2f, 0.3f));
    EXPECT_EQ(5, ocrcut::sideOfLine(0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.3f));
    EXPECT_EQ(6, ocrcut::sideOfLine(0.5f, 0.0f, 0.5f, 1.0f, 0.9f, 0.3f));

    // The first two points are the edge and the third is the next corner. The four calls walk
    // round one 10 x 5 box and give the angles that the cut reports for its top, bottom, left and
    // right edge.
    EXPECT_DOUBLE_EQ(180.0, ocrcut::edgeRotationAngle(0, 0, 10, 0, 10, 5));
    EXPECT_DOUBLE_EQ(0.0, ocrcut::edgeRotationAngle(10, 5, 0, 5, 0, 0));
    EXPECT_DOUBLE_EQ(-90.0, ocrcut::edgeRotationAngle(0, 5, 0, 0, 10, 0));
    EXPECT_DOUBLE_EQ(90.0, ocrcut::edgeRotationAngle(10, 0, 10, 5, 0, 5));
    // The edge climbs 20 over 100, about 11.3 degrees, so the result has to stay clear of a right
    // angle. fmod keeps the sign of its input, hence the abs.
    const double slanted = ocrcut::edgeRotationAngle(0, 0, 100, 20, 100, 80);
    EXPECT_GT(std::abs(std::fmod(slanted, 90.0)), 1.0);
}

}  // namespace
