// The parsers of ParseUploadPicTask, one per kind of upload.
#include "ParseUploadPicTask.h"

#include "CMarkFileReader.h"
#include "CMarkGeometry.h"
#include "CPublicData.h"
#include "ParseUploadLog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// Page name that readBoxTargets compares with when rules.noTargetPage is set; a match replaces the
// picture's marks by a single one.
const char kNoTarget[] = "无目标";
// Name of the tag whose sub-tags hold the wording of an OCR target; readOcrTargets skips tags of
// other names.
const char kTextTag[] = "文字内容";

// A number or a numeric text; 0 for anything else (and for non-finite values).
float numberOf(const QJsonValue& value)
{
    // toVariant lets one conversion serve both forms a mark file may use: the number 0.25 and the
    // text "0.25" both give 0.25f. ok turns false for text that is no number, and isfinite drops
    // values a float cannot hold.
    bool ok = false;
    const float number = value.toVariant().toFloat(&ok);
    return ok && std::isfinite(number) ? number : 0.0f;
}

// Whole-number counterpart of numberOf: "25" and 25 both give 25. Missing or unreadable input
// gives 0, so a caller cannot tell it from a real 0.
int integerOf(const QJsonValue& value)
{
    bool ok = false;
    const int number = value.toVariant().toInt(&ok);
    return ok ? number : 0;
}

// A missing key and a value of another type both come back as the empty string, so the tag lookups
// may be asked for an empty name.
std::string textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString().toStdString() : std::string();
}

// An element that is no object, or lacks a coordinate, does not fail: the coordinate reads as 0.
// Coordinates are fractions of the picture's width and height, turned into pixels later by
// toPixel.
CMarkGeometry::Point vertexOf(const QJsonValue& element)
{
    const QJsonObject vertex = element.toObject();
    CMarkGeometry::Point point;
    point.x = numberOf(vertex.value(QStringLiteral("fX")));
    point.y = numberOf(vertex.value(QStringLiteral("fY")));
    return point;
}

// Bounding box in fractions. The starting values lie outside the picture and are inverted, so a
// vertex inside it replaces all four. Without vertices the minimum stays 2 and the maximum -1, a
// negative size that the minimum-size tests of the box and OCR readers refuse.
struct Extent
{
    float minX = 2.0f;
    float minY = 2.0f;
    float maxX = -1.0f;
    float maxY = -1.0f;
};

// The order of the vertices does not matter: (0.5, 0.75) and (0.25, 0.5) give 0.25 to 0.5 across
// and 0.5 to 0.75 down. Nothing is clamped here; each caller does that, before or after converting
// to pixels.
Extent extentOf(const QJsonArray& vertices)
{
    Extent extent;
    for (const QJsonValue& element : vertices) {
        const CMarkGeometry::Point point = vertexOf(element);
        if (point.x < extent.minX)
            extent.minX = point.x;
        if (point.x > extent.maxX)
            extent.maxX = point.x;
        if (point.y < extent.minY)
            extent.minY = point.y;
        if (point.y > extent.maxY)
            extent.maxY = point.y;
    }
    return extent;
}

// size × ratio truncated toward zero, saturated so that a wild value from a
// file cannot overflow the conversion.
int toPixel(int size, float ratio)
{
    // With size 640, a ratio of 0.99 gives 633.6 and so 633. The first test below is written as a
    // negation so that NaN, for which each comparison is false, also ends at the lower bound
    // instead of reaching the cast.
    const float product = float(size) * ratio;
    if (!(product > -2.0e9f))
        return -2000000000;
    if (product > 2.0e9f)
        return 2000000000;
    return int(product);
}

// The first four vertices, each clamped into the picture; missing ones (0, 0).
void quadrilateralOf(const QJsonArray& vertices, CMarkGeometry::Point points[4])
{
    for (int i = 0; i < 4; ++i)
        points[i] = CMarkGeometry::Point();
    for (int i = 0; i < 4 && i < vertices.size(); ++i) {
        points[i] = vertexOf(vertices.at(i));
        CMarkGeometry::clampRatio(points[i].x, points[i].y);
    }
}

// A missing key or a value of another type gives an empty array, so loops over the result simply
// do not run. Use isArray first where absent and empty must be told apart.
QJsonArray arrayOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toArray();
}

// Needed because arrayOf hides the difference. In readBoxTargets a target without "PropertyPages"
// is accepted without a tag, while one with an empty array goes on to the tag check and fails
// there.
bool isArray(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).isArray();
}

} // namespace

// ---------------------------------------------------------------------------
// Folders

