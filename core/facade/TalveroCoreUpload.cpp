// The facade's side of the upload pipeline: starting and stopping it, its
// progress, failed lists and re-uploads.
#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CLabelNameRule.h"
#include "FacadeTexts.h"
#include "Tarnet.h"
#include "CPublicData.h"
#include "upload/CArchiveUnpacker.h"
#include "upload/CPackageListing.h"
#include "upload/CMarkFileReader.h"
#include "upload/ParseUploadPicTask.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"
#include "upload/UploadPicThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <atomic>
#include <set>

using namespace FacadeTexts;

namespace {

// Checks packages and mark files before anything is queued, then hands the work to UploadPicMgr
// and turns the pipeline's signals back into the facade's own. A zip upload reads only the listing
// at first: preparePackage makes the folder, checkPackage or a media test judges the contents,
// createPackageTags adds what the platform lacks, and only then is a task added. Until that point
// the method that made the work folder must remove it on every refusal. Progress runs the other
// way, from UploadPicProcessMgr through the two slots to uploadPicProcess. startUploadPipeline has
// to run before progress can reach those slots.
const char kNoFramesText[] = "标注文件中图片/视频数量为0";

// The number of frames a mark file lists; -1 when it cannot be read or no
// channel lists a frame, so an upload that would do nothing is refused.
int judgePicNum(const std::string &markFilePath)
{
    QFile file(QString::fromStdString(markFilePath));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QJsonArray frames;
    // The key comes from CPublicData because a mark file may be enciphered. Any result other than
    // Ok counts as unreadable, so callers need only test for a value of zero or less.
    if (CMarkFileReader::parseBytes(file.readAll(), CPublicData::getInstance()->getMarkFileKey(), frames)
        != CMarkFileReader::Ok)
        return -1;
    return frames.isEmpty() ? -1 : frames.size();
}

// A fresh working folder for one unpacked package, below the upload folder
// (emptied at start-up and removed at exit).
QString freshUnpackFolder(const QString &uploadFolder, int dataSetId)
{
    // The counter is shared by all uploads of the process, so two packages for data set 7 get,
    // say, "7-1" and "7-2" and never unpack into each other. It is atomic, so calls from different
    // threads cannot draw the same number.
    static std::atomic<int> serial{0};
    return uploadFolder + QLatin1Char('/') + QString::number(dataSetId) + QLatin1Char('-') +
           QString::number(++serial);
}

// How a zip package of a data set kind becomes a data set: first-level
// folders as classification tags, as scene sets with foreground and
// background folders, or the whole package as material.
enum class PackageRoad
{
    Tags,
    Scenes,
    Material,
    None
};

PackageRoad packageRoadOf(int kind)
{
    // A kind that is not listed falls to None, which both callers refuse before they touch the
    // package. A new kind therefore needs a case here and, unless it is Material, a look at the
    // limits and texts in createPackageTags.
    switch (kind) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_VIDEO_CLASSIFY:
        return PackageRoad::Tags;
    case DATASET_IMAGE_CONTRAST:
        return PackageRoad::Scenes;
    case DATASET_MULTI_CLASSIFY:
    case DATASET_VIDEO_BEHAVIOR:
        return PackageRoad::Material;
    default:
        return PackageRoad::None;
    }
}

// The folder parsers look this deep for a tag's files.
const int kPackageDepth = 4;

// The name rule's text with the rule's own subject replaced by `subject`
// ("标签名不能为空" -> "数据集名不能为空").
bool checkName(const std::string &name, const std::string &subject, std::string &error)
{
    std::string text;
    // `error` is written only when the rule refuses the name; on success the caller's text stays
    // as it was.
    if (CLabelNameRule::check(name, text))
        return true;
    const std::string ruleSubject = "标签名";
    // The subject is cut only when the text really starts with it. Any other text is kept whole
    // behind `subject`, so no part of the message is lost.
    if (text.compare(0, ruleSubject.size(), ruleSubject) == 0)
        text.erase(0, ruleSubject.size());
    error = subject + text;
    return false;
}

