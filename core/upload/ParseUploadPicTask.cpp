#include "ParseUploadPicTask.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "CArchiveUnpacker.h"
#include "CMarkFileReader.h"
#include "CPictureCheckAhead.h"
#include "CUploadFileCheck.h"
#include "ParseUploadLog.h"
#include "UploadPicMgr.h"
#include "UploadPicProcessMgr.h"
#include "common/CBackgroundPriority.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <limits>

namespace {

const unsigned long kPollMs = 200;
// The parser stays no more than this many jobs ahead of the upload threads,
// so that a package of tens of thousands of pictures is not held as as many
// queued jobs; enough that the threads never wait for the next one, nor for
// the next package's unpacking when the parser takes it as this one ends.
const std::size_t kMaxQueuedJobs = 1000;
const unsigned long kQueueFullPollMs = 10;
// A package of thousands of pictures unpacks in seconds; one that takes
// ten minutes is taken for stuck.
const int kUnpackTimeoutMs = 600000;
// The given folder and three levels of sub-folders below it.
const int kMaxWalkDepth = 4;

// A name taken from a mark file must stay inside the media folder: no
// absolute form (POSIX, drive letter, UNC) and no ".." part.
bool staysInsideFolder(const std::string& name)
{
    if (name.empty())
        return true;
    if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// The picture a frame element of a mark file names: false without a "value"
// object. `name` stays empty and `path` is the media folder itself when the
// frame gives no "FrameNum" text; `inside` is false for a name that leaves the
// media folder.
bool framePicture(const QJsonValue& element, const std::string& mediaFolder, QJsonObject& frame, std::string& name,
                  std::string& path, bool& inside)
{
    const QJsonValue value = element.toObject().value(QStringLiteral("value"));
    if (!value.isObject())
        return false;
    frame = value.toObject();
    const QJsonValue frameNum = frame.value(QStringLiteral("FrameNum"));
    path = mediaFolder;
    inside = true;
    if (frameNum.isString()) {
        name = frameNum.toString().toStdString();
        inside = staysInsideFolder(name);
        if (inside)
            path = mediaFolder + name;
    }
    return true;
}

// The key of a path in the list of files left out of a package.
std::string cleanKey(const std::string& path)
{
    return QDir::cleanPath(QString::fromStdString(path)).toStdString();
}

// Empty files in `folder` standing for the package's files that were not
// unpacked; the clean paths of those made (a name whose folder cannot be
// made, or that would leave the folder, stands for nothing).
std::vector<std::string> placeLeftOut(const QString& folder, const std::vector<CPackageListing::File>& files)
{
    std::vector<std::string> placed;
    const QString root = QDir::cleanPath(folder);
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath() + QLatin1Char('/');
    for (const CPackageListing::File& file : files) {
        const QString path = QDir::cleanPath(root + QLatin1Char('/') + file.path);
        if (!path.startsWith(root + QLatin1Char('/')))
            continue;
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            continue;
        const QString canonicalParent = QFileInfo(parent).canonicalFilePath() + QLatin1Char('/');
        if (!canonicalParent.startsWith(canonicalRoot))
            continue;
        QFile stand(path);
        if (QFileInfo(path).isSymLink() || !stand.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        placed.push_back(path.toStdString());
    }
    return placed;
}

template <typename Entry>
const Entry* findByName(const std::vector<Entry>& list, const std::string& name)
{
    for (const Entry& entry : list) {
        if (entry.tagName == name)
            return &entry;
    }
    return nullptr;
}

} // namespace

ParseUploadPicTask::ParseUploadPicTask(QObject* parent)
    : QThread(parent)
    , m_picFilters({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp"), QStringLiteral("*.png")})
    , m_videoFilters({QStringLiteral("*.mp4")})
    , m_checkAhead(new CPictureCheckAhead)
{
}

ParseUploadPicTask::~ParseUploadPicTask() = default;

void ParseUploadPicTask::setCheckThreads(int threads)
{
    m_checkAhead.reset(new CPictureCheckAhead(threads));
}

void ParseUploadPicTask::setFilters(const QStringList& picFilters, const QStringList& videoFilters)
{
    m_picFilters = picFilters;
    m_videoFilters = videoFilters;
}

void ParseUploadPicTask::setStop(bool stop)
{
    m_stop = stop;
}

void ParseUploadPicTask::run()
{
    CBackgroundPriority::lowerCurrentThread();
    UploadPicMgr* manager = UploadPicMgr::getInstance();
    while (!m_stop.load()) {
        _UploadTaskInfo_ task;
        if (manager->popTask(task))
            parseTask(task);
        QThread::msleep(kPollMs);
    }
}

void ParseUploadPicTask::parseTask(const _UploadTaskInfo_& task)
{
    m_task = task;
    m_totalSet = false;
    m_leftOut.clear();
    // Every task starts from its own data set: one missing from the cache
    // must not inherit the previous task's shape and kind.
    m_dataSetInfo = _DataSetVerInfo_();
    if (!CPublicData::getInstance()->getDataSetByID(m_task.dataSetId, &m_dataSetInfo)) {
        m_dataSetInfo.dataSetID = m_task.dataSetId;
        m_dataSetInfo.dataSetType = DATASET_TYPE(m_task.dataSetType);
        m_dataSetInfo.hybridType = DATASET_BIRD_TYPE(m_task.dataSetSubType);
    }
    UploadPicProcessMgr* progress = UploadPicProcessMgr::getInstance();
    progress->registerTask(m_task.taskId, m_task.dataSetId);
    if (!m_task.packagePath.empty() && !unpackPackage()) {
        // Stopped: abandoned like any task a stop interrupts.
        progress->finishTask(m_task.taskId, m_stop.load());
        return;
    }

    if (m_task.hasMark == 0) {
        parseNoMarkPic();
    } else {
        getDataSetTagList();
        const int type = m_task.dataSetType;
        const int subType = m_task.dataSetSubType;
        const bool hasFolder = !m_task.picFolder.empty();
        const bool hasMarkFile = !m_task.markFilePath.empty();
        if (type == DATASET_SINGLE_CLASSIFY || type == DATASET_VIDEO_CLASSIFY)
            parseClassifyPic();
        else if (type == DATASET_DETECTION)
            parseCheckPic();
        else if (type == DATASET_BLEND && subType == BIRD_TYPE_ONE_LEVEL)
            parseClassifyOfBlendkPicEx();
        else if (type == DATASET_BLEND && subType == BIRD_TYPE_BLEND_DETECTION)
            parseCheckOfBlendkPic();
        else if (type == DATASET_BLEND && subType == BIRD_TYPE_BLEND)
            parseBlendOfBlendkPic();
        else if (type == DATASET_OCR)
            parseOCRPic();
        else if (type == DATASET_VIDEO_BEHAVIOR && hasFolder)
            parseNoMarkPic();
        else if (type == DATASET_MULTI_CLASSIFY)
            parseNoMarkPic();
        else if (type == DATASET_IMAGE_CONTRAST && hasFolder)
            parseImageContrast();
        else if (type == DATASET_VIDEO_BEHAVIOR && hasMarkFile)
            parseVideoBehaviorMark();
        else if (type == DATASET_IMAGE_CONTRAST && hasMarkFile)
            parseImageContrastMark();
    }
    // A parser that ended early (a stop) leaves checks it no longer wants.
    m_checkAhead->finish();
    // No total: nothing will ever report for this task, so it ends now
    // rather than keep its data set "uploading" for good.
    if (!m_totalSet)
        progress->finishTask(m_task.taskId);
}

quint64 ParseUploadPicTask::largestPackageFile(int dataSetType)
{
    if (dataSetType == DATASET_VIDEO_CLASSIFY || dataSetType == DATASET_VIDEO_BEHAVIOR)
        return std::numeric_limits<quint64>::max();
    return quint64(CUploadFileCheck::kMaxPictureBytes);
}

bool ParseUploadPicTask::unpackPackage()
{
    const QString package = QString::fromStdString(m_task.packagePath);
    const QString folder = QString::fromStdString(m_task.unpackFolder);
    QString reason;
    std::vector<CPackageListing::File> skipped;
    std::vector<CPackageListing::File> damaged;
    const quint64 largest = largestPackageFile(m_task.dataSetType);
    const bool unpacked = CArchiveUnpacker::unpack(package, folder, reason, kUnpackTimeoutMs, &m_stop, largest,
                                                   &skipped, nullptr, &damaged);
    if (!unpacked) {
        if (!m_stop.load())
            PARSE_LOG("unpackPackage", "图片解压失败: %s: %s", package.toUtf8().constData(),
                      reason.toUtf8().constData());
        QDir(QString::fromStdString(m_task.picFolder)).removeRecursively();
        return false;
    }
    // Never written, they fail as the files they are: each picture the
    // parser finds among them is a failed job of its own, whose check writes
    // its one log line. Only the other files are named here.
    const bool videos = m_task.dataSetType == DATASET_VIDEO_BEHAVIOR || m_task.dataSetType == DATASET_VIDEO_CLASSIFY;
    const QStringList& media = videos ? m_videoFilters : m_picFilters;
    const auto checkedLater = [&media](const CPackageListing::File& file) {
        return QDir::match(media, QFileInfo(file.path).fileName());
    };
    for (const CPackageListing::File& file : skipped) {
        if (!checkedLater(file))
            PARSE_LOG("unpackPackage", "skipped %s: %llu bytes, over the %llu bytes an upload takes",
                      file.path.toUtf8().constData(), static_cast<unsigned long long>(file.size),
                      static_cast<unsigned long long>(largest));
    }
    for (const CPackageListing::File& file : damaged) {
        if (!checkedLater(file))
            PARSE_LOG("unpackPackage", "cannot unpack %s of %s", file.path.toUtf8().constData(),
                      package.toUtf8().constData());
    }
    const LeftOut tooLarge{UPLOAD_FAIL_PIC_TOO_LARGE, "size is over 4M"};
    const LeftOut unreadable = videos ? LeftOut{UPLOAD_FAIL_VIDEO_PARSE, "cannot be unpacked"}
                                      : LeftOut{UPLOAD_FAIL_PIC_READ, "read failed"};
    for (const std::string& path : placeLeftOut(folder, skipped))
        m_leftOut[path] = tooLarge;
    for (const std::string& path : placeLeftOut(folder, damaged))
        m_leftOut[path] = unreadable;
    return true;
}

// ---------------------------------------------------------------------------
// Tags

void ParseUploadPicTask::getDataSetTagList()
{
    m_labelList.clear();
    m_classifyTagList.clear();
    m_blendTagTree.clear();
    _DataSetTagInfo_ tags;
    tags.dataSetType = m_task.dataSetType;
    tags.hybridType = m_task.dataSetSubType;
    // The record the requests need; an uncached data set is described by its task.
    _DataSetVerInfo_ record;
    if (!CPublicData::getInstance()->getDataSetByID(m_task.dataSetId, &record)) {
        record.dataSetID = m_task.dataSetId;
        record.dataSetType = DATASET_TYPE(m_task.dataSetType);
        record.hybridType = DATASET_BIRD_TYPE(m_task.dataSetSubType);
    }
    fetchTags(record, m_labelList, tags);
    switch (record.dataSetType) {
    case DATASET_IMAGE_CONTRAST:
        m_labelList = tags.basicTags;
        break;
    case DATASET_MULTI_CLASSIFY:
        m_classifyTagList = tags.classifyTags;
        break;
    case DATASET_BLEND:
        if (record.hybridType == BIRD_TYPE_ONE_LEVEL)
            m_classifyTagList = tags.classifyTags;
        else if (record.hybridType == BIRD_TYPE_BLEND_DETECTION)
            m_labelList = tags.basicTags;
        else if (record.hybridType == BIRD_TYPE_BLEND)
            m_blendTagTree = tags.blendTags;
        break;
    default:
        break;
    }
}

void ParseUploadPicTask::fetchTags(const _DataSetVerInfo_& record, std::vector<_BasicTag_>& labels,
                                   _DataSetTagInfo_& tags)
{
    CHttpClient* http = CHttpClient::getInstance();
    // The tag list requests may fill in the record they are given.
    _DataSetVerInfo_ request = record;
    switch (record.dataSetType) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_VIDEO_CLASSIFY:
        http->GetClassifyTagListAPI(record.dataSetID, labels);
        break;
    case DATASET_DETECTION:
    case DATASET_VIDEO_BEHAVIOR:
        http->GetLabelListAPI(record.dataSetID, labels);
        break;
    case DATASET_IMAGE_CONTRAST:
        http->GetDataSetTagListAPI(request, tags);
        break;
    case DATASET_MULTI_CLASSIFY:
    case DATASET_BLEND:
        http->GetHybridDataSetTagListAPI(request, tags);
        break;
    default:
        break;
    }
}

bool ParseUploadPicTask::addLabel(const std::string& name, std::string& labelId)
{
    std::string error;
    return CHttpClient::getInstance()->AddLabelAPI(m_task.dataSetId, name, labelId, error) == 0;
}

std::string ParseUploadPicTask::getLabelID(const std::string& name) const
{
    const _BasicTag_* label = findByName(m_labelList, name);
    return label ? label->tagID : std::string();
}

std::string ParseUploadPicTask::getClassifyTagID(const std::string& name) const
{
    const _ClassifyOfBlendTag_* tag = findByName(m_classifyTagList, name);
    return tag ? tag->tagID : std::string();
}

std::string ParseUploadPicTask::getClassifySubTagID(const std::string& tagName, const std::string& subTagName) const
{
    const _ClassifyOfBlendTag_* tag = findByName(m_classifyTagList, tagName);
    const _BasicTag_* item = tag ? findByName(tag->items, subTagName) : nullptr;
    return item ? item->tagID : std::string();
}

std::string ParseUploadPicTask::getBlendTagID(const std::string& name) const
{
    const _BlendOfBlendTag_* top = findByName(m_blendTagTree, name);
    return top ? top->tagID : std::string();
}

std::string ParseUploadPicTask::getBlendSubTagID(const std::string& name, const std::string& subName) const
{
    const _BlendOfBlendTag_* top = findByName(m_blendTagTree, name);
    const _ClassifyOfBlendTag_* tag = top ? findByName(top->tags, subName) : nullptr;
    return tag ? tag->tagID : std::string();
}

std::string ParseUploadPicTask::getBlendThirdTagID(const std::string& name, const std::string& subName,
                                                   const std::string& thirdName) const
{
    const _BlendOfBlendTag_* top = findByName(m_blendTagTree, name);
    const _ClassifyOfBlendTag_* tag = top ? findByName(top->tags, subName) : nullptr;
    const _BasicTag_* item = tag ? findByName(tag->items, thirdName) : nullptr;
    return item ? item->tagID : std::string();
}

std::string ParseUploadPicTask::getOrAddLabelID(const std::string& name)
{
    const std::string known = getLabelID(name);
    if (!known.empty())
        return known;
    std::string labelId;
    if (!addLabel(name, labelId))
        return std::string();
    // Later files of the task find it without a second request.
    _BasicTag_ label;
    label.tagName = name;
    label.tagID = labelId;
    m_labelList.push_back(label);
    return labelId;
}

// ---------------------------------------------------------------------------
// Folder walk

QStringList ParseUploadPicTask::subFolders(const QString& folder) const
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QStringList ParseUploadPicTask::folderFiles(const QString& folder, const QStringList& filters) const
{
    // What QDir::entryList gives (the same iterator and filters, then name
    // order, case counting), without the file information of every file
    // that it holds at once to sort them: a folder of 10,000 pictures took
    // 7 MB so. The names in one folder differ, so no two compare equal.
    QStringList names;
    QDirIterator it(folder, filters, QDir::Files | QDir::Readable);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return names;
}

void ParseUploadPicTask::getFolderFiles(int depth, int dataSetType, const QString& folder, QStringList* files) const
{
    ++depth;
    if (depth > kMaxWalkDepth || !files)
        return;
    const bool videos = dataSetType == DATASET_VIDEO_BEHAVIOR || dataSetType == DATASET_VIDEO_CLASSIFY;
    // One text of the folder for all its files: a folder of 10,000 pictures
    // is not held as 10,000 paths.
    const QString prefix = folder + QLatin1Char('/');
    for (const QString& name : folderFiles(folder, videos ? m_videoFilters : m_picFilters)) {
        files->append(name);
        files->append(prefix);
    }
    const QDir dir(folder);
    for (const QString& name : subFolders(folder))
        getFolderFiles(depth, dataSetType, dir.absoluteFilePath(name), files);
}

// ---------------------------------------------------------------------------
// Shared steps

void ParseUploadPicTask::setTotal(int total)
{
    m_totalSet = true;
    UploadPicProcessMgr::getInstance()->setTaskTotal(m_task.taskId, total);
}

_UploadPicInfo_ ParseUploadPicTask::newJob(int uploadKind) const
{
    _UploadPicInfo_ job;
    job.taskId = m_task.taskId;
    job.dataSetId = m_task.dataSetId;
    job.dataSetType = m_task.dataSetType;
    job.uploadKind = uploadKind;
    job.illegal = 0;
    return job;
}

std::string ParseUploadPicTask::packageEntry(const std::string& filePath) const
{
    if (m_task.packagePath.empty())
        return std::string();
    const QString inside =
        QDir(QString::fromStdString(m_task.unpackFolder)).relativeFilePath(QString::fromStdString(filePath));
    if (inside.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(inside))
        return std::string();
    return (QFileInfo(QString::fromStdString(m_task.packagePath)).fileName() + QLatin1Char('/') + inside)
        .toStdString();
}

std::string ParseUploadPicTask::loggedName(const std::string& filePath) const
{
    const std::string entry = packageEntry(filePath);
    return CPublicData::getInstance()->utf8ToAnsi(entry.empty() ? filePath : entry);
}

void ParseUploadPicTask::queueJob(_UploadPicInfo_& job)
{
    job.packageEntry = packageEntry(job.filePath);
    UploadPicMgr* manager = UploadPicMgr::getInstance();
    // Only while upload threads run to take the queued jobs: held ones
    // leave every job to whoever takes them.
    while (manager->queuedJobs() >= kMaxQueuedJobs && !stopping() && manager->uploadThreadsRunning())
        QThread::msleep(kQueueFullPollMs);
    manager->pushJob(job);
}

void ParseUploadPicTask::failLeftOut(const std::string& path, bool& legal, int& reason, std::string& reasonText) const
{
    if (m_leftOut.empty())
        return;
    const auto leftOut = m_leftOut.find(cleanKey(path));
    if (leftOut == m_leftOut.end())
        return;
    // Faults of the name (type, path characters) come before any of the
    // content in the checks.
    if (!legal
        && (reason == UPLOAD_FAIL_PIC_TYPE || reason == UPLOAD_FAIL_PIC_NOT_EXIST || reason == UPLOAD_FAIL_PATH_CHARACTER
            || reason == UPLOAD_FAIL_VIDEO_TYPE || reason == UPLOAD_FAIL_VIDEO_NOT_EXIST))
        return;
    legal = false;
    reason = leftOut->second.reason;
    reasonText = leftOut->second.reasonText;
}

bool ParseUploadPicTask::checkPicture(_UploadPicInfo_& job, const char* parserName)
{
    // Checked ahead on the other cores when the parser listed it; a picture
    // it did not list is checked here.
    CPictureCheckAhead::Result result;
    if (!m_checkAhead->take(job.filePath, result))
        result.legal = CUploadFileCheck::judgePicLegal(job.filePath, result.width, result.height, result.reason,
                                                       result.reasonText);
    failLeftOut(job.filePath, result.legal, result.reason, result.reasonText);
    job.failReason = result.reason;
    if (!result.legal) {
        job.illegal = 1;
        PARSE_LOG(parserName, "[PicNotLegal]%s %s", loggedName(job.filePath).c_str(), result.reasonText.c_str());
        return false;
    }
    job.width = result.width;
    job.height = result.height;
    return true;
}

bool ParseUploadPicTask::checkVideo(_UploadPicInfo_& job, const char* parserName)
{
    std::string reasonText;
    bool legal = CUploadFileCheck::judgeVideoLegal(job.filePath, job.failReason, reasonText);
    failLeftOut(job.filePath, legal, job.failReason, reasonText);
    if (legal)
        return true;
    job.illegal = 1;
    PARSE_LOG(parserName, "[VideoNotLegal]%s %s", loggedName(job.filePath).c_str(), reasonText.c_str());
    return false;
}

void ParseUploadPicTask::failTarget(_UploadPicInfo_& job, int reason, const char* parserName)
{
    job.illegal = 1;
    job.failReason = reason;
    const std::string path = loggedName(job.filePath);
    if (reason == UPLOAD_FAIL_TAG_NOT_EXIST)
        PARSE_LOG(parserName, "[PicNotLegal]%s Tag Not Exist", path.c_str());
    else
        PARSE_LOG(parserName, "[PicNotLegal]%s Mark Region Not Legal", path.c_str());
}

bool ParseUploadPicTask::readMarkFile(std::string& mediaFolder, QJsonArray& frames)
{
    return CMarkFileReader::parseJsonFile(m_task.markFilePath, CPublicData::getInstance()->getMarkFileKey(),
                                          mediaFolder, frames);
}

bool ParseUploadPicTask::frameEntry(const QJsonValue& element, const std::string& mediaFolder, _UploadPicInfo_& job,
                                    QJsonObject& frame, const char* parserName)
{
    bool inside = true;
    if (!framePicture(element, mediaFolder, frame, job.fileName, job.filePath, inside))
        return false;
    if (!inside) {
        job.illegal = 1;
        job.failReason = UPLOAD_FAIL_PIC_NOT_EXIST;
        PARSE_LOG(parserName, "[PicNotLegal]%s is outside the media folder",
                  CPublicData::getInstance()->utf8ToAnsi(job.fileName).c_str());
    }
    return true;
}

void ParseUploadPicTask::checkFramesAhead(const QJsonArray& frames, const std::string& mediaFolder)
{
    std::vector<std::string> paths;
    paths.reserve(std::size_t(frames.size()));
    for (const QJsonValue& element : frames) {
        QJsonObject frame;
        std::string name;
        std::string path;
        bool inside = true;
        if (framePicture(element, mediaFolder, frame, name, path, inside) && inside)
            paths.push_back(std::move(path));
    }
    m_checkAhead->start(std::move(paths));
}

void ParseUploadPicTask::checkFilesAhead(const QStringList& files)
{
    m_checkAhead->start(files);
}
