// The data set endpoints: create, list, rename and delete data sets.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"
#include "ListPaging.h"

namespace {

// GetDataSetListAPI and GetDataSetStateListAPI both ask the same path with these fields, so the
// same arguments select the same page for the list and for its states. A field changed here
// changes both requests.
std::string listFields(DATASET_TYPE dataSetType, int pageNo, int pageSize, _DataSetNature_ nature)
{
    return CHttpClient::formField("pageNo", pageNo) + CHttpClient::formField("pageSize", pageSize) +
           CHttpClient::formField("dataSetType", dataSetType) + CHttpClient::formField("subDataSetType", nature);
}

} // namespace

// Nothing is written to dataSet until the platform has confirmed the new set, so after any failure
// the caller's object is as it was. replyCode is handed only to finishReply, so it keeps its old
// value when no reply came.
int CHttpClient::AddDataSetAPI(std::string dataName, DATASET_TYPE dataSetType, DATASET_BIRD_TYPE hybridType,
                               _DataSetNature_ nature, _DataSetVerInfo_& dataSet, int& replyCode, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddDataSetAPI", "AddDataSet", "创建数据集", GatewayAlgorithms,
                                   "/algorithms/dataset/save", 0};
    std::string fields = formField("dataName", dataName) + formField("dataSetType", dataSetType);
    // The hybrid type means something only for a blend set, so other types leave the field out;
    // the value is still stored in dataSet below.
    if (dataSetType == DATASET_BLEND)
        fields += formField("hybridType", hybridType);
    fields += formField("subDataSetType", nature);

    std::string reply;
    const int result = postForm(call, fields, reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int id = 0;
    CParseJson::getInstance()->parseCreatedID(QByteArray(reply.c_str()), code, message, id);
    if (finishReply(code, message, &replyCode, &error) != 0)
        return -2;

    // The name can be moved only now, because the form fields above were built from it. dataName
    // must not be read after this line.
    dataSet.dataName = std::move(dataName);
    dataSet.dataSetID = id;
    dataSet.dataSetType = dataSetType;
    dataSet.hybridType = hybridType;
    dataSet.dataSetNature = nature;
    // These two values are not taken from the reply: a set that was just created has no labels
    // yet, so its starting state is filled in here.
    dataSet.labelNums = 0;
    dataSet.dataSetStatus = DATASET_READY_FEW_LABELS;
    // Comes last, so that the shared store receives the entry with its id and starting state
    // already filled in.
    CPublicData::getInstance()->addDataSet(dataSet);
    return 0;
}

int CHttpClient::DelDataSetAPI(int id, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelDataSetAPI", "DelDataSet", "删除数据集", GatewayAlgorithms,
                                   "/algorithms/dataset/delete", 0};
    const int result = postEnvelope(this, call, formField("id", id), &error);
    if (result != 0)
        return result;
    // The local entry goes only after the platform has agreed. A refused or lost delete returns
    // earlier and keeps the set in the store, in step with the platform.
    CPublicData::getInstance()->deleteDataSet(id);
    return 0;
}

int CHttpClient::GetDataSetListAPI(DATASET_TYPE dataSetType, int pageNo, int pageSize, _DataSetNature_ nature,
                                   int& pageCount, std::vector<_DataSetVerInfo_>& dataSets)
{
    static const EndpointCall call{"CHttpClient::GetDataSetListAPI", "GetDataSetList", "获取数据集列表",
                                   GatewayAlgorithms, "/algorithms/dataset/page", 0};
    std::string reply;
    const int result = postForm(call, listFields(dataSetType, pageNo, pageSize, nature), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The parser works on a copy, so the caller's pageCount is left to ListPaging::take. The total
    // starts at -1, which no real count can be, so a total that was never filled in stays
    // recognizable.
    int replyPages = pageCount;
    int total = -1;
    CParseJson::getInstance()->parseDataSetList(QByteArray(reply.c_str()), code, message, dataSetType, nature,
                                                replyPages, dataSets, &total);
    // The paging check runs before the reply code is looked at. Either one can fail the call, and
    // both give -2, so the caller cannot tell them apart by the return value.
    if (!ListPaging::take(call.function, replyPages, total, pageSize, pageCount))
        return -2;
    return code == 200 ? 0 : -2;
}

// Sends no page fields and has no error parameter: a lost request returns the post's own result,
// and any reply code but 200 returns -2.
int CHttpClient::GetDataSetExListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature,
                                     std::vector<_DataSetVerInfo_>& dataSets)
{
    static const EndpointCall call{"CHttpClient::GetDataSetExListAPI", "GetDataSetExList", "获取数据集列表",
                                   GatewayAlgorithms, "/algorithms/dataset/list", 0};
    const std::string fields = formField("dataSetType", dataSetType) + formField("subDataSetType", nature);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int pageCount = 1;  // the whole list comes in one reply
    CParseJson::getInstance()->parseDataSetList(QByteArray(reply.c_str()), code, message, dataSetType, nature,
                                                pageCount, dataSets);
    return code == 200 ? 0 : -2;
}

// Asks the same page as GetDataSetListAPI but reads the reply into states keyed by an int, and
// switches the request's logging off through the last argument of postForm.
int CHttpClient::GetDataSetStateListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature, int pageNo, int pageSize,
                                        int& pageCount, std::map<int, _DataSetState_>& states)
{
    static const EndpointCall call{"CHttpClient::GetDataSetStateListAPI", "GetDataSetStateList", "获取数据集状态",
                                   GatewayAlgorithms, "/algorithms/dataset/page", 0};
    std::string reply;
    const int result =
        postForm(call, listFields(dataSetType, pageNo, pageSize, nature), reply, nullptr, /*log=*/false);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int replyPages = pageCount;
    int total = -1;
    CParseJson::getInstance()->parseDataSetPage(QByteArray(reply.c_str()), code, message, replyPages, states, &total);
    // As in GetDataSetListAPI, the page count reaches the caller only through this check, and a
    // code other than 200 still fails the call afterwards.
    if (!ListPaging::take(call.function, replyPages, total, pageSize, pageCount))
        return -2;
    return code == 200 ? 0 : -2;
}

int CHttpClient::ModifyDataSetAPI(int id, std::string dataName, std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyDataSetAPI", "ModifyDataSet", "修改数据集名称",
                                   GatewayAlgorithms, "/algorithms/dataset/modify", 0};
    const std::string fields = formField("id", id) + formField("dataName", dataName);
    const int result = postEnvelope(this, call, fields, &error);
    if (result != 0)
        return result;
    // The store is renamed only after the platform accepted the name, so a refused rename keeps
    // the old one. The form fields hold their own copy, which is why the name may be moved here.
    CPublicData::getInstance()->modifyDataSet(id, std::move(dataName));
    return 0;
}