// What one package holds for its data set kind, from its listing: the
// first-level folder names for tags and scene sets (checked as the kind
// needs), or only the presence of media for material. False with the
// user's text.
bool checkPackage(PackageRoad road, int kind, const CPackageListing &package, const QStringList &pictures,
                  const QStringList &videos, QStringList &groups, std::string &error)
{
    // Only these two kinds look for videos; the others, scene sets included, look for pictures.
    const bool wantsVideos = kind == DATASET_VIDEO_CLASSIFY || kind == DATASET_VIDEO_BEHAVIOR;
    const QStringList &filters = wantsVideos ? videos : pictures;
    groups = package.folders();
    switch (road) {
    case PackageRoad::Material:
        // Material has no tags, so the whole package is searched from its root and one matching
        // file is enough. `groups` is emptied and the name rule below is skipped, since these
        // folder names never reach the platform.
        if (!package.containsFiles(QString(), filters, kPackageDepth)) {
            error = wantsVideos ? "该压缩包下没有MP4视频" : "该压缩包下没有图片";
            return false;
        }
        groups.clear();
        return true;
    case PackageRoad::Tags:
        if (groups.isEmpty()) {
            error = "该压缩包下没有分类标签";
            return false;
        }
        for (const QString &tag : groups) {
            // The tag's own folder uses up one of the four levels, which leaves 3. A single tag
            // without a matching file refuses the whole package, not just that tag.
            if (!package.containsFiles(tag, filters, kPackageDepth - 1)) {
                error = wantsVideos ? "标签下没有视频" : "标签下没有图片";
                return false;
            }
        }
        break;
    case PackageRoad::Scenes:
        if (groups.isEmpty()) {
            error = "该压缩包下没有场景集";
            return false;
        }
        for (const QString &scene : groups) {
            const QString base = scene + QLatin1Char('/');
            const QString foreground = base + QString::fromUtf8(ParseUploadPicTask::kForegroundFolder);
            const QString background = base + QString::fromUtf8(ParseUploadPicTask::kBackgroundFolder);
            // The scene folder and its foreground or background folder use up two of the four
            // levels, which leaves 2. The scene is refused only when both sides are empty; one
            // side with a picture is enough.
            if (!package.containsFiles(foreground, pictures, kPackageDepth - 2)
                && !package.containsFiles(background, pictures, kPackageDepth - 2)) {
                error = "压缩包下没有前景图或者背景图";
                return false;
            }
        }
        break;
    case PackageRoad::None:
        return false;
    }
    // Names are checked after the contents, so a folder that is both empty and badly named gets
    // the text about its contents. The folder name goes into the subject: for a tag folder "cat"
    // the message starts with "标签名cat", which tells the user which folder to rename.
    const bool scenes = road == PackageRoad::Scenes;
    for (const QString &name : groups) {
        if (!checkName(name.toStdString(), (scenes ? "场景集" : "标签名") + name.toStdString(), error))
            return false;
    }
    return true;
}

// Creates the first-level folders' tags (or scene sets) the data set does
// not have yet, each up to three attempts; false with the user's text when
// the limit would be passed or one cannot be created.
bool createPackageTags(TalveroCore &core, const _DataSetVerInfo_ &dataSet, PackageRoad road,
                       const QStringList &groups, std::string &error)
{
    // The tags the data set already has are collected first, so a second package with the same
    // folders creates nothing twice and does not count them twice against the limit.
    _DataSetTagInfo_ existing;
    core.getDataSetTag(dataSet, existing, false);
    std::set<std::string> names;
    for (const _BasicTag_ &tag : existing.basicTags)
        names.insert(tag.tagName);
    QStringList missing;
    for (const QString &name : groups) {
        if (!names.count(name.toStdString()))
            missing.append(name);
    }
    const bool scenes = road == PackageRoad::Scenes;
    const std::size_t limit = dataSet.dataSetType == DATASET_SINGLE_CLASSIFY ? 1024 : 16;
    // The limit is tested before the first tag is created, so a package that is too big adds none.
    // With a limit of 16, 12 existing tags and 6 folders of which 2 exist, 12 + 4 = 16 passes; one
    // more new folder makes 17 and is refused.
    if (names.size() + std::size_t(missing.size()) > limit) {
        if (scenes)
            error = "图像比对数据集场景集数量不能超过16个";
        else if (dataSet.dataSetType == DATASET_SINGLE_CLASSIFY)
            error = "分类标签数量不能超过1024个";
        else
            error = "视频分类数据集分类标签数量不能超过16个";
        return false;
    }
    for (const QString &name : missing) {
        bool created = false;
        for (int attempt = 0; attempt < 3 && !created; ++attempt) {
            std::string id, text;
            created = CHttpClient::getInstance()->AddClassifyTagAPI(dataSet.dataSetID, name.toStdString(), id,
                                                                     text) == 0;
        }
        // The first name that fails all three attempts ends the loop. Tags created before it are
        // not taken back here; createDataSetTagWithUpload deletes its whole new data set instead.
        if (!created) {
            error = scenes ? "创建场景集失败" : "创建标签失败";
            return false;
        }
    }
    return true;
}

