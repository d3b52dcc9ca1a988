/*
 * Builds the input files of the upload tests and turns queued upload jobs into text. Pictures and
 * zip packages are put together in memory and reach the disk through writeBytes, which creates the
 * parent folder first. In the other direction, drainJobs empties the queue of the UploadPicMgr
 * singleton and describe makes a string of each job that a test can compare with an expected one.
 * A failed ASSERT in these helpers leaves just the function it stands in, so the calling test runs
 * on with the failure recorded.
 */
#include "UploadFixtures.h"

#include "upload/UploadPicMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace uploadfixtures {

namespace {

void makeParent(const std::string& path)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
}

} // namespace

void writePicture(const std::string& path, int width, int height, bool alpha, const std::string& format)
{
    makeParent(path);
    // Rows come before columns in cv::Mat, so a 640x480 picture is Mat(480, 640).
    cv::Mat picture(height, width, alpha ? CV_8UC4 : CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    std::string extension = format;
    // Without a format the path's own ending decides, in lower case: "cat/1.JPG" is encoded as
    // ".jpg". A given format is used as it stands, so a file's content can differ from what its
    // name says.
    if (extension.empty()) {
        const std::size_t dot = path.rfind('.');
        extension = path.substr(dot);
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::vector<uchar> bytes;
    ASSERT_TRUE(cv::imencode(extension, picture, bytes)) << path;
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

void writeZipDeclaring(const std::string& path, const std::string& name, const std::string& bytes,
                       unsigned long long declaredSize)
{
    // qCompress: a 4-byte length and a zlib stream around the raw deflate data.
    const QByteArray zlib = qCompress(QByteArray::fromStdString(bytes), 9);
    // Zip method 8 holds bare deflate data, so the 4-byte length, the 2-byte zlib header and the
    // 4-byte checksum at the end are cut off: of 30 bytes, the 20 from offset 6 remain.
    const QByteArray packed = zlib.mid(6, zlib.size() - 10);
    QByteArray out;
    // Appends the low `size` bytes of the value, lowest first, as zip stores numbers: le(45, 2)
    // gives 2D 00.
    const auto le = [&out](quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
    };
    // Local header: the sizes in its zip64 field, unpacked then packed.
    le(0x04034b50, 4);
    le(45, 2);
    le(0, 2);
    le(8, 2);
    le(0, 2);
    le(0, 2);
    le(0, 4);
    le(quint64(packed.size()), 4);
    // All ones send a reader to the zip64 field for the unpacked size; the packed size before it
    // is the real one.
    le(0xFFFFFFFF, 4);
    le(quint64(name.size()), 2);
    // Length of the zip64 field: 2 bytes of id, 2 of length and two 8-byte sizes.
    le(20, 2);
    out.append(name.data(), int(name.size()));
    le(1, 2);
    le(16, 2);
    le(declaredSize, 8);
    le(quint64(packed.size()), 8);
    out.append(packed);
    // Taken before the directory's first byte, because the end record needs this offset and the
    // directory's size is counted from it.
    const quint64 directoryAt = quint64(out.size());
    le(0x02014b50, 4);
    le(45, 2);
    le(45, 2);
    le(0, 2);
    le(8, 2);
    le(0, 2);
    le(0, 2);
    le(0, 4);
    le(quint64(packed.size()), 4);
    le(0xFFFFFFFF, 4);
    le(quint64(name.size()), 2);
    le(12, 2);  // the zip64 field: the unpacked size only
    le(0, 2);
    le(0, 2);
    le(0, 2);
    le(0x20, 4);
    // The single local header starts the file, hence offset 0.
    le(0, 4);
    out.append(name.data(), int(name.size()));
    le(1, 2);
    le(8, 2);
    le(declaredSize, 8);
    const quint64 directorySize = quint64(out.size()) - directoryAt;
    le(0x06054b50, 4);
    le(0, 2);
    le(0, 2);
    le(1, 2);
    le(1, 2);
    le(directorySize, 4);
    le(directoryAt, 4);
    le(0, 2);
    writeBytes(path, out.toStdString());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    makeParent(path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(bytes.data(), qint64(bytes.size()));
}

std::string describe(const _UploadPicInfo_& job)
{
    std::string text = job.fileName + " " + std::to_string(job.illegal) + "/" + std::to_string(job.failReason) + " k"
                       + std::to_string(job.uploadKind) + " " + std::to_string(job.width) + "x"
                       + std::to_string(job.height);
    // Optional parts appear only when set, so a plain job stays as short as "a.jpg 0/0 k1 16x16".
    if (job.imageType != 0 || !job.sceneId.empty())
        text += " img" + std::to_string(job.imageType) + "@" + job.sceneId;
    if (job.frameStep != 0)
        text += " step" + std::to_string(job.frameStep);
    for (const _UploadMarkInfo_& mark : job.marks) {
        text += " [" + mark.tagId + " t" + std::to_string(mark.targetType);
        // The corner numbers are shown only when the mark has no coordinate text.
        if (mark.coordText.empty())
            text += " " + std::to_string(mark.x1) + "," + std::to_string(mark.y1) + "," + std::to_string(mark.x2) + ","
                    + std::to_string(mark.y2);
        else
            text += " (" + mark.coordText + ")";
        for (const _UploadSubTagInfo_& sub : mark.subTags) {
            text += " " + sub.tagId + ":";
            for (const std::string& id : sub.subTagIds)
                text += id + ",";
        }
        text += "]";
    }
    for (const _UploadClassifyMarkInfo_& mark : job.classifyMarks)
        text += " {" + mark.tagId + "/" + mark.itemId + " " + mark.coordText + "}";
    for (const _UploadOCRMarkInfo_& mark : job.ocrMarks)
        text += " <" + mark.text + " (" + mark.coordText + ")>";
    for (const _UploadVideoMarkInfo_& mark : job.videoMarks)
        text += " #" + std::to_string(mark.frameNo) + ":" + std::to_string(mark.targetId) + ":" + mark.behaviorId + " ("
                + mark.coordText + ")";
    return text;
}

std::vector<_UploadPicInfo_> drainJobs()
{
    std::vector<_UploadPicInfo_> jobs;
    _UploadPicInfo_ job;
    // The loop ends when popJob returns false, so a second call finds only jobs queued since.
    while (UploadPicMgr::getInstance()->popJob(job))
        jobs.push_back(job);
    return jobs;
}

std::vector<std::string> describeAll(const std::vector<_UploadPicInfo_>& jobs)
{
    std::vector<std::string> texts;
    for (const _UploadPicInfo_& job : jobs)
        texts.push_back(describe(job));
    return texts;
}

} // namespace uploadfixtures
