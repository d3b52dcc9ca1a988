/*
 * Brings up the data set area against a fake platform and stocks that platform with data sets,
 * files and scene sets. SetUp starts the fake, writes a client configuration into a temporary
 * folder and creates the core there; open() then builds or re-enters the workspace, and TearDown
 * takes the screens down before the core and the fake. The add helpers write straight into the
 * fake's state under its mutex, so the client learns of them only when it next loads from the
 * fake. Token, cached lists and data centre settings live in process-wide singletons, hence the
 * resets around each test.
 */
#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "transport/CPublicData.h"
#include "video-marking/VideoMarkedWidget.h"

#include "CNomalMessage.h"
#include "CTableView.h"
#include "QtWait.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QStandardItemModel>

#include <mutex>

namespace {

using clienttest::clearCaches;

}  // namespace

DataSetWorkspaceFixture::DataSetWorkspaceFixture() = default;
DataSetWorkspaceFixture::~DataSetWorkspaceFixture() = default;

void DataSetWorkspaceFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    std::string error;
    ASSERT_TRUE(m_fake.start(&error)) << error;
    ASSERT_TRUE(m_fake.writeClientConfig(m_dir.path().toStdString()));
    m_programFolder.reset(new ScopedProgramFolder(m_dir.path()));
    clearCaches();
    m_log.reset(new TarnetCapture);
    ASSERT_TRUE(CDataCenter::instance()->initCore());
    AISignalStation::instance()->connectCore();
    // No login runs here: the fake issues the token itself, and token and account go straight into
    // the client's shared store.
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    CPublicData::getInstance()->saveAccount("tester");
    CDataCenter::instance()->setCrumbConfirm(false);
}

void DataSetWorkspaceFixture::TearDown()
{
    // The screens go first, while the core and the fake they work with still exist.
    m_workspace.reset();
    // Dialogs a test left open must not outlive its fake.
    // Guarded: deleting one dialog may delete another it holds.
    QList<QPointer<QWidget>> dialogs;
    // Collected first and deleted afterwards: plain pointers from topLevelWidgets() would dangle
    // once one deletion took another dialog with it.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QDialog"))
            dialogs << top;
    }
    for (const QPointer<QWidget> &dialog : dialogs)
        delete dialog.data();
    CDataCenter::instance()->finitCore();
    CDataCenter::instance()->setApplicationType(APPLICATION_NONE);
    CDataCenter::instance()->setDataSetNature(0);
    CDataCenter::instance()->setCrumbConfirm(false);
    clearCaches();
    CPublicData::getInstance()->setToken(std::string());
    m_log.reset();
    m_programFolder.reset();
    m_fake.stop();
}

CPrimaryWidget *DataSetWorkspaceFixture::open(int applicationType, int nature)
{
    CDataCenter::instance()->setApplicationType(applicationType);
    CDataCenter::instance()->setDataSetNature(nature);
    // A second call reuses the workspace; the kind and nature set above are in place before
    // slotSelectedTypeChanged() enters the area again.
    if (!m_workspace) {
        m_workspace.reset(new CPrimaryWidget(nullptr));
        m_workspace->resize(1920, 1000);
    }
    m_workspace->slotSelectedTypeChanged();
    waitForList();
    // As a user finds the area: its picture page built ahead by the time a
    // route asks for it, so that the routes' tests run synchronously.
    m_workspace->finishPicturePage();
    return m_workspace.get();
}

void DataSetWorkspaceFixture::waitForList() const
{
    // Needs an open workspace, since list() is null before open(). qWaitFor keeps events running
    // so that the rows can arrive; a timeout is recorded as a failure, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([this]() { return !list()->isLoading(); }, 20000 * kTalveroTimeScale))
        << "the data set list's rows did not arrive";
}

bool DataSetWorkspaceFixture::waitForRow(int dataSetId) const
{
    // Looks the model up anew on each poll, and a null one just skips the loop. A row hidden in
    // the table does not count, even when its id matches.
    const auto shown = [this, dataSetId]() {
        const QStandardItemModel *model = list() ? list()->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QModelIndex name = model->index(row, CDateSetMangerTableView::ColName);
            if (!list()->tableView()->isRowHidden(row, QModelIndex())
                && name.data(CDateSetMangerTableView::DataSetIdRole).toInt() == dataSetId)
                return true;
        }
        return false;
    };
    return QTest::qWaitFor(shown, 20000 * kTalveroTimeScale);
}

