// The demo data folder that scripts/run hands to the fake platform: its
// models and data sets reach the client's caches at login.
#include "CCurlDownload.h"
#include "CHttpClient.h"
#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "FakeDemoData.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"
#include "QtWait.h"
#include "hub/ModelVersionsRefresh.h"
#include "training/CTrainModelTableView.h"

#include "CItemDataRole.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>

#include <gtest/gtest.h>

namespace {

// The fake as scripts/run starts it with the demo's data, and the client's
// core logged in to it.
class StartDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        for (const char *name : {"records.json", "accounts.json"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/fake-platform/demo/") + QLatin1String(name),
                                    m_data.filePath(QLatin1String(name))));
        FakePlatform::Options options;
        options.dataFolder = m_data.path().toStdString();
        m_fake.reset(new FakePlatform(options));
        std::string error;
        ASSERT_TRUE(m_fake->start(&error)) << error;
        FakeDemoData::Options demo;
        demo.dataFolder = options.dataFolder;
        demo.kolvexProgram = TALVERO_BIN_DIR "/Kolvex/Kolvex";
        m_storage = FakeDemoData::start(*m_fake, demo, &error);
        ASSERT_TRUE(m_storage) << error;

        ASSERT_TRUE(m_fake->writeClientConfig(m_folder.path().toStdString()));
        m_programFolder.reset(new ScopedProgramFolder(m_folder.path()));
        CPublicData::getInstance()->setToken(std::string());
        CDataCenter *center = CDataCenter::instance();
        ASSERT_TRUE(center->initCore());
        m_coreStarted = true;
        _LoginParam_ param;
        param.account = "tester";
        param.password = "Passw0rd";
        _LoginInfo_ info;
        ASSERT_TRUE(center->loginAIPlateForm(param, info)) << info.message;
        center->UpdateModelDstasetInfo();
    }
    void TearDown() override
    {
        if (m_coreStarted)
            CDataCenter::instance()->finitCore();
        CPublicData::getInstance()->setToken(std::string());
        if (m_storage)
            m_storage->stop();
        if (m_fake)
            m_fake->stop();
    }

    static _DataSetVerInfo_ dataSet(DATASET_TYPE type, DATASET_BIRD_TYPE subType, const std::string &name,
                                    _DataSetNature_ nature = DATASET_NATURE_TRAIN)
    {
        std::vector<_DataSetVerInfo_> sets;
        CDataCenter::instance()->getDataSetList(type, subType, sets, nature);
        const auto found = std::find_if(sets.begin(), sets.end(),
                                        [&](const _DataSetVerInfo_ &set) { return set.dataName == name; });
        return found == sets.end() ? _DataSetVerInfo_() : *found;
    }

    // The clock when the demo started.
    const long long m_started = QDateTime::currentSecsSinceEpoch();
    QTemporaryDir m_data;
    QTemporaryDir m_folder;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<FakeObjectStorage> m_storage;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    bool m_coreStarted = false;
};

TEST_F(StartDemo, DemoRecordsReachTheCachesAtLogin)
{
    CDataCenter *center = CDataCenter::instance();
    std::vector<_ModelInfo_> models;
    center->GetAllModelList(models);
    EXPECT_EQ(4u, models.size());
    std::vector<_DataSetVerInfo_> detectionSets;
    center->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, detectionSets, DATASET_NATURE_TRAIN);
    ASSERT_EQ(2u, detectionSets.size());
    EXPECT_EQ("车牌票面检测集", detectionSets.front().dataName);
    // Each copy of a photograph is a file of its own.
    EXPECT_EQ(122, detectionSets.front().fileNum);
    EXPECT_EQ("水果检测训练集", detectionSets.back().dataName);
    EXPECT_EQ(125, detectionSets.back().fileNum);
}

