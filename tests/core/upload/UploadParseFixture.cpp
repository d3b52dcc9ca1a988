/*
 * Gives each upload parse test a fresh parser and cleared upload singletons, with helpers for
 * building its input. A test adds labels through CHttpClient, writes an annotation file with the
 * markfile builders, wraps it in a task with markTask or folderTask, and passes that to parse,
 * which runs the parser and returns what it queued. The two managers are singletons that outlive a
 * test, so they are cleared both before and after it.
 */
#include "UploadParseFixture.h"

#include "CHttpClient.h"
#include "CalibInfoFile.h"
#include "upload/ParseUploadPicTask.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

#include <QDir>
#include <QFileInfo>

void UploadParseFixture::SetUp()
{
    // The base fixture is set up first and torn down last, so the upload parts are used only while
    // it is in place.
    FacadeFixture::SetUp();
    UploadPicMgr::getInstance()->stop();
    UploadPicProcessMgr::getInstance()->reset();
    m_parser = std::make_unique<ParseUploadPicTask>();
}

void UploadParseFixture::TearDown()
{
    UploadPicMgr::getInstance()->stop();
    // The held setting sits in the singleton, so a test that turned it on would otherwise pass it
    // to the next one.
    UploadPicMgr::getInstance()->setUploadThreadsHeld(false);
    UploadPicProcessMgr::getInstance()->reset();
    m_parser.reset();
    FacadeFixture::TearDown();
}

// The task is taken by value, so filling in its id leaves the caller's copy as it was. The result
// holds everything in the queue, including jobs queued before this call.
std::vector<_UploadPicInfo_> UploadParseFixture::parse(_UploadTaskInfo_ task)
{
    if (task.taskId == 0)
        task.taskId = 1;
    m_parser->parseTask(task);
    return uploadfixtures::drainJobs();
}

_UploadTaskInfo_ UploadParseFixture::markTask(const _DataSetVerInfo_& dataSet, const std::string& markFile) const
{
    _UploadTaskInfo_ task;
    task.markFilePath = markFile;
    task.dataSetId = dataSet.dataSetID;
    task.dataSetType = dataSet.dataSetType;
    task.dataSetSubType = dataSet.hybridType;
    task.hasMark = 1;
    return task;
}

_UploadTaskInfo_ UploadParseFixture::folderTask(const _DataSetVerInfo_& dataSet, const std::string& picFolder,
                                                int hasMark) const
{
    // Starts from the mark task for the data set fields; the empty mark file leaves the folder as
    // the source, and hasMark then replaces the 1 set there.
    _UploadTaskInfo_ task = markTask(dataSet, std::string());
    task.picFolder = picFolder;
    task.hasMark = hasMark;
    return task;
}

std::string UploadParseFixture::addLabel(int dataSetId, const std::string& name)
{
    std::string id, error;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; after a failure
    // the test goes on with whatever id holds.
    EXPECT_EQ(CHttpClient::getInstance()->AddLabelAPI(dataSetId, name, id, error), 0) << error;
    return id;
}

std::string UploadParseFixture::addClassifyLabel(int dataSetId, const std::string& name)
{
    std::string id, error;
    EXPECT_EQ(CHttpClient::getInstance()->AddClassifyTagAPI(dataSetId, name, id, error), 0) << error;
    return id;
}

std::string UploadParseFixture::addTag(int dataSetId, int birdType, const std::string& name,
                                       const std::string& labelId)
{
    std::string id, error;
    EXPECT_EQ(CHttpClient::getInstance()->AddTagAPI(dataSetId, birdType, name, labelId, id, error), 0) << error;
    return id;
}

std::string UploadParseFixture::addItem(int dataSetId, int birdType, const std::string& name,
                                        const std::string& labelId, const std::string& tagId)
{
    std::string id, error;
    EXPECT_EQ(CHttpClient::getInstance()->AddItemAPI(dataSetId, birdType, name, labelId, tagId, id, error), 0)
        << error;
    return id;
}

namespace markfile {

Brannock::clsPropertyPage page(const std::string& name)
{
    Brannock::clsPropertyPage result;
    result.PropertyPageName = name;
    result.PropertyPageDescript = name;
    return result;
}

std::vector<Brannock::clsVertex> rect(float x1, float y1, float x2, float y2)
{
    // rect(10, 20, 30, 40) gives (10,20), (30,20), (30,40), (10,40), which is clockwise where y
    // grows downwards.
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

Brannock::clsTarget box(int id, int type, std::vector<Brannock::clsVertex> vertices, std::vector<std::string> pages)
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = type;
    target.Vertex = std::move(vertices);
    for (const std::string& name : pages)
        target.PropertyPages.push_back(page(name));
    return target;
}

Brannock::clsCalibInfo pictures(const std::vector<std::pair<std::string, std::vector<Brannock::clsTarget>>>& frames)
{
    Brannock::clsCalibInfo info;
    info.FormatVersion = "1.0";
    Brannock::clsVideoChannel channel;
    channel.VideoChannelID = 0;
    channel.MediaInfo.MediaType = Brannock::kMediaPictureFolder;
    for (const auto& frame : frames) {
        Brannock::clsFrameInfo entry;
        entry.FrameNum = frame.first;
        for (const Brannock::clsTarget& target : frame.second)
            entry.mapTargets[target.TargetID] = target;
        channel.VideoInfo.mapFrameInfos[Brannock::clsFrameKey(frame.first, Brannock::kMediaPictureFolder)] = entry;
    }
    // push_back copies the channel, so its frames have to be filled in before this.
    info.VideoChannels.push_back(channel);
    return info;
}

void write(const std::string& path, const Brannock::clsCalibInfo& info)
{
    // The folder is created first, so a test can name a path below folders that do not exist yet.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    ASSERT_TRUE(WriteCalibInfoToLocal(path.c_str(), &info, 0)) << path;
}

} // namespace markfile
