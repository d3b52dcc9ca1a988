// Marks read back from the demo's platform as the platform gives them: every
// kind's mark read names each mark's tags, boxes saved on the marking page
// show their tags in the large viewer, and a picture without targets (saved
// so, or the demo's own) opens as one.

#include "DataSetWorkspaceFixture.h"
#include "DemoPlatform.h"

#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "FakeDemoData.h"
#include "FakeFigures.h"
#include "FakeObjectStorage.h"
#include "FakeRecords.h"
#include "QtWait.h"

#include "CHttpClient.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "media-viewer/CPlayVideoLabelWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/singleTagPopWidget.h"

#include "CBaseDialog.h"
#include "CIconPushButton.h"
#include "CNomalMessage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Named: the client's tests are built in unity batches, where anonymous
// helpers of the demo's other tests would meet these.
namespace demomarkreads {

using clienttest::utf8;

// A file of a demo set as the fake stores it.
struct StoredFile
{
    int setId = 0;
    int kind = 0;
    std::string setName;
    std::string id;
    std::string name;
    int hybridType = 0;
    int position = 0;  // in the set's list of every picture, from 0
    int width = 0;
    int height = 0;
    std::string labelItemId;
};

const FakeTagNode *findTag(const std::vector<FakeTagNode> &nodes, const std::string &name)
{
    for (const FakeTagNode &node : nodes) {
        if (node.name == name)
            return &node;
        if (const FakeTagNode *found = findTag(node.children, name))
            return found;
    }
    return nullptr;
}

// A mark as the text a user reads of it: its tag, then each class "set:item".
std::string shownTags(const _MarkLabel_ &tag)
{
    std::string text = tag.labelName;
    for (const _MarkLabelItem_ &item : tag.labelItems)
        text += (text.empty() ? "" : " ") + item.labelSetName + ":" + item.labelItemName;
    return text;
}

std::vector<std::string> shownTags(const std::vector<_PicMark_> &marks)
{
    std::vector<std::string> texts;
    for (const _PicMark_ &mark : marks)
        texts.push_back(shownTags(mark.shape == MARKTYPE_QUAD ? mark.quad.markLabel : mark.rect.markLabel));
    return texts;
}

class DemoMarkReads : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        std::string error;
        m_storage = startDemoPlatform(m_fake, m_data, &error);
        ASSERT_TRUE(m_storage) << error;
        m_main.setGeometry(0, 0, 1280, 800);
        ShowMessageTip::instance()->setMainWidget(&m_main);
    }
    void TearDown() override
    {
        CDataCenter::instance()->setBigPicViewer(nullptr);
        m_viewer.reset();
        // The pages first: their choosers delete the toasts they made.
        m_workspace.reset();
        ShowMessageTip::instance()->setMainWidget(nullptr);
        clienttest::deleteToasts();
        m_storage.reset();
        DataSetWorkspaceFixture::TearDown();
    }

    // The first file of the set whose name starts with `name`.
    StoredFile stored(const std::string &setName, const std::string &name)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        StoredFile found;
        for (const FakeDataSet &set : m_fake.state().records.dataSets) {
            if (set.name != setName)
                continue;
            const std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[set.id].files;
            for (size_t i = 0; i < files.size(); ++i) {
                if (files[i].name.compare(0, name.size(), name) != 0)
                    continue;
                found = {set.id, set.dataSetType, set.name, files[i].id, files[i].name, set.hybridType, int(i),
                         files[i].width, files[i].height, files[i].labelItemId};
                return found;
            }
        }
        ADD_FAILURE() << "no file " << name << " in " << setName;
        return found;
    }
    std::string tagId(int setId, const std::string &name)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        const FakeTagNode *tag = findTag(FakeContent::of(m_fake.state()).dataSets[setId].labels, name);
        EXPECT_TRUE(tag) << "no tag " << name;
        return tag ? tag->id : std::string();
    }
    _DataSetVerInfo_ cached(int setId)
    {
        _DataSetVerInfo_ record;
        EXPECT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(setId, record); }, 10000));
        return record;
    }
    int marksStored(const StoredFile &file)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (const FakeFile &each : FakeContent::of(m_fake.state()).dataSets[file.setId].files)
            if (each.id == file.id)
                return each.marks.size();
        return -1;
    }

    // The set's picture page, as its list's "查看" opens it, with the first
    // page's thumbnails shown.
    viewDataSetPgae *showPictures(int application, const StoredFile &file)
    {
        open(application);
        cached(file.setId);
        m_workspace->slotsingleSetViewed(file.setId, QString(), QString::fromStdString(file.setName), QString());
        m_workspace->show();
        auto *page = dynamic_cast<viewDataSetPgae *>(m_workspace->ensurePage(CPrimaryWidget::PagePictures));
        EXPECT_TRUE(page);
        return page;
    }
    // The number of the thumbnail showing the file, once the page shows it
    // with its marks read; 0 when it does not.
    static int thumbnailOf(viewDataSetPgae *page, const StoredFile &file, size_t marks)
    {
        for (singleviewpart *part : page->findChildren<singleviewpart *>()) {
            if (!part->isOccupied() || !part->isLoaded())
                continue;
            const DownloadPicInfo record = page->findPicInfo(part->picID());
            if (record.fileID == file.id && record.marks.size() == marks)
                return part->picID();
        }
        return 0;
    }

    CSingleCheckMarkPictureWidget *markingList() const
    {
        return m_workspace->findChild<CSingleCheckMarkPictureWidget *>();
    }
    CActiveLearnMarkWidget *markingPage() const { return markingList()->markPage(); }
    CActiveLearnMarkOverly *overlay() const { return markingPage()->pane()->pictureWidget()->markOverly(); }
    QPushButton *button(const char *name) const { return markingPage()->findChild<QPushButton *>(name); }

    // The marking page opened at the file, as the picture page's route does
    // it; true once the page shows it.
    bool openForMarking(const StoredFile &file)
    {
        m_workspace->onSkipParIndexMarkWidget(file.setId, file.position, 0);
        return QTest::qWaitFor([&] { return markingList() && markingPage()->picture().fileID == file.id; },
                               30000 * kTalveroTimeScale);
    }
    void leaveMarking() { m_workspace->returnButton()->click(); }

    // Draws a box over the fractions of the picture with the mouse, then
    // takes the tag from the chooser that opens.
    void drawBox(float x1, float y1, float x2, float y2, const QString &tag)
    {
        CActiveLearnMarkOverly *pane = overlay();
        for (const QPoint &at : {QPoint(int(x1 * pane->width()), int(y1 * pane->height())),
                                 QPoint(int(x2 * pane->width()), int(y2 * pane->height()))}) {
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pane, &move);
            QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
        }
        ASSERT_TRUE(markingPage()->detectionDialog());
        auto *chooser = markingPage()->detectionDialog()->findChild<singleTagPopWidget *>();
        ASSERT_TRUE(chooser);
        clienttest::settle();
        for (ChildTagFrame *chip : chooser->tagFrames()) {
            if (chip->getTagName() == tag) {
                QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(40, 16));
                clienttest::settle();
                return;
            }
        }
        FAIL() << "the chooser lacks " << tag.toStdString();
    }

    // What the marking page shows of a picture without targets, or the
    // first way it differs.
    std::string noTargetLookOfMarkingPage()
    {
        if (button("NoTargetBtn")->text() != utf8("取消无目标"))
            return "the button reads " + button("NoTargetBtn")->text().toStdString();
        if (markingPage()->sideBarModel() && markingPage()->sideBarModel()->rowCount() != 0)
            return "the side bar lists " + std::to_string(markingPage()->sideBarModel()->rowCount()) + " rows";
        if (!overlay()->isNoTarget())
            return "the picture shows boxes";
        return "no target";
    }

    CPlayVideoWidget *viewer()
    {
        if (!m_viewer) {
            m_viewer.reset(new CPlayVideoWidget);
            CDataCenter::instance()->setBigPicViewer(m_viewer.get());
        }
        return m_viewer.get();
    }

    QTemporaryDir m_data;
    std::unique_ptr<FakeObjectStorage> m_storage;
    QWidget m_main;
    std::unique_ptr<CPlayVideoWidget> m_viewer;
};

