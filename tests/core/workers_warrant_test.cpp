// Authorization files against the fake platform: addresses from the
// platform, files from its object storage.

#include "WorkersFixture.h"

#include "QtWait.h"
#include "workers/ModelWarrantMgr.h"
#include "workers/ModelWarrantThread.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Exports authorization files through the core and checks the report, the saved files and the
// request the platform got. For each serial the client asks the licence route for an address, then
// fetches the file from the object storage and saves it in m_folder. Each test stores the files it
// needs beforehand, and the outcome arrives in m_reports as one success flag and message per
// export. The last test needs no platform and checks the naming functions alone.
const char kLicenceRoute[] = "/algorithms/model/license";

class WorkersWarrant : public WorkersFixture
{
protected:
    void SetUp() override
    {
        WorkersFixture::SetUp();
        QObject::connect(m_core.get(), &TalveroCore::signalModelWarrantFinish, [this](bool ok, QString message) {
            m_reports.emplace_back(ok, message.toStdString());
        });
        m_version.modelName = "helmet";
        m_version.platform = 1;
        m_version.version = "3";
        m_version.seriesId = "series-7";
        m_folder = folder() + "auth";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder)));
    }
    // Exports still running use the fake platform and its storage, so they have to finish before
    // the fixture takes those down.
    void TearDown() override
    {
        ModelWarrantMgr::getInstance()->waitForDone();
        WorkersFixture::TearDown();
    }

    std::string fileIn(const std::string &name) const { return m_folder + "/" + name; }
    // The name has to be the one the licence route puts into its address, "licences/<serial>.xml".
    // A serial that was not stored therefore gets an address with no file behind it.
    void store(const std::string &serial) const
    {
        ASSERT_TRUE(m_storage->putObject("licences/" + serial + ".xml", "<licence>" + serial + "</licence>"));
    }

    _ModelVerInfo_ m_version;
    std::string m_folder;
    std::vector<std::pair<bool, std::string>> m_reports;
};

