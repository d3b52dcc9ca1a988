// The upload's file checks, quadrilateral and OCR text rules, and the
// mark-file reader, over files written in a temporary folder.
#include "UploadFixtures.h"

#include "common/CCryptoText.h"
#include "upload/CMarkFileReader.h"
#include "upload/CMarkGeometry.h"
#include "upload/CUploadFileCheck.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

using namespace uploadfixtures;

namespace {

// Gives each test a temporary folder of its own that goes away with the fixture object, so no test
// can find the files of another. path() only joins text: a name may hold sub-folders, and nothing
// is created or looked up.
class UploadFileCheckTest : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    QTemporaryDir m_dir;
};

// A reason of 0 stands for an accepted picture, since the test derives the expected return value
// from it. A width and height of -1 mean that the check ended before it wrote a size, because the
// test starts both at -1.
struct PictureCase
{
    const char* name;
    int reason;
    const char* text;
    int width;   // out-values after the check
    int height;
};

// Pins the order of the checks as well as their numbers. A missing file answers 6 even with a & in
// its name, so presence comes before the name rule. The alpha and byte-size faults leave the size
// unwritten, while a side out of range is reported with the size.
TEST_F(UploadFileCheckTest, PicturesGetTheReasonOfTheirFirstFault)
{
    writePicture(path("ok.jpg"), 64, 48);
    writePicture(path("Upper/IMG.JPG"), 40, 40);
    // PNG bytes under a .jpg name pass, since the contents need not match the suffix. The PNG
    // bytes named photo.gif below fail with 5, since that suffix is not taken.
    writePicture(path("png-named.jpg"), 50, 60, false, ".png");
    // Both limits belong to the legal range: 32 and 4096 pass here, while narrow.png with 31 and
    // wide.png with 4097 miss it by one pixel.
    writePicture(path("edge.bmp"), 32, 4096);
    writePicture(path("alpha.png"), 64, 64, true);
    writePicture(path("narrow.png"), 31, 100);
    writePicture(path("wide.png"), 4097, 100);
    writePicture(path("large.bmp"), 1200, 1200);  // 4.3 MB uncompressed
    writeBytes(path("random.bmp"), std::string(5000, '\x5a'));
    // The % is in the folder and not in the file's own name, so the name rule must look at the
    // whole path.
    writePicture(path("50%/a.jpg"), 64, 64);
    writePicture(path("photo.gif"), 64, 64, false, ".png");
    // A BMP header whose row count is the most negative 32-bit number.
    writeBytes(path("rows-int-min.bmp"), std::string("BM", 2) + std::string(16, '\0')
                                             + std::string("\x40\0\0\0\0\0\0\x80", 8));
    // The last row reads the 26-byte header written above: the width at byte 18 is 40 00 00 00,
    // that is 64, and the row count at byte 22 is 00 00 00 80, that is -2147483648. A negative
    // count is allowed in a BMP, but this one has no positive counterpart in 32 bits.
    const PictureCase cases[] = {
        {"ok.jpg", 0, "", 64, 48},
        {"Upper/IMG.JPG", 0, "", 40, 40},
        {"png-named.jpg", 0, "", 50, 60},
        {"edge.bmp", 0, "", 32, 4096},
        {"alpha.png", 4, "image.load failed: the picture has an alpha channel", -1, -1},
        {"narrow.png", 3, "px is over not between 32*32 and 4096*4096", 31, 100},
        {"wide.png", 3, "px is over not between 32*32 and 4096*4096", 4097, 100},
        {"large.bmp", 2, "size is over 4M", -1, -1},
        {"random.bmp", 7, "read failed", -1, -1},
        {"50%/a.jpg", 20, "file name contain $ or % or &", -1, -1},
        {"a&b.jpg", 6, "is not exist", -1, -1},
        {"upper/img.jpg", 6, "is not exist", -1, -1},
        {"photo.gif", 5, "pic type error", -1, -1},
        {"rows-int-min.bmp", 7, "read failed", -1, -1},
    };
    for (const PictureCase& c : cases) {
        int width = -1;
        int height = -1;
        int reason = -1;
        std::string text;
        EXPECT_EQ(CUploadFileCheck::judgePicLegal(path(c.name), width, height, reason, text), c.reason == 0) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

// A picture of more pixels than the decoder takes has sides far over the
// limit: refused for its size (3), with its size, like any other too large
// picture, not as unreadable (7). Plain grey pictures keep the files small.
TEST_F(UploadFileCheckTest, PicturesOverTheDecodersPixelLimitFailForTheirSize)
{
    // 8200 * 8200 is 67240000 pixels and 16384 * 4097 is 67125248, both above the 67108864 of
    // 16384 * 4096. Each picture also has a side over 4096, and that is the fault to be reported.
    const struct
    {
        const char* name;
        int width;
        int height;
    } cases[] = {
        {"over.png", 8200, 8200},
        {"over.jpg", 8200, 8200},
        {"just-over.png", 16384, 4097},  // one row past the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat grey(c.height, c.width, CV_8UC1, cv::Scalar(128));
        std::vector<uchar> bytes;
        // imencode chooses the format by the suffix, so the name is cut from its last dot on.
        ASSERT_TRUE(cv::imencode(std::string(c.name).substr(std::string(c.name).rfind('.')), grey, bytes));
        // A file over the byte limit would be refused with 2 before its sides count, so this makes
        // sure that the case reaches the rule under test.
        ASSERT_LE(bytes.size(), size_t(CUploadFileCheck::kMaxPictureBytes));
        writeBytes(path(c.name), std::string(bytes.begin(), bytes.end()));
        int width = -1;
        int height = -1;
        int reason = -1;
        std::string text;
        EXPECT_FALSE(CUploadFileCheck::judgePicLegal(path(c.name), width, height, reason, text));
        EXPECT_EQ(reason, 3);
        EXPECT_EQ(text, "px is over not between 32*32 and 4096*4096");
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// A JPEG is checked at an eighth of its size; the answer must be the one of
// a whole decode of the same bytes, damaged or not.
TEST(UploadJpegCheckTest, JpegsGetTheAnswerOfAWholeDecode)
{
    // Random pixels compress badly, so the files are mainly entropy data and the damage done below
    // lands in it. The sizes used lie within 32 to 4096 a side, which leaves decoding as the only
    // ground for a refusal.
    auto encode = [](int width, int height, int channels, bool progressive) {
        cv::Mat picture(height, width, channels == 1 ? CV_8UC1 : CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
        std::vector<uchar> bytes;
        cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0});
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string plain = encode(640, 480, 3, false);
    std::string damaged = plain;
    // Inside entropy data a 0xFF counts as data only when a 0x00 follows it, so this run of 400
    // bytes breaks the bit stream.
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 400; ++i)
        damaged[i] = char(0xFF);
    std::string badMarker = plain;
    // 0xFF followed by 0xC8 reads as a marker, here one that JPEG reserves, in the middle of the
    // picture data.
    badMarker[badMarker.size() / 2] = char(0xFF);
    badMarker[badMarker.size() / 2 + 1] = char(0xC8);
    // The odd size has sides that are no multiples of 8: an eighth of 333 x 77 rounds up to 42 x
    // 10, which times 8 gives 336 x 80. The size reported can therefore not be worked back from
    // the reduced picture.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"whole", plain},
        {"odd size", encode(333, 77, 3, false)},
        {"grey", encode(100, 60, 1, false)},
        {"progressive", encode(320, 240, 3, true)},
        {"cut in half", plain.substr(0, plain.size() / 2)},
        {"cut after the frame header", plain.substr(0, 700)},
        {"entropy data overwritten", damaged},
        {"a stray marker", badMarker},
        {"no end marker", plain.substr(0, plain.size() - 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected answer is taken from OpenCV and not written in the table, because a JPEG
        // decoder may accept damaged data. The Mat only wraps the bytes of the row, hence the
        // const_cast; a failed decode gives an empty Mat.
        const cv::Mat whole = cv::imdecode(cv::Mat(1, int(c.bytes.size()), CV_8UC1, const_cast<char*>(c.bytes.data())),
                                           cv::IMREAD_UNCHANGED);
        int width = -1;
        int height = -1;
        int reason = -1;
        std::string text;
        const bool legal = CUploadFileCheck::judgePicBytes(c.bytes.data(), c.bytes.size(), width, height, reason, text);
        EXPECT_EQ(legal, !whole.empty());
        if (!whole.empty()) {
            EXPECT_EQ(width, whole.cols);
            EXPECT_EQ(height, whole.rows);
        }
    }
}

TEST_F(UploadFileCheckTest, AFileOfExactlyFourMebibytesPassesTheSizeTest)
{
    // A BMP whose pixel data pads the file to the limit, then one byte more.
    writePicture(path("limit.bmp"), 64, 64);
    QFile file(QString::fromStdString(path("limit.bmp")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Growing the file leaves the header and its 64 x 64 pixels as they were. The decoder reads
    // what the header describes, so the padding changes the file size and nothing else.
    ASSERT_TRUE(file.resize(CUploadFileCheck::kMaxPictureBytes));
    file.close();
    int width = 0, height = 0, reason = -1;
    std::string text;
    EXPECT_TRUE(CUploadFileCheck::judgePicLegal(path("limit.bmp"), width, height, reason, text)) << text;
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file and the check would
    // fail for another reason.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(CUploadFileCheck::kMaxPictureBytes + 1));
    file.close();
    EXPECT_FALSE(CUploadFileCheck::judgePicLegal(path("limit.bmp"), width, height, reason, text));
    EXPECT_EQ(reason, 2);
}

TEST_F(UploadFileCheckTest, VideosAreCheckedByNameAndPresenceOnly)
{
    writeBytes(path("clip.MP4"), "not really a video");
    writeBytes(path("a&b/clip.mp4"), "x");
    writeBytes(path("a.mp4/clip.avi"), "x");
    // The folder counts for the forbidden characters (20) but not for the suffix: a.mp4/clip.avi
    // gets 21. The suffix may be in either case, yet clip.mp4 is missing (22), because the file on
    // disk is clip.MP4.
    const struct { const char* name; int reason; } cases[] = {
        {"clip.MP4", 0}, {"a&b/clip.mp4", 20}, {"a.mp4/clip.avi", 21}, {"missing.mp4", 22}, {"clip.mp4", 22}};
    for (const auto& c : cases) {
        int reason = -1;
        std::string text;
        EXPECT_EQ(CUploadFileCheck::judgeVideoLegal(path(c.name), reason, text), c.reason == 0) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

// Corners are fractions of the picture's sides, with y growing downwards; text is the expected
// list of pixel corners, x before y.
struct QuadCase
{
    const char* what;
    CMarkGeometry::Point points[4];
    int width, height;
    bool legal;
    const char* text;
};

TEST(MarkGeometryTest, QuadrilateralsMustBeConvexAndClockwise)
{
    // A list running the other way is turned round: on 100 x 50 the second row starts from its
    // last corner, 100 0. The concave, bow-tie and three-on-a-line rows expect the reversed list
    // too although they are refused; two equal corners leave the text empty.
    const QuadCase cases[] = {
        {"clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 100, 50, true, "0 0 100 0 100 50 0 50"},
        {"counter-clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 100, 50, true, "100 0 100 50 0 50 0 0"},
        {"two equal corners", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, 100, 50, false, ""},
        {"concave", {{0, 0}, {1, 0}, {0.2f, 0.2f}, {0, 1}}, 10, 10, false, "0 10 2 2 10 0 0 0"},
        {"bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 10, 10, false, "0 10 10 0 10 10 0 0"},
        {"three on a line", {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}}, 10, 10, false, "0 10 10 0 5 0 0 0"},
        {"truncation", {{0, 0}, {0.999f, 0}, {0.999f, 0.5f}, {0, 0.5f}}, 1000, 10, true, "0 0 999 0 999 5 0 5"},
    };
    for (const QuadCase& c : cases) {
        CMarkGeometry::Point points[4] = {c.points[0], c.points[1], c.points[2], c.points[3]};
        int reason = 0;
        // The old text must be replaced even when the answer is an empty one, as for the two equal
        // corners.
        std::string text = "stale";
        EXPECT_EQ(CMarkGeometry::checkQuadrilateral(points, c.width, c.height, reason, text), c.legal) << c.what;
        EXPECT_EQ(reason, c.legal ? 0 : 14) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(MarkGeometryTest, OcrTextsAreShortPrintableOrChinese)
{
    // The limit counts characters and not bytes: 35 of these take 105 bytes in UTF-8 and pass, one
    // more is refused.
    const std::string thirtyFive = [] { std::string s; for (int i = 0; i < 35; ++i) s += "字"; return s; }();
    const struct { std::string text; bool legal; } cases[] = {
        {"ABC123", true}, {"张三", true}, {"A·B", true}, {thirtyFive, true}, {thirtyFive + "字", false},
        {"", false}, {"A B", false}, {"é", false}, {"A，B", false}, {"A\nB", false}, {"~", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CMarkGeometry::judgeOCRTextLegal(c.text), c.legal) << c.text;
}

TEST(MarkFileReaderTest, TheMediaFolderIsThePathBeforeTheLastResult)
{
    // The search is for the text in its exact case, not for a whole folder name, so myResult gives
    // D:/my and result is not found. Without a match the out-value keeps what the caller put in.
    const struct { const char* path; bool found; const char* folder; } cases[] = {
        {"D:/a/Result/x.json", true, "D:/a/"},
        {"D:/Results/b/Result/x.json", true, "D:/Results/b/"},
        {"D:/myResult/x.json", true, "D:/my"},
        {"D:/result/x.json", false, "unchanged"},
    };
    for (const auto& c : cases) {
        std::string folder = "unchanged";
        EXPECT_EQ(CMarkFileReader::mediaFolderOf(c.path, folder), c.found) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(MarkFileReaderTest, ReadsUtf8GbkAndEncipheredFilesAndNamesWhatItRefuses)
{
    const std::string key = "975310864hjkmnpq";
    // The first channel has no frames and the second holds the only one, so a reader that stops at
    // the first channel finds nothing.
    const QByteArray json = QStringLiteral(
        R"({"calibInfo":{"VideoChannels":[{"VideoInfo":{}},{"VideoInfo":{"mapFrameInfos":[{"value":{"FrameNum":"车.jpg"}}]}}]}})")
                                .toUtf8();
    // The Chinese character in GBK is not valid UTF-8, so these bytes cannot be read as the first
    // case is.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(json));
    std::string cipher;
    std::string error;
    // Two layers of Base64: the JSON is encoded, enciphered, and the cipher encoded again in
    // lines. The reader has to undo them in the opposite order.
    ASSERT_TRUE(CCryptoText::aesEcbEncrypt(key, CCryptoText::base64Encode(json.toStdString()), cipher, error));
    const QByteArray enciphered = QByteArray::fromStdString(CCryptoText::base64Encode(cipher, true));
    ASSERT_GT(enciphered.count('\n'), 1);  // split over several lines

    // Bytes that yield no JSON at all, an empty file included, count as an encoding fault; JSON
    // that parses but lacks the expected structure counts as a format fault.
    const struct { const char* what; QByteArray bytes; CMarkFileReader::Result result; } cases[] = {
        {"utf-8", json, CMarkFileReader::Ok},
        {"gbk", gbk, CMarkFileReader::Ok},
        {"enciphered", enciphered, CMarkFileReader::Ok},
        {"empty", QByteArray(), CMarkFileReader::EncodeNotSupported},
        {"syntax error", QByteArray(R"({"calibInfo":)"), CMarkFileReader::EncodeNotSupported},
        {"root array", QByteArray("[1,2]"), CMarkFileReader::FormatNotSupported},
        {"no channels", QByteArray(R"({"calibInfo":{"VideoChannels":[]}})"), CMarkFileReader::FormatNotSupported},
    };
    for (const auto& c : cases) {
        QJsonArray frames;
        EXPECT_EQ(CMarkFileReader::parseBytes(c.bytes, key, frames), c.result) << c.what;
        if (c.result == CMarkFileReader::Ok) {
            // Stops the test here when the count is wrong, since at(0) below needs an element.
            ASSERT_EQ(frames.size(), 1) << c.what;
            EXPECT_EQ(frames.at(0).toObject().value("value").toObject().value("FrameNum").toString(),
                      QStringLiteral("车.jpg"))
                << c.what;
        }
    }
    // Video mark files know no cipher.
    QJsonDocument document;
    EXPECT_FALSE(CMarkFileReader::decodeDocument(enciphered, std::string(), document));
}

} // namespace