const char kNoSpaceText[] = "磁盘空间不足，无法解压该压缩包，请清理空间！";

// Reads the package's listing, which the checks answer from at once (the
// unpacking itself takes seconds and runs with the upload, in the
// background), and makes `target`, the folder it will be unpacked into
// (`work` or one below it). A package whose files do not fit the free space
// of the disk, files too large for an upload into a data set of `kind` left
// aside (they are never unpacked), is refused before anything is written.
// False with the user's text: `failure`, or the one of a full disk (`work`
// removed again).
bool preparePackage(const std::string &zipPath, int kind, const QString &work, const QString &target,
                    CPackageListing &package, const char *failure, std::string &error)
{
    QString reason;
    // The reader's own reason goes to the log only; the user sees the caller's `failure` text.
    if (!package.read(QString::fromStdString(zipPath), reason)) {
        TARNET_LOG(TARNET_ERROR, kModule, "%s: %s", zipPath.c_str(), reason.toUtf8().constData());
        error = failure;
        return false;
    }
    // The size bound depends on the kind, so it must be the data set's real kind: with another
    // one, files that will be skipped could count towards the space, or files that will be
    // unpacked could be left out.
    const quint64 needed = package.unpackedBytes(ParseUploadPicTask::largestPackageFile(kind));
    if (!CArchiveUnpacker::fitsFreeSpace(work, needed)) {
        TARNET_LOG(TARNET_ERROR, kModule, "%s: unpacks to %llu bytes, more than the disk has free", zipPath.c_str(),
                   static_cast<unsigned long long>(needed));
        error = kNoSpaceText;
        return false;
    }
    // This is the first step that writes to the disk. After success the folder belongs to the
    // caller, who removes it on a later refusal or passes it on with the task. A failed mkpath may
    // have made part of the path, hence the removal of `work` below.
    if (QDir().mkpath(target))
        return true;
    TARNET_LOG(TARNET_ERROR, kModule, "%s: cannot create the folder %s", zipPath.c_str(),
               target.toUtf8().constData());
    QDir(work).removeRecursively();
    error = failure;
    return false;
}

// Progress comes once a file, from up to ten upload threads: the log takes a
// data set's start and then at most a few lines a second, the last counts
// coming with the finish line. Called on the facade's thread alone.
bool progressLineDue(int dataSetId, int done)
{
    static const qint64 kGapMs = 250;
    static QElapsedTimer clock;
    static QHash<int, qint64> lastLineMs;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const auto last = lastLineMs.constFind(dataSetId);
    // A count of zero is a start and passes at once, as does a data set not seen before. Otherwise
    // the gap is measured from the last line that was written: after a line at 1000 ms, an update
    // at 1100 is dropped and one at 1260 is due. Dropped updates do not move the time, so a steady
    // stream of them cannot silence the log.
    if (done > 0 && last != lastLineMs.constEnd() && now - last.value() < kGapMs)
        return false;
    lastLineMs.insert(dataSetId, now);
    return true;
}

} // namespace

