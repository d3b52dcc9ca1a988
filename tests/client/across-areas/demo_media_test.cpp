// A new user's path through the demo: the data of fake-platform/demo
// laid out as the fake-platform program lays it (photographs and clips of
// Debian's opencv-doc and copies cut from them, stored as the platform
// stores them), the picture page of every demo set showing its thumbnails
// decoded from the served objects, a detection set's marking page showing a
// picture with its marks, a video of the demo playing, and behaviour marks
// the video marking page can save.

#include "DataSetWorkspaceFixture.h"
#include "DemoPlatform.h"

#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "FakeDemoData.h"
#include "FakeObjectStorage.h"
#include "QtWait.h"
#include "VidoraWidgetSink.h"

#include "CHttpClient.h"
#include "FakePictureStore.h"
#include "data-set-browsing/ScenePicListPage.h"
#include "data-set-browsing/VideoDataSetPage.h"
#include "data-set-browsing/singlevideopart.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CDataSetTipsView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/CDataCenter.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "video-marking/VideoBehaviorMarkStore.h"
#include "video-marking/VideoMarkTypes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QStandardItemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

namespace {

enum class Opens { Pictures, MultiLabel, Videos, Scene };

struct DemoSet
{
    int application;
    int nature;
    const char *name;
    Opens opens;
    int thumbnails;  // the first page of the set (a scene: of its background tab)
};

// Every workspace of the client and the demo set it shows.
const DemoSet kDemoSets[] = {
    {APPLICATION_DETECTION, 0, "水果检测训练集", Opens::Pictures, 10},
    {APPLICATION_DETECTION, 1, "水果检测校验集", Opens::Pictures, 3},
    {APPLICATION_DETECTION, 0, "车牌票面检测集", Opens::Pictures, 10},
    {APPLICATION_SINGLE_CLASSIFY, 0, "图像单标签分类集", Opens::Pictures, 10},
    {APPLICATION_MULTI_CLASSIFY, 0, "场景多标签分类集", Opens::MultiLabel, 10},
    {APPLICATION_BLEND_DETECTION, 0, "球类运动混合检测集", Opens::Pictures, 10},
    {APPLICATION_BLEND, 0, "人员动作三级混合集", Opens::Pictures, 10},
    {APPLICATION_OCR, 0, "文字识别训练集", Opens::Pictures, 10},
    {APPLICATION_IMAGE_CONTRAST, 0, "场景对比数据集", Opens::Scene, 10},
    {APPLICATION_VIDEO_BEHAVIOR, 0, "行人行为视频集", Opens::Videos, 10},
    {APPLICATION_VIDEO_CLASSIFY, 0, "视频场景分类集", Opens::Videos, 10},
};

// The picture a thumbnail shows (its largest pixmap, not its badge); null
// while it shows none.
QImage shownPicture(const QWidget *part)
{
    QImage largest;
    for (const QLabel *label : part->findChildren<QLabel *>()) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        if (pixmap.width() * pixmap.height() > largest.width() * largest.height())
            largest = pixmap.toImage();
    }
    return largest;
}