// Every label a training page offers of a demo set, at every level.
std::vector<_BasicTag_> offeredLabels(const _DataSetTagInfo_ &tags)
{
    std::vector<_BasicTag_> labels(tags.basicTags.begin(), tags.basicTags.end());
    for (const _ClassifyOfBlendTag_ &tag : tags.classifyTags) {
        labels.push_back(tag);
        labels.insert(labels.end(), tag.items.begin(), tag.items.end());
    }
    for (const _BlendOfBlendTag_ &top : tags.blendTags) {
        labels.push_back(top);
        for (const _ClassifyOfBlendTag_ &tag : top.tags) {
            labels.push_back(tag);
            labels.insert(labels.end(), tag.items.begin(), tag.items.end());
        }
    }
    return labels;
}

// A new user can train on every demo set the training pages offer: each of
// its labels reaches what the client and the platform ask for (40 pictures a
// label; an image comparison scene 40 backgrounds and 40 marked foregrounds;
// the video kinds 300 clips over the labels chosen, so each label here has
// at least half of that).
TEST_F(StartDemo, EveryLabelOfATrainableDemoSetReachesWhatATrainingAsks)
{
    struct Trainable
    {
        DATASET_TYPE type;
        DATASET_BIRD_TYPE subType;
        const char *name;
        size_t labels;
        int fewest;
    };
    const Trainable kSets[] = {
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "水果检测训练集", 5, 40},
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "车牌票面检测集", 3, 40},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "图像单标签分类集", 3, 40},
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "场景多标签分类集", 7, 40},
        {DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, "球类运动混合检测集", 2, 40},
        {DATASET_BLEND, BIRD_TYPE_BLEND, "人员动作三级混合集", 5, 40},
        {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, "场景对比数据集", 3, 40},
        {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, "行人行为视频集", 2, 300},
        {DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, "视频场景分类集", 3, 150},
    };
    for (const Trainable &entry : kSets) {
        SCOPED_TRACE(entry.name);
        _DataSetVerInfo_ set = dataSet(entry.type, entry.subType, entry.name);
        ASSERT_EQ(entry.name, set.dataName);
        _DataSetTagInfo_ tags;
        CDataCenter::instance()->getDataSetTag(set, tags, true);
        std::vector<_BasicTag_> labels = offeredLabels(tags);
        // A detection set's list starts with the fixed tag "无目标", as a set
        // made by the wizard does: a tag of pictures without targets, which
        // the training page never asks pictures of.
        const bool fixedTag = entry.type == DATASET_DETECTION
                              || (entry.type == DATASET_BLEND && entry.subType == BIRD_TYPE_BLEND_DETECTION);
        if (fixedTag) {
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ("无目标", labels.front().tagName);
            labels.erase(labels.begin());
        }
        EXPECT_EQ(entry.labels, labels.size());
        for (const _BasicTag_ &label : labels) {
            SCOPED_TRACE(label.tagName);
            if (entry.type == DATASET_IMAGE_CONTRAST) {
                EXPECT_GE(label.bgImgNum, entry.fewest);
                EXPECT_GE(label.labelImgNum, entry.fewest);
                // Backgrounds are not foregrounds waiting for marks.
                EXPECT_EQ(label.fgImgNum, label.labelImgNum + label.noLabelImgNum);
            } else {
                EXPECT_GE(label.fileNum, entry.fewest);
            }
        }
    }
    // Text recognition asks for 10 marked pictures of the set.
    const _DataSetVerInfo_ ocr = dataSet(DATASET_OCR, BIRD_TYPE_NONE, "文字识别训练集");
    ASSERT_EQ("文字识别训练集", ocr.dataName);
    EXPECT_GE(ocr.labelImgNums, 10);
}

// An export of a finished demo version downloads a model package: the
// address the platform gives answers with more than the error page the
// client takes a short download for.
TEST_F(StartDemo, AFinishedDemoVersionsModelPackageDownloads)
{
    std::vector<_ModelInfo_> models;
    CDataCenter::instance()->GetAllModelList(models);
    int versionId = 0;
    for (const _ModelInfo_ &model : models)
        for (const _ModelVerInfo_ &version : model.versions)
            if (version.trainState == TRAIN_STATE_FINISHED && versionId == 0)
                versionId = version.versionID;
    ASSERT_NE(0, versionId);
    QByteArray description;
    std::string url;
    ASSERT_EQ(0, CHttpClient::getInstance()->GetModelDownloadInfoAPI(versionId, description, url));
    CCurlDownload::Request request;
    request.url = url.find("://") == std::string::npos ? "http://" + url : url;
    std::string body;
    const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, body);
    EXPECT_TRUE(outcome.ok) << request.url << " " << outcome.httpStatus;
    EXPECT_EQ(200, outcome.httpStatus);
    EXPECT_GT(static_cast<long long>(body.size()), 40960LL);
}

