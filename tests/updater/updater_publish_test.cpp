// Publishing a client version through the fake platform and its object
// storage, and comparing two client folders.
#include "CCompareFileThread.h"
#include "CUploadFileThread.h"
#include "FakeObjectStorage.h"
#include "UpdaterTree.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// What a worker thread reported in its final signal. The state stays -1 when no signal came, which
// differs from the 0 and 1 the tests expect.
struct Result
{
    int state = -1;
    QString message;
};

// Runs a worker to its end and reads its one result signal. QSignalSpy records in the emitting
// thread, so no event loop is needed and the arguments are there once wait() returns. The spy must
// be empty on entry, because exactly one signal is expected.
template <typename Thread>
Result runAndTakeResult(Thread& thread, QSignalSpy& spy)
{
    thread.start();
    EXPECT_TRUE(thread.wait(60000));
    Result result;
    EXPECT_EQ(1, spy.count());
    if (spy.count() > 0) {
        result.state = spy.last().at(0).value<upload_file_result>();
        result.message = spy.last().at(1).toString();
    }
    return result;
}

// Gives each test a release folder of five files that names its own version, a fake platform with
// a valid token, and an object storage tied to that platform.
class PublishTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.start();
        std::string error;
        ASSERT_TRUE(m_storage.start(&error)) << error;
        m_root = m_tree.folder.path() + QStringLiteral("/release");
        UpdaterTree::write(m_root + "/b.dll", "b");
        UpdaterTree::write(m_root + "/A.exe", "a");
        UpdaterTree::write(m_root + "/sub/c.txt", "c");
        UpdaterTree::write(m_root + "/d.bin", QByteArray(50000, 'd'));
        UpdaterTree::write(m_root + "/VAVare.dll", "[CLIENTCONFIG]\nClientVersion=V1.7.0\n");
    }

    // Returns a copy made under the lock, so a test can examine it without holding the mutex.
    // Calling it with the mutex already held would deadlock.
    FakeUpdateContent content()
    {
        std::lock_guard<std::mutex> lock(m_tree.fake.state().mutex);
        return FakeUpdateContent::of(m_tree.fake.state());
    }

    // The order of these members matters: the storage is built on the tree's fake and the spy on
    // the thread, so each must follow what it refers to.
    UpdaterTree m_tree;
    FakeObjectStorage m_storage{m_tree.fake};
    QString m_root;
    CUploadFileThread m_thread;
    QSignalSpy m_spy{&m_thread, &CUploadFileThread::signalUploadFileResult};
};

TEST_F(PublishTest, UploadsEveryFileInKeyOrderWithTheFoldersVersion)
{
    {
        // The surrounding block gives the mutex back before the upload runs, since content() takes
        // it again later.
        std::lock_guard<std::mutex> lock(m_tree.fake.state().mutex);
        FakeUpdateContent::of(m_tree.fake.state()).openUploadId = "left-open";
    }
    m_thread.setUploadPath(m_root);
    const Result result = runAndTakeResult(m_thread, m_spy);
    EXPECT_EQ(0, result.state) << result.message.toStdString();

    const FakeUpdateContent published = content();
    ASSERT_EQ(1u, published.startedUploads.size());
    // A task found open on the platform is ended first, then the new one after its files, so the
    // old id comes before the new.
    const std::vector<std::string> ended{"left-open", published.startedUploads[0]};
    EXPECT_EQ(ended, published.endedUploads);
    // The order is by character code, not by alphabet: capitals sort before small letters, so
    // "/VAVare.dll" precedes "/b.dll". Each entry joins path, version and MD5.
    const std::vector<std::string> expected{
        "/A.exe V1.7.0 " + fakeMd5Hex("a"), "/VAVare.dll V1.7.0 " + fakeMd5Hex("[CLIENTCONFIG]\nClientVersion=V1.7.0\n"),
        "/b.dll V1.7.0 " + fakeMd5Hex("b"), "/d.bin V1.7.0 " + fakeMd5Hex(std::string(50000, 'd')),
        "/sub/c.txt V1.7.0 " + fakeMd5Hex("c")};
    EXPECT_EQ(expected, published.publishedFiles);
    const std::vector<FakeObjectStorage::Upload> uploads = m_storage.uploads();
    ASSERT_EQ(5u, uploads.size());
    EXPECT_EQ("A.exe", uploads[0].fileName);
    EXPECT_EQ(FakeObjectStorage::expectedPartOrder(), uploads[0].partNames);
    // Index 3 is d.bin, the fourth path in key order, written with 50000 bytes.
    EXPECT_EQ(50000, uploads[3].fileSize);
    for (const FakeObjectStorage::Upload& upload : uploads)
        EXPECT_EQ(200, upload.status) << upload.answer;
}

TEST_F(PublishTest, CountsAFileThatFailsFiveTimesAndStillClosesTheTask)
{
    m_storage.script(FakeReply::raw(403, R"({"code":"403","msg":"denied"})", "application/json"), 5);
    m_thread.setUploadPath(m_root);
    const Result result = runAndTakeResult(m_thread, m_spy);
    EXPECT_EQ(1, result.state);
    EXPECT_EQ(QStringLiteral("有1个文件上传失败"), result.message);
    // The first file uses up the five refusals and is given up; the other four go through at once:
    // 5 + 4 = 9 uploads.
    EXPECT_EQ(9u, m_storage.uploads().size());
    // The task is closed even though a file was lost, so it does not stay open on the platform.
    EXPECT_EQ(1u, content().endedUploads.size());
}