void TalveroCore::startUploadPipeline()
{
    UploadPicProcessMgr *progress = UploadPicProcessMgr::getInstance();
    // AutoConnection queues a signal emitted on another thread to the facade's thread, which
    // progressLineDue relies on for its unlocked statics. UniqueConnection keeps a second start
    // from connecting twice and doubling each progress signal. The connections are made before the
    // manager starts, so early progress is not missed.
    const auto type = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
    connect(progress, &UploadPicProcessMgr::uploadProcess, this, &TalveroCore::SlotUploadPicProcess, type);
    connect(progress, &UploadPicProcessMgr::uploadFinish, this, &TalveroCore::SlotUploadPicFinished, type);
    UploadPicMgr::getInstance()->start(m_picNameFilters, m_videoNameFilters);
}

void TalveroCore::stopUploadPipeline()
{
    UploadPicMgr::getInstance()->stop();
}

bool TalveroCore::uploadsRunning(std::string &message)
{
    // `message` is filled only when uploads are running; with false it keeps its old content.
    if (!UploadPicMgr::getInstance()->isBusy())
        return false;
    message = "仍有图片在上传";
    return true;
}

bool TalveroCore::queryUploadPicProcess(int &dataSetId, int &success, int &failed, int &total)
{
    UploadPicProcessMgr::getInstance()->getDataSetUploadProcess(dataSetId, success, failed, total);
    return true;
}

bool TalveroCore::queryUploadFailedPic(int dataSetId, std::vector<_UploadPicInfo_> &failed)
{
    // The list is emptied first, so it holds no entries of an earlier query, even when nothing
    // failed.
    failed.clear();
    UploadPicProcessMgr::getInstance()->getFailedPicList(dataSetId, failed);
    return true;
}

bool TalveroCore::reUploadFailedPic(int dataSetId, std::string &error)
{
    // The true returned below says only that the request was passed on, not that the files went
    // up.
    UploadPicProcessMgr::getInstance()->reUploadFailedPic(dataSetId);
    error.clear();
    return true;
}

void TalveroCore::SlotUploadPicProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess)
{
    // Only the log line is held back; the signal below goes out for every update, so a listener
    // still sees every count.
    if (progressLineDue(lDataSetID, iSuccess + iFailed))
        TARNET_LOG(TARNET_INFO, kModule, "[UploadPicProcess]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID,
                   iSuccess, iFailed, iSum);
    emit uploadPicProcess(lDataSetID, iSuccess, iFailed, iSum, bUploadSuccess, false);
}

void TalveroCore::SlotUploadPicFinished(int lDataSetID, int iFailed, int iSum, bool bUploadSuccess)
{
    // The finish signal carries no success count, so it is derived: 10 files with 3 failed give 7.
    // The last argument of uploadPicProcess, true here and false in SlotUploadPicProcess, tells
    // listeners that the data set is done.
    const int uploaded = iSum - iFailed;
    TARNET_LOG(TARNET_INFO, kModule, "[UploadPicFinished]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID,
               uploaded, iFailed, iSum);
    emit uploadPicProcess(lDataSetID, uploaded, iFailed, iSum, bUploadSuccess, true);
}

bool TalveroCore::uploadPictureMarkInfo(_DataSetVerInfo_ dataSet, std::string jsonPath, std::string &error)
{
    if (judgePicNum(jsonPath) <= 0) {
        error = kNoFramesText;
        return false;
    }
    // A mark file task gives the file's path and leaves the folder empty. Package uploads do the
    // reverse, with an empty mark file path, the folder, the zip and the place to unpack it.
    UploadPicMgr::getInstance()->addUploadTask(jsonPath, std::string(), dataSet.dataSetID, dataSet.dataSetType,
                                               dataSet.hybridType);
    error.clear();
    return true;
}

bool TalveroCore::uploadContrastPictMark(_DataSetVerInfo_ dataSet, std::string sceneId, std::string markFilePath,
                                         std::string &error)
{
    if (judgePicNum(markFilePath) <= 0) {
        error = kNoFramesText;
        return false;
    }
    // This follows uploadPictureMarkInfo, except that the task also carries the scene set the
    // marked pictures belong to.
    UploadPicMgr::getInstance()->addContrastMarkTask(markFilePath, std::string(), dataSet.dataSetID, sceneId,
                                                     dataSet.dataSetType, dataSet.hybridType);
    error.clear();
    return true;
}

