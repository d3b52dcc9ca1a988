// Labels and tags of data sets, with their name rules.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CLabelNameRule.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

using namespace FacadeTexts;

void TalveroCore::getDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool)
{
    tags.clearTags();
    tags.dataSetType = dataSet.dataSetType;
    tags.hybridType = dataSet.hybridType;
}

void TalveroCore::getBlendDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool)
{
    tags.clearTags();
    tags.dataSetType = dataSet.dataSetType;
    tags.hybridType = dataSet.hybridType;
}

bool TalveroCore::judgeLabelNameLegal(int, std::string name, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return notBuilt(error);
}

bool TalveroCore::CreateCheckLabel(int, std::string, std::string &, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::ModifyCheckLabel(int, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::DeleteCheckLabel(int, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::CreateClassifyTag(int, std::string, std::string &, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::ModifyClassifyTag(int, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::DeleteClassifyTag(int, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::CreateBlendTag(int, int, std::string, std::string, std::string &, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::ModifyBlendTag(int, int, std::string, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::DeleteBlendTag(int, int, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::CreateBlendItem(int, int, std::string, std::string, std::string, std::string &, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::ModifyBlendItem(int, int, std::string, std::string, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::DeleteBlendItem(int, int, std::string, std::string, std::string, std::string &error)
{
    return notBuilt(error);
}

