#pragma once

#include "CHttpClient.h"
#include "CParseJson.h"
#include "CPublicData.h"

#include <QByteArray>
#include <QString>

#include <string>

// The reply bytes a parser reads: the body up to its first zero byte, as
// every endpoint hands it over.
inline QByteArray replyBytes(const std::string& reply)
{
    return QByteArray(reply.c_str());
}

// The outcome of a publication, resource assignment or marking start from
// the reply code: 20038 is the platform's "resource occupied".
inline ASSIGN_RESOURCE_RESULT assignResult(int code)
{
    if (code == 200)
        return ASSIGN_RESOURCE_SUCCESS;
    return code == 20038 ? ASSIGN_RESOURCE_OCCUPIED : ASSIGN_RESOURCE_FAILED;
}

// The reply step shared by the endpoints whose reply is the bare envelope:
// reads "code" and "msg" and settles the result as CHttpClient::finishReply does.
inline int envelopeResult(const std::string& reply, std::string* error, int* replyCode = nullptr)
{
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseResultCode(replyBytes(reply), code, message);
    return CHttpClient::finishReply(code, message, replyCode, error);
}

// The whole of an endpoint whose reply is the bare envelope: posts the form
// and settles the reply. Returns the form step's failure as it came (`error`
// then holds the network text), else envelopeResult's. `error` may be null.
inline int postEnvelope(CHttpClient* client, const CHttpClient::EndpointCall& call, const std::string& fields,
                        std::string* error, int* replyCode = nullptr)
{
    std::string reply;
    const int result = client->postForm(call, fields, reply, error);
    if (result != 0)
        return result;
    return envelopeResult(reply, error, replyCode);
}

// The cached record of a data set, which decides the fields some endpoints
// send; the record's defaults when the cache does not hold it.
inline _DataSetVerInfo_ cachedDataSet(int dataSetId)
{
    _DataSetVerInfo_ dataSet;
    CPublicData::getInstance()->getDataSetByID(dataSetId, &dataSet);
    return dataSet;
}