// What each kind's mark read gives back of what the client saved with tag
// ids only: the names of the tags, sub-tags and items as the set holds
// them; a mixed box with two classes comes back as one mark with both. An
// OCR box reads as its text and an image comparison box as its corners:
// those reads carry no tag.
TEST_F(DemoMarkReads, EveryKindsMarkReadGivesTheTagsOfWhatWasSaved)
{
    CDataCenter *center = CDataCenter::instance();
    center->UpdateModelDstasetInfo();
    QTemporaryDir pictures;
    struct Row
    {
        const char *set;
        const char *file;
        std::function<bool(const StoredFile &, std::string &)> save;
        std::function<std::vector<std::string>(const StoredFile &)> read;
        std::vector<std::string> expected;
    };
    const auto box = [this](const StoredFile &file, const char *tag, float x1, float y1) {
        _PicMark_ mark = clienttest::rectMark(x1, y1, x1 + 0.2f, y1 + 0.2f);
        mark.markLabel.labelTagId = tagId(file.setId, tag);
        return mark;
    };
    const auto picture = [](const StoredFile &file) {
        _DownloadPicInfo_ record;
        record.dataSetID = file.setId;
        record.fileID = file.id;
        record.width = file.width;
        record.height = file.height;
        return record;
    };
    const auto saveBoxes = [center, picture](DATASET_TYPE kind, std::vector<_PicMark_> marks) {
        return [center, picture, kind, marks](const StoredFile &file, std::string &error) {
            _DownloadPicInfo_ record = picture(file);
            record.marks = marks;
            return center->MarkDataSetPic(file.setId, kind, record, error);
        };
    };
    const auto readBoxes = [center, picture](DATASET_TYPE kind, DATASET_BIRD_TYPE subKind) {
        return [center, picture, kind, subKind](const StoredFile &file) {
            _DownloadPicInfo_ record = picture(file);
            EXPECT_TRUE(kind == DATASET_DETECTION ? center->GetPicMarkInfoExAPI(record)
                                                  : center->GetPicMarkInfoAPI(record, kind, subKind));
            return shownTags(record.marks);
        };
    };
    const auto classes = [this](const StoredFile &file, std::vector<std::pair<const char *, const char *>> pairs) {
        std::vector<_MarkLabelItem_> items;
        for (const auto &pair : pairs) {
            _MarkLabelItem_ item;
            item.labelTagSetId = tagId(file.setId, pair.first);
            item.labelTagItemId = tagId(file.setId, pair.second);
            items.push_back(item);
        }
        return items;
    };

    const Row rows[] = {
        {"水果检测训练集", "HappyFish.jpg",
         [&](const StoredFile &file, std::string &error) {
             return saveBoxes(DATASET_DETECTION, {box(file, "苹果", 0.1f, 0.1f), box(file, "橙子", 0.5f, 0.5f)})(
                 file, error);
         },
         readBoxes(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL), {"苹果", "橙子"}},
        // The pane gives its no-target mark the tag's name, which the save
        // leaves out.
        {"水果检测训练集", "baboon.jpg",
         [&](const StoredFile &file, std::string &error) {
             _PicMark_ mark;
             mark.markLabel.labelName = "无目标";
             mark.markLabel.labelTagId = tagId(file.setId, "无目标");
             return saveBoxes(DATASET_DETECTION, {mark})(file, error);
         },
         readBoxes(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL), {"无目标"}},
        {"车牌票面检测集", "home.jpg",
         [&](const StoredFile &file, std::string &error) {
             _PicMark_ mark = box(file, "表格", 0.2f, 0.2f);
             mark.shape = MARKTYPE_QUAD;
             mark.quad.cornerCount = 4;
             const _MarkPoint_ corners[4] = {{0.2f, 0.2f}, {0.4f, 0.2f}, {0.4f, 0.4f}, {0.2f, 0.4f}};
             std::copy(corners, corners + 4, mark.quad.corners);
             return saveBoxes(DATASET_DETECTION, {mark})(file, error);
         },
         readBoxes(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL), {"表格"}},
        {"球类运动混合检测集", "basketball2.png",
         [&](const StoredFile &file, std::string &error) {
             return saveBoxes(DATASET_BLEND, {box(file, "球", 0.3f, 0.3f)})(file, error);
         },
         readBoxes(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION), {"球"}},
        {"人员动作三级混合集", "basketball2.png",
         [&](const StoredFile &file, std::string &error) {
             _PicMark_ mark = box(file, "人员", 0.1f, 0.2f);
             mark.markLabel.labelItems = classes(file, {{"动作", "踢球"}, {"动作", "站立"}});
             return saveBoxes(DATASET_BLEND, {mark})(file, error);
         },
         readBoxes(DATASET_BLEND, BIRD_TYPE_BLEND), {"人员 动作:踢球 动作:站立"}},
        {"场景多标签分类集", "chicky_512.png",
         [&](const StoredFile &file, std::string &error) {
             std::vector<_PicMarkInfo_> marks(1);
             marks[0].items = classes(file, {{"场景", "室内"}, {"主体", "动物"}});
             return center->MarkMultiClassify(file.setId, file.id, marks, error);
         },
         [&](const StoredFile &file) {
             _DownloadPicInfo_ record = picture(file);
             EXPECT_TRUE(center->GetMultiClassifyMarkInfoAPI(record));
             return shownTags(record.marks);
         },
         {"场景:室内 主体:动物"}},
        {"行人行为视频集", "Megamind",
         [&](const StoredFile &file, std::string &error) {
             const std::string walk = tagId(file.setId, "行走"), stand = tagId(file.setId, "驻足");
             const std::string record = "{\"fileId\": \"" + file.id
                                        + "\", \"formData\": ["
                                          "{\"behaviorId\": 1, \"frameNo\": 1, \"labelTagId\": \""
                                        + walk
                                        + "\", \"tagCoord\": \"0.1 0.1 0.2 0.1 0.2 0.3 0.1 0.3\"},"
                                          "{\"behaviorId\": 2, \"frameNo\": 1, \"labelTagId\": \""
                                        + stand + "\", \"tagCoord\": \"0.5 0.5 0.6 0.5 0.6 0.7 0.5 0.7\"}"
                                                  "], \"labelSteps\": 5}";
             return center->MarkVideoBehavior(file.setId, record, error);
         },
         [&](const StoredFile &file) {
             _VideoInfo_ video;
             video.id = file.id;
             video.frameWidth = file.width;
             video.frameHeight = file.height;
             std::map<int, _SingleFrameMark_> frames;
             std::string error;
             EXPECT_TRUE(center->GetVideoAllMark(file.setId, video, frames, error)) << error;
             std::vector<std::string> names;
             for (const auto &frame : frames)
                 for (const VedioRectMarkInfo &mark : frame.second.marks)
                     names.push_back(mark.tag.labelName);
             return names;
         },
         {"行走", "驻足"}},
        {"文字识别训练集", "text_motion.jpg",
         [&](const StoredFile &file, std::string &error) {
             _PicMark_ mark = clienttest::rectMark(0.1f, 0.1f, 0.5f, 0.2f);
             mark.markLabel.labelName = "Talvero";
             return saveBoxes(DATASET_OCR, {mark})(file, error);
         },
         [&](const StoredFile &file) {
             // The OCR read learns the picture's size from its file.
             _DownloadPicInfo_ record = picture(file);
             QImage image(file.width, file.height, QImage::Format_RGB32);
             image.fill(Qt::white);
             const QString path = pictures.filePath(QStringLiteral("ocr.png"));
             EXPECT_TRUE(image.save(path));
             record.localPath = path.toStdString();
             EXPECT_TRUE(center->GetOCRPicMarkInfoAPI(record));
             return shownTags(record.marks);
         },
         {"Talvero"}},
        {"场景对比数据集", "leuvenB.jpg",
         [&](const StoredFile &file, std::string &) {
             return center->MarkContrastPic(file.setId, file.id, std::string(), file.labelItemId, "10 20 120 140");
         },
         [&](const StoredFile &file) {
             std::vector<_DownloadPicInfo_> files;
             int total = 0, pages = 0;
             EXPECT_EQ(0, CHttpClient::getInstance()->QueryVideoAPI(cached(file.setId), file.labelItemId, 0, 1, 200, 2,
                                                                      files, total, pages));
             std::vector<std::string> boxes;
             for (const _DownloadPicInfo_ &listed : files)
                 if (listed.fileID == file.id)
                     for (const _PicMark_ &mark : listed.marks)
                         boxes.push_back(mark.coordText);
             return boxes;
         },
         {"10 20 120 140"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.set) + " " + row.file);
        const StoredFile file = stored(row.set, row.file);
        ASSERT_FALSE(file.id.empty());
        cached(file.setId);
        std::string error;
        ASSERT_TRUE(row.save(file, error)) << error;
        EXPECT_EQ(row.expected, row.read(file));
    }
}

