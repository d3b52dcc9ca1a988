// Feeds arbitrary mark files to the whole upload parsers: byte 0 picks the
// data set kind (detection, the three mixed kinds, OCR, video behaviour,
// image comparison), the rest is written as the mark file below "Result" in a
// scratch folder that also holds a small picture and a video file the frames
// may name. The data set's tags come from a fixed tree instead of the
// platform, and the queued jobs are drained after every input.

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "Tarnet.h"
#include "UploadDefine.h"
#include "upload/ParseUploadPicTask.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

_BasicTag_ tag(const std::string& name, const std::string& id)
{
    _BasicTag_ result;
    result.tagName = name;
    result.tagID = id;
    return result;
}

// A parser whose data set has the tags "猫"/"dog" (labels and scene sets),
// "猫" > "耳朵" > "左" (two and three levels) and "文字内容" for OCR, and
// whose added labels never leave the process.
class OfflineParser : public ParseUploadPicTask
{
protected:
    void fetchTags(const _DataSetVerInfo_&, std::vector<_BasicTag_>& labels, _DataSetTagInfo_& tags) override
    {
        labels = {tag("猫", "1"), tag("dog", "2"), tag("文字内容", "3")};
        tags.basicTags = labels;
        _ClassifyOfBlendTag_ ear;
        static_cast<_BasicTag_&>(ear) = tag("耳朵", "11");
        ear.items = {tag("左", "111"), tag("right", "112")};
        _ClassifyOfBlendTag_ cat;
        static_cast<_BasicTag_&>(cat) = tag("猫", "1");
        cat.items = {tag("耳朵", "11"), tag("tail", "12")};
        tags.classifyTags = {cat};
        _BlendOfBlendTag_ top;
        static_cast<_BasicTag_&>(top) = tag("猫", "1");
        top.tags = {ear};
        tags.blendTags = {top};
    }

    bool addLabel(const std::string& name, std::string& labelId) override
    {
        labelId = "added-" + std::to_string(name.size());
        return !name.empty();
    }
};

struct Kind
{
    int type;
    int subType;
};

const Kind kKinds[] = {
    {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL},   {DATASET_BLEND, BIRD_TYPE_ONE_LEVEL},
    {DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION}, {DATASET_BLEND, BIRD_TYPE_BLEND},
    {DATASET_OCR, BIRD_TYPE_NONE},              {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE},
    {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE},
};

// A 64 × 48 24-bit BMP, the smallest legal picture side being well below.
QByteArray smallBmp()
{
    const int width = 64;
    const int height = 48;
    const int row = width * 3;
    const int pixels = row * height;
    QByteArray bytes(54 + pixels, '\x40');
    auto put = [&bytes](int at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, std::uint32_t(bytes.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, std::uint32_t(pixels), 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

struct Scratch
{
    QTemporaryDir dir;
    QString markFile;
    bool ready = false;

    Scratch()
    {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("Result")))
            return;
        const QString root = dir.path() + QLatin1Char('/');
        const QByteArray picture = smallBmp();
        ready = writeFile(root + QStringLiteral("0.bmp"), picture) && writeFile(root + QStringLiteral("a.bmp"), picture)
            && writeFile(root + QStringLiteral("v.mp4"), QByteArray("\0\0\0\x18" "ftypmp42", 12));
        markFile = root + QStringLiteral("Result/mark.json");
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every refused frame is logged; nowhere to keep them while fuzzing.
    tarnetSetLogFolder("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Scratch scratch;
    // The pictures are checked on this thread: check threads run at a lower
    // priority than this one, and on a busy machine an input then waits
    // seconds for a check of a few milliseconds.
    static OfflineParser& parser = []() -> OfflineParser& {
        static OfflineParser made;
        made.setCheckThreads(-1);
        return made;
    }();
    static int taskId = 0;
    if (size < 1 || !scratch.ready)
        return 0;
    const Kind& kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
    if (!writeFile(scratch.markFile, QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1))))
        return 0;

    _UploadTaskInfo_ task;
    task.taskId = taskId = taskId % 10000 + 1;
    task.markFilePath = scratch.markFile.toStdString();
    task.dataSetId = 7;
    task.dataSetType = kind.type;
    task.dataSetSubType = kind.subType;
    task.hasMark = 1;
    task.sceneId = "1";
    // The one-level mixed kind reads a folder of tag and item folders, never
    // the mark file: give it the scratch folder, as the upload dialog always
    // gives it the folder picked. Without one it would list the folder the
    // run started in (a whole source tree), taking seconds every seventh input.
    if (kind.type == DATASET_BLEND && kind.subType == BIRD_TYPE_ONE_LEVEL)
        task.picFolder = scratch.dir.path().toStdString();
    parser.parseTask(task);

    _UploadPicInfo_ job;
    while (UploadPicMgr::getInstance()->popJob(job)) {
    }
    UploadPicProcessMgr::getInstance()->reset();
    return 0;
}
