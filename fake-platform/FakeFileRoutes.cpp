// The files area of the fake platform: picture marks, file pages, deletion,
// video frame information, key frames and behaviour marks.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeFigures.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"

#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <vector>
#include <functional>

using namespace fakeroutes;

namespace {

// Both refusals are built once and returned by copy, so the handlers that lack a file or cannot
// read their JSON answer with the same code and message.
const FakeReply kNoFile = FakeReply::envelope("500", "文件不存在");
const FakeReply kBadJson = FakeReply::envelope("500", "标注数据格式错误");

// Text that does not parse, or whose top level is an array, gives false and leaves `object` as it
// was; only a JSON object at the top counts.
bool parseJsonObject(const std::string& text, QJsonObject& object)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!document.isObject())
        return false;
    object = document.object();
    return true;
}

// The file with that id in any data set, with its data set id.
FakeFile* findFile(FakeState& state, const std::string& id, int* dataSetId = nullptr)
{
    // Walks the files of each data set in turn and returns the first match. The pointer leads into
    // a vector of the shared content, so callers take state.mutex before the search and keep it
    // until they have finished with the file: an erase in that vector would leave the pointer
    // dangling.
    for (auto& entry : FakeContent::of(state).dataSets) {
        for (FakeFile& file : entry.second.files) {
            if (file.id == id) {
                // Written only on a hit, so a caller that passes a pointer must give its variable
                // a starting value.
                if (dataSetId)
                    *dataSetId = entry.first;
                return &file;
            }
        }
    }
    return nullptr;
}

// Mark saves name the file in "dataTagId" of the JSON object in "formData"
// and carry their marks in the array `listKey` beside it. False, for a
// refusal, when that is not what came.
bool readMarkSave(const FakeRequest& request, const char* listKey, std::string& fileId, QJsonArray& marks)
{
    QJsonObject body;
    if (!request.hasField("formData") || !parseJsonObject(request.field("formData"), body))
        return false;
    // Checking for an array keeps a missing list apart from an empty one: the first is refused,
    // the second is a valid save that clears the marks.
    const QJsonValue list = body.value(QLatin1String(listKey));
    if (!list.isArray())
        return false;
    // An id that is not a JSON string reads as empty text here; whether the file exists is settled
    // later, by findFile under the lock.
    fileId = body.value(QStringLiteral("dataTagId")).toString().toStdString();
    marks = list.toArray();
    return true;
}

// The file's marks become `marks`; none leave it unmarked.
FakeReply storeMarks(FakeState& state, const std::string& fileId, const QJsonArray& marks)
{
    // Taken here and not in the callers, which parse and check first without it. A std::mutex
    // cannot be locked twice by one thread, so a caller must not already hold it.
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeFile* file = findFile(state, fileId);
    if (!file)
        return kNoFile;
    file->marks = marks;
    // 2 is unmarked and 3 is marked, the values fakeFileState reads. It looks at the marks again
    // for some kinds, so a detection file with 3 can still count as without targets.
    file->isTag = marks.isEmpty() ? 2 : 3;
    return FakeReply::ok();
}

// Detection and mixed saves: {"dataTagId": <file id>, "formData": [marks]}.
FakeReply saveMarks(const FakeRequest& request, FakeState& state)
{
    std::string fileId;
    QJsonArray marks;
    // The name "formData" occurs twice: as the request field holding the JSON text, and as the key
    // of the mark list inside that text.
    if (!readMarkSave(request, "formData", fileId, marks))
        return kBadJson;
    return storeMarks(state, fileId, marks);
}

// OCR saves: {"dataTagId": <file id>, "tagInfo": [{"coord", "label"}]}; the
// boxes are kept as they came, for the OCR mark read.
FakeReply saveOcrMarks(const FakeRequest& request, FakeState& state)
{
    std::string fileId;
    QJsonArray boxes;
    if (!readMarkSave(request, "tagInfo", fileId, boxes))
        return kBadJson;
    // The whole list is checked before anything is stored, so one bad box refuses the save and
    // leaves the file's earlier marks in place. An empty list passes and unmarks the file.
    for (const QJsonValue& box : boxes) {
        const QJsonValue coord = box.toObject().value(QStringLiteral("coord"));
        // Corners may come as one text or as an array. The label must be a string, though an empty
        // one is accepted.
        if (!(coord.isString() || coord.isArray()) || !box.toObject().value(QStringLiteral("label")).isString())
            return kBadJson;
    }
    return storeMarks(state, fileId, boxes);
}