// Boxes drawn and saved on the marking page come back from the platform
// with their tags: the large viewer names them in its "标签" list.
TEST_F(DemoMarkReads, BoxesSavedOnTheMarkingPageShowTheirTagsInTheLargeViewer)
{
    const StoredFile fish = stored("水果检测训练集", "HappyFish.jpg");
    CPlayVideoWidget *large = viewer();
    viewDataSetPgae *page = showPictures(APPLICATION_DETECTION, fish);
    ASSERT_TRUE(page);
    int number = 0;
    TALVERO_WAIT_TRUE((number = thumbnailOf(page, fish, 0)) != 0, 30000);
    page->slotssignalPartClicked(number);
    ASSERT_TRUE(large->isVisible());
    large->skipToMark();
    ASSERT_TRUE(QTest::qWaitFor([&] { return markingList() && markingPage()->picture().fileID == fish.id; },
                                30000 * kTalveroTimeScale));
    markingPage()->pane()->pictureWidget()->waitForDetail();

    drawBox(0.1f, 0.1f, 0.4f, 0.5f, utf8("苹果"));
    drawBox(0.5f, 0.5f, 0.9f, 0.9f, utf8("橙子"));
    button("SaveBtn")->click();
    TALVERO_WAIT_EQ(2, marksStored(fish), 10000);

    leaveMarking();
    TALVERO_WAIT_TRUE((number = thumbnailOf(page, fish, 2)) != 0, 30000);
    page->slotssignalPartClicked(number);
    ASSERT_TRUE(large->isVisible());
    QStandardItemModel *tags = large->tagPanel()->tagModel();
    ASSERT_TRUE(tags);
    QStringList listed;
    for (int row = 0; row < tags->rowCount(); ++row)
        listed << tags->item(row)->text();
    listed.sort();
    EXPECT_EQ((QStringList{utf8("橙子"), utf8("苹果")}), listed);
}

