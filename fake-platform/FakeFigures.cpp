#include "FakeFigures.h"

#include "FakeContent.h"
#include "FakeRecords.h"
#include "FakeState.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace fakefigures {

// The platform's kinds (DATASET_TYPE) and mixed sub-kinds (hybridType).
const int kKindMultiLabel = 0;
const int kKindSingleLabel = 1;
const int kKindMixed = 3;
const int kKindOcr = 4;
const int kKindImageComparison = 10;
const int kKindVideoBehaviour = 11;
const int kKindVideoClassification = 12;
const int kMixedOneLevel = 1;
const int kMixedThreeLevel = 3;

const int kStateUnmarked = 2;
const int kStateMarked = 3;
const int kStateWaiting = 7;
const int kPictureBackground = 1;
const int kPictureForeground = 2;

// Whether a mark finds something. The mark a client saves for a picture
// without targets ("无目标") is a detection or mixed entry ("isRect") that
// names its tag alone, without coordinates.
bool findsTarget(const QJsonValue& mark)
{
    if (!mark.isObject())
        return true;  // an image comparison box, "x1 y1 x2 y2"
    const QJsonObject object = mark.toObject();
    if (object.value(QStringLiteral("labelName")).toString() == QStringLiteral("无目标"))
        return false;
    return !object.contains(QStringLiteral("isRect")) || object.contains(QStringLiteral("x1"))
           || object.contains(QStringLiteral("tagCoord"));
}

bool anyTarget(const FakeFile& file)
{
    for (const QJsonValue& mark : file.marks) {
        if (findsTarget(mark))
            return true;
    }
    return false;
}

// The files, or the labels, the fake holds of a data set; null when it
// holds none, as for a set that a test made with its figures given in its
// record.
const std::vector<FakeFile>* heldFiles(FakeState& state, const FakeDataSet& dataSet)
{
    const auto& sets = FakeContent::of(state).dataSets;
    const auto found = sets.find(dataSet.id);
    return found == sets.end() || found->second.files.empty() ? nullptr : &found->second.files;
}

const std::vector<FakeTagNode>* heldLabels(FakeState& state, const FakeDataSet& dataSet)
{
    const auto& sets = FakeContent::of(state).dataSets;
    const auto found = sets.find(dataSet.id);
    return found == sets.end() || found->second.labels.empty() ? nullptr : &found->second.labels;
}

int childCount(const std::vector<FakeTagNode>& nodes)
{
    int count = 0;
    for (const FakeTagNode& node : nodes)
        count += static_cast<int>(node.children.size());
    return count;
}

} // namespace fakefigures

FakeFileState fakeFileState(int dataSetType, const FakeFile& file)
{
    using namespace fakefigures;
    if (file.isTag == kStateWaiting)
        return FakeFileState::Waiting;
    if (dataSetType == kKindImageComparison && file.imgType == kPictureBackground)
        return FakeFileState::Reference;
    // A classification set's picture or video put under a label is marked by
    // that label, however it came.
    const bool classified = !file.labelItemId.empty();
    if ((dataSetType == kKindSingleLabel || dataSetType == kKindVideoClassification) && classified)
        return FakeFileState::WithTarget;
    if (file.isTag != kStateMarked)
        return FakeFileState::Unmarked;
    switch (dataSetType) {
    case kKindMultiLabel:
    case kKindOcr:
        return FakeFileState::WithTarget;
    case kKindSingleLabel:
    case kKindVideoClassification:
        return FakeFileState::NoTarget;
    case kKindVideoBehaviour:
        return file.marks.isEmpty() ? FakeFileState::NoTarget : FakeFileState::WithTarget;
    case kKindMixed:
        // A classification under a mixed set marks by its item.
        return anyTarget(file) || classified ? FakeFileState::WithTarget : FakeFileState::NoTarget;
    default:  // detection, image comparison foregrounds
        return anyTarget(file) ? FakeFileState::WithTarget : FakeFileState::NoTarget;
    }
}

int fakeListedIsTag(int dataSetType, const FakeFile& file)
{
    using namespace fakefigures;
    switch (fakeFileState(dataSetType, file)) {
    case FakeFileState::Unmarked: return kStateUnmarked;
    case FakeFileState::Waiting: return kStateWaiting;
    default: return kStateMarked;  // a background is taken as it is: nothing on it waits for a mark
    }
}

bool fakeHasMarkState(int dataSetType, const FakeFile& file, int wanted)
{
    const FakeFileState state = fakeFileState(dataSetType, file);
    switch (wanted) {
    case 1: return state == FakeFileState::WithTarget || state == FakeFileState::NoTarget;
    case 2: return state == FakeFileState::Unmarked;
    case 3: return state == FakeFileState::WithTarget;
    case 4: return state == FakeFileState::NoTarget;
    case 7: return state == FakeFileState::Waiting;
    default: return true;
    }
}

FakeMarkCounts fakeMarkCounts(FakeState& state, const FakeDataSet& dataSet)
{
    using namespace fakefigures;
    FakeMarkCounts counts;
    for (const FakeFile& file : FakeContent::of(state).dataSets[dataSet.id].files) {
        switch (fakeFileState(dataSet.dataSetType, file)) {
        case FakeFileState::WithTarget: ++counts.withTarget; break;
        case FakeFileState::NoTarget: ++counts.noTarget; break;
        case FakeFileState::Unmarked: ++counts.unmarked; break;
        case FakeFileState::Waiting: ++counts.waiting; break;
        case FakeFileState::Reference: break;
        }
        if (dataSet.dataSetType == kKindImageComparison) {
            counts.backgrounds += file.imgType == kPictureBackground ? 1 : 0;
            counts.foregrounds += file.imgType == kPictureForeground ? 1 : 0;
        }
    }
    return counts;
}

int fakeFileCount(FakeState& state, const FakeDataSet& dataSet)
{
    const std::vector<FakeFile>* files = fakefigures::heldFiles(state, dataSet);
    return files ? static_cast<int>(files->size()) : dataSet.fileNum;
}

int fakeMarkedWithTargets(FakeState& state, const FakeDataSet& dataSet)
{
    if (!fakefigures::heldFiles(state, dataSet))
        return dataSet.labelImgNums;
    return fakeMarkCounts(state, dataSet).withTarget;
}

bool fakeMarkingModeFixed(FakeState& state, const FakeDataSet& dataSet)
{
    if (!fakefigures::heldFiles(state, dataSet))
        return dataSet.labelImgNums > 0;
    const FakeMarkCounts counts = fakeMarkCounts(state, dataSet);
    return counts.withTarget + counts.noTarget + counts.waiting > 0;
}

int fakeLabelCount(FakeState& state, const FakeDataSet& dataSet)
{
    using namespace fakefigures;
    const std::vector<FakeTagNode>* labels = heldLabels(state, dataSet);
    if (!labels)
        return dataSet.labelNums;
    const std::vector<FakeTagNode>& top = *labels;
    if (dataSet.dataSetType == kKindMixed && dataSet.hybridType == kMixedOneLevel)
        return childCount(top);
    if (dataSet.dataSetType == kKindMixed && dataSet.hybridType == kMixedThreeLevel) {
        int labels = 0;
        for (const FakeTagNode& node : top)
            labels += childCount(node.children);
        return labels;
    }
    return static_cast<int>(top.size());
}