TEST_F(WorkersWarrant, OneSerialIsSavedUnderTheModelPlatformVersionAndSerial)
{
    store("ABC123");
    // The quotes around the serial must be gone from the request, the object name and the file
    // name alike; the checks below cover all three.
    std::string serial = "\"ABC123\"";
    m_core->SingleModelWarrant(m_version, m_folder, serial);
    TALVERO_WAIT_EQ(m_reports.size(), size_t(1), 10000);
    EXPECT_EQ(m_reports[0], std::make_pair(true, std::string("授权文件导出成功")));
    QFile file(QString::fromStdString(fileIn("helmetCloud3ABC123.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "<licence>ABC123</licence>");
    const FakeRequest request = m_fake.requestsTo(kLicenceRoute).back();
    EXPECT_EQ(request.field("deviceSerial"), "ABC123");
    EXPECT_EQ(request.field("seriesId"), "series-7");
}

TEST_F(WorkersWarrant, TheSummaryTellsWhetherNoneSomeOrAllSerialsFailed)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> serials;
        int platformFailures;  // refusals of the first address requests
        bool ok;
        const char *message;
        std::vector<std::string> files;
    };
    store("S2");
    store("S4");
    // A serial gets three tries for its address. With three refusals S1 uses up all of them and S2
    // is served, so the export fails in part; with two refusals S2 succeeds at its third try. S3
    // does get an address, but nothing is stored there.
    const Case cases[] = {
        {"all saved", {"S2", "\"S4"}, 0, true, "授权文件导出成功", {"helmetCloud3S2.xml", "helmetCloud3S4.xml"}},
        {"the first refused three times", {"S1", "S2"}, 3, false, "部分授权文件导出失败", {"helmetCloud3S2.xml"}},
        {"refused twice, then given", {"S2"}, 2, true, "授权文件导出成功", {"helmetCloud3S2.xml"}},
        {"no file behind the address", {"S3"}, 0, false, "授权文件导出失败", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, so that files saved by the case before do not show
        // up in the listing.
        QDir(QString::fromStdString(m_folder)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder)));
        m_reports.clear();
        if (c.platformFailures > 0)
            m_fake.script(kLicenceRoute, FakeReply::envelope("20001"), c.platformFailures);
        std::vector<std::string> serials = c.serials;
        m_core->MultiModelWarrant(m_version, m_folder, serials);
        TALVERO_WAIT_EQ(m_reports.size(), size_t(1), 10000);
        EXPECT_EQ(m_reports[0], std::make_pair(c.ok, std::string(c.message)));
        // Sorted by name, the order in which the table lists its files. Comparing whole lists also
        // catches a file left behind by a failed serial.
        const QStringList files = QDir(QString::fromStdString(m_folder)).entryList(QDir::Files, QDir::Name);
        QStringList expected;
        for (const std::string &name : c.files)
            expected << QString::fromStdString(name);
        EXPECT_EQ(files, expected);
    }

    // An empty list starts a job that reports nothing.
    m_reports.clear();
    std::vector<std::string> none;
    m_core->MultiModelWarrant(m_version, m_folder, none);
    ModelWarrantMgr::getInstance()->waitForDone();
    // A report might still be queued when the job is done; running the events delivers it before
    // the check that there is none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(WorkersWarrant, ARunningExportIsNamedWhenTheClientAsksBeforeQuitting)
{
    store("S9");
    // The stalled download keeps the export running long enough to be asked about. The report is
    // awaited before the stall is lifted, so the export ends within the test.
    m_storage->setGetStallMs(1000);
    std::string serial = "S9";
    m_core->SingleModelWarrant(m_version, m_folder, serial);
    TALVERO_WAIT_TRUE(ModelWarrantMgr::getInstance()->isRunning(), 3000);
    std::string message;
    EXPECT_TRUE(m_core->IsExistTaskRunning(message));
    EXPECT_EQ(message, "仍有模型授权在导出");
    TALVERO_WAIT_EQ(m_reports.size(), size_t(1), 10000);
    m_storage->setGetStallMs(0);
}

TEST(ModelWarrantNames, QuotesAndFileNames)
{
    struct Quote
    {
        const char *serial;
        const char *stripped;
    };
    // At most one quote is taken from each end, so a doubled pair keeps its inner quotes. A lone
    // quote gives an empty text, and blanks stay.
    const Quote quotes[] = {{"\"ABC123\"", "ABC123"}, {"\"ABC123", "ABC123"}, {"ABC\"", "ABC"},
                            {"\"", ""},              {"", ""},              {"\"\"x\"\"", "\"x\""},
                            {" A B ", " A B "}};
    for (const Quote &q : quotes)
        EXPECT_EQ(ModelWarrantThread::stripQuotes(q.serial), q.stripped) << q.serial;

    struct Name
    {
        std::string model;
        int platform;
        std::string version;
        std::string serial;
        std::string folder;
        QString path;
    };
    // The platform number becomes a part of the name: 1 Cloud, 2 IPCR2, 3 NVR, 4 nothing, 9 L4.
    // Characters such as slashes, colons and stars turn into underscores, so "../../etc/x" stays a
    // plain file name inside /data. A folder gets a slash only if it lacks one, and an empty
    // folder gets none.
    const Name names[] = {
        {"helmet", 1, "3", "S1", "/data/auth/", "/data/auth/helmetCloud3S1.xml"},
        {"helmet", 4, "3", "S1", "/data/auth", "/data/auth/helmet3S1.xml"},
        {"helmet", 9, "V2", "S1", "", "helmetL4V2S1.xml"},
        {"a/b", 3, "1", "../../etc/x", "/data", "/data/a_bNVR1.._.._etc_x.xml"},
        {"m", 2, "1", "x\"|<>:*?", "/data", "/data/mIPCR21x_______.xml"},
    };
    for (const Name &n : names) {
        _ModelWarrantInfo_ info;
        info.version.modelName = n.model;
        info.version.platform = n.platform;
        info.version.version = n.version;
        info.serial = n.serial;
        info.saveFolder = n.folder;
        EXPECT_EQ(ModelWarrantThread::warrantPath(info), n.path) << n.serial;
    }
    _ModelWarrantInfo_ longName;
    longName.serial = std::string(300, 'S');
    longName.saveFolder = "/data";
    // The name is cut to 200 bytes before ".xml" is added: 6 for "/data/", 200 and 4 make 210. The
    // length is counted in UTF-8 bytes, not characters.
    EXPECT_EQ(ModelWarrantThread::warrantPath(longName).toUtf8().size(), int(std::string("/data/").size() + 200 + 4));
}

}  // namespace