void TalveroCore::BatchUploadMarkFile(_DataSetVerInfo_ dataSet, std::string folder)
{
    runJob([this, dataSet, folder] {
        const QDir root(QString::fromStdString(folder));
        const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            // Each subfolder must hold its mark file under its own name: "run1" is looked up as
            // run1/Result/run1.json. A missing or empty one is logged and the loop goes on, so one
            // bad folder does not stop the batch; the caller learns of it only from the log.
            const std::string markFile =
                root.filePath(name).toStdString() + "/Result/" + name.toStdString() + ".json";
            std::string error;
            if (!uploadPictureMarkInfo(dataSet, markFile, error))
                TARNET_LOG(TARNET_ERROR, "TalveroCore", "%s: %s", markFile.c_str(), error.c_str());
        }
    });
}

bool TalveroCore::uploadMaterialPic(_DataSetVerInfo_ dataSet, std::string zipPath, std::string &error)
{
    const int kind = dataSet.dataSetType;
    // These kinds sort their files under tags or scene sets and take packages through
    // uploadTagUnderClassifyPic, so they get a text of their own.
    if (kind == DATASET_SINGLE_CLASSIFY || kind == 12 || kind == 10) {
        error = "改数据集不支持上传素材图片";
        return false;
    }
    const bool pictures = kind == 0 || kind == 2 || kind == 3 || kind == 4;
    if (!pictures && kind != 11) {
        error = "该类型数据集不支持上传素材";
        return false;
    }
    const QString folder =
        freshUnpackFolder(programFolder() + QString::fromStdString(m_uploadPicFolder), dataSet.dataSetID);
    CPackageListing package;
    if (!preparePackage(zipPath, kind, folder, folder, package, "图片解压失败", error))
        return false;
    // The media test needs the listing that preparePackage has read. By now the folder exists, so
    // a refusal has to remove it.
    if (!package.containsFiles(QString(), pictures ? m_picNameFilters : m_videoNameFilters)) {
        QDir(folder).removeRecursively();
        error = pictures ? "该压缩包下没有图片" : "该压缩包下没有MP4视频";
        return false;
    }
    // From here on the folder is the task's and must not be removed in this method. It is still
    // empty, since the package is unpacked along with the upload.
    UploadPicMgr::getInstance()->addMaterialTask(folder.toStdString(), dataSet, zipPath);
    error.clear();
    return true;
}

bool TalveroCore::uploadTagUnderClassifyPic(_DataSetVerInfo_ dataSet, std::string tagName, std::string zipPath,
                                            IMAGE_TYPE role, std::string &error)
{
    const int kind = dataSet.dataSetType;
    if (kind != DATASET_SINGLE_CLASSIFY && kind != 12 && kind != 10) {
        error = "该数据集不支持这种上传方式";
        return false;
    }
    QString roleFolder;
    // Only kind 10 splits its pictures by role; the other two kinds ignore `role` and unpack
    // straight into the tag's folder.
    if (kind == 10) {
        if (role == 1)
            roleFolder = QStringLiteral("背景图");
        else if (role == 2)
            roleFolder = QStringLiteral("前景图");
        else {
            error = "只支持上传前景图或者背景图";
            return false;
        }
    }
    // The tag's name is a folder name below the work folder; it must stay one.
    const QString tag = QString::fromStdString(tagName);
    // With ".." the target would be the upload folder itself, outside `work`, and a name like
    // "a/b" would add a level, so that "a" would stand where the tag belongs.
    if (tag.isEmpty() || tag == QStringLiteral(".") || tag == QStringLiteral("..") || tag.contains(QLatin1Char('/'))
        || tag.contains(QLatin1Char('\\'))) {
        error = "图片解压失败";
        return false;
    }
    const QString work =
        freshUnpackFolder(programFolder() + QString::fromStdString(m_uploadPicFolder), dataSet.dataSetID);
    // The package holds bare files here, so the tag level is built around it: tag "cat" gives
    // work/cat, and a kind 10 scene set gets its role folder below that. Seen from `work`, the
    // layout then matches a package with first-level folders.
    QString target = work + QLatin1Char('/') + tag;
    if (!roleFolder.isEmpty())
        target += QLatin1Char('/') + roleFolder;
    CPackageListing package;
    if (!preparePackage(zipPath, kind, work, target, package, "图片解压失败", error))
        return false;
    const bool videos = kind == 12;
    if (!package.containsFiles(QString(), videos ? m_videoNameFilters : m_picNameFilters)) {
        QDir(work).removeRecursively();
        error = videos ? "该压缩包下没有MP4视频" : "该压缩包下没有图片";
        return false;
    }
    // The two folders differ on purpose: the task works from `work`, where the tag is a
    // first-level folder, while the zip is unpacked into `target`.
    UploadPicMgr::getInstance()->addUploadTask(std::string(), work.toStdString(), dataSet.dataSetID,
                                               dataSet.dataSetType, dataSet.hybridType, zipPath,
                                               target.toStdString());
    error.clear();
    return true;
}

