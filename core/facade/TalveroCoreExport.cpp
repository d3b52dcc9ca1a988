// Model package exports, data set exports and single picture downloads.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "DataSetFileList.h"
#include "CPublicData.h"
#include "Tarnet.h"
#include "common/CCryptoText.h"
#include "workers/DownloadModelMgr.h"
#include "workers/ExporeDataMgr.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Builds one entry of a picture's "marks" array. Coordinates are written flat, x before y: corners
// (1,2) and (3,4) become [1,2,3,4]. The keys "points", "coord" and "items" are left out when
// empty, so a reader must take a missing key as an empty value.
QJsonObject markObject(const _PicMark_ &mark)
{
    QJsonObject object;
    object.insert(QStringLiteral("labelName"), QString::fromStdString(mark.markLabel.labelName));
    object.insert(QStringLiteral("labelId"), QString::fromStdString(mark.markLabel.labelTagId));
    object.insert(QStringLiteral("shape"), int(mark.shape));
    if (mark.shape == MARKTYPE_RECT) {
        object.insert(QStringLiteral("rect"), QJsonArray{mark.rect.x1, mark.rect.y1, mark.rect.x2, mark.rect.y2});
    } else {
        // Every shape other than the rectangle lands here, so an entry has either "rect" or
        // "quad", never both.
        QJsonArray corners;
        for (const _MarkPoint_ &point : mark.quad.corners)
            corners << point.x << point.y;
        object.insert(QStringLiteral("quad"), corners);
    }
    if (!mark.points.empty()) {
        QJsonArray points;
        for (const _MarkPoint_ &point : mark.points)
            points << point.x << point.y;
        object.insert(QStringLiteral("points"), points);
    }
    if (!mark.coordText.empty())
        object.insert(QStringLiteral("coord"), QString::fromStdString(mark.coordText));
    QJsonArray items;
    for (const _MarkLabelItem_ &item : mark.markLabel.labelItems)
        items << QString::fromStdString(item.labelItemName);
    if (!items.isEmpty())
        object.insert(QStringLiteral("items"), items);
    return object;
}

// Picks the request that fits the kind of data set and passes it the picture, whose marks
// exportDataSetJob reads afterwards. False means the request failed, which is not the same as a
// picture without marks.
bool fetchMarks(const _DataSetVerInfo_ &dataSet, _DownloadPicInfo_ &picture)
{
    CHttpClient *client = CHttpClient::getInstance();
    switch (dataSet.dataSetType) {
    case DATASET_DETECTION:
        return client->GetPicMarkInfoExAPI(picture) == 0;
    case DATASET_BLEND:
        // The mixed kind alone needs its sub-kind as well, taken from the data set record.
        return client->GetPicMarkInfoAPI(picture, DATASET_BLEND, dataSet.hybridType) == 0;
    case DATASET_OCR:
        return client->GetOCRPicMarkInfoAPI(picture) == 0;
    case DATASET_MULTI_CLASSIFY:
        return client->GetMultiClassifyMarkInfoAPI(picture) == 0;
    default:
        return true;  // the list entry carries what there is
    }
}

