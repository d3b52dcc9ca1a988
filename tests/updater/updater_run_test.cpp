// Whole update runs of CUpdateThread against the fake platform, in-process:
// the main road with self-update, and the ways a run must fail without
// leaving a mixed client behind.
#include "CUpdateThread.h"
#include "UpdaterTree.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

// Holds one progress signal as a plain value, so a whole run can be compared with a literal list
// by EXPECT_EQ.
struct State
{
    int state;
    int done;
    int total;
    QString name;
    bool operator==(const State& other) const
    {
        return state == other.state && done == other.done && total == other.total && name == other.name;
    }
};

// gtest finds this by argument-dependent lookup, so a mismatch prints readable tuples instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const State& s)
{
    return out << "(" << s.state << "," << s.done << "," << s.total << "," << s.name.toStdString() << ")";
}

// Every case gets its own tree, thread and spy. A case lists files in m_tree, lets run() or
// lastState() drive the real thread to its end, then checks the signals, the disk and the fake's
// request counts.
class UpdaterRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.start();
        m_thread.reset(new CUpdateThread);
        m_thread->setStartDelayMs(0);
        // 4 GiB reported for every path keeps the result independent of the disk the tests run on;
        // the low-space case replaces this probe.
        m_thread->setFreeSpaceProbe([](const QString&) { return qint64(4) << 30; });
        m_spy.reset(new QSignalSpy(m_thread.get(), &CUpdateThread::signalUpdateProcess));
    }
    void TearDown() override
    {
        // The spy goes before the thread it watches, and both go before m_tree, which the fixture
        // destroys only after TearDown.
        m_spy.reset();
        m_thread.reset();
    }

    // The spy records directly in the emitting thread, so no event loop is needed here and the
    // list is complete once wait() returns. The spy is not cleared: a case that runs twice must
    // call m_spy->clear() in between, or the earlier signals come back first.
    std::vector<State> run()
    {
        m_thread->start();
        EXPECT_TRUE(m_thread->wait(60000));
        std::vector<State> states;
        for (const QList<QVariant>& args : *m_spy) {
            states.push_back(State{args.at(0).value<update_result>(), args.at(1).toInt(), args.at(2).toInt(),
                                   args.at(3).toString()});
        }
        return states;
    }
    // -1 stands for a run that emitted nothing, so it cannot be mistaken for the 4 (failed) or 5
    // (succeeded) that the cases expect.
    int lastState()
    {
        const std::vector<State> states = run();
        return states.empty() ? -1 : states.back().state;
    }

    UpdaterTree m_tree;
    std::unique_ptr<CUpdateThread> m_thread;
    std::unique_ptr<QSignalSpy> m_spy;
};