bool TalveroCore::createDataSetTagWithUpload(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType,
                                             _DataSetNature_ nature, std::string zipPath, int &dataSetId,
                                             int &code, std::string &error)
{
    const PackageRoad road = packageRoadOf(type);
    if (road == PackageRoad::None) {
        error = "该类型数据集不支持上传zip";
        return false;
    }
    // It stays -1 through the refusals below and gets the new id only on success, even when the
    // data set existed for a while and was deleted again.
    dataSetId = -1;
    if (CPublicData::getInstance()->existDataSetName(name, type)) {
        error = "数据集名称不能重复";
        return false;
    }
    if (!checkName(name, "数据集名", error))
        return false;

    // The package is checked before the data set exists, so a refused
    // package leaves nothing behind on the platform.
    QString folder;
    QStringList groups;
    if (!zipPath.empty()) {
        // There is no data set id yet, so 0 stands in the folder's name; the serial number alone
        // keeps it apart from others.
        folder = freshUnpackFolder(programFolder() + QString::fromStdString(m_uploadPicFolder), 0);
        CPackageListing package;
        if (!preparePackage(zipPath, type, folder, folder, package, "解压路径不存在", error))
            return false;
        if (!checkPackage(road, type, package, m_picNameFilters, m_videoNameFilters, groups, error)) {
            QDir(folder).removeRecursively();
            return false;
        }
    }

    _DataSetVerInfo_ record;
    bool created = false;
    std::string platformText;
    int replyCode = 0;
    for (int attempt = 0; attempt < 3 && !created; ++attempt)
        created = CreateDataSet(name, type, subType, nature, record, replyCode, platformText);
    // The platform's reply code is handed out only for tag kinds, as is its text below; the other
    // kinds leave `code` alone and get a fixed text.
    if (road == PackageRoad::Tags)
        code = replyCode;
    if (!created) {
        error = road == PackageRoad::Tags ? platformText : std::string("创建数据集失败");
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        return false;
    }
    // Without a package the new, empty data set is already the result, with no tags to create and
    // no task to queue.
    if (zipPath.empty()) {
        dataSetId = record.dataSetID;
        error.clear();
        return true;
    }

    if (road == PackageRoad::Material) {
        UploadPicMgr::getInstance()->addMaterialTask(folder.toStdString(), record, zipPath);
    } else {
        // When the tags cannot be made, the data set just created is deleted, so that the user can
        // try again under the same name. The deletion's text goes into `ignored` so that it does
        // not overwrite the reason in `error`.
        if (!createPackageTags(*this, record, road, groups, error)) {
            std::string ignored;
            DeleteDataSet(record.dataSetID, ignored);
            QDir(folder).removeRecursively();
            return false;
        }
        UploadPicMgr::getInstance()->addUploadTask(std::string(), folder.toStdString(), record.dataSetID,
                                                   record.dataSetType, record.hybridType, zipPath,
                                                   folder.toStdString());
    }
    dataSetId = record.dataSetID;
    error.clear();
    return true;
}

