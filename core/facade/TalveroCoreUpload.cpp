// The facade's side of the upload pipeline: starting and stopping it, its
// progress, failed lists and re-uploads.
#include "TalveroCore.h"

#include "FacadeTexts.h"
#include "Tarnet.h"
#include "CPublicData.h"
#include "upload/CArchiveUnpacker.h"
#include "upload/CMarkFileReader.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <atomic>

using namespace FacadeTexts;

namespace {

const char kNoFramesText[] = "标注文件中图片/视频数量为0";

// The number of frames a mark file lists; -1 when it cannot be read or no
// channel lists a frame, so an upload that would do nothing is refused.
int judgePicNum(const std::string &markFilePath)
{
    QFile file(QString::fromStdString(markFilePath));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QJsonArray frames;
    if (CMarkFileReader::parseBytes(file.readAll(), CPublicData::getInstance()->getMarkFileKey(), frames)
        != CMarkFileReader::Ok)
        return -1;
    return frames.isEmpty() ? -1 : frames.size();
}

// A fresh working folder for one unpacked package, below the upload folder
// (emptied at start-up and removed at exit).
QString freshUnpackFolder(const QString &uploadFolder, int dataSetId)
{
    static std::atomic<int> serial{0};
    return uploadFolder + QLatin1Char('/') + QString::number(dataSetId) + QLatin1Char('-') +
           QString::number(++serial);
}

} // namespace

void TalveroCore::startUploadPipeline()
{
    UploadPicProcessMgr *progress = UploadPicProcessMgr::getInstance();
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
    failed.clear();
    UploadPicProcessMgr::getInstance()->getFailedPicList(dataSetId, failed);
    return true;
}

bool TalveroCore::reUploadFailedPic(int dataSetId, std::string &error)
{
    UploadPicProcessMgr::getInstance()->reUploadFailedPic(dataSetId);
    error.clear();
    return true;
}

void TalveroCore::SlotUploadPicProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess)
{
    TARNET_LOG(TARNET_ERROR, kModule, "[UploadPicProcess]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID, iSuccess,
               iFailed, iSum);
    emit uploadPicProcess(lDataSetID, iSuccess, iFailed, iSum, bUploadSuccess, false);
}

void TalveroCore::SlotUploadPicFinished(int lDataSetID, int iFailed, int iSum, bool bUploadSuccess)
{
    const int uploaded = iSum - iFailed;
    TARNET_LOG(TARNET_ERROR, kModule, "[UploadPicFinished]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID,
               uploaded, iFailed, iSum);
    emit uploadPicProcess(lDataSetID, uploaded, iFailed, iSum, bUploadSuccess, true);
}

bool TalveroCore::uploadPictureMarkInfo(_DataSetVerInfo_ dataSet, std::string jsonPath, std::string &error)
{
    if (judgePicNum(jsonPath) <= 0) {
        error = kNoFramesText;
        return false;
    }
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
    QString reason;
    if (!CArchiveUnpacker::unpack(QString::fromStdString(zipPath), folder, reason)) {
        TARNET_LOG(TARNET_ERROR, "TalveroCore", "%s", reason.toUtf8().constData());
        error = "图片解压失败";
        return false;
    }
    if (!CArchiveUnpacker::containsFiles(folder, pictures ? m_picNameFilters : m_videoNameFilters)) {
        error = pictures ? "该压缩包下没有图片" : "该压缩包下没有MP4视频";
        return false;
    }
    UploadPicMgr::getInstance()->addMaterialTask(folder.toStdString(), dataSet);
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
    if (tag.isEmpty() || tag == QStringLiteral(".") || tag == QStringLiteral("..") || tag.contains(QLatin1Char('/'))
        || tag.contains(QLatin1Char('\\'))) {
        error = "图片解压失败";
        return false;
    }
    const QString work =
        freshUnpackFolder(programFolder() + QString::fromStdString(m_uploadPicFolder), dataSet.dataSetID);
    QString target = work + QLatin1Char('/') + tag;
    if (!roleFolder.isEmpty())
        target += QLatin1Char('/') + roleFolder;
    QString reason;
    if (!QDir().mkpath(target) || !CArchiveUnpacker::unpack(QString::fromStdString(zipPath), target, reason)) {
        TARNET_LOG(TARNET_ERROR, "TalveroCore", "%s", reason.toUtf8().constData());
        error = "图片解压失败";
        return false;
    }
    const bool videos = kind == 12;
    if (!CArchiveUnpacker::containsFiles(target, videos ? m_videoNameFilters : m_picNameFilters)) {
        error = videos ? "该压缩包下没有MP4视频" : "该压缩包下没有图片";
        return false;
    }
    UploadPicMgr::getInstance()->addUploadTask(std::string(), work.toStdString(), dataSet.dataSetID,
                                               dataSet.dataSetType, dataSet.hybridType);
    error.clear();
    return true;
}
