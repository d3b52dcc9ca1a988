// The data set quality analysis, marking mode and mark-state endpoints.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"

// Only starts the analysis. Its findings are fetched separately with QueryQualityAnalysisAPI for
// the same data set id.
int CHttpClient::DataSetQualityAnalysisAPI(int dataSetId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DataSetQualityAnalysisAPI", "DataSetQualityAnalysis",
                                   "下发图像诊断任务", GatewayAlgorithms, "/algorithms/datasets/quality/analysis", 0};
    return postEnvelope(this, call, formField("dataSetId", dataSetId), &error);
}

// Success is the parser's verdict: a usable analysis, not the reply code.
int CHttpClient::QueryQualityAnalysisAPI(int dataSetId, _DataSetQualityAnalysis_& analysis, std::string& error)
{
    static const EndpointCall call{"CHttpClient::QueryQualityAnalysisAPI", "QueryQualityAnalysis",
                                   "查询图像诊断结果", GatewayAlgorithms, "/algorithms/datasets/quality/results", 0};
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSetId), reply, &error);
    if (result != 0)
        return result;
    // The parser needs somewhere to put the code, but the value takes no part in the result.
    int code = 0;
    QString message;
    if (CParseJson::getInstance()->parseQualityAnalysis(replyBytes(reply), code, message, analysis))
        return 0;
    // Reached only when the parser rejects the reply; its message becomes the caller's error text.
    // On success error is not written here.
    error = message.toStdString();
    return -2;
}

// The cached marking mode changes only after the service has accepted the switch. With the order
// reversed, a refused request would leave the cache with a mode that the service does not use.
int CHttpClient::ModifyDateSetMarkTypeAPI(int dataSetId, MARKTYPE taggingMode)
{
    static const EndpointCall call{"CHttpClient::ModifyDateSetMarkTypeAPI", "ModifyDateSetMarkType",
                                   "修改图片标注方式", GatewayAlgorithms, "/algorithms/dataset/tagging/mode/switch", 0};
    const int result =
        postEnvelope(this, call, formField("id", dataSetId) + formField("taggingMode", taggingMode), nullptr);
    if (result != 0)
        return result;
    CPublicData::getInstance()->setDataSetMarkType(dataSetId, taggingMode);
    return 0;
}

int CHttpClient::GetDateSetPicInfoAPI(int dataSetId, _DataSetPicInfo_& counts)
{
    static const EndpointCall call{"CHttpClient::GetDateSetPicInfoAPI", "GetDateSetPicInfo",
                                   "获取数据集下不同状态图片数量", GatewayAlgorithms,
                                   "/algorithms/datasets/label-status/statistic", 0};
    // The request carries just the id, but the parser needs the data set type to read the counts,
    // so the type is taken from the cached record.
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSetId), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseDataSetPicInfo(replyBytes(reply), code, message, counts, dataSet.dataSetType);
    // counts has already been passed to the parser here, so use it only when the result is 0.
    return code == 200 ? 0 : -2;
}