TEST_F(PublishTest, RefusesToPublishWithoutAVersion)
{
    // Overwrites the folder's version file with one that has no ClientVersion.
    UpdaterTree::write(m_root + "/VAVare.dll", "[CLIENTCONFIG]\n");
    m_thread.setUploadPath(m_root);
    const Result result = runAndTakeResult(m_thread, m_spy);
    EXPECT_EQ(1, result.state);
    EXPECT_TRUE(result.message.contains(QStringLiteral("版本号"))) << result.message.toStdString();
    // The version is settled before anything is sent: neither a task nor an upload has begun.
    EXPECT_TRUE(content().startedUploads.empty());
    EXPECT_TRUE(m_storage.uploads().empty());

    // The setting serves when the folder names none.
    m_tree.setClient("PublishVersion", "V1.8.0");
    // Without this the first run's signal would still be counted and the check for a single one
    // would fail. The same thread object is started again, which QThread allows once it has
    // finished.
    m_spy.clear();
    EXPECT_EQ(0, runAndTakeResult(m_thread, m_spy).state);
    EXPECT_EQ(5u, m_storage.uploads().size());
}

TEST_F(PublishTest, AnEmptyFolderOrAFailedStartEndsWithItsMessage)
{
    QDir().mkpath(m_tree.folder.path() + "/empty");
    m_thread.setUploadPath(m_tree.folder.path() + "/empty");
    EXPECT_EQ(QStringLiteral("文件列表为空"), runAndTakeResult(m_thread, m_spy).message);
    // The answer carries the success code but no data, and a start without a task id counts as
    // failed.
    m_tree.fake.script("/client/auto/update/version/startUpload", FakeReply::envelope("200"));
    m_thread.setUploadPath(m_root);
    m_spy.clear();
    EXPECT_EQ(QStringLiteral("开启上传任务失败"), runAndTakeResult(m_thread, m_spy).message);
}

// Two folders that cover the cases of a comparison: a file that is equal, one that differs, one
// only in the old folder and one only in the new. The export folder already holds a file from
// before.
class CompareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = m_folder.path() + "/old";
        m_new = m_folder.path() + "/new";
        m_export = m_folder.path() + "/out";
        UpdaterTree::write(m_old + "/same.dll", "same");
        UpdaterTree::write(m_old + "/changed.dll", "v1");
        UpdaterTree::write(m_old + "/gone.dll", "old only");
        UpdaterTree::write(m_new + "/same.dll", "same");
        UpdaterTree::write(m_new + "/changed.dll", "v2");
        UpdaterTree::write(m_new + "/sub/added.txt", "added");
        UpdaterTree::write(m_export + "/stale.txt", "from before");
    }
    // Reads the folder members at the time of the call, so a test may change them first. Clearing
    // the spy lets one test compare several times.
    Result compare(const QString& exportFolder)
    {
        m_thread.setPaths(m_old, m_new, exportFolder);
        m_spy.clear();
        return runAndTakeResult(m_thread, m_spy);
    }

    QTemporaryDir m_folder;
    QString m_old;
    QString m_new;
    QString m_export;
    CCompareFileThread m_thread;
    QSignalSpy m_spy{&m_thread, &CCompareFileThread::signalCheckFileResult};
};

TEST_F(CompareTest, ExportsNewAndChangedFilesIntoAnEmptiedFolder)
{
    const Result result = compare(m_export);
    EXPECT_EQ(0, result.state);
    // The two are changed.dll and sub/added.txt. A file that exists only in the old folder is
    // neither counted nor exported.
    EXPECT_EQ(QStringLiteral("需要更新2个文件，全部导出成功"), result.message);
    EXPECT_EQ("v2", UpdaterTree::read(m_export + "/changed.dll"));
    EXPECT_EQ("added", UpdaterTree::read(m_export + "/sub/added.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_export + "/same.dll"));
    EXPECT_FALSE(QFileInfo::exists(m_export + "/gone.dll"));
    EXPECT_FALSE(QFileInfo::exists(m_export + "/stale.txt"));
}

TEST_F(CompareTest, IdenticalFoldersExportNothing)
{
    // Compares the folder with itself. Having nothing to export is reported as state 1, not as
    // success.
    m_new = m_old;
    const Result result = compare(m_export);
    EXPECT_EQ(1, result.state);
    EXPECT_EQ(QStringLiteral("没有找到需要更新的文件"), result.message);
}

TEST_F(CompareTest, RefusesAnExportFolderThatHoldsOrLiesInAnInput)
{
    // The export folder is emptied before use, so any overlap would delete input files. The four
    // cases are the new folder itself, a path below it that does not exist yet, the parent of both
    // inputs, and the old folder.
    for (const QString& exportFolder : {m_new, m_new + "/sub/deeper", m_folder.path(), m_old}) {
        const Result result = compare(exportFolder);
        EXPECT_EQ(1, result.state) << exportFolder.toStdString();
    }
    // Checked after the four runs: the inputs must have kept their content.
    EXPECT_EQ("v2", UpdaterTree::read(m_new + "/changed.dll"));
    EXPECT_EQ("added", UpdaterTree::read(m_new + "/sub/added.txt"));
    EXPECT_EQ("v1", UpdaterTree::read(m_old + "/changed.dll"));
}

} // namespace
