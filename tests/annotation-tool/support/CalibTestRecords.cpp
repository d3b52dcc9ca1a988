/*
 * Builds annotation records in memory from small parts, targets into frames and frames into
 * channels, and writes them to disk through the annotation library's own writer. The fixture puts
 * an annotated video and an annotated picture folder into a temporary folder in SetUp, but loads
 * neither: a test calls loadBoth, or addRecord for a record that exists only in the store. Results
 * are read back as copies with stored, or compared as JSON text with jsonOf.
 */
#include "CalibTestRecords.h"

#include "CalibInfoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <fstream>
#include <iterator>

using namespace Brannock;

namespace MarquellTest {

std::string gbk(const QString &text)
{
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The left edge depends on the ID, so targets differ in shape as well: ID 1 spans x from 0.1 to
// 0.2, while ID 3 has its left corners at 0.3. An empty class text leaves the target without a
// property page.
clsTarget target(int id, const std::string &classText, int type)
{
    clsTarget made;
    made.TargetID = id;
    made.TargetType = type;
    made.Vertex = {{0.1f * id, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.3f}, {0.1f * id, 0.3f}};
    if (!classText.empty()) {
        clsPropertyPage page;
        page.PropertyPageName = "class";
        page.PropertyPageDescript = classText;
        page.IsDisplay = "1";
        made.PropertyPages.push_back(page);
    }
    return made;
}

clsFrameInfo frame(const std::string &frameNum, std::initializer_list<clsTarget> targets)
{
    clsFrameInfo made;
    made.FrameNum = frameNum;
    // Targets are keyed by their ID; with a repeated ID the first one is kept.
    for (const clsTarget &t : targets)
        made.mapTargets.emplace(t.TargetID, t);
    return made;
}

clsVideoChannel channel(int id, int mediaType, const QString &filePath)
{
    clsVideoChannel made;
    made.VideoChannelID = id;
    made.MediaInfo.MediaType = mediaType;
    made.MediaInfo.FilePath = filePath.toStdString();
    return made;
}

// The key takes in the channel's media type, so that must be set before frames are added. A frame
// with the same key is replaced.
void addFrame(clsVideoChannel &channel, const clsFrameInfo &frame)
{
    channel.VideoInfo.mapFrameInfos[clsFrameKey(frame.FrameNum, channel.MediaInfo.MediaType)] = frame;
}

clsCalibInfo videoRecord(const QString &filePath)
{
    clsCalibInfo record;
    record.FormatVersion = "1.0";
    clsVideoChannel video = channel(-1, kMediaVideo, filePath);
    video.MediaInfo.FrameNum = 120;
    video.MediaInfo.FrameWidth = 1920;
    video.MediaInfo.FrameHeight = 1080;
    addFrame(video, frame("5", {target(1, "Car"), target(3, gbk(QStringLiteral("行人")))}));
    addFrame(video, frame("40"));
    addFrame(video, frame("100", {target(1, "Car"), target(7, "bus")}));
    video.MediaInfo.breakFrameNum = "100";
    record.VideoChannels.push_back(video);
    return record;
}

clsCalibInfo folderRecord(const QString &folder, int count)
{
    clsCalibInfo record;
    record.FormatVersion = "1.0";
    clsVideoChannel pictures = channel(-1, kMediaPictureFolder, folder);
    pictures.MediaInfo.FrameNum = count;
    for (int i = 0; i < count; ++i) {
        // Padded to two digits: 3 gives "img03.jpg", which is also the picture with the second
        // target. With a count below 4 no picture has one.
        const std::string name = QStringLiteral("img%1.jpg").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        clsFrameInfo made = frame(name, {target(1, "Car")});
        if (i == 3)
            made.mapTargets.emplace(2, target(2, gbk(QStringLiteral("汽车"))));
        addFrame(pictures, made);
    }
    record.VideoChannels.push_back(pictures);
    return record;
}

// A file that cannot be opened reads as an empty string, with no failure reported.
std::string readBytes(const QString &path)
{
    std::ifstream file(QFile::encodeName(path).constData(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const QString &path, const std::string &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    std::ofstream file(QFile::encodeName(path).constData(), std::ios::binary | std::ios::trunc);
    file << bytes;
}

bool writeRecord(const QString &path, const clsCalibInfo &calibInfo)
{
    QDir().mkpath(QFileInfo(path).path());
    return WriteCalibInfoToLocal(QFile::encodeName(path).constData(), &calibInfo, 0);
}

// Goes through a real file because the writer works on paths. The bytes are read before the
// scratch folder is removed on return.
std::string jsonOf(const clsCalibInfo &calibInfo)
{
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("compare.json"));
    EXPECT_TRUE(writeRecord(file, calibInfo));
    return readBytes(file);
}

// Makes an empty file and its folders; an existing file is emptied.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace MarquellTest

// The store is given the address of the queue member, which is declared before it and therefore
// outlives it.
StoreFixture::StoreFixture()
    : store(&queue)
{
}

void StoreFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    programFolder = path(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    environment = std::make_unique<ScopedRunEnvironment>(programFolder);

    videoPath = path(QStringLiteral("v/cam.mp4"));
    videoResult = path(QStringLiteral("v/Result/cam.json"));
    MarquellTest::touch(videoPath);
    ASSERT_TRUE(MarquellTest::writeRecord(videoResult, MarquellTest::videoRecord(videoPath)));

    folderPath = path(QStringLiteral("pics/set1"));
    folderResult = path(QStringLiteral("pics/set1/Result/set1.json"));
    // The names img00.jpg to img11.jpg match the 12 frames folderRecord makes by default.
    for (int i = 0; i < 12; ++i)
        MarquellTest::touch(folderPath + QStringLiteral("/img%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(MarquellTest::writeRecord(folderResult, MarquellTest::folderRecord(folderPath)));
}

// Returns a copy, so changing it leaves the store alone. An unknown path fails the test but still
// yields an empty record.
clsCalibInfo StoreFixture::stored(const QString &mediaPath)
{
    clsCalibInfo copy;
    EXPECT_TRUE(store.GetCalibInfo(mediaPath, &copy)) << mediaPath.toStdString();
    return copy;
}

// No media or annotation file is written; the record is handed straight to the store.
QString StoreFixture::addRecord(const QString &name, int mediaType, std::initializer_list<clsFrameInfo> frames)
{
    const QString media = path(name);
    auto record = std::make_shared<clsCalibInfo>();
    clsVideoChannel made = MarquellTest::channel(-1, mediaType, media);
    for (const clsFrameInfo &one : frames)
        MarquellTest::addFrame(made, one);
    record->VideoChannels = {made};
    EXPECT_TRUE(store.AddCalibInfo(media, record));
    return media;
}
