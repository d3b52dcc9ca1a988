/*
 * Holds the labels, files and marks behind each fake platform state and turns them into what the
 * replies show. Content is found by the address of its state and made on first request. The tree
 * helpers search and prune nested tags, while the mark and count functions work out names and
 * figures from the current tags and files instead of trusting stored ones. The registry has its
 * own mutex, but that guards only the lookup: whoever uses the returned content must hold the
 * state's mutex.
 */
#include "FakeContent.h"

#include "FakeFigures.h"
#include "FakeState.h"

#include <QJsonValue>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const FakeState*, std::unique_ptr<FakeContent>>& registry()
{
    static std::map<const FakeState*, std::unique_ptr<FakeContent>> contents;
    return contents;
}

} // namespace

FakeContent& FakeContent::of(FakeState& state)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // The map holds pointers, so the content stays where it is when other states are added.
    std::unique_ptr<FakeContent>& content = registry()[&state];
    if (!content)
        content.reset(new FakeContent);
    return *content;
}

// Destroys the old content, so references from an earlier of() must not be used afterwards.
void FakeContent::reset(FakeState& state)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry()[&state].reset(new FakeContent);
}

// Searches depth first and returns a pointer into the vectors, valid until one of them is changed.
// A caller that wants the parent must pass a pointer set to null; it stays null for a top-level
// node.
FakeTagNode* FakeContent::findNode(std::vector<FakeTagNode>& nodes, const std::string& id, FakeTagNode** parent)
{
    for (FakeTagNode& node : nodes) {
        if (node.id == id)
            return &node;
        if (FakeTagNode* found = findNode(node.children, id, parent)) {
            // Only the innermost level finds it still null. For a node C under B under A, B is
            // stored first and A leaves it alone.
            if (parent && !*parent)
                *parent = &node;
            return found;
        }
    }
    return nullptr;
}

// Looks through a whole level before going deeper and removes the first match together with its
// subtree.
bool FakeContent::removeNode(std::vector<FakeTagNode>& nodes, const std::string& id)
{
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const FakeTagNode& node) { return node.id == id; });
    if (it != nodes.end()) {
        nodes.erase(it);
        return true;
    }
    for (FakeTagNode& node : nodes) {
        if (removeNode(node.children, id))
            return true;
    }
    return false;
}

// The id must not be empty: unset label fields and absent mark keys read as empty text and would
// match it.
bool fakeFileCarries(const FakeFile& file, const std::string& id)
{
    if (file.labelItemId == id || file.labelTagId == id)
        return true;
    for (const QJsonValue& mark : file.marks) {
        const QJsonObject object = mark.toObject();
        for (const char* key : {"labelTagId", "labelTagSetId", "labelTagItemId"}) {
            if (object.value(QLatin1String(key)).toString().toStdString() == id)
                return true;
        }
    }
    return false;
}

// Named: the fake's sources may be built as one unit.
namespace fakemarkreads {

const FakeTagNode* findConstNode(const std::vector<FakeTagNode>& nodes, const std::string& id)
{
    for (const FakeTagNode& node : nodes) {
        if (node.id == id)
            return &node;
        if (const FakeTagNode* found = findConstNode(node.children, id))
            return found;
    }
    return nullptr;
}

// Gives each id of the mark the name of its tag; an id the set no longer
// holds keeps what was stored.
QJsonObject namedMark(const std::vector<FakeTagNode>& labels, QJsonObject mark)
{
    static const std::pair<const char*, const char*> kNamed[] = {
        {"labelTagId", "labelName"}, {"labelTagSetId", "labelSetName"}, {"labelTagItemId", "labelItemName"}};
    for (const auto& pair : kNamed) {
        const std::string id = mark.value(QLatin1String(pair.first)).toString().toStdString();
        if (id.empty())
            continue;
        if (const FakeTagNode* node = findConstNode(labels, id))
            mark.insert(QLatin1String(pair.second), QString::fromStdString(node->name));
    }
    return mark;
}

} // namespace fakemarkreads

// Returns a new list in the stored order and leaves the stored marks as they are. The result can
// be longer than the input, because a mark with several items is split.
QJsonArray fakeMarksAsRead(const std::vector<FakeTagNode>& labels, const QJsonArray& marks)
{
    using fakemarkreads::namedMark;
    QJsonArray read;
    for (const QJsonValue& mark : marks) {
        if (!mark.isObject()) {
            read.append(mark);
            continue;
        }
        const QJsonObject object = mark.toObject();
        const QJsonArray items = object.value(QStringLiteral("labels")).toArray();
        // With no item or just one, the ids on the mark itself are used and the list is not
        // consulted.
        if (items.size() < 2) {
            read.append(namedMark(labels, object));
            continue;
        }
        for (const QJsonValue& item : items) {
            // Each element starts as a full copy of the mark, then takes its set and item ids from
            // one entry. A box with items X and Y gives two elements with the same box, one naming
            // X and one naming Y.
            QJsonObject one = object;
            for (const char* key : {"labelTagSetId", "labelTagItemId"})
                one.insert(QLatin1String(key), item.toObject().value(QLatin1String(key)).toString());
            read.append(namedMark(labels, one));
        }
    }
    return read;
}

// Every node is counted from the files that carry its own id, so a parent's count is not the sum
// of its children's. A file with three marks of one tag still adds 1 to that tag.
void fakeCountNodes(std::vector<FakeTagNode>& nodes, const std::vector<FakeFile>& files, int dataSetType)
{
    for (FakeTagNode& node : nodes) {
        // Starting from zero lets the count be repeated after files change.
        node.fileNum = node.labelImgNum = node.fgImgNum = node.bgImgNum = 0;
        for (const FakeFile& file : files) {
            if (node.id.empty() || !fakeFileCarries(file, node.id))
                continue;
            ++node.fileNum;
            node.labelImgNum += fakeFileState(dataSetType, file) == FakeFileState::WithTarget ? 1 : 0;
            node.fgImgNum += file.imgType == 2 ? 1 : 0;
            node.bgImgNum += file.imgType == 1 ? 1 : 0;
        }
        fakeCountNodes(node.children, files, dataSetType);
    }
}

QJsonObject fakeNodeJson(const FakeTagNode& node, bool sceneSet)
{
    QJsonObject object;
    object.insert(QStringLiteral("tagName"), QString::fromStdString(node.name));
    object.insert(QStringLiteral("id"), QString::fromStdString(node.id));
    object.insert(QStringLiteral("createTime"), QString::fromStdString(node.createTime));
    object.insert(QStringLiteral("fileNum"), node.fileNum);
    if (sceneSet) {
        object.insert(QStringLiteral("labelImgNum"), node.labelImgNum);
        object.insert(QStringLiteral("fgImgNum"), node.fgImgNum);
        object.insert(QStringLiteral("bgImgNum"), node.bgImgNum);
    }
    if (!node.children.empty()) {
        QJsonArray children;
        // The children are called without sceneSet, so the three extra counts appear on the top
        // node only.
        for (const FakeTagNode& child : node.children)
            children.append(fakeNodeJson(child));
        object.insert(QStringLiteral("subTagDataStatisticRecords"), children);
    }
    return object;
}

std::string FakeContent::objectUrl(const std::string& key) const
{
    // Without a scheme, as the platform lists them; readers prefix "http://".
    return (objectHost.empty() ? std::string("storage.invalid") : objectHost) + "/" + key;
}