// A picture of a real scene, not a filled area: many colours.
bool looksReal(const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    return colours.size() > 50;
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
           && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class DemoMedia : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        std::string error;
        m_storage = startDemoPlatform(m_fake, m_data, &error);
        ASSERT_TRUE(m_storage) << error;
        m_media = QString::fromStdString(FakeDemoData::defaultMediaFolder());
    }
    void TearDown() override
    {
        CDataCenter::instance()->stopPlay();
        m_storage.reset();
        DataSetWorkspaceFixture::TearDown();
    }

    int idOf(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (const FakeDataSet &set : m_fake.state().records.dataSets)
            if (set.name == name)
                return set.id;
        return 0;
    }
    FakeTagNode firstLabel(int id)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return FakeContent::of(m_fake.state()).dataSets[id].labels.at(0);
    }

    // Opens the set's page as its list's "查看" does; the page.
    QWidget *show(const DemoSet &set)
    {
        open(set.application, set.nature);
        const int id = idOf(set.name);
        EXPECT_NE(0, id);
        _DataSetVerInfo_ record;
        EXPECT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(id, record); }, 5000));
        const QString name = QString::fromUtf8(set.name);
        switch (set.opens) {
        case Opens::Pictures: m_workspace->slotsingleSetViewed(id, QString(), name, QString()); break;
        case Opens::MultiLabel: m_workspace->slotMultiClassfySetViewed(id, QString(), name); break;
        case Opens::Videos: m_workspace->slotsVideoViewed(id, QString(), name, QString()); break;
        case Opens::Scene: {
            const FakeTagNode scene = firstLabel(id);
            m_workspace->slotSceneViewPageViewed(id, scene.id, QString::fromStdString(scene.name));
            break;
        }
        }
        m_workspace->show();
        const CPrimaryWidget::Page page = set.opens == Opens::Videos  ? CPrimaryWidget::PageVideos
                                          : set.opens == Opens::Scene ? CPrimaryWidget::PageScenePictures
                                                                      : CPrimaryWidget::PagePictures;
        return m_workspace->ensurePage(page);
    }

    // The thumbnails of the page that show a file's picture (not the
    // placeholder of one on its way).
    static std::vector<QWidget *> withPictures(const QWidget *page)
    {
        std::vector<QWidget *> parts;
        for (singleviewpart *part : page->findChildren<singleviewpart *>())
            if (part->isOccupied() && part->isLoaded() && part->hasPicture())
                parts.push_back(part);
        for (singlevideopart *part : page->findChildren<singlevideopart *>())
            if (part->isInUse() && part->hasVideoName() && part->hasCover())
                parts.push_back(part);
        return parts;
    }

    // The name of the file a thumbnail shows: whole in its name's tooltip
    // (the name itself may be broken into lines).
    static QString nameOf(const QWidget *part)
    {
        for (const QLabel *label : part->findChildren<QLabel *>())
            if (label->toolTip().contains(QLatin1Char('.')))
                return label->toolTip();
        return QString();
    }

    // The record of the file a thumbnail shows, as the list page that holds
    // the thumbnail keeps it.
    static DownloadPicInfo recordOf(QWidget *part)
    {
        const int position = static_cast<singleviewpart *>(part)->picID();
        for (QWidget *up = part->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scene = dynamic_cast<ScenePicListPage *>(up))
                return scene->findPicInfo(position);
            if (auto *list = dynamic_cast<BrowsingListPage *>(up))
                return list->findPicInfo(position);
        }
        return DownloadPicInfo();
    }

    // The picture the fake stored for the file of that id, deciphered.
    QByteArray storedPicture(const std::string &fileId)
    {
        std::string key, objectKey, path;
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeContent &content = FakeContent::of(m_fake.state());
            for (const auto &set : content.dataSets)
                for (const FakeFile &file : set.second.files)
                    if (file.id == fileId)
                        key = file.key, objectKey = file.objectKey;
            for (const FakeStoredObject &object : content.stored)
                if (object.key == objectKey)
                    path = object.path;
        }
        QFile stored(QString::fromStdString(path));
        if (!stored.open(QIODevice::ReadOnly))
            return QByteArray();
        return QByteArray::fromStdString(FakePictureStore::decipher(stored.readAll().toStdString(), key));
    }

    QTemporaryDir m_data;
    std::unique_ptr<FakeObjectStorage> m_storage;
    QString m_media;
};