// Every demo set, as the client lists it by kind, sub-kind and nature.
struct DemoSet
{
    DATASET_TYPE type;
    DATASET_BIRD_TYPE subType;
    _DataSetNature_ nature;
    const char *name;
};

const DemoSet kDemoSets[] = {
    {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, "水果检测训练集"},
    {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_CHECK, "水果检测校验集"},
    {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, "车牌票面检测集"},
    {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, "图像单标签分类集"},
    {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, "场景多标签分类集"},
    {DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, DATASET_NATURE_TRAIN, "球类运动混合检测集"},
    {DATASET_BLEND, BIRD_TYPE_BLEND, DATASET_NATURE_TRAIN, "人员动作三级混合集"},
    {DATASET_BLEND, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, "水果素材库"},
    {DATASET_OCR, BIRD_TYPE_NONE, DATASET_NATURE_TRAIN, "文字识别训练集"},
    {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, DATASET_NATURE_TRAIN, "场景对比数据集"},
    {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, DATASET_NATURE_TRAIN, "行人行为视频集"},
    {DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, DATASET_NATURE_TRAIN, "视频场景分类集"},
};

// The total the client's first page of a set's files reports: of one mark
// state (0 every file), for an image comparison set of one picture kind
// (1 backgrounds, 2 foregrounds), of one tag when it names one. The page
// itself is full up to that total, and each picture on it shows the state
// of the tab it is listed under.
int pageTotal(const _DataSetVerInfo_ &set, int markState, int imgType = 0, const std::string &tag = std::string())
{
    constexpr int kPageSize = 10;
    std::vector<_DownloadPicInfo_> files;
    int total = -1;
    int pageCount = 0;
    EXPECT_EQ(0, CHttpClient::getInstance()->QueryVideoAPI(set, tag, markState, 1, kPageSize, imgType, files, total,
                                                           pageCount));
    EXPECT_EQ(std::min(total, kPageSize), int(files.size())) << "mark state " << markState;
    int shown = PIC_MARK_STATE_MARKED;
    if (markState == 2 || markState == 7)
        shown = markState == 2 ? PIC_MARK_STATE_UNMARKED : PIC_MARK_STATE_WAIT_CONFIRM;
    for (const _DownloadPicInfo_ &file : files) {
        if (markState != 0) {
            EXPECT_EQ(shown, file.markState) << file.imgName << " under mark state " << markState;
        }
    }
    return total;
}

// The tags a set's tag views show, counted as the list's tag count counts
// them: the first-level tags of a multi-label set, the items under the tags
// of the enterprise material set, the labels under the sub-tags of a
// three-level mixed set, else the labels.
int shownTagCount(const DemoSet &entry, const _DataSetTagInfo_ &tags)
{
    const auto items = [](int sum, const _ClassifyOfBlendTag_ &tag) { return sum + int(tag.items.size()); };
    if (entry.type == DATASET_MULTI_CLASSIFY)
        return int(tags.classifyTags.size());
    if (entry.type == DATASET_BLEND && entry.subType == BIRD_TYPE_ONE_LEVEL)
        return std::accumulate(tags.classifyTags.begin(), tags.classifyTags.end(), 0, items);
    if (entry.type == DATASET_BLEND && entry.subType == BIRD_TYPE_BLEND) {
        int labels = 0;
        for (const _BlendOfBlendTag_ &top : tags.blendTags)
            labels += std::accumulate(top.tags.begin(), top.tags.end(), 0, items);
        return labels;
    }
    return int(tags.basicTags.size());
}