TEST_F(UpdaterRunTest, InstallsNewChangedAndUpdaterFilesAndSwitchesTheUpdaterFolder)
{
    const QString c = m_tree.client;
    UpdaterTree::write(c + "/Y.sh", "#!/bin/sh\necho old\n", 0755);
    UpdaterTree::write(c + "/ClientUpdate/TalveroUpdate", "old updater", 0755);
    UpdaterTree::write(c + "/ClientUpdate/updater.cfg", "keep");
    // The literal is split because "\x7fE" would be read as one longer hex escape. The length is 1
    // + 15 = 16 bytes.
    const std::string newUpdater = std::string("\x7f" "ELF new updater", 16);
    m_tree.list("x", "/data/X.txt", "new data");
    m_tree.list("s", "/ClientUpdate/TalveroUpdate", newUpdater);
    // A backslash path must land on the same file as "/Y.sh".
    m_tree.list("y", "\\Y.sh", "#!/bin/sh\necho new\n");
    m_tree.list("old", "/old.txt", "not newer", "V1.6.4");

    // While downloading (2), the count is the files already finished and the name is the one being
    // fetched, closed by a 3 of 3 signal. While installing (3), the first signal announces X.txt
    // at 0, and later ones name the file just finished. The updater is listed and fetched second
    // but installed last.
    const std::vector<State> expected{
        {1, -1, -1, ""},         {2, 0, 3, "X.txt"},      {2, 1, 3, "TalveroUpdate"},  {2, 2, 3, "Y.sh"},
        {2, 3, 3, "下载完成"},   {3, 0, 3, "X.txt"},      {3, 1, 3, "X.txt"},          {3, 2, 3, "Y.sh"},
        {3, 3, 3, "TalveroUpdate"}, {5, 0, 0, ""}};
    EXPECT_EQ(expected, run());

    EXPECT_EQ("new data", UpdaterTree::read(c + "/data/X.txt"));
    EXPECT_EQ(0644, UpdaterTree::mode(c + "/data/X.txt"));
    EXPECT_EQ("#!/bin/sh\necho new\n", UpdaterTree::read(c + "/Y.sh"));
    EXPECT_EQ(0755, UpdaterTree::mode(c + "/Y.sh"));
    EXPECT_FALSE(QFileInfo::exists(c + "/old.txt"));
    EXPECT_EQ(0, m_tree.downloads("old"));
    // The running updater stays; the new one lands in the other folder with
    // the rest of the updater's files.
    EXPECT_EQ("old updater", UpdaterTree::read(c + "/ClientUpdate/TalveroUpdate"));
    EXPECT_EQ(QByteArray::fromStdString(newUpdater), UpdaterTree::read(c + "/ClientUpdateA/TalveroUpdate"));
    EXPECT_EQ(0755, UpdaterTree::mode(c + "/ClientUpdateA/TalveroUpdate"));
    EXPECT_EQ("keep", UpdaterTree::read(c + "/ClientUpdateA/updater.cfg"));
    // The stored tool path has to follow the new folder, since the old updater is still in place
    // under the old one.
    EXPECT_EQ("ClientUpdateA/TalveroUpdate", m_tree.local("updateToolPath"));
    EXPECT_TRUE(m_thread->getNeedUpdateSelf());
    // Both work folders must be gone after a success.
    EXPECT_FALSE(QFileInfo::exists(m_tree.updater + "/updateFile"));
    EXPECT_FALSE(QFileInfo::exists(m_tree.updater + "/backFile"));
}

TEST_F(UpdaterRunTest, AListWithNothingNewerSucceedsWithoutTouchingTheClient)
{
    m_tree.list("old", "/old.txt", "same", "V1.6.4");
    const std::vector<State> states = run();
    // Two signals mean the run went from its first one straight to the result, with no download or
    // install signal between.
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(5, states.back().state);
    EXPECT_FALSE(QFileInfo::exists(m_tree.client + "/old.txt"));
}

// Three causes, one outcome: an error code in the reply, a token the platform rejects, and dropped
// connections. The same thread object is started again for each.
TEST_F(UpdaterRunTest, AListThatCannotBeHadFailsTheRun)
{
    m_tree.fake.script("/client/auto/update/version/file", FakeReply::envelope("500", "error"));
    EXPECT_EQ(4, lastState());
    CUpdateConfig::getInstance()->setToken(QStringLiteral("stale"));  // the fake answers 10002
    // Without the clear, a second run that emitted nothing would still show the first run's 4 and
    // pass.
    m_spy->clear();
    EXPECT_EQ(4, lastState());
    m_tree.fake.script("/client/auto/update/version/file", FakeReply::drop(), 5);
    m_spy->clear();
    EXPECT_EQ(4, lastState());
}

TEST_F(UpdaterRunTest, AWrongChecksumFailsAfterFiveDownloadsAndStopsTheRun)
{
    m_tree.list("x", "/X.txt", "x");
    // The checksum has the length of an MD5 in hex but does not match the body "w", so every
    // download of this entry is rejected.
    m_tree.list("w", "/W.txt", "w", "V1.6.5", std::string(32, 'a'));
    m_tree.list("v", "/V.txt", "v");
    EXPECT_EQ(4, lastState());
    // Entries are fetched in list order: x once, w five times, and v not at all because the run
    // has ended by then.
    EXPECT_EQ(1, m_tree.downloads("x"));
    EXPECT_EQ(5, m_tree.downloads("w"));
    EXPECT_EQ(0, m_tree.downloads("v"));
    // X.txt was downloaded correctly, yet it must not appear: installing starts only after every
    // download has succeeded.
    EXPECT_FALSE(QFileInfo::exists(m_tree.client + "/X.txt"));
}