// A picture saved as holding no target opens again as one: "取消无目标",
// nothing in the side bar, no box on the picture.
TEST_F(DemoMarkReads, APictureSavedAsNoTargetReopensAsOne)
{
    const StoredFile baboon = stored("水果检测训练集", "baboon.jpg");
    ASSERT_TRUE(showPictures(APPLICATION_DETECTION, baboon));
    ASSERT_TRUE(openForMarking(baboon));
    ASSERT_EQ(utf8("设置为无目标"), button("NoTargetBtn")->text());
    button("NoTargetBtn")->click();
    button("SaveBtn")->click();
    TALVERO_WAIT_EQ(1, marksStored(baboon), 10000);

    leaveMarking();
    ASSERT_TRUE(openForMarking(baboon));
    EXPECT_EQ("no target", noTargetLookOfMarkingPage());
}

// A picture without targets keeps the look it opened with when the user
// closes 标签管理 over it, whether it was stored so, saved so a moment ago,
// or only set so on the page, on the detection and the mixed marking page.
TEST_F(DemoMarkReads, APictureWithoutTargetsKeepsItsLookWhenTheTagManagerCloses)
{
    enum class Made { Stored, SavedAndReopened, SetOnThePage };
    struct Row
    {
        const char *set;
        const char *file;
        int application;
        Made made;
    };
    const Row rows[] = {
        {"水果检测训练集", "stuff.jpg", APPLICATION_DETECTION, Made::Stored},
        {"水果检测训练集", "butterfly.jpg", APPLICATION_DETECTION, Made::SetOnThePage},
        {"人员动作三级混合集", "basketball2.png", APPLICATION_BLEND, Made::SetOnThePage},
        {"人员动作三级混合集", "basketball2.png", APPLICATION_BLEND, Made::SavedAndReopened},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.set) + " " + row.file);
        const StoredFile file = stored(row.set, row.file);
        ASSERT_TRUE(showPictures(row.application, file));
        ASSERT_TRUE(openForMarking(file));
        if (row.made != Made::Stored)
            button("NoTargetBtn")->click();
        if (row.made == Made::SavedAndReopened) {
            button("SaveBtn")->click();
            TALVERO_WAIT_EQ(1, marksStored(file), 10000);
            leaveMarking();
            ASSERT_TRUE(openForMarking(file));
        }
        // A reopened picture's marks may come after the picture itself.
        TALVERO_WAIT_EQ(std::string("no target"), noTargetLookOfMarkingPage(), 10000);

        bool closed = false;
        clienttest::whenModalShows<Lumafold::CBaseDialog>([&closed](Lumafold::CBaseDialog *manager) {
            manager->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
            closed = true;
        });
        markingList()->findChild<QPushButton *>(QStringLiteral("TagPopManger"))->click();
        TALVERO_WAIT_TRUE(closed, 10000);
        clienttest::settle();
        EXPECT_EQ("no target", noTargetLookOfMarkingPage());
        // What was only set on the page is dropped unsaved.
        if (row.made == Made::SetOnThePage)
            markingPage()->resetPage();
        leaveMarking();
    }
}