// Classification marks: the file's label item, with an optional box.
FakeReply saveClassifyMark(const FakeRequest& request, FakeState& state, const char* fileField,
                           const char* itemField)
{
    if (!hasFields(request, {"dataSetId", fileField, itemField}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeFile* file = findFile(state, request.field(fileField));
    if (!file)
        return kNoFile;
    // The label item alone makes a file of a classification set count as having a target, whatever
    // isTag says; see fakeFileState.
    file->labelItemId = request.field(itemField);
    file->isTag = 3;
    // The presence of the field decides: without it the marks stay untouched, with it they are
    // replaced even when it names no box.
    if (request.hasField("tagCoords")) {
        // A comparison picture's boxes, "x1 y1 x2 y2" in pixels joined by
        // ",", kept for the list to give back; without boxes the picture
        // is unmarked again.
        file->marks = QJsonArray();
        // Blank pieces are dropped, so "1 2 3 4, ,5 6 7 8" gives two marks. They are stored as
        // strings, which is how fileJson recognises comparison boxes.
        for (const QString& box : QString::fromStdString(request.field("tagCoords")).split(QLatin1Char(',')))
            if (!box.trimmed().isEmpty())
                file->marks.append(box.trimmed());
        file->isTag = file->marks.isEmpty() ? 2 : 3;
    }
    return FakeReply::ok();
}

// Detection, mixed, multi-label and video behaviour marks, each with the
// names of its tags, as the platform reads them.
FakeReply readMarks(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Filled by findFile, because the request names only the file while the tag names come from
    // the labels of the set that holds it.
    int dataSetId = 0;
    FakeFile* file = findFile(state, request.field("id"), &dataSetId);
    if (!file)
        return kNoFile;
    QJsonObject data;
    data.insert(QStringLiteral("formData"),
                fakeMarksAsRead(FakeContent::of(state).dataSets[dataSetId].labels, file->marks));
    return FakeReply::ok(data);
}

FakeReply readOcrMarks(const FakeRequest& request, FakeState& state)
{
    QJsonObject query;
    if (!request.hasField("formData") || !parseJsonObject(request.field("formData"), query))
        return kBadJson;
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeFile* file = findFile(state, query.value(QStringLiteral("dataTagId")).toString().toStdString());
    if (!file)
        return kNoFile;
    // "tagInfo" stands at the top level beside "code" and "msg", so the body is put together here
    // by hand.
    QJsonObject root;
    root.insert(QStringLiteral("code"), QStringLiteral("200"));
    root.insert(QStringLiteral("msg"), QString());
    root.insert(QStringLiteral("tagInfo"), file->marks);
    FakeReply reply;
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}

// Multi-label and video behaviour marks: {"fileId": <id>, "formData": [...]}.
FakeReply saveLabelInfo(const FakeRequest& request, FakeState& state)
{
    QJsonObject marks;
    if (!request.hasField("dataSetId") || !parseJsonObject(request.field("labelTargetJson"), marks))
        return kBadJson;
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeFile* file = findFile(state, marks.value(QStringLiteral("fileId")).toString().toStdString());
    if (!file)
        return kNoFile;
    // A "formData" that is absent or no array becomes an empty list. The file is marked all the
    // same, and for a behaviour video an empty list then counts as marked without targets.
    file->marks = marks.value(QStringLiteral("formData")).toArray();
    file->isTag = 3;
    return FakeReply::ok();
}

QJsonObject fileJson(const FakeContent& content, const FakeFile& file, int dataSetType)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), qs(file.id));
    object.insert(QStringLiteral("fileName"), qs(file.name));
    object.insert(QStringLiteral("key"), qs(file.key));
    object.insert(QStringLiteral("cloudUrl"), qs(content.objectUrl(file.objectKey)));
    // 11 and 12 are the video kinds. The thumbnail's key is the video's whole key with ".jpeg"
    // added, so "a.mp4" has "a.mp4.jpeg".
    if (dataSetType == 11 || dataSetType == 12) {
        object.insert(QStringLiteral("videoThumbnailUrl"), qs(content.objectUrl(file.objectKey + ".jpeg")));
        object.insert(QStringLiteral("videoInfo"), qs(file.videoInfo));
    }
    object.insert(QStringLiteral("frameWidth"), file.width);
    object.insert(QStringLiteral("frameHeight"), file.height);
    // Worked out instead of copied from file.isTag: a classification picture under a label is
    // listed as 3 even if its stored state is 2, and so is a comparison background that is not
    // waiting.
    object.insert(QStringLiteral("isTag"), fakeListedIsTag(dataSetType, file));
    object.insert(QStringLiteral("imgType"), file.imgType);
    if (dataSetType == 10) {
        // Comparison marks travel with the list as "x1 y1 x2 y2" texts.
        QJsonArray coords;
        // Marks that are objects are left out, since this list carries texts only.
        for (const QJsonValue& mark : file.marks) {
            if (mark.isString())
                coords.append(mark);
        }
        object.insert(QStringLiteral("tagCoords"), coords);
    }
    return object;
}

