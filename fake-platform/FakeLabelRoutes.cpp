// The labels and tags area of the fake platform: detection and
// classification labels, tags and items of a data set, their lists, tag
// trees and picture counts.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeFigures.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace fakeroutes;

namespace {

// Also the answer when a tag or an item is not found, since those are looked up in the same node
// tree as labels.
const FakeReply kNoLabel = FakeReply::envelope("500", "标签不存在");

// The record is checked first because operator[] on dataSets would otherwise create content for an
// id that no data set has. For a known set that has no content yet, the same operator[] makes an
// empty one. Call it with state.mutex held and keep the lock as long as the pointer is used: it
// points into shared state.
FakeDataSetContent* contentOf(FakeState& state, int dataSetId)
{
    if (!state.records.findDataSet(dataSetId))
        return nullptr;
    return &FakeContent::of(state).dataSets[dataSetId];
}

// A data set that holds files counts its labels' pictures from them, as the
// platform does, so that what a user uploads and marks shows in the counts
// that training asks for. Sets made by tests without files keep the counts
// the tests gave.
void recount(FakeState& state, int dataSetId, FakeDataSetContent& content)
{
    // The record is dereferenced without a test, so the caller must have got `content` from
    // contentOf for the same id, which has already found that record.
    if (!content.files.empty())
        fakeCountNodes(content.labels, content.files, state.records.findDataSet(dataSetId)->dataSetType);
}

// Labels, tags and items are one node type with ids from one "L" sequence; only the place in the
// tree tells them apart. Both nextId and newCreateTime work on shared state, so the caller holds
// the lock.
FakeTagNode newNode(FakeState& state, const std::string& name)
{
    FakeTagNode node;
    node.id = state.nextId("L");
    node.name = name;
    node.createTime = state.records.newCreateTime();
    return node;
}

// The picture count is the one stored in the node, not worked out here, so a caller that wants it
// current runs recount first.
QJsonObject labelJson(const FakeTagNode& node)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), qs(node.id));
    object.insert(QStringLiteral("labelName"), qs(node.name));
    object.insert(QStringLiteral("createTime"), qs(node.createTime));
    object.insert(QStringLiteral("imgNums"), node.fileNum);
    return object;
}

QJsonObject pictureJson(const FakeContent& content, const FakeFile& file, int dataSetType)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), qs(file.id));
    object.insert(QStringLiteral("imgName"), qs(file.name));
    object.insert(QStringLiteral("key"), qs(file.key));
    object.insert(QStringLiteral("imgUrl"), qs(content.objectUrl(file.objectKey)));
    // What a list shows as isTag depends on the data set's type as well as on the file, so the
    // stored isTag is not sent directly.
    object.insert(QStringLiteral("isTag"), fakeListedIsTag(dataSetType, file));
    return object;
}