// The background part of an export: the marks file first, then the pictures.
void exportDataSetJob(_DataSetVerInfo_ dataSet, QString folder)
{
    // ExportDataSetMark has already returned when this runs, so each outcome, good or bad, is
    // reported through this manager's finish signal.
    ExporeDataMgr *manager = ExporeDataMgr::getInstance();
    std::vector<_DownloadPicInfo_> pictures;
    if (!DataSetFileList::listAll(dataSet, pictures)) {
        emit manager->signalFinishExportData(false, QStringLiteral("获取数据集文件失败"));
        return;
    }
    QJsonArray records;
    int markFailures = 0;
    for (_DownloadPicInfo_ &picture : pictures) {
        // A failure does not end the loop; the rest are still read so that the message can give
        // the full number. With 3 failures among 200 pictures it names 3, and no marks file is
        // written.
        if (!fetchMarks(dataSet, picture))
            ++markFailures;
        QJsonObject record;
        record.insert(QStringLiteral("id"), QString::fromStdString(picture.fileID));
        record.insert(QStringLiteral("imgName"), QString::fromStdString(picture.imgName));
        record.insert(QStringLiteral("width"), picture.width);
        record.insert(QStringLiteral("height"), picture.height);
        record.insert(QStringLiteral("markState"), picture.markState);
        QJsonArray marks;
        for (const _PicMark_ &mark : picture.marks)
            marks << markObject(mark);
        record.insert(QStringLiteral("marks"), marks);
        records << record;
    }
    if (markFailures > 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "export: marks of %d pictures not read", markFailures);
        emit manager->signalFinishExportData(false, QStringLiteral("获取标注信息失败，%1张图片").arg(markFailures));
        return;
    }

    QJsonObject document;
    document.insert(QStringLiteral("dataSetId"), dataSet.dataSetID);
    document.insert(QStringLiteral("dataSetType"), int(dataSet.dataSetType));
    document.insert(QStringLiteral("hybridType"), int(dataSet.hybridType));
    document.insert(QStringLiteral("files"), records);
    // The text goes through three steps: compact JSON, then AES with the mark file key, then
    // Base64, which turns the binary cipher into plain characters. A reader has to undo them in
    // reverse order.
    const std::string plain = QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString();
    std::string cipher;
    std::string cipherError;
    const QString resultFolder = QDir(folder).filePath(QStringLiteral("Result"));
    // mkpath also succeeds when the folder is already there, so exporting again into the same
    // place is no error.
    if (!QDir().mkpath(resultFolder)) {
        TARNET_LOG(TARNET_ERROR, kModule, "export: cannot create %s", resultFolder.toUtf8().constData());
        emit manager->signalFinishExportData(false, QStringLiteral("创建文件夹失败"));
        return;
    }
    if (!CCryptoText::aesEcbEncrypt(CPublicData::getInstance()->getMarkFileKey(), plain, cipher, cipherError)) {
        TARNET_LOG(TARNET_ERROR, kModule, "export: mark file not enciphered: %s", cipherError.c_str());
        emit manager->signalFinishExportData(false, QStringLiteral("写入标注文件失败"));
        return;
    }
    const std::string text = CCryptoText::base64Encode(cipher);
    // Written whole or not at all: an earlier export's file stays intact on failure.
    QSaveFile file(QDir(resultFolder).filePath(QStringLiteral("1.json")));
    // The order of the tests counts: commit is reached only after a complete write, and it is
    // commit that puts the new file in the place of the old one. After a short write the QSaveFile
    // is destroyed uncommitted and its temporary data is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        emit manager->signalFinishExportData(false, QStringLiteral("写入标注文件失败"));
        return;
    }
    if (pictures.empty()) {
        // Nothing to download: the marks file is the whole export.
        emit manager->signalFinishExportData(true, QStringLiteral("导出数据成功"));
        return;
    }
    // From here the manager has the pictures and the chosen folder itself, not its "Result"
    // subfolder. No finish signal is sent here, since the pictures are still to be fetched.
    manager->startExport(pictures, folder);
}

} // namespace

// Asks the platform for the package information first, so a refused request ends with a message
// before the manager is involved. True means the download was handed to the manager; how it ends
// is not told here.
bool TalveroCore::DownloadModel(_ModelVerInfo_ &version, std::string &saveFolder, std::string &message)
{
    message.clear();
    QByteArray description;
    std::string url;
    if (CHttpClient::getInstance()->GetModelDownloadInfoAPI(version.versionID, description, url) != 0) {
        message = "获取模型包失败";
        return false;
    }
    DownloadModelMgr::getInstance()->downloadModel(version.modelID, version.versionID, version.algType, saveFolder);
    return true;
}

void TalveroCore::CancelDownloadModel()
{
    DownloadModelMgr::getInstance()->stop();
}

// True means only that the job was handed over; the result comes later by signal. An empty folder
// gives false with `error` left empty, while a running export gives false with a text to show.
bool TalveroCore::ExportDataSetMark(_DataSetVerInfo_ dataSet, QString folder, QString &error)
{
    error.clear();
    if (folder.isEmpty())
        return false;
    if (ExporeDataMgr::getInstance()->isExporting()) {
        error = QStringLiteral("请等待上一个导出任务结束后再试");
        return false;
    }
    // Captured by value, because the job may outlive this call and its parameters.
    runJob([dataSet, folder]() { exportDataSetJob(dataSet, folder); });
    return true;
}

// The result is true in every case and so says nothing about whether the picture was saved.
bool TalveroCore::DownloadSinglePicture(_DownloadPicInfo_ &picture, QString &folder)
{
    ExporeDataMgr::getInstance()->downloadSinglePicture(picture, folder);
    return true;
}