void ParseUploadPicTask::parseNoMarkPic()
{
    static const char kName[] = "ParseUploadPicTask::parseNoMarkPic";
    QStringList files;
    // The result holds two entries per file, name then folder, which is why the total is half its
    // size and the loop below steps by two: 5 files give 10 entries.
    getFolderFiles(0, m_task.dataSetType, QString::fromStdString(m_task.picFolder), &files);
    setTotal(files.size() / 2);
    // Without marks the files are plain material. With marks the data set kind decides: behaviour
    // videos have their own job kind, anything else becomes multi-classification.
    int kind = UPLOAD_KIND_MATERIAL;
    if (m_task.hasMark != 0)
        kind = m_task.dataSetType == DATASET_VIDEO_BEHAVIOR ? UPLOAD_KIND_BEHAVIOR_VIDEO : UPLOAD_KIND_MULTI_CLASSIFY;
    // Decides which check a file gets. The checks ahead of the parse are for pictures, so they are
    // started only when this is false.
    const bool videos = m_task.dataSetType == DATASET_VIDEO_BEHAVIOR || m_task.dataSetType == DATASET_VIDEO_CLASSIFY;
    if (!videos)
        checkFilesAhead(files);
    for (int i = 0; i + 1 < files.size(); i += 2) {
        if (stopping())
            return;
        _UploadPicInfo_ job = newJob(kind);
        job.fileName = files.at(i).toStdString();
        // The folder entry already ends with "/", so joining it and the name needs no separator.
        job.filePath = (files.at(i + 1) + files.at(i)).toStdString();
        if (videos)
            checkVideo(job, kName);
        else
            checkPicture(job, kName);
        // The result of the check is not looked at: a refused file is queued as well, so each file
        // counted in setTotal gets its job unless a stop cuts the loop short.
        queueJob(job);
    }
}

// Takes each direct sub-folder of the task's folder as a tag and the files found in and below it
// as examples of that tag; files lying directly in the task's folder are not taken. Works in two
// passes, first listing and counting, then checking and queuing, so that the total is set before
// the first job is queued.
void ParseUploadPicTask::parseClassifyPic()
{
    static const char kName[] = "ParseUploadPicTask::parseClassifyPic";
    const bool videos = m_task.dataSetType == DATASET_VIDEO_CLASSIFY;
    const QString root = QString::fromStdString(m_task.picFolder);
    const QDir rootDir(root);
    // Byte-wise order of the tag names, as the platform's tools list them.
    std::map<std::string, QStringList> byTag;
    int total = 0;
    for (const QString& tagName : subFolders(root)) {
        QStringList files;
        getFolderFiles(0, m_task.dataSetType, rootDir.absoluteFilePath(tagName), &files);
        total += files.size() / 2;
        byTag[tagName.toStdString()].append(files);
    }
    setTotal(total);
    if (!videos) {
        // Flattened in the map's order, the same order in which the loop below takes the files, as
        // checkFilesAhead requires. Changing one order means changing the other.
        QStringList all;
        for (const auto& entry : byTag)
            all.append(entry.second);
        checkFilesAhead(all);
    }
    for (const auto& entry : byTag) {
        // One lookup per tag folder; its files share the id.
        const std::string tagId = getLabelID(entry.first);
        const QStringList& files = entry.second;
        for (int i = 0; i + 1 < files.size(); i += 2) {
            if (stopping())
                return;
            _UploadPicInfo_ job = newJob(videos ? UPLOAD_KIND_CLASSIFY_VIDEO : UPLOAD_KIND_CLASSIFY_PICTURE);
            job.fileName = files.at(i).toStdString();
            job.filePath = (files.at(i + 1) + files.at(i)).toStdString();
            const bool legal = videos ? checkVideo(job, kName) : checkPicture(job, kName);
            // Only a file that passed its check gets the tag mark. A refused one is still queued,
            // without a mark.
            if (legal) {
                _UploadMarkInfo_ mark;
                mark.tagId = tagId;
                job.marks.push_back(mark);
            }
            queueJob(job);
        }
    }
}