// Every picture the data set list counts for a set can be found on the
// set's own page: the single-label set's labels hold them all, and the
// mixed detection set's tabs, which have no "未标注", add up to them.
TEST_F(DemoMedia, EveryPictureAListedSetCountsShowsOnItsPage)
{
    const auto listed = [this](const DemoSet &set) {
        _DataSetVerInfo_ record;
        EXPECT_TRUE(CDataCenter::instance()->getDataSetByID(idOf(set.name), record));
        return record.fileNum;
    };
    {
        const DemoSet &set = kDemoSets[3];
        SCOPED_TRACE(set.name);
        ASSERT_EQ(APPLICATION_SINGLE_CLASSIFY, set.application);
        open(set.application, set.nature);
        const int id = idOf(set.name);
        _DataSetVerInfo_ record;
        ASSERT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(id, record); }, 5000));
        m_workspace->slotSkipToDatasetTipsViewWidget(DATASET_SINGLE_CLASSIFY, id, QString::fromUtf8(set.name));
        m_workspace->show();
        auto *tags = dynamic_cast<CDataSetTipsView *>(m_workspace->ensurePage(CPrimaryWidget::PageTagList));
        ASSERT_TRUE(tags);
        TALVERO_WAIT_TRUE(tags->model()->rowCount() == 3, 5000);
        int underLabels = 0;
        for (int row = 0; row < tags->model()->rowCount(); ++row)
            underLabels += tags->model()->item(row, 1)->text().toInt();
        EXPECT_EQ(listed(set), underLabels);
    }
    {
        const DemoSet &set = kDemoSets[5];
        SCOPED_TRACE(set.name);
        ASSERT_EQ(APPLICATION_BLEND_DETECTION, set.application);
        auto *page = dynamic_cast<BrowsingListPage *>(show(set));
        ASSERT_TRUE(page);
        const auto shownTabs = [page] {
            QStringList texts;
            for (QAbstractButton *button : page->filterTabs()->buttonGroup()->buttons()) {
                if (!button->isHidden())
                    texts << button->text();
            }
            return texts;
        };
        const QString all = QStringLiteral("全部 (%1)").arg(listed(set));
        TALVERO_WAIT_TRUE(shownTabs().value(0) == all, 10000);
        int inTabs = 0;
        for (const QString &text : shownTabs().mid(1))
            inTabs += text.section(QLatin1Char('('), 1).chopped(1).toInt();
        EXPECT_EQ(listed(set), inTabs) << shownTabs().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(DemoMedia, EveryDemoSetsPictureListShowsItsPicturesDecodedFromTheServedObjects)
{
    for (const DemoSet &set : kDemoSets) {
        SCOPED_TRACE(set.name);
        QWidget *page = show(set);
        ASSERT_NE(nullptr, page);
        TALVERO_WAIT_EQ(withPictures(page).size(), static_cast<size_t>(set.thumbnails), 30000);
        // A set's pictures are pictures of their own: copies of a photograph
        // are cut from it, not the photograph again.
        QSet<QByteArray> different;
        for (QWidget *part : withPictures(page)) {
            const QImage shown = shownPicture(part);
            ASSERT_FALSE(shown.isNull());
            if (set.opens == Opens::Videos) {
                // Covers are the clips' first frames.
                EXPECT_TRUE(looksReal(shown));
                continue;
            }
            // The thumbnail of the very picture the demo stored: a photograph
            // itself under its own name, else a copy cut from one.
            const QString name = nameOf(part);
            EXPECT_TRUE(looksReal(shown)) << name.toStdString();
            const QByteArray stored = storedPicture(recordOf(part).fileID);
            ASSERT_FALSE(stored.isEmpty()) << name.toStdString();
            different.insert(stored);
            QFile medium(m_media + QLatin1Char('/') + name);
            if (medium.open(QIODevice::ReadOnly)) {
                EXPECT_TRUE(medium.readAll() == stored) << name.toStdString();
            }
            QTemporaryDir folder;
            QFile copy(folder.filePath(name));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(stored) == stored.size());
            copy.close();
            const QImage expected = singleviewpart::loadThumbnail(copy.fileName());
            ASSERT_EQ(expected.size(), shown.size()) << name.toStdString();
            const QPoint centre(shown.width() / 2, shown.height() / 2);
            EXPECT_TRUE(near(expected.pixel(centre), shown.pixel(centre))) << name.toStdString();
        }
        if (set.opens != Opens::Videos) {
            EXPECT_EQ(set.thumbnails, different.size()) << "a photograph again";
        }
    }
    EXPECT_EQ(0, m_log->count("Could not resolve host")) << m_log->joined();
}

