#include "FakeDemoData.h"
#include "FakeTraining.h"

#include "FakeContent.h"
#include "FakeDemoVariants.h"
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
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Named, not anonymous: the fake's sources are built as one unit, where
// anonymous helpers of several files would meet.
namespace fakedemodata {

constexpr qint64 kMaxRecordsFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxMediaBytes = 64 * 1024 * 1024;
constexpr int kToolTimeoutMs = 120000;
// The demo shows six seconds of each clip: enough to play and to mark,
// quick to prepare. Unless records.json says where, they start a second in,
// past the black frames some clips open with, which would be their covers.
const char kClipStart[] = "1";
const char kClipSeconds[] = "6";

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

// What Kolvex made of a clip: its stream, cover, totals and key-frame index.
struct Stream
{
    std::string bytes;
    std::string cover;
    std::string videoInfo;
    std::string frameInfo;
    int width = 0;
    int height = 0;
};

// What the media gave, kept for the process's next lay-out: tests lay the
// demo out for every case, and the media do not change meanwhile. The clips
// as ffmpeg transcoded them and as Kolvex repackaged them, by their cut, and
// the photographs' copies as JPEG with their moved marks, by photograph,
// kind, copy and marks. The streams are enciphered with the video key, one
// for the process, so that they are kept too; the pictures' keys are each
// lay-out's own.
class PreparedMedia
{
public:
    static PreparedMedia& instance()
    {
        static PreparedMedia media;
        return media;
    }

    const std::string& videoKey()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_videoKey.empty())
            m_videoKey = randomKey();
        return m_videoKey;
    }
    bool stream(const QString& cut, Stream& stream)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_streams.find(cut);
        if (found != m_streams.end())
            stream = found->second;
        return found != m_streams.end();
    }
    void keepStream(const QString& cut, const Stream& stream)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_streams[cut] = stream;
    }

    bool clip(const QString& cut, std::string& transcoded)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_clips.find(cut);
        if (found != m_clips.end())
            transcoded = found->second;
        return found != m_clips.end();
    }
    void keepClip(const QString& cut, const std::string& transcoded)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clips[cut] = transcoded;
    }
    bool copy(const std::string& key, FakeDemoVariants::Picture& picture)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_copies.find(key);
        if (found != m_copies.end())
            picture = found->second;
        return found != m_copies.end();
    }
    void keepCopy(const std::string& key, const FakeDemoVariants::Picture& picture)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_copies[key] = picture;
    }

private:
    std::mutex m_mutex;
    std::string m_videoKey;
    std::map<QString, Stream> m_streams;
    std::map<QString, std::string> m_clips;
    std::map<std::string, FakeDemoVariants::Picture> m_copies;
};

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
    QString start = QLatin1String(kClipStart);  // seconds into the source
    bool mirror = false;                         // left and right exchanged
    QString cut;            // the medium, start and mirror: what the transcoding makes
    QString transcoded;
    QString stream;
    std::unique_ptr<QProcess> process;
    std::string objectKey;  // where the stream is stored, once it is
    Stream made;            // what Kolvex made
};

