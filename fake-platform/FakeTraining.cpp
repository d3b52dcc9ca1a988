// The fake's trainings: the states a started training goes through, and what
// a finished one carries (completion time, picture count, evaluation report).
#include "FakeTraining.h"

#include "FakeContent.h"
#include "FakeFigures.h"
#include "FakeRecords.h"
#include "FakeState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Figures that fall a little from label to label, the same on every run.
double figure(double first, int index)
{
    return std::max(0.5, first - 0.03 * index);
}

QJsonObject labelFigures(const std::string& name, int index, const char* scoreKey)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("label"), QString::fromStdString(name));
    entry.insert(QLatin1String(scoreKey), figure(0.92, index));
    entry.insert(QStringLiteral("precision"), figure(0.94, index));
    entry.insert(QStringLiteral("recall"), figure(0.9, index));
    return entry;
}

// One numbered figure object per label: "<prefix>1", "<prefix>2", ...
void addLabels(QJsonObject& report, const std::vector<FakeTagNode>& labels, const char* prefix, const char* scoreKey)
{
    for (size_t i = 0; i < labels.size(); ++i)
        report.insert(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1),
                      labelFigures(labels[i].name, int(i), scoreKey));
}

// Classes with their attributes (the children of each top node).
void addClasses(QJsonObject& report, const std::vector<FakeTagNode>& classes)
{
    for (size_t i = 0; i < classes.size(); ++i) {
        QJsonObject entry;
        entry.insert(QStringLiteral("label"), QString::fromStdString(classes[i].name));
        entry.insert(QStringLiteral("top1"), figure(0.91, int(i)));
        for (size_t j = 0; j < classes[i].children.size(); ++j)
            entry.insert(QStringLiteral("attr_%1").arg(j + 1),
                         labelFigures(classes[i].children[j].name, int(j), "f1_score"));
        report.insert(QStringLiteral("class_%1").arg(i + 1), entry);
    }
}

QJsonObject summary(const char* text)
{
    QJsonObject report;
    report.insert(QStringLiteral("evl_report"), QString::fromUtf8(text));
    return report;
}

// The evaluation report of a finished training of `modelType` on these
// labels, in the shape the platform writes for that kind.
std::string evaluationReport(int modelType, const std::vector<FakeTagNode>& labels)
{
    QJsonDocument document;
    switch (modelType) {
    case 0: {  // multi-label classification
        QJsonObject report = summary("各分类属性在验证集上表现良好");
        report.insert(QStringLiteral("top1"), 0.91);
        addClasses(report, labels);
        document.setObject(report);
        break;
    }
    case 1: {  // single-label classification
        QJsonObject report = summary("各标签在验证集上表现良好");
        report.insert(QStringLiteral("top1"), 0.93);
        addLabels(report, labels, "attr_", "f1_score");
        document.setObject(report);
        break;
    }
    case 3: {  // mixed: a detection part and a classification part
        QJsonObject detection = summary("检测部分在验证集上表现良好");
        detection.insert(QStringLiteral("Type"), QStringLiteral("det_rectangle"));
        detection.insert(QStringLiteral("mAP"), 0.88);
        addLabels(detection, labels, "class_", "AP");
        QJsonObject classes = summary("分类部分在验证集上表现良好");
        classes.insert(QStringLiteral("Type"), QStringLiteral("cls_multi_label"));
        classes.insert(QStringLiteral("mean_top1"), 0.9);
        std::vector<FakeTagNode> attributes;
        for (const FakeTagNode& node : labels)
            attributes.insert(attributes.end(), node.children.begin(), node.children.end());
        addClasses(classes, attributes);
        document.setArray(QJsonArray{detection, classes});
        break;
    }
    case 4: {  // OCR: text location and text recognition
        QJsonObject location = summary("定位准确");
        location.insert(QStringLiteral("type"), QStringLiteral("ocr_detection"));
        location.insert(QStringLiteral("mAP"), 0.9);
        QJsonObject recognition = summary("识别准确");
        recognition.insert(QStringLiteral("type"), QStringLiteral("ocr_recognition"));
        recognition.insert(QStringLiteral("precision"), 0.87);
        document.setArray(QJsonArray{location, recognition});
        break;
    }
    case 11:
    case 12: {  // video behaviour and video classification
        QJsonObject report = summary("各标签在验证视频上表现良好");
        report.insert(QStringLiteral("top1"), 0.89);
        addLabels(report, labels, "attr_", "AP");
        document.setObject(report);
        break;
    }
    default: {  // object detection (2), image comparison (10) and the rest
        QJsonObject report = summary("各标签在验证集上表现良好");
        report.insert(QStringLiteral("mAP"), 0.88);
        addLabels(report, labels, "class_", "AP");
        document.setObject(report);
        break;
    }
    }
    return document.toJson(QJsonDocument::Compact).toStdString();
}

// The nodes chosen, or with a chosen node below them, each with its chosen
// part below.
std::vector<FakeTagNode> chosenPart(const std::vector<FakeTagNode>& nodes, const std::vector<std::string>& chosen)
{
    std::vector<FakeTagNode> kept;
    for (const FakeTagNode& node : nodes) {
        FakeTagNode part = node;
        part.children = chosenPart(node.children, chosen);
        if (!part.children.empty() || std::find(chosen.begin(), chosen.end(), node.id) != chosen.end())
            kept.push_back(part);
    }
    return kept;
}

} // namespace

