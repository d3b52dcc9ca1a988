// The picture mark endpoints: save the marks of one picture of any data set
// kind and read them back into the picture's record.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"

#include "Tarnet.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Limit for the calls that save marks, 60 seconds. GetMultiClassifyMarkInfoAPI uses it too,
// although it reads.
const int kSaveTimeoutMs = 60000;
// Limit for the other mark reads, 20 seconds.
const int kReadTimeoutMs = 20000;

// Posts a mark read and hands the reply to the mark parser whatever its code.
int readMarks(CHttpClient* client, const CHttpClient::EndpointCall& call, const std::string& fields,
              _DownloadPicInfo_& picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, MARKTYPE markType)
{
    // Shared by the reads that use parsePicMarkList. A postForm failure is passed through
    // unchanged, while an unreadable reply and a reply code other than 200 both become -2; only
    // the unreadable one is logged here.
    std::string reply;
    const int result = client->postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The parser works on the caller's picture directly and before the code is checked, so the
    // marks in picture should be relied on only after a result of 0.
    if (!CParseJson::getInstance()->parsePicMarkList(replyBytes(reply), code, message, picture, kind, subKind,
                                                     markType)) {
        tarnetLog(TARNET_ERROR, "TalveroCore", "[%s line=%d] %s: unreadable marks of picture %s", call.function,
                  __LINE__, call.logName, picture.fileID.c_str());
        return -2;
    }
    return code == 200 ? 0 : -2;
}

} // namespace

// formData is sent as the caller built it, in a single form field. Nothing is checked here, so its
// layout has to match what this endpoint expects.
int CHttpClient::MarkCheckPicAPI(const std::string& formData, std::string& error)
{
    static const EndpointCall call{"CHttpClient::MarkCheckPicAPI", "markCheckPic", "标注混合，混合检测图片",
                                   GatewayAlgorithms, "/algorithms/dataset/hybrid/tag/add", kSaveTimeoutMs};
    return postEnvelope(this, call, formField("formData", formData), &error);
}

// Has the same contract as MarkCheckPicAPI but posts to the detection path. The caller chooses
// between them, as no data set type is looked up here.
int CHttpClient::MarkCheckPicExAPI(const std::string& formData, std::string& error)
{
    static const EndpointCall call{"CHttpClient::MarkCheckPicExAPI", "markCheckPicEx", "标注图片", GatewayAlgorithms,
                                   "/algorithms/detection/tag/add", kSaveTimeoutMs};
    return postEnvelope(this, call, formField("formData", formData), &error);
}

// Passes nullptr for the error text, so a caller can tell failure only by a non-zero result.
int CHttpClient::MarkOCRPicAPI(std::string formData)
{
    static const EndpointCall call{"CHttpClient::MarkOCRPicAPI", "markOCRPic", "标注OCR图片", GatewayAlgorithms,
                                   "/algorithms/ocr/tag/add", kSaveTimeoutMs};
    return postEnvelope(this, call, formField("formData", formData), nullptr);
}

// The parameter names differ from the field names on the wire: fileId is sent as dataTagId,
// tagSetId as labelTagSetId and tagItemId as labelTagItemId.
int CHttpClient::MarkClassifyPicAPI(std::string dataSetId, std::string fileId, std::string tagSetId,
                                    std::string tagItemId, std::string coordText)
{
    static const EndpointCall call{"CHttpClient::MarkClassifyPicAPI", "markClassifyPic", "标注混合分类图片",
                                   GatewayAlgorithms, "/algorithms/hybrid/classify/tag/add", kSaveTimeoutMs};
    std::string fields = formField("dataSetId", dataSetId) + formField("dataTagId", fileId) +
                         formField("labelTagSetId", tagSetId) + formField("labelTagItemId", tagItemId);
    // Without coordinates the field is left out altogether instead of being sent empty.
    if (!coordText.empty())
        fields += formField("tagCoord", coordText);
    return postEnvelope(this, call, fields, nullptr);
}

// The name of the coordinate field depends on the data set type, which is looked up by id instead
// of being passed in.
int CHttpClient::MarkClassifyPicExAPI(int dataSetId, std::string dataItemId, std::string labelItemId,
                                      std::string coordText)
{
    static const EndpointCall call{"CHttpClient::MarkClassifyPicExAPI", "markClassifyPicEx", "标注图片",
                                   GatewayAlgorithms, "/algorithms/classification/tag/add", kSaveTimeoutMs};
    // Held by value, so the type tested below stays the same for the whole call.
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    std::string fields = formField("dataSetId", dataSetId) + formField("labelItemId", labelItemId) +
                         formField("dataItemId", dataItemId) + formField("apply", 0);
    // A single-classify set sends the text as tagCoord and an image-contrast set as tagCoords. For
    // other types coordText is dropped. Unlike in MarkClassifyPicAPI, there is no test for an
    // empty text, so these two types add the field in any case.
    if (dataSet.dataSetType == DATASET_SINGLE_CLASSIFY)
        fields += formField("tagCoord", coordText);
    else if (dataSet.dataSetType == DATASET_IMAGE_CONTRAST)
        fields += formField("tagCoords", coordText);
    return postEnvelope(this, call, fields, nullptr);
}