// What the client shows of every demo set agrees: its list record (files,
// marked pictures with targets, tags), its mark statistics (the picture
// page's tabs and the statistics board) and the first page of each tab and
// of each tag's search.
TEST_F(StartDemo, EverySetsListStatisticsAndFirstPagesAgree)
{
    {
        std::lock_guard<std::mutex> lock(m_fake->state().mutex);
        ASSERT_EQ(std::size(kDemoSets), m_fake->state().records.dataSets.size()) << "a demo set the table misses";
    }
    CDataCenter *center = CDataCenter::instance();
    for (const DemoSet &entry : kDemoSets) {
        SCOPED_TRACE(entry.name);
        const _DataSetVerInfo_ set = dataSet(entry.type, entry.subType, entry.name, entry.nature);
        ASSERT_EQ(entry.name, set.dataName);
        _DataSetPicInfo_ counts;
        ASSERT_TRUE(center->GetDateSetPicInfoAPI(set.dataSetID, counts));
        _DataSetTagInfo_ tags;
        center->getDataSetTag(set, tags, true);

        EXPECT_GT(set.fileNum, 0);
        EXPECT_EQ(set.fileNum, pageTotal(set, 0));
        const int marked = counts.validLabelFileNum + counts.noTagFileNum;
        const bool comparison = entry.type == DATASET_IMAGE_CONTRAST;
        // An image comparison set's files are its backgrounds, which are
        // never marked, and its foregrounds, which are.
        const int markable = comparison ? counts.fgImgNum : set.fileNum;
        EXPECT_EQ(markable, marked + counts.noLabelFileNum + counts.waitConfirmFileNum);
        if (comparison) {
            EXPECT_EQ(set.fileNum, counts.bgImgNum + counts.fgImgNum);
            EXPECT_EQ(counts.bgImgNum, pageTotal(set, 0, 1));
        }
        EXPECT_EQ(set.labelImgNums, counts.validLabelFileNum);
        const int picturesOf = comparison ? 2 : 0;
        if (entry.type == DATASET_MULTI_CLASSIFY || entry.type == DATASET_OCR) {
            // Marked or not: these kinds know no picture without targets.
            EXPECT_EQ(0, counts.noTagFileNum);
            EXPECT_EQ(counts.validLabelFileNum, pageTotal(set, 1));
        } else {
            EXPECT_EQ(counts.validLabelFileNum, pageTotal(set, 3, picturesOf));
            EXPECT_EQ(counts.noTagFileNum, pageTotal(set, 4, picturesOf));
        }
        EXPECT_EQ(counts.noLabelFileNum, pageTotal(set, 2, picturesOf));
        EXPECT_EQ(counts.waitConfirmFileNum, pageTotal(set, 7, picturesOf));

        // Every picture the list counts can be found on the set's pages: a
        // single-label set shows its pictures under their labels, and a
        // mixed detection set's tabs have no "未标注", so neither holds an
        // unmarked picture.
        if (entry.type == DATASET_SINGLE_CLASSIFY) {
            const int underLabels = std::accumulate(tags.basicTags.begin(), tags.basicTags.end(), 0,
                                                    [](int sum, const _BasicTag_ &tag) { return sum + tag.fileNum; });
            EXPECT_EQ(set.fileNum, underLabels);
        }
        if (entry.type == DATASET_SINGLE_CLASSIFY
            || (entry.type == DATASET_BLEND && entry.subType == BIRD_TYPE_BLEND_DETECTION)) {
            EXPECT_EQ(0, counts.noLabelFileNum);
        }

        EXPECT_EQ(set.labelNums, shownTagCount(entry, tags));
        for (const _BasicTag_ &tag : tags.basicTags) {
            SCOPED_TRACE(tag.tagName);
            EXPECT_EQ(tag.fileNum, pageTotal(set, 0, 0, tag.tagID));
            if (comparison) {
                _DataSetPicInfo_ scene;
                center->GetContrastSencePicAPI(set.dataSetID, tag.tagID, scene);
                EXPECT_EQ(tag.bgImgNum, scene.bgImgNum);
                EXPECT_EQ(tag.labelImgNum, scene.validLabelFileNum);
                EXPECT_EQ(tag.fgImgNum, scene.fgImgNum);
            }
        }

        // The platform keeps the marking mode of a set with marked or
        // waiting pictures.
        if (entry.type == DATASET_DETECTION) {
            const MARKTYPE other = set.taggingMode == MARKTYPE_QUAD ? MARKTYPE_RECT : MARKTYPE_QUAD;
            EXPECT_EQ(marked + counts.waitConfirmFileNum == 0, center->ModifyDateSetMarkTypeAPI(set.dataSetID, other));
            EXPECT_EQ(set.taggingMode, dataSet(entry.type, entry.subType, entry.name, entry.nature).taggingMode);
        }
    }
}