// Every picture the demo holds as marked without targets opens as one.
TEST_F(DemoMarkReads, EveryDemoNoTargetPictureOpensAsOne)
{
    std::vector<StoredFile> noTarget;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (const FakeDataSet &set : m_fake.state().records.dataSets) {
            if (set.dataSetType != DATASET_DETECTION && set.dataSetType != DATASET_BLEND)
                continue;
            const std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[set.id].files;
            for (size_t i = 0; i < files.size(); ++i)
                if (fakeFileState(set.dataSetType, files[i]) == FakeFileState::NoTarget)
                    noTarget.push_back(
                        {set.id, set.dataSetType, set.name, files[i].id, files[i].name, set.hybridType, int(i),
                         files[i].width, files[i].height, files[i].labelItemId});
        }
    }
    ASSERT_FALSE(noTarget.empty());
    for (const StoredFile &file : noTarget) {
        SCOPED_TRACE(file.setName + " " + file.name);
        // The marking page of the picture page's route: detection and
        // three-level mixed sets.
        ASSERT_TRUE(file.kind == DATASET_DETECTION || file.hybridType == BIRD_TYPE_BLEND);
        ASSERT_TRUE(showPictures(file.kind == DATASET_DETECTION ? APPLICATION_DETECTION : APPLICATION_BLEND, file));
        ASSERT_TRUE(openForMarking(file));
        EXPECT_EQ("no target", noTargetLookOfMarkingPage());
        leaveMarking();
    }
}

} // namespace demomarkreads
