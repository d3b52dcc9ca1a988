// Demo records for hand runs: when the fake's data folder holds
// "records.json", its models (with versions) and data sets are added to the
// fake's world when the fake is made. Tests give no data folder, or none
// with that file, and start empty as before.
//
// {"models":   [{"name": ..., "modelType": 2, "description": ...,
//                "versions": [{"version": "V1", "trainModelStatus": 8,
//                              "platform": 3, "dataSetName": ...}]}],
//  "dataSets": [{"name": ..., "dataSetType": 2, "fileNum": 120, "labelNums": 80}]}
#include "FakeAreaRegistry.h"
#include "FakePlatform.h"
#include "FakeTraining.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 kMaxRecordsFileBytes = 16 * 1024 * 1024;

void loadDemoRecords(FakePlatform& fake)
{
    const std::string folder = fake.options().dataFolder;
    if (folder.empty())
        return;
    QFile file(QString::fromStdString(folder + "/records.json"));
    if (!file.exists() || file.size() > kMaxRecordsFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();

    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeRecords& records = fake.state().records;
    for (const QJsonValue& entry : root.value(QStringLiteral("models")).toArray()) {
        const QJsonObject object = entry.toObject();
        FakeModel model;
        model.id = records.newId();
        model.name = object.value(QStringLiteral("name")).toString().toStdString();
        model.modelType = object.value(QStringLiteral("modelType")).toInt();
        model.description = object.value(QStringLiteral("description")).toString().toStdString();
        model.createTime = records.newCreateTime();
        for (const QJsonValue& versionEntry : object.value(QStringLiteral("versions")).toArray()) {
            const QJsonObject versionObject = versionEntry.toObject();
            FakeModelVersion version;
            version.id = records.newId();
            version.taskId = "demo-task-" + std::to_string(version.id);
            version.version = versionObject.value(QStringLiteral("version")).toString().toStdString();
            version.trainModelStatus = versionObject.value(QStringLiteral("trainModelStatus")).toInt();
            // Unless the file names a deploy target, the versions of a model
            // go in turn to a device (NVR-R2) and to the cloud service, so
            // that both export and publication find versions.
            const int kDevice = 3, kCloud = 1;
            version.platform = versionObject.value(QStringLiteral("platform"))
                                   .toInt(model.versions.size() % 2 == 0 ? kDevice : kCloud);
            version.dataSetName = versionObject.value(QStringLiteral("dataSetName")).toString().toStdString();
            version.createTime = records.newCreateTime();
            model.versions.insert(model.versions.begin(), version);  // newest first
        }
        records.models.insert(records.models.begin(), model);
    }
    for (const QJsonValue& entry : root.value(QStringLiteral("dataSets")).toArray()) {
        const QJsonObject object = entry.toObject();
        FakeDataSet set;
        set.id = records.newId();
        set.name = object.value(QStringLiteral("name")).toString().toStdString();
        set.dataSetType = object.value(QStringLiteral("dataSetType")).toInt();
        set.hybridType = object.value(QStringLiteral("hybridType")).toInt(1);
        set.fileNum = object.value(QStringLiteral("fileNum")).toInt();
        set.labelNums = object.value(QStringLiteral("labelNums")).toInt();
        set.createTime = records.newCreateTime();
        records.dataSets.insert(records.dataSets.begin(), set);
    }
    // Versions were trained on the data set they name, else on the first of
    // their model's kind; finished ones carry what a training run leaves
    // (FakeTraining.h).
    for (FakeModel& model : records.models) {
        for (FakeModelVersion& version : model.versions) {
            for (const FakeDataSet& set : records.dataSets) {
                const bool named = !version.dataSetName.empty() && set.name == version.dataSetName;
                if (named || (version.dataSetName.empty() && set.dataSetType == model.modelType)) {
                    version.dataSetId = set.id;
                    version.dataSetName = set.name;
                }
            }
            if (version.trainModelStatus == kFakeTrainFinished)
                fakeCompleteTraining(fake.state(), model, version);
        }
    }
}

} // namespace

FAKE_PLATFORM_AREA(demoRecords, loadDemoRecords);
