#pragma once

#include <string>
#include <vector>

// The fake platform's models, versions and data sets. Lists keep the newest
// first, as the platform lists them. Lock FakeState::mutex while touching it.
struct FakeModelVersion
{
    int id = 0;
    std::string taskId;
    std::string version;
    int trainModelStatus = 0;
    std::string createTime;
    std::string trainingTime;  // completion time, expected while training
    std::string trainResult;   // "code=reason" of a failed training; empty: none
    int dataSetId = -1;
    std::string dataSetName;
    // Text of the evaluation report ("/algorithms/model/report" hands it out
    // as the "report" of the only "result" entry); empty: no report yet.
    std::string report;
    int platform = 1;         // deploy-target code
    int releaseStatus = 0;    // 0 never published, 1 published, 2 taken offline
    int taggingMode = 1;
    int algVersion = 1;
    int imgCount = 0;
    std::string seriesId;
    // The report text the version list carries as "reportData"; empty: none.
    std::string reportData;
    // The ids of the labels, tags and items its training was started on;
    // empty: every label of its data set (the versions tests and the demo
    // make without a training).
    std::vector<std::string> trainedLabelIds;
};

struct FakeModel
{
    int id = 0;
    int modelType = 0;
    std::string name;
    std::string phone;
    std::string description;
    int authorizedType = 1;
    std::string createTime;
    std::vector<FakeModelVersion> versions;
};

struct FakeDataSet
{
    int id = 0;
    std::string name;
    int dataSetType = 0;
    int hybridType = 1;
    int nature = 0;  // "subDataSetType"
    std::string createTime;
    // What a test gives a set it makes without files or labels. A set the
    // fake holds files or labels of has its figures worked out from them
    // (FakeFigures.h); nothing keeps these up to date.
    int fileNum = 0;
    int labelNums = 0;
    int labelImgNums = 0;
    int dataSetStatus = 2;
    int taggingMode = 1;
};

struct FakeRecords
{
    int nextId = 1000;
    // Seconds since the epoch of the last creation time handed out.
    long long lastTime = 0;
    // Above 0 while records are laid out as made in the past (the demo's):
    // their times follow each other this many seconds apart.
    int historyStep = 0;
    std::vector<FakeModel> models;
    std::vector<FakeDataSet> dataSets;

    int newId() { return ++nextId; }
    // The clock's local time as the platform writes it, "yyyy-MM-dd
    // HH:mm:ss". Each is a second after the last at least, so that the
    // texts sort by creation as the lists do, also for records made within
    // one second.
    std::string newCreateTime();
    // Records made from now until endHistory() are dated from `start`
    // (seconds since the epoch) on, `step` seconds apart: what a platform
    // already held before the fake started.
    void beginHistory(long long start, int step);
    void endHistory();
    // A time as the platform writes it, and back (0 for an unreadable text).
    static std::string timeText(long long secondsSinceEpoch);
    static long long secondsOf(const std::string& text);
    FakeModel* findModel(int id);
    FakeDataSet* findDataSet(int id);
    // A new model with `versions` trained versions (newest first), put at
    // the front of the list as the newest model.
    FakeModel& addModel(int type, const std::string& name, int versions);
    // The load the login benches meet: `modelCount` models with `versions`
    // trained versions each and `dataSetCount` data sets, spread over the eight
    // kinds in turn and appended in the order made (the newest last).
    void addLoginLoad(int modelCount, int versions, int dataSetCount);
};

class QJsonArray;
struct FakeReply;

// One page of a list reply: {"code":"200","msg":"","data":[...],
// "page":{"page":<page count>,"total":<entries>}}; the page count as a text
// or as a number, as the platform sends either.
FakeReply fakePagedReply(const QJsonArray& all, int pageNo, int pageSize, bool pageCountAsText);