// The labels arrive as finished JSON text and go out beside the data set id; a refusal is
// explained through error.
int CHttpClient::MarkMultiClassifyAPI(int dataSetId, std::string labelTargetJson, std::string& error)
{
    static const EndpointCall call{"CHttpClient::MarkMultiClassifyAPI", "MarkMultiClassifyAPI", "标注多标签分类图片",
                                   GatewayAlgorithms, "/algorithms/datasets/label-info/add", kSaveTimeoutMs};
    return postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("labelTargetJson", labelTargetJson),
                     &error);
}

// subKind is used twice, as hybridType in the request and as a guide for the parser, so both sides
// work with the same kind.
int CHttpClient::GetPicMarkInfoAPI(_DownloadPicInfo_& picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind)
{
    static const EndpointCall call{"CHttpClient::GetPicMarkInfoAPI", "GetPicMarkInfo", "获取图片标注信息",
                                   GatewayAlgorithms, "/algorithms/hybrid/tag/list", kReadTimeoutMs};
    // The tagging mode is not part of the request. It comes from the cached data set and tells the
    // parser how to read the marks, so the result depends on that record being current.
    const _DataSetVerInfo_ dataSet = cachedDataSet(picture.dataSetID);
    return readMarks(this, call, formField("id", picture.fileID) + formField("hybridType", subKind), picture, kind,
                     subKind, dataSet.taggingMode);
}

// The detection variant fixes kind and sub-kind itself and sends no hybridType. Only the tagging
// mode still comes from the cached data set.
int CHttpClient::GetPicMarkInfoExAPI(_DownloadPicInfo_& picture)
{
    static const EndpointCall call{"CHttpClient::GetPicMarkInfoExAPI", "GetPicMarkInfoEx", "获取图片标注信息",
                                   GatewayAlgorithms, "/algorithms/detection/tag/list", kReadTimeoutMs};
    const _DataSetVerInfo_ dataSet = cachedDataSet(picture.dataSetID);
    return readMarks(this, call, formField("id", picture.fileID), picture, DATASET_DETECTION,
                     BIRD_TYPE_BLEND_DETECTION, dataSet.taggingMode);
}

// Does not go through readMarks, because OCR marks have a parser of their own and this endpoint
// wants its id inside a JSON text.
int CHttpClient::GetOCRPicMarkInfoAPI(_DownloadPicInfo_& picture)
{
    static const EndpointCall call{"CHttpClient::GetOCRPicMarkInfoAPI", "GetOCRPicMarkInfo", "获取OCR图片标注信息",
                                   GatewayAlgorithms, "/algorithms/ocr/tag/info", kReadTimeoutMs};
    QJsonObject request;
    // The id is inserted as a JSON string, not a number: a fileID of 57 gives {"dataTagId": "57"},
    // which then travels as the formData field.
    request.insert(QStringLiteral("dataTagId"), QString::fromStdString(picture.fileID));
    const std::string formData = QJsonDocument(request).toJson(QJsonDocument::Indented).toStdString();
    std::string reply;
    const int result = postForm(call, formField("formData", formData), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseOCRMarkInfo(replyBytes(reply), code, message, picture);
    // Success rests on the reply code alone; picture has been given to the parser by then,
    // whatever the code.
    return code == 200 ? 0 : -2;
}

int CHttpClient::GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_& picture)
{
    static const EndpointCall call{"CHttpClient::GetMultiClassifyMarkInfoAPI", "GetMultiClassifyMarkInfoAPI",
                                   "获取多标签分类图片标注信息", GatewayAlgorithms,
                                   "/algorithms/datasets/label-info/query", kSaveTimeoutMs};
    // Here kind and sub-kind come from the cached data set instead of the caller, while the mark
    // type is fixed to MARKTYPE_RECT.
    const _DataSetVerInfo_ dataSet = cachedDataSet(picture.dataSetID);
    return readMarks(this, call, formField("dataSetId", picture.dataSetID) + formField("id", picture.fileID), picture,
                     dataSet.dataSetType, dataSet.hybridType, MARKTYPE_RECT);
}