// A new set takes the other marking mode; once it has a marked picture the
// platform refuses to change it.
TEST_F(StartDemo, ASetsMarkingModeChangesOnlyWhileNothingIsMarked)
{
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ created;
    int code = 0;
    std::string error;
    ASSERT_TRUE(center->CreateDataSet("新建检测集", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN,
                                      created, code, error))
        << error;
    EXPECT_TRUE(center->ModifyDateSetMarkTypeAPI(created.dataSetID, MARKTYPE_QUAD));
    EXPECT_EQ(MARKTYPE_QUAD, dataSet(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "新建检测集").taggingMode);
    {
        // A picture marked without targets fixes the mode too.
        std::lock_guard<std::mutex> lock(m_fake->state().mutex);
        FakeFile file;
        file.id = m_fake->state().nextId("F");
        file.isTag = 3;
        FakeContent::of(m_fake->state()).dataSets[created.dataSetID].files.push_back(file);
    }
    EXPECT_FALSE(center->ModifyDateSetMarkTypeAPI(created.dataSetID, MARKTYPE_RECT));
    EXPECT_EQ(MARKTYPE_QUAD, dataSet(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "新建检测集").taggingMode);
}

// A tag made or deleted on a demo set shows in the list's tag count, as it
// does in the set's tag views.
TEST_F(StartDemo, ATagMadeOrDeletedShowsInTheListsCount)
{
    CDataCenter *center = CDataCenter::instance();
    struct Change
    {
        const DemoSet &set;
        std::function<bool(int dataSetId, std::string &id, std::string &error)> make;
        std::function<bool(int dataSetId, const std::string &id, std::string &error)> remove;
    };
    const Change kChanges[] = {
        {kDemoSets[0],
         [center](int set, std::string &id, std::string &error) { return center->CreateCheckLabel(set, "西瓜", id, error); },
         [center](int set, const std::string &id, std::string &error) { return center->DeleteCheckLabel(set, id, error); }},
        {kDemoSets[3],
         [center](int set, std::string &id, std::string &error) { return center->CreateClassifyTag(set, "植物", id, error); },
         [center](int set, const std::string &id, std::string &error) { return center->DeleteClassifyTag(set, id, error); }},
        {kDemoSets[4],
         [center](int set, std::string &id, std::string &error) {
             return center->CreateBlendTag(set, BIRD_TYPE_ONE_LEVEL, "天气", std::string(), id, error);
         },
         [center](int set, const std::string &id, std::string &error) {
             return center->DeleteBlendTag(set, BIRD_TYPE_ONE_LEVEL, std::string(), id, error);
         }},
    };
    for (const Change &change : kChanges) {
        const DemoSet &entry = change.set;
        SCOPED_TRACE(entry.name);
        const auto listed = [&] { return dataSet(entry.type, entry.subType, entry.name, entry.nature); };
        const auto shown = [&] {
            _DataSetTagInfo_ tags;
            center->getDataSetTag(listed(), tags, true);
            return shownTagCount(entry, tags);
        };
        const int before = listed().labelNums;
        std::string id;
        std::string error;
        ASSERT_TRUE(change.make(listed().dataSetID, id, error)) << error;
        EXPECT_EQ(before + 1, listed().labelNums);
        EXPECT_EQ(listed().labelNums, shown());
        ASSERT_TRUE(change.remove(listed().dataSetID, id, error)) << error;
        EXPECT_EQ(before, listed().labelNums);
        EXPECT_EQ(listed().labelNums, shown());
    }
}

