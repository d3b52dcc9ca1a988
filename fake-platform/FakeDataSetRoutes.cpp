// The data sets area of the fake platform: create, list, rename and delete
// data sets, kept in FakeState::records.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeFigures.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

using fakeroutes::intField;
using fakeroutes::qs;

namespace {

const int kDetection = 2;
const int kMixed = 3;
const int kMaterialSet = 1;  // mixed sub-kind of the enterprise material set: tags and items, no boxes

// Kinds whose files are counted under "videoNums" in the replies rather than "imgNums".
bool isVideoKind(int dataSetType)
{
    return dataSetType == 11 || dataSetType == 12;
}

// Builds one list entry. The file, marked and label figures are worked out from the state at this
// moment, so the caller must hold the state's mutex.
QJsonObject dataSetJson(FakeState& state, const FakeDataSet& dataSet)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), dataSet.id);
    object.insert(QStringLiteral("dataName"), qs(dataSet.name));
    object.insert(QStringLiteral("createTime"), qs(dataSet.createTime));
    object.insert(QStringLiteral("hybridType"), dataSet.hybridType);
    object.insert(isVideoKind(dataSet.dataSetType) ? QStringLiteral("videoNums") : QStringLiteral("imgNums"),
                  fakeFileCount(state, dataSet));
    object.insert(QStringLiteral("labelImgNums"), fakeMarkedWithTargets(state, dataSet));
    object.insert(QStringLiteral("labelNums"), fakeLabelCount(state, dataSet));
    object.insert(QStringLiteral("taggingMode"), dataSet.taggingMode);
    object.insert(QStringLiteral("dataSetStatus"), dataSet.dataSetStatus);
    return object;
}

// Keeps the order of the records, which is newest first because saveDataSet inserts at the front.
// Both the type and the nature must match.
QJsonArray listOf(FakeState& state, int dataSetType, int nature)
{
    QJsonArray all;
    for (const FakeDataSet& dataSet : state.records.dataSets) {
        if (dataSet.dataSetType == dataSetType && dataSet.nature == nature)
            all.append(dataSetJson(state, dataSet));
    }
    return all;
}

// Detection sets and the mixed sets that find targets in boxes (two and
// three levels) mark a picture without targets with the tag "无目标".
bool marksWithoutTargets(const FakeDataSet& dataSet)
{
    return dataSet.dataSetType == kDetection || (dataSet.dataSetType == kMixed && dataSet.hybridType != kMaterialSet);
}

// A name has to be unique only among sets of the same type and nature, so a detection set and a
// mixed set may share one. exceptId leaves out the set being renamed; a creation passes 0.
bool nameTaken(const FakeRecords& records, const FakeDataSet& candidate, int exceptId)
{
    return std::any_of(records.dataSets.begin(), records.dataSets.end(), [&](const FakeDataSet& dataSet) {
        return dataSet.dataSetType == candidate.dataSetType && dataSet.nature == candidate.nature &&
               dataSet.name == candidate.name && dataSet.id != exceptId;
    });
}

// Checks the request first, then the name, and only then takes an id and a creation time, so a
// refused creation changes nothing in the records.
FakeReply saveDataSet(const FakeRequest& request, FakeState& state)
{
    if (request.field("dataName").empty() || !request.hasField("dataSetType") || !request.hasField("subDataSetType"))
        return FakeReply::envelope("500", "参数错误");
    FakeDataSet dataSet;
    dataSet.name = request.field("dataName");
    dataSet.dataSetType = intField(request, "dataSetType");
    dataSet.nature = intField(request, "subDataSetType");
    // Only mixed sets must send hybridType; for the others the record's default stays and a value
    // sent is ignored.
    if (dataSet.dataSetType == kMixed) {
        if (!request.hasField("hybridType"))
            return FakeReply::envelope("500", "参数错误");
        dataSet.hybridType = intField(request, "hybridType");
    }
    // Held from the name check to the insertion, so two requests at once cannot both create the
    // same name.
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeRecords& records = state.records;
    if (nameTaken(records, dataSet, 0))
        return FakeReply::envelope("500", "数据集名称已存在");
    dataSet.id = records.newId();
    dataSet.createTime = records.newCreateTime();
    // At the front, so that the newest set opens the first page.
    records.dataSets.insert(records.dataSets.begin(), dataSet);
    if (marksWithoutTargets(dataSet)) {
        // The platform gives such a set its no-target tag, first of its
        // tags: the client's creation makes only the user's tags and takes
        // the first as the one a picture without targets is marked with.
        FakeTagNode noTarget;
        noTarget.id = state.nextId("L");
        noTarget.name = "无目标";
        noTarget.createTime = records.newCreateTime();
        // The index operator creates the set's content here, on its first use. The registry's
        // mutex is taken inside of() while the state's mutex is held; code that needs both should
        // keep this order.
        FakeContent::of(state).dataSets[dataSet.id].labels.push_back(noTarget);
    }
    // The creation reply gives the id as a text of digits.
    QJsonObject data;
    data.insert(QStringLiteral("id"), QString::number(dataSet.id));
    return FakeReply::ok(data);
}