// Every behaviour mark of the demo is one the video marking page could have
// saved: each clip's marks, read as the page reads them into its store, pass
// the page's own save rule, and the record it builds of them saves.
TEST_F(DemoMedia, EveryDemoBehaviourMarkPassesTheMarkingPagesSaveRule)
{
    const DemoSet &set = kDemoSets[9];
    open(set.application, set.nature);
    const int id = idOf(set.name);
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(id, dataSet); }, 5000));
    std::vector<BasicTag> tags;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (const FakeTagNode &node : FakeContent::of(m_fake.state()).dataSets[id].labels) {
            BasicTag tag;
            tag.tagName = node.name;
            tag.tagID = node.id;
            tags.push_back(tag);
        }
    }
    std::vector<_DownloadPicInfo_> clips;
    int pages = 1;
    for (int page = 1; page <= pages; ++page) {
        std::vector<_DownloadPicInfo_> files;
        int total = 0;
        ASSERT_EQ(0, CHttpClient::getInstance()->QueryVideoAPI(dataSet, std::string(), 0, page, 50, 0, files, total,
                                                                 pages));
        clips.insert(clips.end(), files.begin(), files.end());
    }
    ASSERT_EQ(301u, clips.size());
    int marked = 0;
    for (const _DownloadPicInfo_ &clip : clips) {
        SCOPED_TRACE(clip.imgName);
        std::map<int, _SingleFrameMark_> marks;
        std::string error;
        ASSERT_TRUE(CDataCenter::instance()->GetVideoAllMark(id, clip.videoInfo, marks, error)) << error;
        marked += marks.empty() ? 0 : 1;
        VideoBehaviorMarkStore store;
        store.setFrameSize(clip.videoInfo.frameWidth, clip.videoInfo.frameHeight);
        store.load(marks);
        std::string record;
        QString message;
        ASSERT_TRUE(store.buildVideoMarkJson(clip.fileID, videomarking::kFrameStep, tags, record, message, false,
                                             std::string()))
            << message.toStdString();
        if (!marks.empty()) {
            EXPECT_TRUE(CDataCenter::instance()->MarkVideoBehavior(id, record, error)) << error;
        }
        // The page's store keeps every box it was given: none fell off the
        // sampled frames.
        size_t given = 0, kept = 0;
        for (const auto &frame : marks)
            given += frame.second.marks.size();
        for (const auto &frame : store.frames())
            kept += frame.second.marks.size();
        EXPECT_EQ(given, kept);
    }
    EXPECT_EQ(300, marked);
}

TEST_F(DemoMedia, ADetectionSetsMarkingPageShowsAPictureWithItsMarks)
{
    const DemoSet &set = kDemoSets[0];
    auto *page = static_cast<viewDataSetPgae *>(show(set));
    TALVERO_WAIT_EQ(withPictures(page).size(), static_cast<size_t>(set.thumbnails), 30000);
    DownloadPicInfo fruits;
    for (QWidget *part : withPictures(page)) {
        const DownloadPicInfo record = page->findPicInfo(static_cast<singleviewpart *>(part)->picID());
        if (record.imgName == "fruits.jpg")
            fruits = record;
    }
    ASSERT_EQ("fruits.jpg", fruits.imgName);
    ASSERT_EQ(3u, fruits.marks.size());

    CActiveLearnMarkWidget marking;
    marking.resize(1400, 800);
    marking.show();
    marking.resetPage();
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(fruits.dataSetID, dataSet));
    marking.setDataSetInfo(dataSet);
    clienttest::settle();
    marking.setPictureInfo(fruits);
    clienttest::settle();
    _DownloadPicInfo_ shown;
    QString error;
    marking.getMarkInfo(shown, error, false);
    ASSERT_EQ(3u, shown.marks.size()) << error.toStdString();
    std::set<std::string> labels;
    for (const _PicMark_ &mark : shown.marks)
        labels.insert(mark.markLabel.labelName);
    EXPECT_EQ((std::set<std::string>{"橙子", "柠檬", "猕猴桃"}), labels);
    CActiveLearnPictureWidget *picture = marking.pane()->pictureWidget();
    picture->waitForDetail();
    EXPECT_TRUE(looksReal(picture->grab().toImage()));
}