// The platform deletes a tag with its marks: a picture that held only marks
// of it is unmarked again and one with others keeps them; a classification
// label's pictures go with it.
TEST_F(StartDemo, ADeletedTagTakesItsMarksWithIt)
{
    CDataCenter *center = CDataCenter::instance();
    struct Change
    {
        const DemoSet &set;
        const char *tag;
        std::function<bool(int dataSetId, const std::string &id, std::string &error)> remove;
        int markedLost, unmarkedGained, filesLost;
    };
    const auto removeLabel = [center](int set, const std::string &id, std::string &error) {
        return center->DeleteCheckLabel(set, id, error);
    };
    const auto removeClass = [center](int set, const std::string &id, std::string &error) {
        return center->DeleteClassifyTag(set, id, error);
    };
    // The training set's one orange photograph holds only an orange; the
    // fruit bowls keep their lemons and kiwis. The single-label set's
    // buildings go, 41 pictures.
    const Change kChanges[] = {
        {kDemoSets[0], "橙子", removeLabel, 1, 1, 0},
        {kDemoSets[0], "糖豆", removeLabel, 40, 40, 0},
        {kDemoSets[3], "建筑", removeClass, 41, 0, 41},
    };
    for (const Change &change : kChanges) {
        const DemoSet &entry = change.set;
        SCOPED_TRACE(std::string(entry.name) + " " + change.tag);
        const _DataSetVerInfo_ before = dataSet(entry.type, entry.subType, entry.name, entry.nature);
        _DataSetPicInfo_ counted;
        ASSERT_TRUE(center->GetDateSetPicInfoAPI(before.dataSetID, counted));
        _DataSetTagInfo_ tags;
        center->getDataSetTag(before, tags, true);
        const auto tag = std::find_if(tags.basicTags.begin(), tags.basicTags.end(),
                                      [&](const _BasicTag_ &each) { return each.tagName == change.tag; });
        ASSERT_NE(tags.basicTags.end(), tag);
        std::string error;
        ASSERT_TRUE(change.remove(before.dataSetID, tag->tagID, error)) << error;

        const _DataSetVerInfo_ after = dataSet(entry.type, entry.subType, entry.name, entry.nature);
        _DataSetPicInfo_ counts;
        ASSERT_TRUE(center->GetDateSetPicInfoAPI(after.dataSetID, counts));
        EXPECT_EQ(counted.validLabelFileNum - change.markedLost, counts.validLabelFileNum);
        EXPECT_EQ(counted.noLabelFileNum + change.unmarkedGained, counts.noLabelFileNum);
        EXPECT_EQ(before.fileNum - change.filesLost, after.fileNum);
        EXPECT_EQ(0, pageTotal(after, 0, 0, tag->tagID)) << "a picture still carries the deleted tag";
    }
}

// The platform gives a set that marks pictures without targets its tag
// "无目标" when the set is made, first of its tags; the client's creation
// makes only the user's tags.
TEST_F(StartDemo, ASetMadeThroughTheClientHasItsNoTargetTagFirst)
{
    const struct
    {
        DATASET_TYPE type;
        DATASET_BIRD_TYPE subType;
        bool noTarget;
    } kinds[] = {
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, true},
        {DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, true},
        {DATASET_BLEND, BIRD_TYPE_BLEND, true},
        {DATASET_BLEND, BIRD_TYPE_ONE_LEVEL, false},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false},
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(std::to_string(kind.type) + "/" + std::to_string(kind.subType));
        _DataSetVerInfo_ created;
        int code = 0;
        std::string error;
        const std::string name = "新建集" + std::to_string(kind.type) + "-" + std::to_string(kind.subType);
        ASSERT_TRUE(CDataCenter::instance()->CreateDataSet(name, kind.type, kind.subType, DATASET_NATURE_TRAIN,
                                                           created, code, error))
            << error;
        std::string errorText;
        std::string userTag;
        if (kind.type == DATASET_DETECTION) {
            ASSERT_TRUE(CDataCenter::instance()->CreateCheckLabel(created.dataSetID, "西瓜", userTag, errorText));
        }
        std::vector<std::string> names;
        {
            std::lock_guard<std::mutex> lock(m_fake->state().mutex);
            for (const FakeTagNode &node : FakeContent::of(m_fake->state()).dataSets[created.dataSetID].labels)
                names.push_back(node.name);
        }
        std::vector<std::string> expected;
        if (kind.noTarget)
            expected.push_back("无目标");
        if (kind.type == DATASET_DETECTION)
            expected.push_back("西瓜");
        EXPECT_EQ(expected, names);
        if (kind.type == DATASET_DETECTION) {
            _DataSetTagInfo_ tags;
            CDataCenter::instance()->getDataSetTag(created, tags, false);
            ASSERT_EQ(2u, tags.basicTags.size());
            EXPECT_EQ("无目标", tags.basicTags.front().tagName);
        }
    }
}

