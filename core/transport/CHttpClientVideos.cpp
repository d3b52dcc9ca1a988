// The video and stored-file endpoints: frame information of an uploaded
// video, key-frame positions, behaviour marks, file pages and deletion.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"
#include "ListPaging.h"

#include <limits>

namespace {

// The shorter limit is for the two list queries, 20 seconds; the other video calls use kTimeoutMs,
// 60 seconds.
const int kListTimeoutMs = 20000;
const int kTimeoutMs = 60000;

// The filter, mark-state and picture-type fields of the two list requests,
// around the page position field.
std::string listFields(const _DataSetVerInfo_& dataSet, const std::string& filter, int markState,
                       const std::string& positionField, int pageSize, int imgType)
{
    std::string fields = CHttpClient::formField("dataSetId", dataSet.dataSetID);
    if (!filter.empty()) {
        // The same filter goes out under a different name for each group of types: as ids for
        // detection, blend and behaviour sets, as labelItemId for the classification and contrast
        // sets. For a type in neither group, such as multi-classify, the filter is dropped and the
        // list comes back unfiltered.
        switch (dataSet.dataSetType) {
        case DATASET_DETECTION:
        case DATASET_BLEND:
        case DATASET_VIDEO_BEHAVIOR:
            fields += CHttpClient::formField("ids", filter);
            break;
        case DATASET_SINGLE_CLASSIFY:
        case DATASET_VIDEO_CLASSIFY:
        case DATASET_IMAGE_CONTRAST:
            fields += CHttpClient::formField("labelItemId", filter);
            break;
        default:
            break;
        }
    }
    // Only these five states are sent. Any other value, for example 0 or 5, leaves the field out
    // and so asks for files in every state.
    if (markState == 1 || markState == 2 || markState == 3 || markState == 4 || markState == 7)
        fields += CHttpClient::formField("isTag", markState);
    fields += positionField;
    fields += CHttpClient::formField("pageSize", pageSize);
    // The picture type is sent for image contrast sets only, and there only as 1 or 2; another
    // value means no choice between them.
    if (dataSet.dataSetType == DATASET_IMAGE_CONTRAST && (imgType == 1 || imgType == 2))
        fields += CHttpClient::formField("imgType", imgType);
    return fields;
}

// `pageSize` is that of a list read by page numbers, whose page count its
// callers page by; 0 for a slice by offset, whose page value nothing pages by.
int queryFiles(CHttpClient* client, const CHttpClient::EndpointCall& call, const _DataSetVerInfo_& dataSet,
               const std::string& fields, int pageSize, std::vector<_DownloadPicInfo_>& files, int& total,
               int& pageCount)
{
    // files, total and pageCount belong to the caller and may already be changed when the code
    // turns out not to be 200, so read them only after a result of 0.
    std::string reply;
    const int result = client->postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // For a slice by offset the parser writes total and pageCount straight to the caller, with no
    // check of the page figures.
    if (pageSize == 0) {
        CParseJson::getInstance()->parseVideoList(replyBytes(reply), code, message, dataSet, files, total, pageCount);
        return code == 200 ? 0 : -2;
    }
    // A start value no real total would have, to notice when the parser wrote none. Neither 0 nor
    // -1 would do, as a reply could contain them.
    const int noTotal = std::numeric_limits<int>::min();
    int replyTotal = noTotal;
    // Begins with the caller's count, so a reply without one leaves it in force.
    int replyPages = pageCount;
    CParseJson::getInstance()->parseVideoList(replyBytes(reply), code, message, dataSet, files, replyTotal,
                                              replyPages);
    // A missing total is passed on as -1. When the figures are refused, the result is -2 and the
    // caller's total is not overwritten.
    if (!ListPaging::take(call.function, replyPages, replyTotal == noTotal ? -1 : replyTotal, pageSize, pageCount))
        return -2;
    // Without a total in the reply the caller keeps the one it knows: if page 1 gave 45 and page 2
    // gives none, total is still 45.
    if (replyTotal != noTotal)
        total = replyTotal;
    return code == 200 ? 0 : -2;
}

} // namespace

// frameInfo and videoInfo are sent as the finished texts they come in. The caller learns only the
// result, as no error text is asked for.
int CHttpClient::UploadVideoInfoAPI(int dataSetId, std::string fileId, const std::string& frameInfo,
                                    const std::string& videoInfo)
{
    static const EndpointCall call{"CHttpClient::UploadVideoInfoAPI", "UploadVideoInfo", "上传视频信息",
                                   GatewayAlgorithms, "/algorithms/datasets/videos/frames", kTimeoutMs};
    const std::string fields = formField("dataSetId", dataSetId) + formField("id", fileId) +
                               formField("frameInfo", frameInfo) + formField("videoInfo", videoInfo);
    return postEnvelope(this, call, fields, nullptr);
}