// Adds a top-level node (label, classification label, or tag without label).
FakeReply addTop(const FakeRequest& request, FakeState& state)
{
    // An empty name gets the same reply as an absent one. This is settled before the lock, as it
    // needs no shared state.
    if (!hasFields(request, {"dataSetId", "labelName"}) || request.field("labelName").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    content->labels.push_back(newNode(state, request.field("labelName")));
    // The id is read back from the stored node while the lock is still held, so back() is the node
    // just added.
    return idReply(content->labels.back().id);
}

// Renames the node named by `idField`.
FakeReply renameNode(const FakeRequest& request, FakeState& state, const char* idField)
{
    // The routes name the node by different fields ("id", "labelTagSetId", "labelTagItemId"), but
    // each value is looked up in the same tree, so one function serves labels, tags and items.
    if (!hasFields(request, {"dataSetId", idField, "labelName"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    FakeTagNode* node = FakeContent::findNode(content->labels, request.field(idField));
    if (!node)
        return kNoLabel;
    node->name = request.field("labelName");
    return FakeReply::ok();
}

// Adds the node's own id and then those of its descendants, to any depth. A tag L1 with items L2
// and L3 gives {L1, L2, L3}.
void collectIds(const FakeTagNode& node, std::set<std::string>& ids)
{
    ids.insert(node.id);
    for (const FakeTagNode& child : node.children)
        collectIds(child, ids);
}

// A mark can point at a node through any of three keys, and one hit is enough. A key that is
// absent reads as an empty string, and a mark that is not an object reads as an empty object, so
// neither needs a test of its own.
bool namesAny(const QJsonValue& mark, const std::set<std::string>& ids)
{
    const QJsonObject object = mark.toObject();
    for (const char* key : {"labelTagId", "labelTagSetId", "labelTagItemId"}) {
        if (ids.count(object.value(QLatin1String(key)).toString().toStdString()))
            return true;
    }
    return false;
}

// The platform deletes a tag with its marks, those of the tags below it too:
// a box or a class of it goes, a picture left without marks is unmarked
// again, and a picture classified under it goes with it (the client warns
// that a classification tag's pictures are deleted with it).
void dropMarksOf(FakeDataSetContent& content, const std::set<std::string>& ids)
{
    auto& files = content.files;
    // remove_if moves the files to keep to the front and erase cuts off the rest. Doing this first
    // spares the loop below from working on files that go anyway.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&ids](const FakeFile& file) { return ids.count(file.labelItemId) > 0; }),
                files.end());
    for (FakeFile& file : files) {
        if (ids.count(file.labelTagId))
            file.labelTagId.clear();
        QJsonArray kept;
        for (const QJsonValue& mark : file.marks) {
            if (!namesAny(mark, ids))
                kept.append(mark);
        }
        // Equal sizes mean that no mark was dropped. Stopping here keeps isTag as it was for a
        // file that had no marks to begin with, which would otherwise be reset below.
        if (kept.size() == file.marks.size())
            continue;
        file.marks = kept;
        // With marks on L1 and L5, deleting L1 keeps one of two and isTag stays. Deleting L5
        // afterwards keeps none, and the picture becomes unmarked.
        if (kept.isEmpty())
            file.isTag = 2;
    }
}

FakeReply deleteNode(const FakeRequest& request, FakeState& state, const char* idField)
{
    if (!hasFields(request, {"dataSetId", idField}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    const FakeTagNode* node = FakeContent::findNode(content->labels, request.field(idField));
    if (!node)
        return kNoLabel;
    std::set<std::string> ids;
    // The ids must be gathered before removeNode: `node` points into content->labels and is gone
    // afterwards, while dropMarksOf still needs the ids of the whole branch.
    collectIds(*node, ids);
    FakeContent::removeNode(content->labels, request.field(idField));
    dropMarksOf(*content, ids);
    return FakeReply::ok();
}

// Adds a tag below the label named by labelTagId, or at the top level when the request has no such
// field. An unknown label is an error and does not fall back to the top level.
FakeReply saveTag(const FakeRequest& request, FakeState& state)
{
    // labelTagType has to be present, but its value changes nothing here.
    if (!hasFields(request, {"labelName", "dataSetId", "labelTagType"}) || request.field("labelName").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    // Points at the list that takes the new tag, so that adding it and reading its id back are the
    // same for both places.
    std::vector<FakeTagNode>* siblings = &content->labels;
    if (request.hasField("labelTagId")) {
        FakeTagNode* label = FakeContent::findNode(content->labels, request.field("labelTagId"));
        if (!label)
            return kNoLabel;
        siblings = &label->children;
    }
    siblings->push_back(newNode(state, request.field("labelName")));
    return idReply(siblings->back().id);
}

// Unlike saveTag, the parent is required here. The item goes below whichever node the id finds;
// the depth of that node is not checked.
FakeReply saveItem(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"labelTagSetId", "labelName", "dataSetId"}) || request.field("labelName").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    FakeTagNode* tag = FakeContent::findNode(content->labels, request.field("labelTagSetId"));
    if (!tag)
        return kNoLabel;
    tag->children.push_back(newNode(state, request.field("labelName")));
    return idReply(tag->children.back().id);
}

// The request names no data set, so the files of all sets are searched. An id that no file carries
// gives a count of 0, not an error.
FakeReply countFiles(const FakeRequest& request, FakeState& state, const char* field)
{
    if (!request.hasField(field))
        return missingField();
    const std::string id = request.field(field);
    std::lock_guard<std::mutex> lock(state.mutex);
    int count = 0;
    for (const auto& entry : FakeContent::of(state).dataSets) {
        // A file adds at most one, however many of its marks name the id: pictures are counted,
        // not marks.
        for (const FakeFile& file : entry.second.files)
            count += fakeFileCarries(file, id) ? 1 : 0;
    }
    QJsonObject data;
    data.insert(QStringLiteral("nums"), count);
    return FakeReply::ok(data);
}

// The labels of a data set, whole or as one page of a list.
FakeReply labelsOf(const FakeRequest& request, FakeState& state, std::initializer_list<const char*> fields,
                   bool paged)
{
    if (!hasFields(request, fields))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    // labelJson sends the stored counts, so they have to be refreshed before the loop below reads
    // them.
    recount(state, intField(request, "dataSetId"), *content);
    QJsonArray labels;
    // Only the top level is listed. Nodes below a label appear in tagTree and tagItemList instead.
    for (const FakeTagNode& node : content->labels)
        labels.append(labelJson(node));
    if (!paged)
        return FakeReply::ok(labels);
    return fakePagedReply(labels, intField(request, "pageNo"), intField(request, "pageSize"), false);
}

FakeReply labelList(const FakeRequest& request, FakeState& state)
{
    return labelsOf(request, state, {"dataSetId"}, false);
}

FakeReply classifyLabelPage(const FakeRequest& request, FakeState& state)
{
    return labelsOf(request, state, {"pageNo", "pageSize", "dataSetId"}, true);
}

// Flattens two levels into one list: the items of each tag follow one another, and `parent` tells
// which tag they belong to. Tag L1 with items L2 and L3 and tag L4 with item L5 give three entries
// with the parents L1, L1 and L4. A tag without items adds nothing.
FakeReply tagItemList(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"dataSetId", "hybridType"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    // Without labelTagId the top-level nodes are taken as the tags; with it, the children of that
    // label are.
    std::vector<FakeTagNode>* tags = &content->labels;
    if (request.hasField("labelTagId")) {
        FakeTagNode* label = FakeContent::findNode(content->labels, request.field("labelTagId"));
        if (!label)
            return kNoLabel;
        tags = &label->children;
    }
    QJsonArray items;
    for (const FakeTagNode& tag : *tags) {
        for (const FakeTagNode& item : tag.children) {
            QJsonObject object;
            object.insert(QStringLiteral("id"), qs(item.id));
            object.insert(QStringLiteral("labelName"), qs(item.name));
            object.insert(QStringLiteral("parent"), qs(tag.id));
            object.insert(QStringLiteral("createTime"), qs(item.createTime));
            items.append(object);
        }
    }
    return FakeReply::ok(items);
}

FakeReply tagTree(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("dataSetId"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    const FakeDataSet* dataSet = state.records.findDataSet(intField(request, "dataSetId"));
    // Only passed on to fakeNodeJson, which writes the nodes; the tree itself is read the same way
    // for each type of data set.
    const bool sceneSets = dataSet && dataSet->dataSetType == 10;  // image comparison
    recount(state, intField(request, "dataSetId"), *content);
    QJsonArray nodes;
    for (const FakeTagNode& node : content->labels)
        nodes.append(fakeNodeJson(node, sceneSets));
    return FakeReply::ok(nodes);
}

// A first page of the pictures carrying a label or classification label.
FakeReply labelPictures(const FakeRequest& request, FakeState& state, const char* filterField, bool byItem)
{
    if (!hasFields(request, {"pageSize", "dataSetId", filterField}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSetContent* content = contentOf(state, intField(request, "dataSetId"));
    if (!content)
        return kNoDataSet;
    // The filter field may hold several ids. A picture that matches more than one is still listed
    // once, since any_of only asks whether there is a match.
    const std::vector<std::string> wanted = splitIds(request.field(filterField));
    const int dataSetType = state.records.findDataSet(intField(request, "dataSetId"))->dataSetType;
    QJsonArray pictures;
    for (const FakeFile& file : content->files) {
        const bool carries = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& id) {
            // By item, only the class the picture was filed under counts. Otherwise
            // fakeFileCarries decides, the same test that countFiles uses.
            return byItem ? file.labelItemId == id : fakeFileCarries(file, id);
        });
        if (carries)
            pictures.append(pictureJson(FakeContent::of(state), file, dataSetType));
    }
    // At least 1, because the next line divides by it.
    const int pageSize = std::max(1, intField(request, "pageSize"));
    // An offset is turned into a page number counted from 1: offset 40 with 20 a page is 40 / 20 +
    // 1 = page 3. An offset inside a page rounds down, so 45 gives page 3 too.
    const int pageNo = request.hasField("offset") ? intField(request, "offset") / pageSize + 1
                                                  : intField(request, "pageNo");
    return fakePagedReply(pictures, pageNo, pageSize, false);
}

void registerLabelRoutes(FakePlatform& fake)
{
    // Comes before the first addRoute, so that no route of this area is in place ahead of the
    // reset.
    FakeContent::reset(fake.state());
    const FakeGateway gw = FakeGateway::Algorithms;
    using namespace std::placeholders;
    fake.addRoute(gw, "POST", "/algorithms/detection/label/save", addTop);
    // A route handler takes a request and the state. bind passes these two on and fixes the name
    // of the id field, which differs between routes even for one kind of node: here modify reads
    // "id" and delete reads "labelTagId".
    fake.addRoute(gw, "POST", "/algorithms/hybrid/tag/label/modify", std::bind(renameNode, _1, _2, "id"));
    fake.addRoute(gw, "POST", "/algorithms/hybrid/tag/label/delete", std::bind(deleteNode, _1, _2, "labelTagId"));
    fake.addRoute(gw, "POST", "/algorithms/classification/label/save", addTop);
    fake.addRoute(gw, "POST", "/algorithms/classification/label/modify", std::bind(renameNode, _1, _2, "id"));
    fake.addRoute(gw, "POST", "/algorithms/classification/label/delete", std::bind(deleteNode, _1, _2, "id"));
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/save", saveTag);
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/modify", std::bind(renameNode, _1, _2, "labelTagSetId"));
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/delete", std::bind(deleteNode, _1, _2, "labelTagSetId"));
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/label/save", saveItem);
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/label/modify",
                  std::bind(renameNode, _1, _2, "labelTagItemId"));
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/label/delete",
                  std::bind(deleteNode, _1, _2, "labelTagItemId"));
    fake.addRoute(gw, "POST", "/algorithms/model/label/tag/img-count",
                  std::bind(countFiles, _1, _2, "labelTagId"));
    fake.addRoute(gw, "POST", "/algorithms/model/label/tag/item-count",
                  std::bind(countFiles, _1, _2, "labelTagItemId"));
    fake.addRoute(gw, "POST", "/algorithms/detection/label/list", labelList);
    fake.addRoute(gw, "POST", "/algorithms/dataset/tag/label/list", tagItemList);
    fake.addRoute(gw, "POST", "/algorithms/datasets/material-statistic", tagTree);
    fake.addRoute(gw, "POST", "/algorithms/hybrid/tag-tree", tagTree);
    fake.addRoute(gw, "POST", "/algorithms/classification/label/list/page", classifyLabelPage);
    fake.addRoute(gw, "POST", "/algorithms/classification/img/list",
                  std::bind(labelPictures, _1, _2, "labelItemId", true));
    fake.addRoute(gw, "POST", "/algorithms/detection/img/list/label/offset/page",
                  std::bind(labelPictures, _1, _2, "labelTagIds", false));
}

} // namespace

// registerLabelRoutes is local to this file, so this line is what hands it to the platform.
FAKE_PLATFORM_AREA(labels, registerLabelRoutes);