std::vector<FakeTagNode> fakeTrainedLabels(FakeState& state, const FakeModelVersion& version)
{
    const auto& sets = FakeContent::of(state).dataSets;
    const auto set = sets.find(version.dataSetId);
    if (set == sets.end())
        return std::vector<FakeTagNode>();
    if (version.trainedLabelIds.empty())
        return set->second.labels;
    return chosenPart(set->second.labels, version.trainedLabelIds);
}

void fakeCompleteTraining(FakeState& state, const FakeModel& model, FakeModelVersion& version,
                          const std::string& finished)
{
    std::vector<FakeTagNode> labels = fakeTrainedLabels(state, version);
    int pictures = 0;
    if (const FakeDataSet* dataSet = state.records.findDataSet(version.dataSetId))
        pictures = fakeFileCount(state, *dataSet);
    if (labels.empty()) {
        FakeTagNode target;
        target.name = "目标";
        labels.push_back(target);
    }
    version.trainModelStatus = kFakeTrainFinished;
    version.trainingTime = finished.empty() ? state.records.newCreateTime() : finished;
    version.imgCount = pictures;
    version.report = evaluationReport(model.modelType, labels);
    version.reportData = version.report;
}

void fakeAdvanceTrainings(FakeState& state)
{
    FakeContent& content = FakeContent::of(state);
    if (content.trainingStarts.empty() || content.trainingStepMs <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    for (auto it = content.trainingStarts.begin(); it != content.trainingStarts.end();) {
        FakeModel* model = nullptr;
        FakeModelVersion* version = nullptr;
        for (FakeModel& candidate : state.records.models) {
            for (FakeModelVersion& entry : candidate.versions) {
                if (entry.id == it->first) {
                    model = &candidate;
                    version = &entry;
                }
            }
        }
        // A deleted or stopped training is no longer run.
        if (!version || version->trainModelStatus == kFakeTrainStopped) {
            it = content.trainingStarts.erase(it);
            continue;
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - it->second).count();
        const long long steps = elapsed / content.trainingStepMs;
        if (steps >= kFakeTrainingSteps) {
            // Finished when its last step ended, which may be a while before
            // this request; never before it was made.
            const long long late = elapsed - static_cast<long long>(kFakeTrainingSteps) * content.trainingStepMs;
            const long long finished = std::max((QDateTime::currentMSecsSinceEpoch() - late) / 1000,
                                                FakeRecords::secondsOf(version->createTime));
            fakeCompleteTraining(state, *model, *version, FakeRecords::timeText(finished));
            it = content.trainingStarts.erase(it);
            continue;
        }
        version->trainModelStatus = steps == 0 ? kFakeTrainInitialising : kFakeTrainTraining;
        ++it;
    }
}

void fakeRunUnfinishedTrainings(FakeState& state)
{
    FakeContent& content = FakeContent::of(state);
    const auto now = std::chrono::steady_clock::now();
    // One already training is a step in: it reads "training" until it ends,
    // never back to "initialising".
    const int step = std::max(content.trainingStepMs, 0);
    const auto oneStepAgo = now - std::chrono::milliseconds(step);
    const long long clock = QDateTime::currentMSecsSinceEpoch();
    for (FakeModel& model : state.records.models) {
        for (FakeModelVersion& version : model.versions) {
            const bool initialising = version.trainModelStatus == kFakeTrainInitialising;
            if (!initialising && version.trainModelStatus != kFakeTrainTraining)
                continue;
            content.trainingStarts[version.id] = initialising ? now : oneStepAgo;
            // Started when its run starts, by the clock: a training of a
            // minute does not show a start days before its end.
            version.createTime = FakeRecords::timeText((clock - (initialising ? 0 : step)) / 1000);
        }
    }
}

void fakeSettleDemoVersions(FakeState& state)
{
    // Oldest first, so that the earlier trainings finished earlier.
    for (auto model = state.records.models.rbegin(); model != state.records.models.rend(); ++model) {
        for (auto version = model->versions.rbegin(); version != model->versions.rend(); ++version) {
            for (const FakeDataSet& set : state.records.dataSets) {
                const bool named = !version->dataSetName.empty() && set.name == version->dataSetName;
                if (named || (version->dataSetName.empty() && set.dataSetType == model->modelType)) {
                    version->dataSetId = set.id;
                    version->dataSetName = set.name;
                }
            }
            if (version->trainModelStatus == kFakeTrainFinished)
                fakeCompleteTraining(state, *model, *version);
        }
    }
    fakeRunUnfinishedTrainings(state);
}

FakeModelVersion* fakeFindVersion(FakeState& state, int versionId, FakeModel** owner)
{
    fakeAdvanceTrainings(state);
    for (FakeModel& model : state.records.models) {
        for (FakeModelVersion& version : model.versions) {
            if (version.id == versionId) {
                if (owner)
                    *owner = &model;
                return &version;
            }
        }
    }
    return nullptr;
}