FakeReply listFiles(const FakeRequest& request, FakeState& state, bool byOffset)
{
    // The two list routes share this function and differ in the position field they require, which
    // `byOffset` selects.
    if (!hasFields(request, {"dataSetId", "pageSize", byOffset ? "offset" : "pageNo"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The set's record is needed for its kind, on which both the mark state filter and the listed
    // fields depend.
    const FakeDataSet* dataSet = state.records.findDataSet(intField(request, "dataSetId"));
    if (!dataSet)
        return kNoDataSet;
    const FakeDataSetContent& content = FakeContent::of(state).dataSets[dataSet->id];
    // A file passes when it carries at least one of these ids. The filters below narrow the list
    // further, and a file must pass each one that the request names.
    const std::vector<std::string> ids = splitIds(request.field("ids"));
    QJsonArray files;
    for (const FakeFile& file : content.files) {
        // A label's pictures are those with a mark of it, as its count says.
        if (request.hasField("ids")
            && std::none_of(ids.begin(), ids.end(), [&file](const std::string& id) { return fakeFileCarries(file, id); }))
            continue;
        if (request.hasField("labelItemId") && file.labelItemId != request.field("labelItemId"))
            continue;
        // Compares the worked-out state, not the stored one, so the filter agrees with the "isTag"
        // that fileJson lists.
        if (request.hasField("isTag") && !fakeHasMarkState(dataSet->dataSetType, file, intField(request, "isTag")))
            continue;
        if (request.hasField("imgType") && file.imgType != intField(request, "imgType"))
            continue;
        files.append(fileJson(FakeContent::of(state), file, dataSet->dataSetType));
    }
    // At least 1, which also keeps the page count below from dividing by zero.
    const int pageSize = std::max(1, intField(request, "pageSize"));
    if (!byOffset)
        return fakePagedReply(files, intField(request, "pageNo"), pageSize, false);
    // A slice from any offset, with the whole list's total and page count.
    const int offset = std::max(0, intField(request, "offset"));
    QJsonArray slice;
    // An offset past the end gives an empty slice and not a refusal; the total still tells how
    // long the list is.
    for (int i = offset; i < files.size() && i < offset + pageSize; ++i)
        slice.append(files.at(i));
    QJsonObject paging;
    // Rounds up: 45 files at 20 a page give (45 + 19) / 20 = 3 pages. An empty list gives 0,
    // raised to 1.
    paging.insert(QStringLiteral("page"), std::max(1, (files.size() + pageSize - 1) / pageSize));
    paging.insert(QStringLiteral("total"), files.size());
    QJsonObject root;
    root.insert(QStringLiteral("code"), QStringLiteral("200"));
    root.insert(QStringLiteral("msg"), QString());
    root.insert(QStringLiteral("data"), slice);
    root.insert(QStringLiteral("page"), paging);
    FakeReply reply;
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}

FakeReply deleteFiles(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"dataSetId", "ids"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSet* dataSet = state.records.findDataSet(intField(request, "dataSetId"));
    if (!dataSet)
        return kNoDataSet;
    std::vector<FakeFile>& files = FakeContent::of(state).dataSets[dataSet->id].files;
    // Each id is searched for afresh, because an erase moves the later files and invalidates
    // iterators to them.
    for (const std::string& id : splitIds(request.field("ids"))) {
        const auto it = std::find_if(files.begin(), files.end(), [&](const FakeFile& file) { return file.id == id; });
        if (it == files.end())
            return kNoFile;
        files.erase(it);
    }
    return FakeReply::ok();
}

FakeReply videoFrames(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"dataSetId", "id", "frameInfo", "videoInfo"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeFile* file = findFile(state, request.field("id"));
    if (!file)
        return kNoFile;
    // Kept as the text that came. keyFrame parses it when asked, and fileJson gives the video
    // information back in lists.
    file->frameInfo = request.field("frameInfo");
    file->videoInfo = request.field("videoInfo");
    return FakeReply::ok();
}

// The key frame at or before a frame. A file whose frame information is a
// key-frame index as Kolvex writes it (one "frame offset time" entry a key
// frame, separated by commas) answers from it; otherwise every 25th frame is
// one, 40 ms apart, 1,000 bytes each.
FakeReply keyFrame(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"dataSetId", "id", "frameNo"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    int dataSetId = 0;
    FakeFile* file = findFile(state, request.field("id"), &dataSetId);
    if (!file)
        return kNoFile;
    const int frameNo = intField(request, "frameNo");
    // Integer division rounds down to a multiple of 25: frame 60 gives key frame 50, with serial
    // 3, offset 50000 and time 2000.
    const int keyFrameNo = frameNo / 25 * 25;
    int serial = keyFrameNo / 25 + 1;
    long long offset = keyFrameNo * 1000LL;
    long long time = keyFrameNo * 40LL;
    std::vector<QStringList> index;
    // Empty entries, as after a trailing comma, are skipped, and simplified() reduces runs of
    // spaces to one so that they add no empty numbers to the count checked below.
    for (const QString& entry : QString::fromStdString(file->frameInfo).split(QLatin1Char(','), Qt::SkipEmptyParts))
        index.push_back(entry.simplified().split(QLatin1Char(' ')));
    // The test for emptiness is needed because all_of is true for an empty list. A single entry
    // without exactly three parts sends the whole file to the 25-frame rule.
    const bool kolvexIndex = !index.empty() && std::all_of(index.begin(), index.end(), [](const QStringList& numbers) {
        return numbers.size() == 3;
    });
    if (kolvexIndex) {
        // These zeros are the answer when the frame comes before the first entry of the index.
        serial = 0;
        offset = time = 0;
        // Stops at the first entry beyond the frame, so it relies on entries in ascending frame
        // order. With "0 48 0,30 9000 1200", frame 45 takes the second entry: serial 2, offset
        // 9000, time 1200.
        for (size_t i = 0; i < index.size() && index[i].at(0).toInt() <= frameNo; ++i) {
            offset = index[i].at(1).toLongLong();
            time = index[i].at(2).toLongLong();
            serial = static_cast<int>(i) + 1;
        }
    }
    QJsonObject data;
    data.insert(QStringLiteral("id"), serial);
    // The number is read from behind the id's first character, so "v12" gives 12. For an empty id
    // the pointer stays on the terminator and atoi gives 0.
    data.insert(QStringLiteral("videoId"), std::atoi(file->id.c_str() + (file->id.empty() ? 0 : 1)));
    data.insert(QStringLiteral("offset"), offset);
    data.insert(QStringLiteral("relativeTime"), time);
    return FakeReply::ok(data);
}

void registerFileRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    using namespace std::placeholders;
    fake.addRoute(gw, "POST", "/algorithms/dataset/hybrid/tag/add", saveMarks);
    fake.addRoute(gw, "POST", "/algorithms/detection/tag/add", saveMarks);
    fake.addRoute(gw, "POST", "/algorithms/ocr/tag/add", saveOcrMarks);
    // Both classification routes share one handler; the bound names say which request fields hold
    // the file id and the label item id on each route.
    fake.addRoute(gw, "POST", "/algorithms/hybrid/classify/tag/add",
                  std::bind(saveClassifyMark, _1, _2, "dataTagId", "labelTagItemId"));
    fake.addRoute(gw, "POST", "/algorithms/classification/tag/add",
                  std::bind(saveClassifyMark, _1, _2, "dataItemId", "labelItemId"));
    fake.addRoute(gw, "POST", "/algorithms/datasets/label-info/add", saveLabelInfo);
    fake.addRoute(gw, "POST", "/algorithms/hybrid/tag/list", readMarks);
    fake.addRoute(gw, "POST", "/algorithms/detection/tag/list", readMarks);
    fake.addRoute(gw, "POST", "/algorithms/ocr/tag/info", readOcrMarks);
    fake.addRoute(gw, "POST", "/algorithms/datasets/label-info/query", readMarks);
    fake.addRoute(gw, "POST", "/algorithms/datasets/videos/frames", videoFrames);
    fake.addRoute(gw, "POST", "/algorithms/datasets/videos/iframe", keyFrame);
    fake.addRoute(gw, "POST", "/algorithms/datasets/file/delete", deleteFiles);
    // The bound flag sets the paging: false reads "pageNo", true on the next route reads "offset".
    fake.addRoute(gw, "POST", "/algorithms/datasets/file/page-list/query", std::bind(listFiles, _1, _2, false));
    fake.addRoute(gw, "POST", "/algorithms/datasets/file/offset-list/query", std::bind(listFiles, _1, _2, true));
}

} // namespace

FAKE_PLATFORM_AREA(files, registerFileRoutes);