CDateSetMangerTableView *DataSetWorkspaceFixture::list() const
{
    return m_workspace ? m_workspace->dataSetList() : nullptr;
}

int DataSetWorkspaceFixture::addDataSet(const std::string &name, DATASET_TYPE type, DATASET_BIRD_TYPE bird,
                                        int nature, int files)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords &records = m_fake.state().records;
        FakeDataSet set;
        set.id = id = records.newId();
        set.name = name;
        set.dataSetType = type;
        set.hybridType = bird;
        set.nature = nature;
        set.createTime = records.newCreateTime();
        // Only the count in the record: no file entries come from it, and addFile() and addScene()
        // leave it as it is.
        set.fileNum = files;
        // Put at the front, so the data set added last comes first in the fake's records.
        records.dataSets.insert(records.dataSets.begin(), set);
    }
    return id;
}

void DataSetWorkspaceFixture::addFile(int dataSetId, int isTag)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeFile file;
    // The counter runs across the test's data sets: a first file in data set 7 is "F7_1", and a
    // second one in data set 8 is "F8_2".
    file.id = "F" + std::to_string(dataSetId) + "_" + std::to_string(++m_files);
    file.name = "p.jpg";
    file.width = 100;
    file.height = 100;
    file.isTag = isTag;
    FakeContent::of(m_fake.state()).dataSets[dataSetId].files.push_back(file);
}

void DataSetWorkspaceFixture::addScene(int dataSetId, const std::string &sceneId, const std::string &sceneName,
                                       int background, int foreground, int marked)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    auto &content = FakeContent::of(m_fake.state()).dataSets[dataSetId];
    content.labels.push_back(FakeTagNode{sceneId, sceneName, "", 0, {}});
    // Numbering goes on from the files already stored: with 5 there, this scene set starts at
    // "P6".
    const int first = static_cast<int>(content.files.size());
    for (int i = 0; i < background + foreground; ++i) {
        FakeFile file;
        file.id = "P" + std::to_string(first + i + 1);
        file.name = "p.jpg";
        file.labelItemId = sceneId;
        // Background pictures come first. With background 2, foreground 3 and marked 1, i = 0 and
        // 1 get imgType 1, i = 2 to 4 get imgType 2, and only i = 2 gets isTag 3.
        file.imgType = i < background ? 1 : 2;
        file.isTag = i >= background && i < background + marked ? 3 : 2;
        content.files.push_back(file);
    }
}

void DataSetWorkspaceFixture::setSmartMarkKind(int dataSetId, int kind)
{
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    FakeContent::of(m_fake.state()).dataSets[dataSetId].smartMarkKind = kind;
}

Lumafold::CNomalMessage *DataSetWorkspaceFixture::shownToast(const QWidget *owner)
{
    // The search covers the whole tree below the owner, so a toast held by a nested widget is
    // found too.
    for (Lumafold::CNomalMessage *message : owner->findChildren<Lumafold::CNomalMessage *>())
        if (message->isVisible())
            return message;
    return nullptr;
}

bool DataSetWorkspaceFixture::handOverVideo(VideoMarkedWidget *list, int dataSetId, const std::string &fileId)
{
    // The entry names its cover by local path, so a picture file has to be on disk first.
    const QString cover = m_dir.filePath(QStringLiteral("cover.jpeg"));
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    image.save(cover);
    DownloadPicInfo entry;
    entry.PicID = 1;
    entry.dataSetID = dataSetId;
    entry.taskId = list->taskId();
    entry.total = 1;
    entry.localPath = cover.toStdString();
    entry.fileID = fileId;
    entry.videoInfo.id = entry.fileID;
    entry.videoInfo.frameCount = 20;
    entry.videoInfo.frameWidth = 1920;
    entry.videoInfo.frameHeight = 1080;
    list->slotdownloadPicRes(entry);
    // The switch to index 1 may need further events, so it is waited for rather than read at once.
    return QTest::qWaitFor([list]() { return list->currentIndex() == 1; }, 10000 * kTalveroTimeScale);
}
