// Demo records for hand runs: when the fake's data folder holds
// "records.json", its models (with versions) are added to the fake's world
// when the fake is made; its data sets need the object storage and are laid
// out by FakeDemoData once that runs. Tests give no data folder, or none
// with that file, and start empty as before.
//
// {"models":   [{"name": ..., "modelType": 2, "description": ...,
//                "versions": [{"version": "V1", "trainModelStatus": 8,
//                              "platform": 3, "dataSetName": ...}]}]}
#include "FakeAreaRegistry.h"
#include "FakePlatform.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 kMaxRecordsFileBytes = 16 * 1024 * 1024;
constexpr qint64 kHistoryAge = 2 * 24 * 3600;
constexpr int kHistoryStep = 60;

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
    // The demo's records were made before: two days ago, a minute apart,
    // until FakeDemoData has laid out their data sets (FakeDemoData::start).
    records.beginHistory(QDateTime::currentSecsSinceEpoch() - kHistoryAge, kHistoryStep);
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
}

} // namespace

FAKE_PLATFORM_AREA(demoRecords, loadDemoRecords);