// A time as the platform writes it, in seconds since the epoch; 0 when it
// is none.
long long seconds(const std::string &text)
{
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time.isValid() ? time.toSecsSinceEpoch() : 0LL;
}

// A finished training reports on the labels it was trained on, no others,
// and its times are the clock's.
TEST_F(StartDemo, AFinishedTrainingsReportNamesExactlyItsTrainedLabels)
{
    {
        std::lock_guard<std::mutex> lock(m_fake->state().mutex);
        FakeContent::of(m_fake->state()).trainingStepMs = 5;
    }
    const long long started = QDateTime::currentSecsSinceEpoch();
    CDataCenter *center = CDataCenter::instance();
    std::vector<_ModelInfo_> models;
    center->getModelList(MODEL_DETECTION, models);
    ASSERT_FALSE(models.empty());
    _ModelInfo_ model = models.front();
    _DataSetVerInfo_ set = dataSet(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "水果检测训练集");
    _DataSetTagInfo_ tags;
    center->getDataSetTag(set, tags, true);
    std::vector<_BasicTag_> chosen;
    for (const _BasicTag_ &tag : tags.basicTags)
        if (tag.tagName == "橙子" || tag.tagName == "柠檬")
            chosen.push_back(tag);
    ASSERT_EQ(2u, chosen.size());
    std::vector<std::string> chosenNames;
    for (const _BasicTag_ &tag : chosen)
        chosenNames.push_back(tag.tagName);

    std::vector<_ApplyTypeValue_> targets(1);
    targets.front().platform = 1;
    int code = 0;
    std::string error;
    ASSERT_TRUE(center->TrainSingleLabelModel(targets, model, set, chosen, code, error, false, false)) << error;
    const auto newest = [&] {
        center->updateSingleModel(model.modelID);
        _ModelInfo_ reread;
        center->getModelByID(model.modelID, reread);
        return reread.versions.empty() ? _ModelVerInfo_() : reread.versions.front();
    };
    TALVERO_WAIT_TRUE(newest().trainState == TRAIN_STATE_FINISHED, 20000);
    _ModelVerInfo_ version = newest();
    EXPECT_GT(version.versionID, model.versions.front().versionID);

    _VideoModelEvaluateResult_ report;
    ASSERT_TRUE(center->EvaluateVideoModelAPI(version, report, error)) << error;
    std::vector<std::string> reported;
    for (const _EvaluateItem_ &label : report.labelResults)
        reported.push_back(label.label);
    EXPECT_EQ(chosenNames, reported);
    std::vector<_BasicTag_> trainedOn;
    ASSERT_TRUE(center->GetCheckModelTagAPI(version.versionID, trainedOn, error)) << error;
    std::vector<std::string> listed;
    for (const _BasicTag_ &tag : trainedOn)
        listed.push_back(tag.tagName);
    EXPECT_EQ(chosenNames, listed);

    EXPECT_GE(seconds(version.createTime), started - 1) << version.createTime;
    EXPECT_GE(seconds(version.trainingTime), seconds(version.createTime)) << version.trainingTime;
    EXPECT_LE(seconds(version.trainingTime), QDateTime::currentSecsSinceEpoch()) << version.trainingTime;
}

