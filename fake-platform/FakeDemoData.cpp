#include "FakeDemoData.h"
#include "FakeTraining.h"

#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePictureStore.h"
#include "FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// Named, not anonymous: the fake's sources are built as one unit, where
// anonymous helpers of several files would meet.
namespace fakedemodata {

constexpr qint64 kMaxRecordsFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxMediaBytes = 64 * 1024 * 1024;
constexpr int kToolTimeoutMs = 120000;
// The demo shows ten seconds of each clip: enough to play, quick to
// prepare. They start a second in, past the black frames some clips open
// with, which would be their covers.
const char kClipStart[] = "1";
const char kClipSeconds[] = "10";

bool fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

std::string randomKey()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string key;
    for (int i = 0; i < 16; ++i)
        key += kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)];
    return key;
}

const int kImageComparison = 10;

bool isClipKind(int dataSetType)
{
    return dataSetType == 11 || dataSetType == 12;
}

bool readFile(const QString& path, std::string& bytes)
{
    QFile file(path);
    if (file.size() > kMaxMediaBytes || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll().toStdString();
    return !bytes.empty();
}

// A medium of the folder; Debian compresses some of its documentation
// files, so "<name>.gz" serves as well.
bool readMedium(const QString& folder, const QString& name, std::string& bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return readFile(path, bytes);
    if (!QFileInfo::exists(path + QStringLiteral(".gz")))
        return false;
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path + QStringLiteral(".gz")});
    if (!gunzip.waitForFinished(kToolTimeoutMs) || gunzip.exitCode() != 0)
        return false;
    bytes = gunzip.readAllStandardOutput().toStdString();
    return !bytes.empty();
}

FakeTagNode makeNode(FakeState& state, const QJsonObject& object, std::map<std::string, std::string>& idsByName)
{
    FakeTagNode node;
    node.id = state.nextId("L");
    node.name = object.value(QStringLiteral("name")).toString().toStdString();
    node.createTime = state.records.newCreateTime();
    idsByName[node.name] = node.id;
    for (const QJsonValue& child : object.value(QStringLiteral("children")).toArray())
        node.children.push_back(makeNode(state, child.toObject(), idsByName));
    return node;
}

// Gives a mark's names their ids; the names stay, as the reads give both.
QJsonValue resolveMark(const QJsonValue& mark, const std::map<std::string, std::string>& idsByName)
{
    if (!mark.isObject())
        return mark;
    QJsonObject object = mark.toObject();
    static const std::pair<const char*, const char*> kNamed[] = {
        {"labelName", "labelTagId"}, {"labelSetName", "labelTagSetId"}, {"labelItemName", "labelTagItemId"}};
    for (const auto& pair : kNamed) {
        const auto found = idsByName.find(object.value(QLatin1String(pair.first)).toString().toStdString());
        if (found != idsByName.end() && !object.contains(QLatin1String(pair.second)))
            object.insert(QLatin1String(pair.second), QString::fromStdString(found->second));
    }
    return object;
}

// One clip on its way to storage: transcoded to H.264 without B-frames
// (what the client's upload converts to), then repackaged and encrypted by
// Kolvex into the stream, its key-frame index, its totals and its cover. A
// clip serves every demo file made of it.
struct Clip
{
    QString source;
    QString transcoded;
    QString stream;
    std::unique_ptr<QProcess> process;
    // What Kolvex made.
    std::string bytes;
    std::string cover;
    std::string videoInfo;
    std::string frameInfo;
    int width = 0;
    int height = 0;
};

