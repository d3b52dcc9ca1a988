// The mark posts of an upload thread: after a file is stored, its marks go
// to the platform by the job's kind; a file whose marks are refused is
// deleted from its data set again.
#include "UploadPicThread.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"
#include "UploadPicThreadLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

std::string indentedJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

// Builds m_markBody from m_job.marks and m_fileId, so the file must be stored and its id known
// before the call. Without marks formData is an empty array and the body is still valid JSON.
void UploadPicThread::makeCheckMarkBody()
{
    QJsonArray formData;
    for (const _UploadMarkInfo_& mark : m_job.marks) {
        QJsonObject item;
        item.insert(QStringLiteral("dataSetId"), m_job.dataSetId);
        item.insert(QStringLiteral("dataTagId"), text(m_fileId));
        // targetType 1 goes out as four corner numbers, any other type as the coordinate text
        // under tagCoord; an item holds one of the two forms, never both.
        const bool rectangle = mark.targetType == 1;
        item.insert(QStringLiteral("isRect"), rectangle ? 1 : 0);
        if (rectangle) {
            item.insert(QStringLiteral("x1"), mark.x1);
            item.insert(QStringLiteral("y1"), mark.y1);
            item.insert(QStringLiteral("x2"), mark.x2);
            item.insert(QStringLiteral("y2"), mark.y2);
        } else {
            item.insert(QStringLiteral("tagCoord"), text(mark.coordText));
        }
        item.insert(QStringLiteral("labelTagId"), text(mark.tagId));
        // The sub tags are flattened: one with three item ids gives three labels that repeat its
        // tagId, one without ids gives none. The labels key is present even when the array is
        // empty.
        QJsonArray labels;
        for (const _UploadSubTagInfo_& subTag : mark.subTags) {
            for (const std::string& itemId : subTag.subTagIds) {
                QJsonObject label;
                label.insert(QStringLiteral("labelTagSetId"), text(subTag.tagId));
                label.insert(QStringLiteral("labelTagItemId"), text(itemId));
                labels.append(label);
            }
        }
        item.insert(QStringLiteral("labels"), labels);
        formData.append(item);
    }
    QJsonObject body;
    body.insert(QStringLiteral("dataTagId"), text(m_fileId));
    body.insert(QStringLiteral("formData"), formData);
    m_markBody = indentedJson(body);
}

// Overwrites the same m_markBody as makeCheckMarkBody, so a body must be posted before the next
// one is built.
void UploadPicThread::makeOCRMarkBody()
{
    QJsonArray tagInfo;
    for (const _UploadOCRMarkInfo_& mark : m_job.ocrMarks) {
        QJsonObject item;
        item.insert(QStringLiteral("coord"), text(mark.coordText));
        item.insert(QStringLiteral("label"), text(mark.text));
        tagInfo.append(item);
    }
    QJsonObject body;
    body.insert(QStringLiteral("dataTagId"), text(m_fileId));
    body.insert(QStringLiteral("tagInfo"), tagInfo);
    m_markBody = indentedJson(body);
}

// posted becomes true only when a call returned 0. errorText is handed only to the detection
// posts; the classify and OCR branches leave it as it came in.
void UploadPicThread::markPic(bool& posted, std::string& errorText)
{
    posted = false;
    const int kind = m_job.uploadKind;
    // The body is built once, ahead of the tries, so each try sends the same text. The classify
    // kind passes its values as arguments and needs no body.
    if (kind == UPLOAD_KIND_BLEND_DETECTION || kind == UPLOAD_KIND_BLEND_OF_BLEND || kind == UPLOAD_KIND_DETECTION)
        makeCheckMarkBody();
    else if (kind == UPLOAD_KIND_OCR)
        makeOCRMarkBody();

    CHttpClient* client = CHttpClient::getInstance();
    switch (kind) {
    case UPLOAD_KIND_BLEND_CLASSIFY: {
        // Only the first classify mark is posted. Without one the method returns with posted still
        // false and sends no request.
        if (m_job.classifyMarks.empty()) {
            UPLOAD_LOG("混合分类缺少标签信息");
            return;
        }
        const _UploadClassifyMarkInfo_& mark = m_job.classifyMarks.front();
        for (int i = 0; i < m_tries && !posted; ++i)
            posted = client->MarkClassifyPicAPI(std::to_string(m_job.dataSetId), m_fileId, mark.tagId, mark.itemId,
                                                mark.coordText)
                     == 0;
        return;
    }
    case UPLOAD_KIND_BLEND_DETECTION:
    case UPLOAD_KIND_BLEND_OF_BLEND:
        for (int i = 0; i < m_tries && !posted; ++i)
            posted = client->MarkCheckPicAPI(m_markBody, errorText) == 0;
        return;
    case UPLOAD_KIND_DETECTION:
        for (int i = 0; i < m_tries && !posted; ++i)
            posted = client->MarkCheckPicExAPI(m_markBody, errorText) == 0;
        return;
    case UPLOAD_KIND_OCR:
        for (int i = 0; i < m_tries && !posted; ++i)
            posted = client->MarkOCRPicAPI(m_markBody) == 0;
        if (!posted)
            UPLOAD_LOG("标注失败");
        return;
    // A kind without a branch posts nothing and leaves posted false, which looks to the caller
    // like a refused post.
    default:
        return;
    }
}

