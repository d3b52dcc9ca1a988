#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class FakeState;

// A label, tag or item of a fake data set; children make the tag tree.
struct FakeTagNode
{
    std::string id;
    std::string name;
    std::string createTime;
    int fileNum = 0;
    std::vector<FakeTagNode> children;
    // After the children, so that {id, name, time, count, children} still reads.
    int labelImgNum = 0;  // marked pictures carrying the tag
    int fgImgNum = 0;     // image comparison: foreground pictures of the scene set
    int bgImgNum = 0;     // image comparison: background pictures of the scene set
};

// One stored file (picture or video) of a fake data set.
struct FakeFile
{
    std::string id;
    std::string name;
    std::string key;
    std::string objectKey;     // where object storage keeps it
    int isTag = 2;             // 2 unmarked, 3 marked, 7 waiting for confirmation
    int imgType = 0;           // image comparison: 1 background, 2 foreground
    std::string labelItemId;   // classification label of the file
    std::string labelTagId;    // detection label found on the file
    int width = 0;
    int height = 0;
    std::string frameInfo;     // videos: frame index text
    std::string videoInfo;     // videos: summary text
    QJsonArray marks;          // the "formData" list that the mark reads return
};

// Everything the fake keeps for one data set beyond its FakeDataSet record.
struct FakeDataSetContent
{
    std::vector<FakeTagNode> labels;  // top level: labels, tags or top nodes
    std::vector<FakeFile> files;
    QJsonObject quality;              // "data" of the quality result; empty: never analysed
    // A diagnosis started through the fake's route runs from this time
    // until FakeContent::qualityAnalysisMs have passed, while "quality" is
    // still the record it started with (a test may put another in place).
    QJsonObject qualityRunning;
    std::chrono::steady_clock::time_point qualityStarted;
    int smartMarkKind = 0;            // running smart marking; 0: none
    int smartMarkPropose = 0;         // 1: the platform proposes to end the smart marking
    bool autoMarking = false;
};

// An auto or smart marking started through the fake's routes: the fake runs
// it to its end, one step per progress query (see FakeWorkflowRoutes.cpp).
struct FakeMarkRun
{
    int kind = 0;                      // smartLabelType: 2 auto marking, 1 and 3 active learning
    int queries = 0;                   // progress queries answered so far
    std::vector<std::string> fileIds;  // the unmarked files the run marks, in list order
    size_t done = 0;                   // files of the list marked so far
    // What it finds, in turn, on the files it marks: the labels the user
    // chose (else the set's own), each a label or a path of tag, sub-tag
    // and label.
    std::vector<std::vector<std::string>> labels;
};

// An upload policy the fake handed out, to check the storage form against.
struct FakeIssuedPolicy
{
    int dataSetId = 0;
    std::string dir;
    std::string filename;
    std::string accessid;
    std::string signature;
    std::string imgName;
    std::string labelItemId;
    int imgType = 0;
    bool video = false;
};

// What object storage received.
struct FakeStoredObject
{
    std::string key;
    std::string fileName;
    std::string path;  // on disk; empty when the content was not kept
    long long size = 0;
};

// The fake platform's content besides models and data sets: labels, files,
// marks, policies, stored objects and the state of the platform's jobs.
// One per FakeState; lock FakeState::mutex while touching it.
class FakeContent
{
public:
    static FakeContent& of(FakeState& state);
    static void reset(FakeState& state);

    std::map<int, FakeDataSetContent> dataSets;
    std::map<std::string, FakeIssuedPolicy> policies;  // by "policy" text
    std::vector<FakeStoredObject> stored;
    std::string storageHost;                 // the host policies name; empty: the fake's own HTTPS address
    std::string objectHost;                  // "127.0.0.1:<port>" serving stored objects by GET; empty: none
    bool hostWithoutScheme = false;          // policies name the host as "127.0.0.1:<port>"
    bool computeOccupied = false;            // auto marking, publishing and assignment answer 20038
    std::map<int, std::string> releaseUrls;  // by version id
    std::map<std::string, int> verifyJobs;   // job id -> polls until finished
    std::map<std::string, int> verifyJobVersions;  // job id -> the version it checks
    std::map<int, FakeMarkRun> markRuns;     // by data set id
    // How long a started quality diagnosis runs; 0: the first result query
    // after the start finds it ended.
    int qualityAnalysisMs = 0;
    // A started training's time per step of its states (initialising,
    // training, finished); 0: trainings stay as started.
    int trainingStepMs = 0;
    std::map<int, std::chrono::steady_clock::time_point> trainingStarts;  // by version id, while training
    std::map<std::string, std::string> licences;  // by device serial
    std::string clientVersions;              // the version information text; empty: a default
    std::string platformVersion = "V3.1.0";

    // Finds a node of any level by id; null when none.
    static FakeTagNode* findNode(std::vector<FakeTagNode>& nodes, const std::string& id,
                                 FakeTagNode** parent = nullptr);
    static bool removeNode(std::vector<FakeTagNode>& nodes, const std::string& id);

    // The address a list reply gives for a stored object: on the storage
    // host's object listener while one runs, else an address that resolves
    // nowhere.
    std::string objectUrl(const std::string& key) const;
};

// Whether the file carries the label, tag set or tag item `id`: as its
// classification or in one of its marks.
bool fakeFileCarries(const FakeFile& file, const std::string& id);

// A file's marks as the platform's mark reads give them. A save names a
// mark's tag, sub-tag and item by id only; a read gives each with its name
// ("labelName", "labelSetName", "labelItemName") as the set's tags stand
// now, so a renamed tag reads with its new name. A mixed box classed under
// several items ("labels") reads as one element per item, each with the
// box, which the client joins into one mark again. Marks of no tag (image
// comparison boxes, OCR lines) read as stored.
QJsonArray fakeMarksAsRead(const std::vector<FakeTagNode>& labels, const QJsonArray& marks);

// Counts each node's files, marked pictures, foregrounds and backgrounds
// from the files of a data set of `dataSetType`, at every level. A
// background of an image-comparison scene is the reference the marks are
// found against, not a marked picture.
void fakeCountNodes(std::vector<FakeTagNode>& nodes, const std::vector<FakeFile>& files, int dataSetType);

// A tag node as the statistics replies give it (children nested). Only the
// scene sets of an image-comparison data set carry their marked, foreground
// and background counts.
QJsonObject fakeNodeJson(const FakeTagNode& node, bool sceneSet = false);