void startTranscode(Clip& clip)
{
    clip.process.reset(new QProcess);
    clip.process->setProcessChannelMode(QProcess::MergedChannels);
    // At least the 352x288 the platform takes, even sides for the encoder.
    const QString scale = QStringLiteral("scale='max(352,trunc(iw/2)*2)':'max(288,trunc(ih/2)*2)'");
    clip.process->start(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                         QStringLiteral("-y"), QStringLiteral("-ss"), QLatin1String(kClipStart),
                         QStringLiteral("-i"), clip.source, QStringLiteral("-t"),
                         QLatin1String(kClipSeconds), QStringLiteral("-an"), QStringLiteral("-vf"), scale,
                         QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-c:v"),
                         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                         QStringLiteral("-bf"), QStringLiteral("0"), QStringLiteral("-g"), QStringLiteral("25"),
                         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip.transcoded});
}

void startRepackage(Clip& clip, const QString& kolvex, const std::string& key)
{
    clip.process.reset(new QProcess);
    clip.process->start(kolvex, {QStringLiteral("3"), QString::fromStdString(key), QStringLiteral("2"),
                                 clip.transcoded, clip.stream});
}

bool finished(Clip& clip)
{
    return clip.process->waitForFinished(kToolTimeoutMs) && clip.process->exitStatus() == QProcess::NormalExit
           && clip.process->exitCode() == 0;
}

// Reads what Kolvex made; the totals give the summary and the size, the
// index (one "frame offset time" line a key frame) the frame information.
bool readClip(Clip& clip, std::string* error)
{
    std::string totals, index;
    if (!readFile(clip.stream, clip.bytes) || !readFile(clip.stream + QStringLiteral("-jpeg.jpeg"), clip.cover)
        || !readFile(clip.stream + QStringLiteral("-total.txt"), totals)
        || !readFile(clip.stream + QStringLiteral("-index.txt"), index))
        return fail(error, "Kolvex made no stream of " + clip.source.toStdString());
    const QStringList facts = QString::fromStdString(totals).simplified().split(QLatin1Char(' '));
    if (facts.size() < 6)
        return fail(error, "unreadable totals of " + clip.source.toStdString());
    clip.videoInfo = QString::fromStdString(totals).simplified().toStdString();
    clip.width = facts.at(3).toInt();
    clip.height = facts.at(4).toInt();
    clip.frameInfo =
        QString::fromStdString(index).trimmed().replace(QLatin1Char('\n'), QLatin1Char(',')).toStdString();
    return true;
}

} // namespace fakedemodata

const char FakeDemoData::kModelPackageKey[] = "models/demo-package";

std::string FakeDemoData::defaultMediaFolder()
{
    const QByteArray configured = qgetenv("TALVERO_DEMO_MEDIA");
    if (!configured.isEmpty())
        return configured.toStdString();
    return "/usr/share/doc/opencv-doc/examples/data";
}

