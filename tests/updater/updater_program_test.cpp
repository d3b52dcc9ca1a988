// The TalveroUpdate program itself, run from a copied client tree against
// the fake platform: it updates the client and itself, then starts the
// client again with "1" and ends with 0.
#include "QtWait.h"
#include "UpdaterTree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

TEST(UpdaterProgramTest, UpdatesTheClientAndItselfThenRestartsTheClient)
{
    UpdaterTree tree;
    tree.start(false);
    const QString c = tree.client;
    const QString program = c + QStringLiteral("/ClientUpdate/TalveroUpdate");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_BIN_DIR "/ClientUpdate/TalveroUpdate"), program));
    // The restarted client leaves its arguments behind.
    UpdaterTree::write(c + "/TalveroCS", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/restart.txt\"\n", 0755);
    UpdaterTree::write(c + "/plugin.so", "old plugin", 0755);
    tree.list("x", "/data/new.txt", "new data");
    tree.list("p", "/plugin.so", std::string("\x7f" "ELF plugin v2", 13));
    tree.list("s", "/ClientUpdate/TalveroUpdate", std::string("\x7f" "ELF next updater", 16));

    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(TALVERO_BIN_DIR));
    environment.remove(QStringLiteral("TALVERO_LOG_DIR"));
    updater.setProcessEnvironment(environment);
    updater.start(program, QStringList());
    ASSERT_TRUE(updater.waitForStarted());
    const bool finished = updater.waitForFinished(60000);
    if (!finished)
        updater.kill();
    ASSERT_TRUE(finished) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(QProcess::NormalExit, updater.exitStatus());
    EXPECT_EQ(0, updater.exitCode()) << updater.readAllStandardError().toStdString();

    TALVERO_WAIT_TRUE(QFileInfo::exists(c + "/restart.txt"), 10000);
    TALVERO_WAIT_EQ(UpdaterTree::read(c + "/restart.txt"), QByteArray("1\n"), 5000);
    EXPECT_EQ("new data", UpdaterTree::read(c + "/data/new.txt"));
    EXPECT_EQ(QByteArray("\x7f" "ELF plugin v2", 13), UpdaterTree::read(c + "/plugin.so"));
    EXPECT_EQ(0755, UpdaterTree::mode(c + "/plugin.so"));
    EXPECT_EQ(QByteArray("\x7f" "ELF next updater", 16), UpdaterTree::read(c + "/ClientUpdateA/TalveroUpdate"));
    EXPECT_EQ(0755, UpdaterTree::mode(c + "/ClientUpdateA/TalveroUpdate"));
    EXPECT_EQ("ClientUpdateA/TalveroUpdate", tree.local("updateToolPath"));
    // The log of this run went with the updater into its new folder.
    EXPECT_FALSE(QDir(c + "/ClientUpdateA/log").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(1, tree.fake.countTo("/user/logOut"));
}

} // namespace
