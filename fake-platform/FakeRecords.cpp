/*
 * Makes models, versions and data sets, finds them by id and builds paged list replies. Ids come
 * from one counter shared by all three kinds. Creation times come from lastTime, which
 * newCreateTime() advances and beginHistory() resets, so records meant for the past must be made
 * between beginHistory() and endHistory().
 */
#include "FakeRecords.h"

#include "FakeReply.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// The returned reference points into the models vector; adding another model can leave it
// dangling, so finish with it first.
FakeModel& FakeRecords::addModel(int type, const std::string& name, int versions)
{
    FakeModel model;
    model.id = newId();
    model.modelType = type;
    model.name = name;
    model.createTime = newCreateTime();
    for (int i = 0; i < versions; ++i) {
        FakeModelVersion version;
        version.id = newId();
        version.taskId = "task-" + std::to_string(version.id);
        version.version = "V" + std::to_string(i + 1);
        version.trainModelStatus = 13;
        version.createTime = newCreateTime();
        // Inserting at the front keeps the newest first: three versions end up as V3, V2, V1.
        model.versions.insert(model.versions.begin(), version);
    }
    models.insert(models.begin(), model);
    return models.front();
}

void FakeRecords::addLoginLoad(int modelCount, int versions, int dataSetCount)
{
    const int kinds[] = {1, 2, 3, 4, 11, 12, 10, 0};
    for (int m = 0; m < modelCount; ++m) {
        FakeModel model;
        model.id = newId();
        // The kinds repeat after eight models: m = 9 takes kinds[1], which is 2.
        model.modelType = kinds[m % 8];
        model.name = "model-" + std::to_string(m);
        model.createTime = newCreateTime();
        for (int v = 0; v < versions; ++v) {
            FakeModelVersion version;
            version.id = newId();
            version.version = "V" + std::to_string(v + 1);
            version.trainModelStatus = 8;
            version.createTime = newCreateTime();
            model.versions.push_back(version);
        }
        models.push_back(model);
    }
    for (int d = 0; d < dataSetCount; ++d) {
        FakeDataSet set;
        set.id = newId();
        set.name = "data-set-" + std::to_string(d);
        set.dataSetType = kinds[d % 8];
        set.createTime = newCreateTime();
        set.fileNum = 100;
        dataSets.push_back(set);
    }
}

std::string FakeRecords::newCreateTime()
{
    const long long now = QDateTime::currentSecsSinceEpoch();
    // Outside a history the time follows the clock but never repeats: with lastTime and the clock
    // both at 100, the result is 101.
    lastTime = historyStep > 0 ? lastTime + historyStep : std::max(now, lastTime + 1);
    return timeText(lastTime);
}

void FakeRecords::beginHistory(long long start, int step)
{
    // The first time handed out is one step after start: 1000 with a step of 60 gives 1060.
    lastTime = start;
    // A step of 0 would read as "no history", hence the minimum of 1.
    historyStep = std::max(1, step);
}

void FakeRecords::endHistory()
{
    historyStep = 0;
}

std::string FakeRecords::timeText(long long secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

long long FakeRecords::secondsOf(const std::string& text)
{
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

// The pointer is null for an unknown id, and holds only until the vector next grows or shifts.
FakeModel* FakeRecords::findModel(int id)
{
    const auto it = std::find_if(models.begin(), models.end(), [id](const FakeModel& m) { return m.id == id; });
    return it == models.end() ? nullptr : &*it;
}

FakeDataSet* FakeRecords::findDataSet(int id)
{
    const auto it = std::find_if(dataSets.begin(), dataSets.end(), [id](const FakeDataSet& d) { return d.id == id; });
    return it == dataSets.end() ? nullptr : &*it;
}

FakeReply fakePagedReply(const QJsonArray& all, int pageNo, int pageSize, bool pageCountAsText)
{
    pageSize = std::max(1, pageSize);
    pageNo = std::max(1, pageNo);
    const int total = all.size();
    // Rounds up: 21 entries at 10 a page give 30 / 10 = 3 pages. An empty list still counts as one
    // page.
    const int pageCount = std::max(1, (total + pageSize - 1) / pageSize);
    QJsonArray page;
    // A page past the end leaves "data" empty rather than failing.
    for (int i = (pageNo - 1) * pageSize; i < total && i < pageNo * pageSize; ++i)
        page.append(all.at(i));

    QJsonObject paging;
    if (pageCountAsText)
        paging.insert(QStringLiteral("page"), QString::number(pageCount));
    else
        paging.insert(QStringLiteral("page"), pageCount);
    paging.insert(QStringLiteral("total"), total);

    QJsonObject root;
    root.insert(QStringLiteral("code"), QStringLiteral("200"));
    root.insert(QStringLiteral("msg"), QString());
    root.insert(QStringLiteral("data"), page);
    root.insert(QStringLiteral("page"), paging);
    FakeReply reply;
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}