// Answers an unknown id with an error, so deleting the same set twice fails the second time. The
// lock spans search and erase, since the iterator is valid only while the vector is unchanged.
FakeReply deleteDataSet(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<FakeDataSet>& dataSets = state.records.dataSets;
    const int id = intField(request, "id");
    const auto it =
        std::find_if(dataSets.begin(), dataSets.end(), [id](const FakeDataSet& d) { return d.id == id; });
    if (it == dataSets.end())
        return FakeReply::envelope("500", "数据集不存在");
    dataSets.erase(it);
    return FakeReply::ok();
}

// Builds the full filtered list before cutting out the page, because the page count depends on how
// many sets match.
FakeReply pageDataSets(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const QJsonArray all =
        listOf(state, intField(request, "dataSetType"), intField(request, "subDataSetType"));
    // The data set pages give their page count as a number.
    return fakePagedReply(all, intField(request, "pageNo"), intField(request, "pageSize"), false);
}

// The same selection as the page route, given whole as a plain array without page figures.
FakeReply listDataSets(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    return FakeReply::ok(
        listOf(state, intField(request, "dataSetType"), intField(request, "subDataSetType")));
}

// Changes the name only; type, nature and the other fields stay as they were created.
FakeReply modifyDataSet(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    // Points into the records' vector, so it may be used only while the lock is held.
    FakeDataSet* dataSet = state.records.findDataSet(intField(request, "id"));
    if (!dataSet)
        return FakeReply::envelope("500", "数据集不存在");
    // The new name is tried on a copy, which carries the type and nature that nameTaken compares.
    // Each refusal below therefore leaves the stored record untouched.
    FakeDataSet renamed = *dataSet;
    renamed.name = request.field("dataName");
    if (renamed.name.empty())
        return FakeReply::envelope("500", "参数错误");
    // Passing the set's own id lets a rename to the current name succeed: set 7 called "cars" may
    // be saved as "cars" again, but not if set 9 of the same type and nature has that name.
    if (nameTaken(state.records, renamed, dataSet->id))
        return FakeReply::envelope("500", "数据集名称已存在");
    dataSet->name = renamed.name;
    return FakeReply::ok();
}

// Runs once for each new FakePlatform. The handlers keep no state of their own and get the
// platform's state with each request, so several platforms can share them.
void registerDataSetRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    fake.addRoute(gw, "POST", "/algorithms/dataset/save", saveDataSet);
    fake.addRoute(gw, "POST", "/algorithms/dataset/delete", deleteDataSet);
    fake.addRoute(gw, "POST", "/algorithms/dataset/page", pageDataSets);
    fake.addRoute(gw, "POST", "/algorithms/dataset/list", listDataSets);
    fake.addRoute(gw, "POST", "/algorithms/dataset/modify", modifyDataSet);
}

} // namespace

// Expands to a file-local constant whose initialiser adds the area under the name "dataSets"
// during static initialisation, so platforms made after that have these routes.
FAKE_PLATFORM_AREA(dataSets, registerDataSetRoutes);