TEST_F(UpdaterRunTest, AFailedInstallPutsBackWhatItReplaced)
{
    const QString c = m_tree.client;
    // 0750 differs from the 0755 used elsewhere for scripts, so a rollback that restored the bytes
    // but reset the mode would be caught.
    UpdaterTree::write(c + "/Y.sh", "#!/bin/sh\necho old\n", 0750);
    QDir().mkpath(c + "/blocked");  // a folder where the list wants a file
    m_tree.list("n", "/bin/N.txt", "new file");
    m_tree.list("y", "/Y.sh", "#!/bin/sh\necho new\n");
    // Listed last, so N.txt and Y.sh are already in place when the install fails. Rollback then
    // has to remove the one that was new and restore the one that was replaced.
    m_tree.list("b", "/blocked", "cannot land");
    EXPECT_EQ(4, lastState());
    EXPECT_EQ("#!/bin/sh\necho old\n", UpdaterTree::read(c + "/Y.sh"));
    EXPECT_EQ(0750, UpdaterTree::mode(c + "/Y.sh"));
    EXPECT_FALSE(QFileInfo::exists(c + "/bin/N.txt"));
    EXPECT_TRUE(QFileInfo(c + "/blocked").isDir());
    EXPECT_EQ("ClientUpdate/TalveroUpdate", m_tree.local("updateToolPath"));
}

// Packaged libraries are links to their versioned files: a failed run puts
// back what stood at each replaced path as it was, a link as a link to the
// same place (even one that leads nowhere), a file with its bytes.
TEST_F(UpdaterRunTest, AFailedInstallPutsBackLinksAsLinksAndFilesWithTheirBytes)
{
    const QString c = m_tree.client;
    // Lies beside the client folder, so a write that followed the link would damage a file the
    // client does not own.
    const QString elsewhere = m_tree.folder.path() + "/elsewhere.so";
    UpdaterTree::write(elsewhere, "kept elsewhere");
    UpdaterTree::write(c + "/lib/libtv.so.1", "the library", 0755);
    struct Case
    {
        const char* what;
        const char* path;
        QString linkTo;  // empty: a file
    };
    const Case cases[] = {
        {"a link to a versioned library", "/lib/libtv.so", "libtv.so.1"},
        {"a link out of the client", "/lib/libabs.so", elsewhere},
        {"a link that leads nowhere", "/lib/libgone.so", "libgone.so.9"},
        {"a file", "/lib/plugin.txt", QString()},
    };
    int id = 0;
    for (const Case& k : cases) {
        const QString path = c + k.path;
        if (k.linkTo.isEmpty()) {
            UpdaterTree::write(path, "the plugin's bytes", 0640);
        } else {
            // The link text is stored as given: "libtv.so.1" stays relative to the link's own
            // folder, and the target does not have to exist.
            ASSERT_TRUE(QFile::link(k.linkTo, path)) << k.what;
        }
        m_tree.list("f" + std::to_string(++id), k.path, std::string("new ") + k.path);
    }
    QDir().mkpath(c + "/blocked");  // a folder where the list wants a file
    m_tree.list("b", "/blocked", "cannot land");
    EXPECT_EQ(4, lastState());

    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = c + k.path;
        if (k.linkTo.isEmpty()) {
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_EQ("the plugin's bytes", UpdaterTree::read(path));
            EXPECT_EQ(0640, UpdaterTree::mode(path));
            continue;
        }
        char text[4096];
        // readlink() gives the stored text, whereas Qt's link target would be resolved to an
        // absolute path and hide a relative link turned absolute. It adds no terminator, hence the
        // explicit length; -1, for a path that is no longer a link, becomes an empty string and
        // fails the comparison.
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
        EXPECT_EQ(QFile::encodeName(k.linkTo).toStdString(), std::string(text, length < 0 ? 0 : size_t(length)));
    }
    // What the links point at was never written through.
    EXPECT_EQ("the library", UpdaterTree::read(c + "/lib/libtv.so.1"));
    EXPECT_EQ(0755, UpdaterTree::mode(c + "/lib/libtv.so.1"));
    EXPECT_EQ("kept elsewhere", UpdaterTree::read(elsewhere));
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(c + "/lib/libgone.so.9"));
}