// Needs m_videoId to hold the id of the stored video. Unlike markPic it posts once, without
// further tries, and the error text stays here.
bool UploadPicThread::markVideoBehavior()
{
    QJsonArray formData;
    for (const _UploadVideoMarkInfo_& mark : m_job.videoMarks) {
        QJsonObject item;
        item.insert(QStringLiteral("frameNo"), mark.frameNo);
        item.insert(QStringLiteral("tagCoord"), text(mark.coordText));
        // Field names and JSON names differ: targetId goes out as behaviorId, and behaviorId goes
        // out as labelTagId.
        item.insert(QStringLiteral("behaviorId"), mark.targetId);
        item.insert(QStringLiteral("labelTagId"), text(mark.behaviorId));
        formData.append(item);
    }
    QJsonObject body;
    body.insert(QStringLiteral("fileId"), text(m_videoId));
    body.insert(QStringLiteral("labelSteps"), m_job.frameStep);
    body.insert(QStringLiteral("formData"), formData);
    m_markBody = indentedJson(body);
    std::string error;
    return CHttpClient::getInstance()->AddVideoMarkAPI(m_job.dataSetId, m_markBody, error) == 0;
}

// Finds the id of a picture by its file name in the job's scene and puts it in m_fileId; without a
// match m_fileId stays as it was.
void UploadPicThread::findContrastFileId()
{
    _DataSetVerInfo_ dataSet;
    CPublicData::getInstance()->getDataSetByID(m_job.dataSetId, &dataSet);
    CHttpClient* client = CHttpClient::getInstance();
    std::vector<_DownloadPicInfo_> files;
    int total = 0;
    int pageCount = 0;
    const int kTagFilter = 2;
    const int kPageSize = 50;
    const int kForeground = 2;
    client->QueryVideoAPI(dataSet, m_job.sceneId, kTagFilter, 1, kPageSize, kForeground, files, total, pageCount);
    if (pageCount > 1) {
        // The newest pictures are on the last page; a short last page may
        // leave the one sought on the page before.
        files.clear();
        client->QueryVideoAPI(dataSet, m_job.sceneId, kTagFilter, pageCount, kPageSize, kForeground, files, total,
                              pageCount);
        // With pageCount 3, a last page of 8 files fetches page 2 as well, while one of 20 files
        // is searched alone.
        if (files.size() <= 10) {
            std::vector<_DownloadPicInfo_> before;
            int beforeTotal = 0;
            int beforePages = 0;
            client->QueryVideoAPI(dataSet, m_job.sceneId, kTagFilter, pageCount - 1, kPageSize, kForeground, before,
                                  beforeTotal, beforePages);
            files.insert(files.end(), before.begin(), before.end());
        }
    }
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->imgName == m_job.fileName) {
            m_fileId = it->fileID;
            return;
        }
    }
}

// No marks counts as success without a request. The look-up by name runs only when no file id is
// known yet.
bool UploadPicThread::markContrastPic()
{
    if (m_job.marks.empty())
        return true;
    if (m_fileId.empty())
        findContrastFileId();
    std::string rectangles;
    for (const _UploadMarkInfo_& mark : m_job.marks) {
        // 64 bytes are enough: four 32-bit numbers of at most 11 characters, three blanks, a comma
        // and the closing zero make 49.
        char piece[64];
        std::snprintf(piece, sizeof piece, rectangles.empty() ? "%d %d %d %d" : ",%d %d %d %d", mark.x1, mark.y1,
                      mark.x2, mark.y2);
        // Blanks part the numbers and commas the rectangles: (10, 20, 30, 40) and (5, 6, 7, 8)
        // become "10 20 30 40,5 6 7 8".
        rectangles += piece;
    }
    return CHttpClient::getInstance()->MarkClassifyPicExAPI(m_job.dataSetId, m_fileId, m_job.sceneId, rectangles)
           == 0;
}

// Works on the ids passed in, not on m_job or m_fileId. It stops at the first success, and after
// three failed tries it returns without telling the caller.
void UploadPicThread::deleteUploadFile(int dataSetId, const std::string& /*unused*/, const std::string& fileId)
{
    std::string error;
    for (int i = 0; i < m_tries; ++i) {
        if (CHttpClient::getInstance()->DeleteVideoAPI(dataSetId, fileId, 1, error) == 0)
            return;
    }
}