// Expects two folder levels, tag and then item, and takes only the pictures lying directly in an
// item folder. Pictures beside the item folders or deeper inside them are not listed. Each
// accepted picture gets one mark that carries both ids and spans the whole picture.
void ParseUploadPicTask::parseClassifyOfBlendkPicEx()
{
    static const char kName[] = "ParseUploadPicTask::parseClassifyOfBlendkPicEx";
    const QString root = QString::fromStdString(m_task.picFolder);
    const QDir rootDir(root);
    // (tag name, item name, item folder path, picture names)
    struct ItemFolder
    {
        std::string tagName;
        std::string itemName;
        QString path;
        QStringList pictures;
    };
    std::vector<ItemFolder> items;
    int total = 0;
    for (const QString& tagName : subFolders(root)) {
        const QString tagPath = rootDir.absoluteFilePath(tagName);
        const QDir tagDir(tagPath);
        for (const QString& itemName : subFolders(tagPath)) {
            ItemFolder item;
            item.tagName = tagName.toStdString();
            item.itemName = itemName.toStdString();
            item.path = tagDir.absoluteFilePath(itemName);
            // folderFiles does not descend and returns bare names, one entry per picture, so the
            // count is added without halving, unlike the lists of getFolderFiles.
            item.pictures = folderFiles(item.path, m_picFilters);
            total += item.pictures.size();
            items.push_back(std::move(item));
        }
    }
    setTotal(total);
    QStringList all;
    for (const ItemFolder& item : items) {
        // checkFilesAhead wants name and folder pairs with the folder ending in "/", the form
        // getFolderFiles gives, so the pairs are built by hand here. Name and folder must join to
        // the same path the loop below puts into the job.
        const QString folder = item.path + QLatin1Char('/');
        for (const QString& name : item.pictures)
            all << name << folder;
    }
    checkFilesAhead(all);
    for (const ItemFolder& item : items) {
        const std::string tagId = getClassifyTagID(item.tagName);
        // The item is looked up together with its tag, so two tags may hold items of the same
        // name.
        const std::string itemId = getClassifySubTagID(item.tagName, item.itemName);
        for (const QString& name : item.pictures) {
            if (stopping())
                return;
            _UploadPicInfo_ job = newJob(UPLOAD_KIND_BLEND_CLASSIFY);
            job.fileName = name.toStdString();
            job.filePath = (item.path + QLatin1Char('/') + name).toStdString();
            if (checkPicture(job, kName)) {
                _UploadClassifyMarkInfo_ mark;
                mark.tagId = tagId;
                mark.itemId = itemId;
                // Left, top, right and bottom in pixels: a 640 by 480 picture gives "0 0 640 480".
                // The size belongs to the picture just checked, so this must stay behind
                // checkPicture.
                mark.coordText = "0 0 " + std::to_string(job.width) + " " + std::to_string(job.height);
                job.classifyMarks.push_back(mark);
            }
            queueJob(job);
        }
    }
}

// Expects scene folders that each hold a foreground and a background folder. The folder names
// decide the role and the scene of each picture, so nothing is read from a mark file.
void ParseUploadPicTask::parseImageContrast()
{
    static const char kName[] = "ParseUploadPicTask::parseImageContrast";
    const QString root = QString::fromStdString(m_task.picFolder);
    const QDir rootDir(root);
    struct Group
    {
        std::string sceneName;
        int role = IMAGE_TYPE_NORMAL;
        QStringList files;
    };
    std::vector<Group> groups;
    int total = 0;
    for (const QString& sceneName : subFolders(root)) {
        const QString scenePath = rootDir.absoluteFilePath(sceneName);
        const QDir sceneDir(scenePath);
        for (const QString& roleName : subFolders(scenePath)) {
            // The role folder's name must match one of the two constants exactly. Other
            // sub-folders of a scene are skipped and do not count towards the total.
            int role = IMAGE_TYPE_NORMAL;
            if (roleName == QString::fromUtf8(kForegroundFolder))
                role = IMAGE_TYPE_FOREGROUND;
            else if (roleName == QString::fromUtf8(kBackgroundFolder))
                role = IMAGE_TYPE_BACKGROUND;
            else
                continue;
            Group group;
            group.sceneName = sceneName.toStdString();
            group.role = role;
            // Unlike the item folders of blended classification, a role folder is walked with its
            // sub-folders, and the result is again name and folder pairs.
            getFolderFiles(0, m_task.dataSetType, sceneDir.absoluteFilePath(roleName), &group.files);
            total += group.files.size() / 2;
            groups.push_back(std::move(group));
        }
    }
    setTotal(total);
    QStringList all;
    for (const Group& group : groups)
        all.append(group.files);
    checkFilesAhead(all);
    for (const Group& group : groups) {
        for (int i = 0; i + 1 < group.files.size(); i += 2) {
            if (stopping())
                return;
            _UploadPicInfo_ job = newJob(UPLOAD_KIND_CONTRAST_PICTURE);
            job.imageType = group.role;
            job.fileName = group.files.at(i).toStdString();
            job.filePath = (group.files.at(i + 1) + group.files.at(i)).toStdString();
            // The scene's id comes from the same lookup as a flat label and is set only for a
            // picture that passed its check.
            if (checkPicture(job, kName))
                job.sceneId = getLabelID(group.sceneName);
            queueJob(job);
        }
    }
}