// Every demo set whose marking page offers "设置为无目标" carries the fixed
// tag "无目标", as sets made by the wizard do, and the page saves a picture
// of it as holding no target (a three-level mixed set's page offers its
// tree without that tag, yet must find its id).
TEST_F(DemoMedia, EveryDetectionAndMixedDemoSetSavesAPictureAsHoldingNoTarget)
{
    for (const DemoSet &set : {kDemoSets[0], kDemoSets[1], kDemoSets[2], kDemoSets[5], kDemoSets[6]}) {
        SCOPED_TRACE(set.name);
        open(set.application, set.nature);
        const int id = idOf(set.name);
        _DataSetVerInfo_ dataSet;
        ASSERT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(id, dataSet); }, 5000));
        std::string noTargetId, fileId;
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            const FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
            ASSERT_FALSE(content.labels.empty());
            EXPECT_EQ("无目标", content.labels.front().name);
            noTargetId = content.labels.front().id;
            fileId = content.files.at(0).id;
        }
        _DownloadPicInfo_ picture;
        picture.PicID = 1;
        picture.dataSetID = id;
        picture.fileID = fileId;
        picture.width = 400;
        picture.height = 300;

        CActiveLearnMarkWidget marking;
        marking.resize(1400, 800);
        marking.show();
        marking.resetPage();
        marking.setDataSetInfo(dataSet);
        marking.setPictureInfo(picture);
        clienttest::settle();
        marking.SlotSetPctureNoTarget();
        _DownloadPicInfo_ shown = picture;
        QString message;
        ASSERT_TRUE(marking.getMarkInfo(shown, message, true)) << message.toStdString();
        ASSERT_EQ(1u, shown.marks.size());
        EXPECT_EQ("无目标", shown.marks[0].markLabel.labelName);
        EXPECT_EQ(noTargetId, shown.marks[0].markLabel.labelTagId);
        std::string error;
        EXPECT_TRUE(CDataCenter::instance()->MarkDataSetPic(id, static_cast<DATASET_TYPE>(dataSet.dataSetType), shown,
                                                            error))
            << error;
    }
}

TEST_F(DemoMedia, ADemoVideoPlaysItsFrames)
{
    VidoraWidgetSink::install();
    const DemoSet &set = kDemoSets[10];
    auto *page = static_cast<VideoDataSetPage *>(show(set));
    TALVERO_WAIT_EQ(withPictures(page).size(), static_cast<size_t>(set.thumbnails), 30000);
    const DownloadPicInfo record =
        page->findPicInfo(static_cast<singlevideopart *>(withPictures(page).front())->getPicID());
    ASSERT_FALSE(record.videoInfo.cloudUrl.empty());
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(idOf(set.name), dataSet));

    // As a click on the thumbnail opens it.
    CPlayVideoWidget viewer;
    viewer.resize(1280, 800);
    viewer.show();
    viewer.showPicture(dataSet, 1, {record});
    const auto frame = [&viewer] {
        for (const QWidget *widget : viewer.display()->findChildren<QWidget *>()) {
            const QImage shown = VidoraWidgetSink::instance()->shownFrame(widget);
            if (!shown.isNull())
                return shown;
        }
        return QImage();
    };
    TALVERO_WAIT_TRUE(!frame().isNull(), 30000) << m_log->joined();
    EXPECT_EQ(record.videoInfo.frameWidth, frame().width());
    EXPECT_TRUE(looksReal(frame()));
}

} // namespace