// Transcodes the clip, unless this process did so before: then the
// transcoded clip is written again and no tool runs.
void startTranscode(Clip& clip)
{
    std::string transcoded;
    if (PreparedMedia::instance().clip(clip.cut, transcoded)) {
        QFile file(clip.transcoded);
        if (file.open(QIODevice::WriteOnly) && file.write(transcoded.data(), qint64(transcoded.size()))
                                                   == qint64(transcoded.size())) {
            clip.process.reset();
            return;
        }
    }
    clip.process.reset(new QProcess);
    clip.process->setProcessChannelMode(QProcess::MergedChannels);
    // At least the 352x288 the platform takes, even sides for the encoder.
    QString scale = QStringLiteral("scale='max(352,trunc(iw/2)*2)':'max(288,trunc(ih/2)*2)'");
    if (clip.mirror)
        scale += QStringLiteral(",hflip");
    clip.process->start(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                         QStringLiteral("-y"), QStringLiteral("-ss"), clip.start,
                         QStringLiteral("-i"), clip.source, QStringLiteral("-t"),
                         QLatin1String(kClipSeconds), QStringLiteral("-an"), QStringLiteral("-vf"), scale,
                         QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-c:v"),
                         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                         // One thread a clip: the clips run side by side, and
                         // the encoder's threads cost more than they gain here.
                         QStringLiteral("-threads"), QStringLiteral("1"),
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
    return !clip.process
           || (clip.process->waitForFinished(kToolTimeoutMs) && clip.process->exitStatus() == QProcess::NormalExit
               && clip.process->exitCode() == 0);
}

bool readClip(Clip& clip, std::string* error);

// Each clip transcoded, then repackaged, with at most kClipsAtOnce clips
// on their way at a time.
bool prepareClips(const std::vector<Clip*>& clips, const QString& kolvex, const std::string& key,
                  std::string* error)
{
    constexpr size_t kClipsAtOnce = 6;
    std::deque<Clip*> running;
    size_t next = 0;
    while (next < clips.size() || !running.empty()) {
        while (running.size() < kClipsAtOnce && next < clips.size()) {
            Clip& clip = *clips[next++];
            // Repackaged by an earlier lay-out of this process: no tool runs.
            if (PreparedMedia::instance().stream(clip.cut, clip.made))
                continue;
            startTranscode(clip);
            running.push_back(&clip);
        }
        if (running.empty())
            break;
        Clip& clip = *running.front();
        running.pop_front();
        if (!finished(clip))
            return fail(error, "ffmpeg could not transcode " + clip.source.toStdString() + ": "
                                   + clip.process->readAll().toStdString());
        std::string transcoded;
        if (clip.process && readFile(clip.transcoded, transcoded))
            PreparedMedia::instance().keepClip(clip.cut, transcoded);
        startRepackage(clip, kolvex, key);
        if (!finished(clip))
            return fail(error, "Kolvex could not repackage " + clip.source.toStdString());
        if (!readClip(clip, error))
            return false;
        PreparedMedia::instance().keepStream(clip.cut, clip.made);
        // Read whole: what the tools left behind is not needed again.
        for (const QString& made : {clip.transcoded, clip.stream, clip.stream + QStringLiteral("-jpeg.jpeg"),
                                    clip.stream + QStringLiteral("-total.txt"),
                                    clip.stream + QStringLiteral("-index.txt")})
            QFile::remove(made);
    }
    return true;
}

// Reads what Kolvex made; the totals give the summary and the size, the
// index (one "frame offset time" line a key frame) the frame information.
bool readClip(Clip& clip, std::string* error)
{
    std::string totals, index;
    Stream& made = clip.made;
    if (!readFile(clip.stream, made.bytes) || !readFile(clip.stream + QStringLiteral("-jpeg.jpeg"), made.cover)
        || !readFile(clip.stream + QStringLiteral("-total.txt"), totals)
        || !readFile(clip.stream + QStringLiteral("-index.txt"), index))
        return fail(error, "Kolvex made no stream of " + clip.source.toStdString());
    const QStringList facts = QString::fromStdString(totals).simplified().split(QLatin1Char(' '));
    if (facts.size() < 6)
        return fail(error, "unreadable totals of " + clip.source.toStdString());
    made.videoInfo = QString::fromStdString(totals).simplified().toStdString();
    made.width = facts.at(3).toInt();
    made.height = facts.at(4).toInt();
    made.frameInfo =
        QString::fromStdString(index).trimmed().replace(QLatin1Char('\n'), QLatin1Char(',')).toStdString();
    return true;
}

// One file entry of records.json: a photograph or clip of the media and the
// files of its data set made of it.
struct Entry
{
    int dataSetId = 0;
    FakeFile file;         // as records.json gives it
    std::string source;    // a photograph's bytes
    std::string mimeType;
    Clip* clip = nullptr;  // a video's
    int copies = 1;
    FakeDemoVariants::Kind kind = FakeDemoVariants::Kind::Photo;
    QString medium;        // the photograph's file
    // Copies 1 and on of a photograph, and each enciphered with its key;
    // empty where one could not be made.
    std::vector<FakeDemoVariants::Picture> variants;
    std::vector<std::string> enciphered;
    std::vector<std::string> keys;
};

// Makes the further copies of the photographs on a few threads, beside the
// clips' tools, an entry at a time; join() waits for them.
class VariantMaker
{
public:
    explicit VariantMaker(std::vector<Entry>& entries)
    {
        for (Entry& entry : entries) {
            if (entry.clip || entry.copies < 2)
                continue;
            entry.variants.resize(size_t(entry.copies - 1));
            entry.enciphered.resize(size_t(entry.copies - 1));
            for (int copy = 1; copy < entry.copies; ++copy)
                entry.keys.push_back(randomKey());
            m_jobs.push_back(&entry);
        }
        // The entries with most copies first, so that no thread is left
        // with a long one at the end.
        std::stable_sort(m_jobs.begin(), m_jobs.end(),
                         [](const Entry* a, const Entry* b) { return a->copies > b->copies; });
        const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~VariantMaker() { join(); }

    void join()
    {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    void work()
    {
        for (size_t i = m_next++; i < m_jobs.size(); i = m_next++) {
            Entry& entry = *m_jobs[i];
            const std::string marks = QJsonDocument(entry.file.marks).toJson(QJsonDocument::Compact).toStdString();
            std::unique_ptr<FakeDemoVariants::Photograph> photograph;  // read when a copy is to be made
            for (int copy = 1; copy < entry.copies; ++copy) {
                FakeDemoVariants::Picture& picture = entry.variants[size_t(copy - 1)];
                const std::string key = entry.medium.toStdString() + '|' + std::to_string(int(entry.kind)) + '|'
                                        + std::to_string(copy) + '|' + marks;
                if (!PreparedMedia::instance().copy(key, picture)) {
                    if (!photograph)
                        photograph.reset(new FakeDemoVariants::Photograph(entry.source));
                    if (!photograph->copy(entry.file.marks, copy, entry.kind, picture))
                        continue;
                    PreparedMedia::instance().keepCopy(key, picture);
                }
                entry.enciphered[size_t(copy - 1)] =
                    FakePictureStore::encipher(picture.bytes, entry.keys[size_t(copy - 1)]);
            }
        }
    }

    std::vector<Entry*> m_jobs;
    std::atomic<size_t> m_next{0};
    std::vector<std::thread> m_threads;
};

// The name of a further file made of `medium` in a set: "<stem>_<n>.<ext>",
// numbered per medium and set.
std::string copyName(const QString& medium, const char* extension, std::map<QString, int>& numbers)
{
    return QStringLiteral("%1_%2.%3")
        .arg(QFileInfo(medium).completeBaseName())
        .arg(++numbers[QFileInfo(medium).completeBaseName()], 3, 10, QLatin1Char('0'))
        .arg(QLatin1String(extension))
        .toStdString();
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

    // A clip serves every file made of the same cut of its medium.
    std::map<QString, std::unique_ptr<Clip>> clips;
    std::vector<Clip*> clipOrder;
    std::vector<Entry> entries;
    // One key for every video, as the client's upload keeps one an account.
    const std::string& videoKey = PreparedMedia::instance().videoKey();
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
            // kind): "copies" makes that many files of one entry. Copies of a
            // photograph are pictures of their own, cut from it with its marks
            // (FakeDemoVariants.h); copies of a clip share its stored object.
            Entry made;
            made.dataSetId = set.id;
            made.copies = std::max(1, fileObject.value(QStringLiteral("copies")).toInt(1));
            if (fileObject.value(QStringLiteral("vary")).toString() == QLatin1String("lines"))
                made.kind = FakeDemoVariants::Kind::TextLines;
            FakeFile& file = made.file;
            file.name = QFileInfo(name).fileName().toStdString();
            file.key = randomKey();
            file.imgType = fileObject.value(QStringLiteral("imgType")).toInt();
            const auto label = idsByName.find(fileObject.value(QStringLiteral("label")).toString().toStdString());
            if (label != idsByName.end())
                file.labelItemId = label->second;
            for (const QJsonValue& mark : fileObject.value(QStringLiteral("marks")).toArray())
                file.marks.append(resolveMark(mark, idsByName));
            // An image comparison picture's label is its scene set, which
            // marks nothing: a foreground is marked by its boxes.
            const bool classified = !file.labelItemId.empty() && set.dataSetType != kImageComparison;
            // A picture without targets is marked by its one "无目标" mark.
            file.isTag = !file.marks.isEmpty() || classified ? 3 : 2;

            if (isClipKind(set.dataSetType)) {
                // "start": the second of the medium the clip starts at;
                // "mirror": left and right exchanged, the marks with them.
                const QString start = QString::number(fileObject.value(QStringLiteral("start")).toInt(1));
                const bool mirror = fileObject.value(QStringLiteral("mirror")).toBool();
                const QString cut = QFileInfo(name).completeBaseName() + QLatin1Char('-') + start
                                    + (mirror ? QStringLiteral("-m") : QString());
                std::unique_ptr<Clip>& clip = clips[cut];
                if (!clip) {
                    clip.reset(new Clip);
                    clip->source = media + QLatin1Char('/') + name;
                    clip->start = start;
                    clip->mirror = mirror;
                    clip->cut = clip->source + QLatin1Char('|') + cut;
                    clip->transcoded = work + QLatin1Char('/') + cut + QStringLiteral(".mp4");
                    clip->stream = work + QLatin1Char('/') + cut + QStringLiteral("-stream.mp4");
                    if (!QFileInfo::exists(clip->source))
                        return fail(error, "missing medium " + clip->source.toStdString()
                                               + " (Debian's opencv-doc; bash scripts/setup installs it)");
                    clipOrder.push_back(clip.get());
                }
                if (mirror)
                    file.marks = FakeDemoVariants::mirrorClipMarks(file.marks);
                file.key = videoKey;
                made.clip = clip.get();
            } else {
                made.medium = media + QLatin1Char('/') + name;
                if (!readMedium(media, name, made.source))
                    return fail(error, "missing medium " + (media + QLatin1Char('/') + name).toStdString()
                                           + " (Debian's opencv-doc; bash scripts/setup installs it)");
                if (!FakePictureStore::pictureSize(made.source, file.width, file.height, made.mimeType))
                    return fail(error, "not a JPEG or PNG picture: " + name.toStdString());
            }
            if (!file.marks.isEmpty())
                file.labelTagId =
                    file.marks.first().toObject().value(QStringLiteral("labelTagId")).toString().toStdString();
            entries.push_back(std::move(made));
        }
    }

    // The photographs' copies on their threads while the clips' tools run.
    VariantMaker variants(entries);
    if (!prepareClips(clipOrder, QString::fromStdString(options.kolvexProgram), videoKey, error))
        return false;
    variants.join();

    // Each set's entries in turn, a copy of each at a time, so that a page
    // of the set shows its photographs and clips side by side.
    size_t first = 0;
    while (first < entries.size()) {
        size_t last = first;
        int rounds = 0;
        std::map<QString, int> numbers;
        while (last < entries.size() && entries[last].dataSetId == entries[first].dataSetId)
            rounds = std::max(rounds, entries[last++].copies);
        for (int copy = 0; copy < rounds; ++copy) {
            for (size_t i = first; i < last; ++i) {
                Entry& entry = entries[i];
                if (copy >= entry.copies)
                    continue;
                FakeFile file = entry.file;
                {
                    std::lock_guard<std::mutex> lock(fake.state().mutex);
                    file.id = fake.state().nextId("F");
                }
                const QString medium = QString::fromStdString(entry.file.name);
                if (Clip* clip = entry.clip) {
                    // Stored as the MP4 stream it became, with its cover.
                    file.name = copyName(medium, "mp4", numbers);
                    file.videoInfo = clip->made.videoInfo;
                    file.frameInfo = clip->made.frameInfo;
                    file.width = clip->made.width;
                    file.height = clip->made.height;
                    if (clip->objectKey.empty()) {
                        clip->objectKey = "videos/" + file.id + ".mp4";
                        if (!storage.putObject(clip->objectKey, clip->made.bytes)
                            || !storage.putObject(clip->objectKey + ".jpeg",
                                                  FakePictureStore::encipher(clip->made.cover, file.key)))
                            return fail(error, "cannot store " + file.name);
                    }
                    file.objectKey = clip->objectKey;
                    std::lock_guard<std::mutex> lock(fake.state().mutex);
                    FakeContent::of(fake.state()).dataSets[entry.dataSetId].files.push_back(file);
                    continue;
                }
                std::string content;
                if (copy == 0) {
                    content = FakePictureStore::encipher(entry.source, file.key, entry.mimeType);
                } else {
                    const FakeDemoVariants::Picture& variant = entry.variants[size_t(copy - 1)];
                    content.swap(entry.enciphered[size_t(copy - 1)]);
                    if (content.empty())
                        return fail(error, "cannot make a copy of " + file.name);
                    file.name = copyName(medium, "jpg", numbers);
                    file.key = entry.keys[size_t(copy - 1)];
                    file.width = variant.width;
                    file.height = variant.height;
                    file.marks = variant.marks;
                }
                if (!FakePictureStore::add(fake, storage, entry.dataSetId, file, content))
                    return fail(error, "cannot store " + file.name);
            }
        }
        first = last;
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