// ---------------------------------------------------------------------------
// Box mark files

void ParseUploadPicTask::parseCheckPic()
{
    // In the order of BoxRules: single-level tags, the box shape must agree with the data set, and
    // the no-target page is honoured.
    parseBoxMarks({"ParseUploadPicTask::parseCheckPic", UPLOAD_KIND_DETECTION, false, true, true});
}

// The loosest of the three: either shape is accepted, and a no-target page gets no special
// treatment, so its name has to be found like that of any other tag.
void ParseUploadPicTask::parseCheckOfBlendkPic()
{
    parseBoxMarks({"ParseUploadPicTask::parseCheckOfBlendkPic", UPLOAD_KIND_BLEND_DETECTION, false, false, false});
}

// The only one that reads the tag groups below a page, so its marks carry sub-tags and third-level
// tags.
void ParseUploadPicTask::parseBlendOfBlendkPic()
{
    parseBoxMarks({"ParseUploadPicTask::parseBlendOfBlendkPic", UPLOAD_KIND_BLEND_OF_BLEND, true, true, true});
}

// Common body of the three box parsers: one job per frame, in the order of the mark file. An
// unreadable mark file returns before the total is set and queues nothing.
void ParseUploadPicTask::parseBoxMarks(const BoxRules& rules)
{
    std::string mediaFolder;
    QJsonArray frames;
    if (!readMarkFile(mediaFolder, frames))
        return;
    setTotal(frames.size());
    checkFramesAhead(frames, mediaFolder);
    for (const QJsonValue& element : frames) {
        if (stopping())
            return;
        _UploadPicInfo_ job = newJob(rules.uploadKind);
        QJsonObject frame;
        // The order of the conditions matters. frameEntry fills in name and path, a name it
        // refused must not reach the picture check, and readBoxTargets needs the width and height
        // of a checked picture.
        if (frameEntry(element, mediaFolder, job, frame, rules.parserName) && job.illegal == 0
            && checkPicture(job, rules.parserName))
            readBoxTargets(rules, frame, job);
        // Outside the condition on purpose: frames that failed at any step are queued too, so that
        // they are accounted for.
        queueJob(job);
    }
}