// The demo's records were made before it started: its finished trainings
// began and ended then, in that order; the one still running started as the
// demo did, by the clock, not days before a run of a minute.
TEST_F(StartDemo, TheDemosTrainingsAreDatedByTheClock)
{
    std::vector<_ModelInfo_> models;
    CDataCenter::instance()->GetAllModelList(models);
    int running = 0;
    for (const _ModelInfo_ &model : models) {
        for (const _ModelVerInfo_ &version : model.versions) {
            SCOPED_TRACE(model.modelName + " " + version.version);
            const long long started = seconds(version.createTime);
            if (version.trainState == TRAIN_STATE_FINISHED) {
                EXPECT_LT(started, m_started);
                EXPECT_GE(seconds(version.trainingTime), started) << version.trainingTime;
                EXPECT_LT(seconds(version.trainingTime), m_started) << version.trainingTime;
            } else if (version.trainState == TRAIN_STATE_TRAINING || version.trainState == TRAIN_STATE_INIT) {
                ++running;
                EXPECT_GE(started, m_started - 1) << version.createTime;
                EXPECT_LE(started, QDateTime::currentSecsSinceEpoch()) << version.createTime;
            }
        }
    }
    EXPECT_GT(running, 0) << "the demo shows a training under way";
}

// The demo's training under way reaches its end on the training records
// while they are shown, without "刷新": the page renews it in the model
// cache by itself.
TEST_F(StartDemo, TheDemosTrainingUnderWayEndsOnTheShownRecords)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    CTrainModelTableView records;
    records.modelRefresh()->setIntervalMs(50);
    ASSERT_TRUE(records.showModelItemInfo());
    records.show();
    const auto states = [&records]() {
        QStringList texts;
        const QStandardItemModel *rows = records.itemModel();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts << rows->index(row, CTrainModelTableView::ColumnState).data(Lumafold::StatusTextRole).toString();
        return texts;
    };
    EXPECT_TRUE(states().contains(clienttest::utf8("训练中"))) << states().join(' ').toStdString();
    {
        std::lock_guard<std::mutex> lock(m_fake->state().mutex);
        FakeContent::of(m_fake->state()).trainingStepMs = 5;
    }
    TALVERO_WAIT_TRUE(!states().contains(clienttest::utf8("训练中")), 5000);
    EXPECT_EQ(3, states().count(clienttest::utf8("成功"))) << states().join(' ').toStdString();
}

} // namespace

// A quality diagnosis started on a demo set the statistics board shows
// (the detection sets) ends, and reports the set's pictures as its
// statistics count them: one resolution for every picture.
TEST_F(StartDemo, AQualityDiagnosisOfEveryDetectionSetEnds)
{
    CDataCenter *center = CDataCenter::instance();
    for (const DemoSet &entry : kDemoSets) {
        if (entry.type != DATASET_DETECTION)
            continue;
        SCOPED_TRACE(entry.name);
        const _DataSetVerInfo_ set = dataSet(entry.type, entry.subType, entry.name, entry.nature);
        _DataSetPicInfo_ counts;
        ASSERT_TRUE(center->GetDateSetPicInfoAPI(set.dataSetID, counts));
        std::string error;
        ASSERT_TRUE(center->startDataSetQualityAnalysis(set.dataSetID, error)) << error;
        _DataSetQualityAnalysis_ analysis;
        const auto ended = [&] {
            analysis = _DataSetQualityAnalysis_();
            return center->queryQualityAnalysis(set.dataSetID, analysis, error) && analysis.status == 3;
        };
        TALVERO_WAIT_TRUE(ended(), 60000);
        EXPECT_EQ(counts.validLabelFileNum, analysis.picInfo.validLabelFileNum);
        EXPECT_EQ(counts.noLabelFileNum, analysis.picInfo.noLabelFileNum);
        int pictures = 0;
        for (const auto &resolution : analysis.imgResolution)
            pictures += resolution.second;
        EXPECT_EQ(set.fileNum, pictures);
    }
}