// Asks where to start playing so that frameNo can be shown; the platform answers with a key-frame
// position in location, which is valid only when the result is 0.
int CHttpClient::GetPlayVideoLocationAPI(int dataSetId, std::string fileId, int frameNo, _PlayVideoLocation_& location)
{
    static const EndpointCall call{"CHttpClient::GetPlayVideoLocationAPI", "GetPlayVideoLocation", "查找视频I帧",
                                   GatewayAlgorithms, "/algorithms/datasets/videos/iframe", kTimeoutMs};
    const std::string fields =
        formField("dataSetId", dataSetId) + formField("id", fileId) + formField("frameNo", frameNo);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parsePlayVideoLocation(replyBytes(reply), code, message, location);
    return code == 200 ? 0 : -2;
}

// markJson has to be complete JSON text already, since it is passed on without being built or
// checked here.
int CHttpClient::AddVideoMarkAPI(int dataSetId, const std::string& markJson, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddVideoMarkAPI", "AddVideoMark", "标注视频", GatewayAlgorithms,
                                   "/algorithms/datasets/label-info/add", kTimeoutMs};
    return postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("labelTargetJson", markJson), &error);
}

// video is a copy, so the caller's object is not changed by the parser; what was read comes back
// in marks alone.
int CHttpClient::QueryVideoMarkAPI(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_>& marks,
                                   std::string& error)
{
    static const EndpointCall call{"CHttpClient::QueryVideoMarkAPI", "QueryVideoMark", "查询视频标注信息",
                                   GatewayAlgorithms, "/algorithms/datasets/label-info/query", kTimeoutMs};
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSetId) + formField("id", video.id), reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseVideoMark(replyBytes(reply), code, message, video, marks);
    return finishReply(code, message, nullptr, &error);
}

// fileIds and count describe the same deletion and must agree, as nothing here compares them: for
// three ids in fileIds pass 3.
int CHttpClient::DeleteVideoAPI(int dataSetId, std::string fileIds, int count, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DeleteVideoAPI", "DeleteVideo", "删除视频", GatewayAlgorithms,
                                   "/algorithms/datasets/file/delete", kTimeoutMs};
    const int result = postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("ids", fileIds), &error);
    if (result != 0)
        return result;
    // Reached only after the platform has accepted the deletion; lowering the number earlier would
    // leave it too small after a refusal.
    CPublicData::getInstance()->decreaseDataSetFileNum(dataSetId, count);
    return 0;
}

// Reads one page by its number. pageSize must not be 0, because queryFiles takes 0 as the sign of
// an offset slice and would skip the paging check.
int CHttpClient::QueryVideoAPI(_DataSetVerInfo_ dataSet, std::string filter, int markState, int pageNo, int pageSize,
                               int imgType, std::vector<_DownloadPicInfo_>& files, int& total, int& pageCount)
{
    static const EndpointCall call{"CHttpClient::QueryVideoAPI", "QueryVideo", "查询视频", GatewayAlgorithms,
                                   "/algorithms/datasets/file/page-list/query", kListTimeoutMs};
    const std::string fields =
        listFields(dataSet, filter, markState, formField("pageNo", pageNo), pageSize, imgType);
    return queryFiles(this, call, dataSet, fields, pageSize, files, total, pageCount);
}

// Reads pageSize files from a free starting point, such as 20 files from offset 30, which no page
// of 20 could give. Advance by offset and total, not by pageCount.
int CHttpClient::QueryVideoOffsetAPI(_DataSetVerInfo_ dataSet, std::string filter, int markState, int offset,
                                     int pageSize, int imgType, std::vector<_DownloadPicInfo_>& files, int& total,
                                     int& pageCount)
{
    static const EndpointCall call{"CHttpClient::QueryVideoOffsetAPI", "QueryVideo", "查询视频", GatewayAlgorithms,
                                   "/algorithms/datasets/file/offset-list/query", kListTimeoutMs};
    const std::string fields =
        listFields(dataSet, filter, markState, formField("offset", offset), pageSize, imgType);
    // The 0 selects the branch without the paging check; the real pageSize has already gone into
    // the request through listFields.
    return queryFiles(this, call, dataSet, fields, 0, files, total, pageCount);
}