// Adds one mark per target to the job. The first target that breaks a rule fails the whole picture
// through failTarget and ends the reading, so later targets are not looked at. A frame without
// "mapTargets" is accepted with no marks.
void ParseUploadPicTask::readBoxTargets(const BoxRules& rules, const QJsonObject& frame, _UploadPicInfo_& job)
{
    if (!isArray(frame, "mapTargets"))
        return;
    const std::string noTarget = CPublicData::getInstance()->ansiToUtf8(kNoTarget);
    for (const QJsonValue& element : arrayOf(frame, "mapTargets")) {
        const QJsonValue value = element.toObject().value(QStringLiteral("value"));
        if (!value.isObject())
            continue;
        const QJsonObject target = value.toObject();
        _UploadMarkInfo_ mark;
        // Type 1 is an upright rectangle; any other value is read as a quadrilateral. A target
        // without a numeric "TargetType" counts as a rectangle, and the mark then keeps its
        // default targetType.
        int type = 1;
        const QJsonValue typeValue = target.value(QStringLiteral("TargetType"));
        if (typeValue.isDouble()) {
            type = typeValue.toInt();
            mark.targetType = type;
        }
        if (isArray(target, "Vertex")) {
            const QJsonArray vertices = arrayOf(target, "Vertex");
            if (rules.shapeAgreement) {
                // A data set for quadrilaterals refuses rectangles and the reverse. Any other
                // tagging mode lets both shapes through. A target without vertices is not tested.
                const int markType = m_dataSetInfo.taggingMode;
                if ((type == 1 && markType == MARKTYPE_QUAD) || (type != 1 && markType == MARKTYPE_RECT)) {
                    failTarget(job, UPLOAD_FAIL_MARK_TYPE, rules.parserName);
                    return;
                }
            }
            if (type == 1) {
                // For a 640 by 480 picture, an extent of 0.25 to 0.5 across and 0.5 to 0.75 down
                // becomes (160, 240) to (320, 360).
                const Extent extent = extentOf(vertices);
                int x1 = toPixel(job.width, extent.minX);
                int y1 = toPixel(job.height, extent.minY);
                int x2 = toPixel(job.width, extent.maxX);
                int y2 = toPixel(job.height, extent.maxY);
                CMarkGeometry::clampPoint(x1, y1, job.width, job.height);
                CMarkGeometry::clampPoint(x2, y2, job.width, job.height);
                // Measured after clamping, so only the part inside the picture counts. At width
                // 640, a box from 0.99 to 1.2 starts at 633 and is cut at the right edge, leaving
                // at most 7 pixels, and is refused. An empty vertex list gives a negative size and
                // ends here too.
                if (x2 - x1 < 8 || y2 - y1 < 8) {
                    failTarget(job, UPLOAD_FAIL_MARK_REGION, rules.parserName);
                    return;
                }
                mark.x1 = x1;
                mark.y1 = y1;
                mark.x2 = x2;
                mark.y2 = y2;
            } else {
                CMarkGeometry::Point points[4];
                quadrilateralOf(vertices, points);
                int reason = UPLOAD_FAIL_NONE;
                // Fills either the coordinate text or the reason for the refusal. A quadrilateral
                // is carried by coordText, a rectangle by x1 to y2.
                if (!CMarkGeometry::checkQuadrilateral(points, job.width, job.height, reason, mark.coordText)) {
                    failTarget(job, reason, rules.parserName);
                    return;
                }
            }
        }
        // A target without the pages key is kept as a bare box. It skips the tag check below,
        // which would refuse its empty tag id.
        if (!isArray(target, "PropertyPages")) {
            job.marks.push_back(mark);
            continue;
        }
        for (const QJsonValue& pageValue : arrayOf(target, "PropertyPages")) {
            const QJsonObject page = pageValue.toObject();
            const std::string name = textOf(page.value(QStringLiteral("PropertyPageDescript")));
            // An empty id is not refused yet; that happens after the loop. The lookup comes before
            // the no-target test so that the full-picture mark carries the id of that page.
            mark.tagId = rules.blendTags ? getBlendTagID(name) : getLabelID(name);
            if (rules.noTargetPage && name == noTarget) {
                // A picture marked as holding no target: one mark over all of it.
                job.marks.clear();
                // Drops what earlier pages of this target collected. The return below also skips
                // the targets that follow, so this mark stays the only one.
                mark.subTags.clear();
                if (type == 1) {
                    mark.x1 = 0;
                    mark.y1 = 0;
                    mark.x2 = job.width;
                    mark.y2 = job.height;
                    mark.coordText.clear();
                } else {
                    // The full picture is written in the form its shape uses, and the other form
                    // is emptied, so nothing of the target's own vertices stays in the mark.
                    mark.x1 = mark.y1 = mark.x2 = mark.y2 = 0;
                    mark.coordText = CMarkGeometry::rectangleText(0, 0, job.width, job.height);
                }
                job.marks.push_back(mark);
                return;
            }
            if (!rules.blendTags)
                continue;
            // Two levels below the page: each tag gives one sub-tag entry, and its "SubTags" give
            // the third-level ids inside that entry. Each lookup passes the names above it, which
            // keeps equal names under different parents apart.
            for (const QJsonValue& group : arrayOf(page, "TagGroups")) {
                for (const QJsonValue& tagValue : arrayOf(group.toObject(), "Tags")) {
                    const QJsonObject tag = tagValue.toObject();
                    const std::string tagName = textOf(tag.value(QStringLiteral("TagDescript")));
                    _UploadSubTagInfo_ subTag;
                    subTag.tagId = getBlendSubTagID(name, tagName);
                    for (const QJsonValue& subValue : arrayOf(tag, "SubTags")) {
                        const std::string subName = textOf(subValue.toObject().value(QStringLiteral("SubTagDescript")));
                        subTag.subTagIds.push_back(getBlendThirdTagID(name, tagName, subName));
                    }
                    mark.subTags.push_back(subTag);
                }
            }
        }
        // One empty id at any of the levels fails the picture. With flat labels subTags stays
        // empty, so only the tag id itself decides.
        bool tagsKnown = !mark.tagId.empty();
        for (const _UploadSubTagInfo_& subTag : mark.subTags) {
            if (subTag.tagId.empty())
                tagsKnown = false;
            for (const std::string& id : subTag.subTagIds) {
                if (id.empty())
                    tagsKnown = false;
            }
        }
        if (!tagsKnown) {
            failTarget(job, UPLOAD_FAIL_TAG_NOT_EXIST, rules.parserName);
            return;
        }
        job.marks.push_back(mark);
    }
}