bool FakeDemoData::layOut(FakePlatform& fake, FakeObjectStorage& storage, const Options& options, std::string* error)
{
    using namespace fakedemodata;
    QFile recordsFile(QString::fromStdString(options.dataFolder + "/records.json"));
    if (!recordsFile.exists())
        return true;
    if (recordsFile.size() > kMaxRecordsFileBytes || !recordsFile.open(QIODevice::ReadOnly))
        return fail(error, "cannot read records.json");
    const QJsonObject root = QJsonDocument::fromJson(recordsFile.readAll()).object();
    const QString media = QString::fromStdString(options.mediaFolder.empty() ? defaultMediaFolder()
                                                                             : options.mediaFolder);
    const QString work = QString::fromStdString(options.dataFolder) + QStringLiteral("/media");
    if (!QDir().mkpath(work))
        return fail(error, "cannot make " + work.toStdString());

    std::map<QString, std::unique_ptr<Clip>> clips;  // by medium
    struct Picture
    {
        int dataSetId;
        FakeFile file;
        std::string content;
        Clip* clip;  // a video's; null for a picture
        int copies;
    };
    std::vector<Picture> pictures;
    // One key for every video, as the client's upload keeps one an account.
    const std::string videoKey = randomKey();
    std::vector<int> dataSetIds;

    for (const QJsonValue& entry : root.value(QStringLiteral("dataSets")).toArray()) {
        const QJsonObject object = entry.toObject();
        FakeDataSet set;
        std::map<std::string, std::string> idsByName;
        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            FakeRecords& records = fake.state().records;
            set.id = records.newId();
            set.name = object.value(QStringLiteral("name")).toString().toStdString();
            set.dataSetType = object.value(QStringLiteral("dataSetType")).toInt();
            set.hybridType = object.value(QStringLiteral("hybridType")).toInt(1);
            set.nature = object.value(QStringLiteral("subDataSetType")).toInt();
            set.taggingMode = object.value(QStringLiteral("taggingMode")).toInt(1);
            set.dataSetStatus = object.value(QStringLiteral("dataSetStatus")).toInt(1);
            set.createTime = records.newCreateTime();
            FakeDataSetContent& content = FakeContent::of(fake.state()).dataSets[set.id];
            for (const QJsonValue& label : object.value(QStringLiteral("labels")).toArray())
                content.labels.push_back(makeNode(fake.state(), label.toObject(), idsByName));
            records.dataSets.insert(records.dataSets.begin(), set);
        }
        dataSetIds.push_back(set.id);

        for (const QJsonValue& fileEntry : object.value(QStringLiteral("files")).toArray()) {
            const QJsonObject fileObject = fileEntry.toObject();
            const QString name = fileObject.value(QStringLiteral("media")).toString();
            // A training asks for 40 pictures of a label (300 clips of a video
            // kind): "copies" lets one photograph or clip stand for that many
            // files. The copies share one stored object and its key, so that
            // a large set costs no more to lay out than a small one.
            Picture picture{set.id, FakeFile(), std::string(), nullptr,
                            std::max(1, fileObject.value(QStringLiteral("copies")).toInt(1))};
            FakeFile& file = picture.file;
            file.name = QFileInfo(name).fileName().toStdString();
            file.key = randomKey();
            file.imgType = fileObject.value(QStringLiteral("imgType")).toInt();
            const auto label = idsByName.find(fileObject.value(QStringLiteral("label")).toString().toStdString());
            if (label != idsByName.end())
                file.labelItemId = label->second;
            for (const QJsonValue& mark : fileObject.value(QStringLiteral("marks")).toArray())
                file.marks.append(resolveMark(mark, idsByName));
            if (!file.marks.isEmpty())
                file.labelTagId =
                    file.marks.first().toObject().value(QStringLiteral("labelTagId")).toString().toStdString();
            // An image comparison picture's label is its scene set, which
            // marks nothing: a foreground is marked by its boxes.
            const bool classified = !file.labelItemId.empty() && set.dataSetType != kImageComparison;
            const bool marked = !file.marks.isEmpty() || classified
                                || fileObject.value(QStringLiteral("marked")).toBool();
            file.isTag = marked ? 3 : 2;

            if (isClipKind(set.dataSetType)) {
                std::unique_ptr<Clip>& clip = clips[name];
                if (!clip) {
                    clip.reset(new Clip);
                    clip->source = media + QLatin1Char('/') + name;
                    const QString stem = work + QLatin1Char('/') + QFileInfo(name).completeBaseName();
                    clip->transcoded = stem + QStringLiteral(".mp4");
                    clip->stream = stem + QStringLiteral("-stream.mp4");
                    if (!QFileInfo::exists(clip->source))
                        return fail(error, "missing medium " + clip->source.toStdString()
                                               + " (Debian's opencv-doc; bash scripts/setup installs it)");
                }
                file.key = videoKey;
                // Stored as the MP4 stream it became.
                file.name = QFileInfo(name).completeBaseName().toStdString() + ".mp4";
                picture.clip = clip.get();
                pictures.push_back(std::move(picture));
                continue;
            }
            std::string bytes;
            std::string mimeType;
            if (!readMedium(media, name, bytes))
                return fail(error, "missing medium " + (media + QLatin1Char('/') + name).toStdString()
                                       + " (Debian's opencv-doc; bash scripts/setup installs it)");
            if (!FakePictureStore::pictureSize(bytes, file.width, file.height, mimeType))
                return fail(error, "not a JPEG or PNG picture: " + name.toStdString());
            picture.content = FakePictureStore::encipher(bytes, file.key, mimeType);
            pictures.push_back(std::move(picture));
        }
    }

    // The clips in parallel: both tools take a few seconds each.
    for (auto& entry : clips)
        startTranscode(*entry.second);
    for (auto& entry : clips) {
        Clip& clip = *entry.second;
        if (!finished(clip))
            return fail(error, "ffmpeg could not transcode " + clip.source.toStdString() + ": "
                                   + clip.process->readAll().toStdString());
        startRepackage(clip, QString::fromStdString(options.kolvexProgram), videoKey);
    }
    for (auto& entry : clips) {
        if (!finished(*entry.second))
            return fail(error, "Kolvex could not repackage " + entry.second->source.toStdString());
        if (!readClip(*entry.second, error))
            return false;
    }

    // In the order of records.json.
    for (Picture& picture : pictures) {
        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            picture.file.id = fake.state().nextId("F");
        }
        if (const Clip* clip = picture.clip) {
            picture.file.videoInfo = clip->videoInfo;
            picture.file.frameInfo = clip->frameInfo;
            picture.file.width = clip->width;
            picture.file.height = clip->height;
            picture.file.objectKey = "videos/" + picture.file.id + ".mp4";
            picture.content = clip->bytes;
            if (!storage.putObject(picture.file.objectKey + ".jpeg",
                                   FakePictureStore::encipher(clip->cover, picture.file.key)))
                return fail(error, "cannot store a cover");
        }
        if (!FakePictureStore::add(fake, storage, picture.dataSetId, picture.file, picture.content))
            return fail(error, "cannot store " + picture.file.name);
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        std::vector<FakeFile>& files = FakeContent::of(fake.state()).dataSets[picture.dataSetId].files;
        for (int copy = 1; copy < picture.copies; ++copy) {
            FakeFile file = files.back();
            file.id = fake.state().nextId("F");
            files.push_back(file);
        }
    }

    // The tags' picture counts from the start; the data sets' figures are
    // worked out from the files whenever they are asked for (FakeFigures.h).
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    for (int id : dataSetIds) {
        FakeDataSetContent& content = FakeContent::of(fake.state()).dataSets[id];
        fakeCountNodes(content.labels, content.files, fake.state().records.findDataSet(id)->dataSetType);
    }
    return true;
}

std::unique_ptr<FakeObjectStorage> FakeDemoData::start(FakePlatform& fake, const Options& options, std::string* error)
{
    using fakedemodata::fail;
    FakeObjectStorage::Options storageOptions;
    storageOptions.folder = options.dataFolder + "/objects";
    if (!QDir().mkpath(QString::fromStdString(storageOptions.folder))) {
        fail(error, "cannot make " + storageOptions.folder);
        return nullptr;
    }
    std::unique_ptr<FakeObjectStorage> storage(new FakeObjectStorage(fake, storageOptions));
    std::string reason;
    if (!storage->start(&reason)) {
        fail(error, "object storage: " + reason);
        return nullptr;
    }
    if (!layOut(fake, *storage, options, &reason)) {
        fail(error, "demo data: " + reason);
        return nullptr;
    }
    // What an export downloads: larger than the error page the client takes
    // a short download for, and the same on every run.
    std::string package = "Talvero demo model package\n";
    while (package.size() < 64 * 1024)
        package += package;
    if (!storage->putObject(kModelPackageKey, package)) {
        fail(error, "cannot store the model package");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        fakeSettleDemoVersions(fake.state());
        // What is made from now on is made now.
        fake.state().records.endHistory();
    }
    return storage;
}