// A path listed twice is fetched and installed once, from its later entry,
// so a failure further on still has the client's own file to put back.
TEST_F(UpdaterRunTest, APathListedTwiceIsInstalledOnceAndRolledBackToTheOriginal)
{
    const QString c = m_tree.client;
    UpdaterTree::write(c + "/Y.sh", "#!/bin/sh\necho old\n", 0750);
    QDir().mkpath(c + "/blocked");
    m_tree.list("y1", "/Y.sh", "#!/bin/sh\necho first\n");
    // Spelled differently from y1 but naming the same file, so duplicates have to be found after
    // the separators are unified.
    m_tree.list("y2", "\\Y.sh", "#!/bin/sh\necho second\n");
    m_tree.list("b", "/blocked", "cannot land");
    EXPECT_EQ(4, lastState());
    EXPECT_EQ(0, m_tree.downloads("y1"));
    EXPECT_EQ(1, m_tree.downloads("y2"));
    EXPECT_EQ("#!/bin/sh\necho old\n", UpdaterTree::read(c + "/Y.sh"));
    EXPECT_EQ(0750, UpdaterTree::mode(c + "/Y.sh"));

    // With the obstacle gone the same list can be installed, which also shows that a rolled-back
    // client can be updated again.
    QDir(c + "/blocked").removeRecursively();
    // Otherwise find_if below would stop at the first run's install signal.
    m_spy->clear();
    const std::vector<State> states = run();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(5, states.back().state);
    const auto install = std::find_if(states.begin(), states.end(), [](const State& s) { return s.state == 3; });
    ASSERT_NE(install, states.end());
    // Three entries but two paths: Y.sh counts once, plus blocked.
    EXPECT_EQ(2, install->total);
    EXPECT_EQ("#!/bin/sh\necho second\n", UpdaterTree::read(c + "/Y.sh"));
}

TEST_F(UpdaterRunTest, LittleFreeSpaceFailsBeforeAnythingIsTouched)
{
    // One byte below 512 MiB: 536870912 - 1 = 536870911.
    m_thread->setFreeSpaceProbe([](const QString&) { return (qint64(512) << 20) - 1; });
    UpdaterTree::write(m_tree.updater + "/updateFile/left.txt", "from an earlier run");
    m_tree.list("x", "/X.txt", "x");
    const std::vector<State> states = run();
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(4, states.back().state);
    // The space check comes before the list request and before the work folder is cleared, so the
    // leftover file survives.
    EXPECT_EQ(0, m_tree.fake.countTo("/client/auto/update/version/file"));
    EXPECT_TRUE(QFileInfo::exists(m_tree.updater + "/updateFile/left.txt"));
}

TEST_F(UpdaterRunTest, AListedPathOutsideTheClientIsRefused)
{
    m_tree.list("x", "/X.txt", "x");
    // Climbs one level out of the client and would land beside it in the tree's folder.
    m_tree.list("e", "/../evil.txt", "evil");
    EXPECT_EQ(4, lastState());
    EXPECT_EQ(0, m_tree.downloads("e"));
    // x is listed first and harmless, but one bad path refuses the whole list before the first
    // download.
    EXPECT_EQ(0, m_tree.downloads("x"));
    EXPECT_FALSE(QFileInfo::exists(m_tree.folder.path() + "/evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_tree.client + "/X.txt"));
}

// Three copies of sleep differ from each other in one respect: the name's case or the folder. Only
// the one matching in both may be stopped.
TEST_F(UpdaterRunTest, StopsOnlyThisClientsProgramsOfTheExactName)
{
    const QString sleeper = QStringLiteral("/bin/sleep");
    ASSERT_TRUE(QFile::copy(sleeper, m_tree.client + "/TalveroCS"));
    ASSERT_TRUE(QFile::copy(sleeper, m_tree.client + "/talverocs"));
    QDir().mkpath(m_tree.folder.path() + "/elsewhere");
    ASSERT_TRUE(QFile::copy(sleeper, m_tree.folder.path() + "/elsewhere/TalveroCS"));
    QProcess client, lowerCase, elsewhere;
    client.start(m_tree.client + "/TalveroCS", {"30"});
    lowerCase.start(m_tree.client + "/talverocs", {"30"});
    elsewhere.start(m_tree.folder.path() + "/elsewhere/TalveroCS", {"30"});
    ASSERT_TRUE(client.waitForStarted() && lowerCase.waitForStarted() && elsewhere.waitForStarted());

    EXPECT_EQ(0, m_thread->stopProcess(QStringLiteral("TalveroCS")));
    // The program would sleep for 30 seconds, so ending within 5 proves it was stopped and did not
    // just run out.
    EXPECT_TRUE(client.waitForFinished(5000));
    EXPECT_EQ(QProcess::Running, lowerCase.state());
    EXPECT_EQ(QProcess::Running, elsewhere.state());
    // The two survivors are ended here so that they do not outlive the case.
    lowerCase.kill();
    elsewhere.kill();
    lowerCase.waitForFinished();
    elsewhere.waitForFinished();
}

} // namespace