// ---------------------------------------------------------------------------
// OCR mark files

void ParseUploadPicTask::parseOCRPic()
{
    static const char kName[] = "ParseUploadPicTask::parseOCRPic";
    std::string mediaFolder;
    QJsonArray frames;
    if (!readMarkFile(mediaFolder, frames))
        return;
    setTotal(frames.size());
    checkFramesAhead(frames, mediaFolder);
    for (const QJsonValue& element : frames) {
        if (stopping())
            return;
        _UploadPicInfo_ job = newJob(UPLOAD_KIND_OCR);
        QJsonObject frame;
        // Same chain as in parseBoxMarks: the targets are read only when name, path and picture
        // have passed, because their coordinates need the picture's size.
        if (frameEntry(element, mediaFolder, job, frame, kName) && job.illegal == 0 && checkPicture(job, kName))
            readOcrTargets(frame, job);
        queueJob(job);
    }
}

// OCR counterpart of readBoxTargets: it ends at the first failing target in the same way, but
// checks the recognised text instead of tag ids, and both shapes are carried as coordinate text.
void ParseUploadPicTask::readOcrTargets(const QJsonObject& frame, _UploadPicInfo_& job)
{
    static const char kName[] = "ParseUploadPicTask::parseOCRPic";
    if (!isArray(frame, "mapTargets"))
        return;
    const QString textTag = QString::fromUtf8(kTextTag);
    for (const QJsonValue& element : arrayOf(frame, "mapTargets")) {
        _UploadOCRMarkInfo_ mark;
        const QJsonValue value = element.toObject().value(QStringLiteral("value"));
        if (value.isObject()) {
            const QJsonObject target = value.toObject();
            int type = 1;
            const QJsonValue typeValue = target.value(QStringLiteral("TargetType"));
            if (typeValue.isDouble())
                type = typeValue.toInt();
            if (isArray(target, "Vertex")) {
                const QJsonArray vertices = arrayOf(target, "Vertex");
                if (type == 1) {
                    Extent extent = extentOf(vertices);
                    // Here the fractions are clamped before the conversion, so the size test below
                    // already sees only the part inside the picture. The pixel clamp after it
                    // settles the final corner values.
                    CMarkGeometry::clampRatio(extent.minX, extent.minY);
                    CMarkGeometry::clampRatio(extent.maxX, extent.maxY);
                    int x1 = toPixel(job.width, extent.minX);
                    int y1 = toPixel(job.height, extent.minY);
                    int x2 = toPixel(job.width, extent.maxX);
                    int y2 = toPixel(job.height, extent.maxY);
                    if (x2 - x1 < 8 || y2 - y1 < 8) {
                        failTarget(job, UPLOAD_FAIL_MARK_REGION, kName);
                        return;
                    }
                    CMarkGeometry::clampPoint(x1, y1, job.width, job.height);
                    CMarkGeometry::clampPoint(x2, y2, job.width, job.height);
                    mark.coordText = CMarkGeometry::rectangleText(x1, y1, x2, y2);
                } else {
                    CMarkGeometry::Point points[4];
                    quadrilateralOf(vertices, points);
                    int reason = UPLOAD_FAIL_NONE;
                    if (!CMarkGeometry::checkQuadrilateral(points, job.width, job.height, reason, mark.coordText)) {
                        failTarget(job, reason, kName);
                        return;
                    }
                }
            }
            for (const QJsonValue& page : arrayOf(target, "PropertyPages")) {
                for (const QJsonValue& group : arrayOf(page.toObject(), "TagGroups")) {
                    for (const QJsonValue& tagValue : arrayOf(group.toObject(), "Tags")) {
                        const QJsonObject tag = tagValue.toObject();
                        if (tag.value(QStringLiteral("TagDescript")).toString() != textTag)
                            continue;
                        // With several sub-tags the last value stays. The break leaves only this
                        // group's tags, so a matching tag in a later group or page replaces the
                        // text again.
                        for (const QJsonValue& subTag : arrayOf(tag, "SubTags"))
                            mark.text = textOf(subTag.toObject().value(QStringLiteral("SubTagValue")));
                        break;
                    }
                }
            }
            job.ocrMarks.push_back(mark);
        }
        // Runs for each target, also for one without a "value" object, whose text is then still
        // empty. A refused text is reported with the same reason as an unknown tag.
        if (!CMarkGeometry::judgeOCRTextLegal(mark.text)) {
            failTarget(job, UPLOAD_FAIL_TAG_NOT_EXIST, kName);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Image comparison mark files

void ParseUploadPicTask::parseImageContrastMark()
{
    static const char kName[] = "ParseUploadPicTask::parseImageContrastMark";
    std::string mediaFolder;
    QJsonArray frames;
    if (!readMarkFile(mediaFolder, frames))
        return;
    setTotal(frames.size());
    checkFramesAhead(frames, mediaFolder);
    for (const QJsonValue& element : frames) {
        if (stopping())
            return;
        _UploadPicInfo_ job = newJob(UPLOAD_KIND_CONTRAST_MARK);
        // Role and scene are the same for each frame: marks belong to foreground pictures, and the
        // scene is the one chosen for the task, not one named in the mark file.
        job.imageType = IMAGE_TYPE_FOREGROUND;
        job.sceneId = m_task.sceneId;
        QJsonObject frame;
        // A frame that fails here is queued without marks, so it still counts towards the total
        // set above.
        if (!frameEntry(element, mediaFolder, job, frame, kName) || job.illegal != 0 || !checkPicture(job, kName)) {
            queueJob(job);
            continue;
        }
        for (const QJsonValue& targetValue : arrayOf(frame, "mapTargets")) {
            _UploadMarkInfo_ mark;
            const QJsonValue value = targetValue.toObject().value(QStringLiteral("value"));
            if (value.isObject()) {
                const QJsonObject target = value.toObject();
                const QJsonValue typeValue = target.value(QStringLiteral("TargetType"));
                if (typeValue.isDouble())
                    mark.targetType = typeValue.toInt();
                // Tests the mark's own targetType, so without a number in the file the default of
                // the struct decides whether the vertices are read. No minimum size is asked here,
                // unlike in the box parsers.
                if (isArray(target, "Vertex") && mark.targetType == 1) {
                    const Extent extent = extentOf(arrayOf(target, "Vertex"));
                    mark.x1 = toPixel(job.width, extent.minX);
                    mark.y1 = toPixel(job.height, extent.minY);
                    mark.x2 = toPixel(job.width, extent.maxX);
                    mark.y2 = toPixel(job.height, extent.maxY);
                    CMarkGeometry::clampPoint(mark.x1, mark.y1, job.width, job.height);
                    CMarkGeometry::clampPoint(mark.x2, mark.y2, job.width, job.height);
                }
            }
            // Outside the check of "value": each entry of "mapTargets" adds a mark, with default
            // coordinates when no rectangle was read.
            job.marks.push_back(mark);
        }
        queueJob(job);
    }
}

// ---------------------------------------------------------------------------
// Video behaviour mark files

void ParseUploadPicTask::parseVideoBehaviorMark()
{
    static const char kName[] = "ParseUploadPicTask::parseVideoBehaviorMark";
    std::string mediaFolder;
    // Reads the file itself instead of through readMarkFile, because it needs video channels
    // rather than frames. The failures up to the channel check return before setTotal, so nothing
    // is queued.
    if (!CMarkFileReader::mediaFolderOf(m_task.markFilePath, mediaFolder)) {
        PARSE_LOG(kName, "json is not under Result");
        return;
    }
    // Used for the log lines only; the file is opened with the UTF-8 path.
    const std::string localPath = CPublicData::getInstance()->utf8ToAnsi(m_task.markFilePath);
    QFile file(QString::fromStdString(m_task.markFilePath));
    if (!file.open(QIODevice::ReadOnly)) {
        PARSE_LOG(kName, "could't open json file, %s", localPath.c_str());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonDocument document;
    // Video mark files are stored as UTF-8 or GBK only.
    if (!CMarkFileReader::decodeDocument(bytes, std::string(), document)) {
        PARSE_LOG(kName, "json file encode not support, %s", localPath.c_str());
        return;
    }
    const QJsonValue calibInfo = document.object().value(QStringLiteral("calibInfo"));
    if (!document.isObject() || !calibInfo.isObject() || !isArray(calibInfo.toObject(), "VideoChannels"))
        return;
    const QJsonArray channels = arrayOf(calibInfo.toObject(), "VideoChannels");
    // One job per channel, that is per video, however many frames and boxes the channel holds.
    setTotal(channels.size());
    for (const QJsonValue& channelValue : channels) {
        if (stopping())
            return;
        const QJsonObject channel = channelValue.toObject();
        _UploadPicInfo_ job = newJob(UPLOAD_KIND_BEHAVIOR_MARK);
        const QJsonValue mediaInfo = channel.value(QStringLiteral("MediaInfo"));
        if (mediaInfo.isObject()) {
            const std::string filePath = textOf(mediaInfo.toObject().value(QStringLiteral("FilePath")));
            // Only the file's name counts, whichever separator the annotating
            // machine used; the video lies in the media folder.
            const std::size_t slash = filePath.rfind('/');
            const std::size_t cut = slash != std::string::npos ? slash : filePath.rfind('\\');
            // "C:\clips\a.mp4" has no "/", so the cut is at the last backslash and the name is
            // "a.mp4". A path without a separator is taken whole.
            job.fileName = cut == std::string::npos ? filePath : filePath.substr(cut + 1);
            // Joined to the media folder, these two names would point at a folder instead of a
            // video. The job is made illegal but not dropped: its boxes are still read and it is
            // queued with its reason.
            if (job.fileName == ".." || job.fileName == ".") {
                job.illegal = 1;
                job.failReason = UPLOAD_FAIL_VIDEO_NOT_EXIST;
                PARSE_LOG(kName, "[VideoNotLegal]%s is outside the media folder", job.fileName.c_str());
                job.filePath = mediaFolder;
            } else if (slash != std::string::npos) {
                job.filePath = mediaFolder + filePath.substr(slash);
            } else {
                job.filePath = mediaFolder + job.fileName;
            }
        }
        const QJsonValue basicConfig = channel.value(QStringLiteral("BasicConfig"));
        if (basicConfig.isObject())
            job.frameStep = integerOf(basicConfig.toObject().value(QStringLiteral("FrameStepLength")));
        const QJsonObject videoInfo = channel.value(QStringLiteral("VideoInfo")).toObject();
        // Frames and boxes without a "value" object are skipped one by one; they do not fail the
        // video. The frame number is kept in each box mark, since the job holds the boxes of all
        // frames in one list.
        for (const QJsonValue& frameValue : arrayOf(videoInfo, "mapFrameInfos")) {
            const QJsonValue value = frameValue.toObject().value(QStringLiteral("value"));
            if (!value.isObject())
                continue;
            const QJsonObject frame = value.toObject();
            const int frameNo = integerOf(frame.value(QStringLiteral("FrameNum")));
            for (const QJsonValue& targetValue : arrayOf(frame, "mapTargets")) {
                const QJsonValue boxValue = targetValue.toObject().value(QStringLiteral("value"));
                if (!boxValue.isObject())
                    continue;
                const QJsonObject box = boxValue.toObject();
                // Every box starts from the defaults: nothing of the box
                // before it may leak into its coordinates or behaviour.
                _UploadVideoMarkInfo_ mark;
                mark.frameNo = frameNo;
                int type = 1;
                const QJsonValue typeValue = box.value(QStringLiteral("TargetType"));
                if (typeValue.isDouble())
                    type = typeValue.toInt();
                const QJsonValue idValue = box.value(QStringLiteral("TargetID"));
                if (idValue.isDouble())
                    mark.targetId = idValue.toInt();
                if (isArray(box, "Vertex") && type == 1) {
                    // Coordinates stay fractions of the frame and are not turned into pixels, so
                    // no video size is needed.
                    Extent extent = extentOf(arrayOf(box, "Vertex"));
                    CMarkGeometry::clampRatio(extent.minX, extent.minY);
                    CMarkGeometry::clampRatio(extent.maxX, extent.maxY);
                    char text[160];
                    // Four corners from the top left clockwise, x before y, six decimals each. A
                    // box from 0.25 to 0.5 across and 0.1 to 0.2 down starts "0.250000 0.100000
                    // 0.500000 0.100000". Eight clamped fractions take 71 characters, well within
                    // the buffer.
                    std::snprintf(text, sizeof(text), "%lf %lf %lf %lf %lf %lf %lf %lf", double(extent.minX),
                                  double(extent.minY), double(extent.maxX), double(extent.minY), double(extent.maxX),
                                  double(extent.maxY), double(extent.minX), double(extent.maxY));
                    mark.coordText = text;
                }
                // A behaviour the data set lacks is added to it rather than failing the job, which
                // is how this differs from the box parsers. With several pages each name is looked
                // up or added, and the id of the last one stays.
                for (const QJsonValue& page : arrayOf(box, "PropertyPages"))
                    mark.behaviorId =
                        getOrAddLabelID(textOf(page.toObject().value(QStringLiteral("PropertyPageDescript"))));
                job.videoMarks.push_back(mark);
            }
        }
        queueJob(job);
    }
}