bool TalveroCore::createTagWithUpload(_DataSetVerInfo_ dataSet, std::string zipPath, std::string &error)
{
    const PackageRoad road = packageRoadOf(dataSet.dataSetType);
    if (road == PackageRoad::None) {
        error = "该类型数据集不支持上传zip";
        return false;
    }
    const QString folder =
        freshUnpackFolder(programFolder() + QString::fromStdString(m_uploadPicFolder), dataSet.dataSetID);
    CPackageListing package;
    QStringList groups;
    if (!preparePackage(zipPath, dataSet.dataSetType, folder, folder, package, "解压路径不存在", error))
        return false;
    // The order matters: the local check fills `groups` and must pass before createPackageTags
    // changes anything on the platform. Material skips the tags, and either refusal ends in the
    // same clean-up. Unlike createDataSetTagWithUpload, the data set was there before and is kept.
    if (!checkPackage(road, dataSet.dataSetType, package, m_picNameFilters, m_videoNameFilters, groups, error)
        || (road != PackageRoad::Material && !createPackageTags(*this, dataSet, road, groups, error))) {
        QDir(folder).removeRecursively();
        return false;
    }
    if (road == PackageRoad::Material)
        UploadPicMgr::getInstance()->addMaterialTask(folder.toStdString(), dataSet, zipPath);
    else
        UploadPicMgr::getInstance()->addUploadTask(std::string(), folder.toStdString(), dataSet.dataSetID,
                                                   dataSet.dataSetType, dataSet.hybridType, zipPath,
                                                   folder.toStdString());
    error.clear();
    return true;
}

bool TalveroCore::uploadMarkExplainFile(int dataSetId, std::string filePath, std::string &error)
{
    (void)error;  // the caller hears nothing more once the job is started
    // The job takes its own copies of the id and path, since the caller may have returned before
    // it runs. Its failures go to the log only.
    runJob([this, dataSetId, filePath] {
        const QString path = QString::fromStdString(filePath);
        const QFileInfo info(path);
        if (!info.isFile()) {
            TARNET_LOG(TARNET_ERROR, kModule, "标注说明文件不存在:%s", filePath.c_str());
            return;
        }
        QJsonObject request;
        request.insert(QStringLiteral("dataSetId"), dataSetId);
        request.insert(QStringLiteral("fileName"), info.fileName());
        request.insert(QStringLiteral("uploadType"), 3);
        _PolicyInfo_ policy;
        // The policy has to come first: its key enciphers the file and the upload itself needs it
        // too.
        if (CHttpClient::getInstance()->GetMarkExplainAPI(
                QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString(), policy) != 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "上传标注说明文件获取授权失败:%s", filePath.c_str());
            return;
        }
        static std::atomic<int> serial{0};
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        // The enciphered copy gets a name of its own, such as explain-7-1.pdf, so two jobs for one
        // data set do not write to the same file.
        const QString encoded = programFolder() + QString::fromStdString(m_uploadPicEncodeFolder) +
                                QStringLiteral("/explain-%1-%2").arg(dataSetId).arg(++serial) + suffix;
        bool enciphered = false;
        {
            // The lock covers only the making of the copy and is released before the upload, so
            // slow network attempts do not hold it.
            QMutexLocker lock(&m_mutex);
            QDir().mkpath(QFileInfo(encoded).absolutePath());
            enciphered = UploadPicThread::encryptFile(path, encoded, policy.key);
        }
        if (!enciphered) {
            TARNET_LOG(TARNET_ERROR, kModule, "标注说明文件加密失败:%s", filePath.c_str());
            return;
        }
        std::string reference;
        int result = -1;
        // Starting from -1 lets the first attempt run; the loop ends at the first 0 or after three
        // attempts. The platform is given the original file name, not that of the copy.
        for (int attempt = 0; attempt < 3 && result != 0; ++attempt)
            result = CHttpClient::getInstance()->UploadPicAPI(info.fileName().toStdString(), encoded.toStdString(),
                                                              policy, reference, QStringLiteral("MarkExplain"));
        // The copy is removed whether or not the upload worked, as no later step needs it.
        QFile::remove(encoded);
        if (result != 0)
            TARNET_LOG(TARNET_ERROR, kModule, "上传标注说明文件失败:%s", filePath.c_str());
    });
    return true;
}
