// The hand-off to the annotation tool: the configuration files it reads,
// its start in its own folder and the report of the annotation file it left,
// with the tool's stand-in program.

#include "FacadeFixture.h"

#include "FakeContent.h"
#include "QtWait.h"
#include "TalveroCore.h"
#include "facade/ConfigMarquell.h"
#include "transport/CPublicData.h"
#include "workers/CAutoMarkProcessThread.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace {

// Checks how the core prepares the annotation tool, starts it and finds out what it marked.
// configTag writes configuration files into the tool's folder, which are compared with golden
// files kept in this source folder. For the process tests a fake tool is copied to the place the
// core starts it from and follows a JSON plan, and the core reports the resulting file through
// MarkFilePathSignal. The order is install, configure, open, then wait with a running event loop.
// The last test calls ConfigMarquell::markFileOf directly with prepared contents.
const QString kGoldenFolder = QStringLiteral(TALVERO_SOURCE_DIR "/tests/core/data/marquell/");

// Sets the name alone; the configuration tests leave all other tag fields at their defaults.
_BasicTag_ named(const std::string &name)
{
    _BasicTag_ tag;
    tag.tagName = name;
    return tag;
}

QByteArray readOrMissing(const QString &path)
{
    QFile file(path);
    // The marker text keeps a missing file from comparing equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Relative paths of the files below a folder, sorted.
QStringList filesBelow(const QString &folder)
{
    // Paths are relative so that two different roots can be compared, and sorted because the
    // iterator promises no order.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

class FacadeMarquellTest : public FacadeFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, as it provides the core, the store and the fake platform used
        // in the next lines.
        FacadeFixture::SetUp();
        m_core->Init();
        // Puts a token issued by the fake into the store directly, which spares these tests a
        // login.
        m_store->setToken(m_fake.issueToken());
    }

    QString programFolder() const { return QString::fromStdString(folder()); }
    // Appended without a separator, so the program folder has to end with a slash.
    QString toolFolder() const { return programFolder() + QStringLiteral("Marquell"); }

    // Compares what configTag wrote with the golden folder of that name.
    void expectGolden(const QString &name)
    {
        const QString golden = kGoldenFolder + name;
        const QStringList expected = filesBelow(golden);
        // A wrong golden path would give an empty list, and with nothing written either the
        // comparison would pass without checking a file.
        ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
        // The complete lists are compared, so a file too many fails just like a missing one.
        EXPECT_EQ(filesBelow(toolFolder()), expected);
        for (const QString &file : expected) {
            EXPECT_EQ(readOrMissing(toolFolder() + QLatin1Char('/') + file).toStdString(),
                      readOrMissing(golden + QLatin1Char('/') + file).toStdString())
                << file.toStdString();
        }
    }

    // Puts the tool's stand-in where the core starts the tool from, with
    // its plan.
    void installTool(const QJsonObject &plan)
    {
        ASSERT_TRUE(QDir().mkpath(toolFolder()));
        // The program has the same name as its folder: the core starts "Marquell/Marquell".
        const QString tool = toolFolder() + QStringLiteral("/Marquell");
        // QFile::copy does not overwrite an existing file, and a test may install the tool more
        // than once.
        QFile::remove(tool);
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_MARQUELL_PATH), tool));
        QFile planFile(toolFolder() + QStringLiteral("/fake_marquell_plan.json"));
        ASSERT_TRUE(planFile.open(QIODevice::WriteOnly));
        // The file object closes at the end of this function, so the plan is complete on disk
        // before the tool can be started.
        planFile.write(QJsonDocument(plan).toJson());
    }

    QString workFolder(const QString &name)
    {
        const QString path = programFolder() + QStringLiteral("work/") + name;
        QDir().mkpath(path);
        return path;
    }

    void configureDetection()
    {
        _DataSetTagInfo_ tags;
        tags.dataSetType = DATASET_DETECTION;
        tags.hybridType = BIRD_TYPE_ONE_LEVEL;
        // Two tags are enough for numbered pages; together with the general page the tool later
        // sees three files.
        tags.basicTags = {named("无目标"), named("car")};
        std::string error;
        ASSERT_TRUE(m_core->configTag(tags, MARKTYPE_RECT, error)) << error;
    }

    // Runs the tool to its end; gives the paths it reported.
    QStringList runTool(const QJsonObject &plan)
    {
        // The tool's folder is made here, then the configuration is written into it, and both must
        // be in place before the start.
        installTool(plan);
        configureDetection();
        // Listens before the tool starts, so a tool that ends at once cannot report unnoticed.
        QSignalSpy reported(m_core.get(), &TalveroCore::MarkFilePathSignal);
        EXPECT_TRUE(m_core->openMarquell());
        EXPECT_TRUE(m_core->IsMarquellRunning());
        // The wait keeps the event loop going, which the core needs to learn that the process has
        // ended. A tool still running after ten seconds fails the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_core->IsMarquellRunning(); }, 10000));
        // Delivers signals that may still be queued when the running state changes, before the
        // reports are collected.
        QCoreApplication::processEvents();
        QStringList paths;
        for (const QList<QVariant> &args : reported)
            paths.append(args.at(0).toString());
        return paths;
    }
};

TEST_F(FacadeMarquellTest, DetectionFilesMatchTheGoldenFilesAndEscapeNames)
{
    _DataSetTagInfo_ tags;
    tags.dataSetType = DATASET_DETECTION;
    tags.hybridType = BIRD_TYPE_ONE_LEVEL;
    // The last name contains characters with a meaning in XML and in paths. It has to be escaped
    // in the content, and it must not shape a file name: pages are numbered, as in "Tag_2.xml".
    tags.basicTags = {named("无目标"), named("car"), named("a<b & \"c\" 'd'/../x")};
    std::string error;
    ASSERT_TRUE(m_core->configTag(tags, MARKTYPE_RECT, error)) << error;
    EXPECT_TRUE(error.empty());
    expectGolden(QStringLiteral("detection"));

    // A quadrilateral set with fewer tags: no page of the earlier set stays.
    tags.dataSetType = DATASET_BLEND;
    // A mixed set of this sub-kind is configured from the basic tags, like a detection set.
    tags.hybridType = BIRD_TYPE_BLEND_DETECTION;
    tags.basicTags = {named("无目标")};
    ASSERT_TRUE(m_core->configTag(tags, MARKTYPE_QUAD, error));
    // "1" stands for quadrilaterals; the start test below sees "0" for rectangles.
    EXPECT_EQ(readOrMissing(toolFolder() + QStringLiteral("/shape_type.txt")), QByteArray("1"));
    // The earlier set had three tags and this one has one, so page 2 is a leftover the tool would
    // otherwise still offer.
    EXPECT_FALSE(QFile::exists(toolFolder() + QStringLiteral("/Config/ProperyConfig/Tag_2.xml")));
}

TEST_F(FacadeMarquellTest, MixedAndOcrFilesMatchTheGoldenFiles)
{
    _ClassifyOfBlendTag_ colour;
    colour.tagName = "颜色";
    colour.items = {named("红"), named("蓝")};
    // This tag has no items on purpose; it is what causes the warning in the two-level case.
    _ClassifyOfBlendTag_ brand;
    brand.tagName = "品牌";
    _BlendOfBlendTag_ vehicle;
    vehicle.tagName = "车";
    vehicle.tags = {colour, brand};
    _BlendOfBlendTag_ person;
    person.tagName = "人";

    _DataSetTagInfo_ three;
    three.dataSetType = DATASET_BLEND;
    three.hybridType = BIRD_TYPE_BLEND;
    // Three levels are taken from blendTags, two levels from classifyTags further down. The
    // sub-kind decides which list is read.
    three.blendTags = {vehicle, person};
    std::string error;
    ASSERT_TRUE(m_core->configTag(three, MARKTYPE_RECT, error)) << error;
    expectGolden(QStringLiteral("mixed-three-levels"));
    // Starts the next case from an empty place, because the golden comparison also counts files
    // left by the case before.
    QDir(toolFolder()).removeRecursively();

    _DataSetTagInfo_ two;
    two.dataSetType = DATASET_BLEND;
    two.hybridType = BIRD_TYPE_ONE_LEVEL;
    two.classifyTags = {colour, brand};
    error.clear();
    // A first-level tag without second-level tags is written, with a warning.
    ASSERT_TRUE(m_core->configTag(two, MARKTYPE_QUAD, error));
    // A filled text does not mean failure: configTag returned true and the files are written.
    // Callers have to go by the return value.
    EXPECT_EQ(error, "部分一级分类标签下缺少二级分类标签");
    expectGolden(QStringLiteral("mixed-two-levels"));
    QDir(toolFolder()).removeRecursively();

    _DataSetTagInfo_ ocr;
    ocr.dataSetType = DATASET_OCR;
    ocr.hybridType = BIRD_TYPE_NONE;
    error.clear();
    // OCR needs no tags, so an empty tag record is accepted here, unlike for the kinds in the next
    // test.
    ASSERT_TRUE(m_core->configTag(ocr, MARKTYPE_RECT, error));
    EXPECT_TRUE(error.empty());
    expectGolden(QStringLiteral("ocr"));
}

TEST_F(FacadeMarquellTest, EmptyAndUnsupportedTagSetsWriteNothing)
{
    struct Case
    {
        int kind, subKind;
        const char *text;
    };
    // Both groups of rows return false but differ in the text. A kind that needs tags and has none
    // says so, while an unsupported kind leaves the caller's string alone. A caller that shows the
    // text must therefore fill or clear it beforehand.
    const Case cases[] = {
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "标签为空"},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "标签为空"},
        {DATASET_BLEND, BIRD_TYPE_BLEND, "标签为空"},
        {DATASET_BLEND, BIRD_TYPE_ONE_LEVEL, "标签为空"},
        {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, "untouched"},
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "untouched"},
    };
    for (const Case &c : cases) {
        _DataSetTagInfo_ tags;
        tags.dataSetType = c.kind;
        tags.hybridType = c.subKind;
        std::string error = "untouched";
        EXPECT_FALSE(m_core->configTag(tags, MARKTYPE_RECT, error)) << c.kind << "/" << c.subKind;
        EXPECT_EQ(error, c.text) << c.kind << "/" << c.subKind;
    }
    // Looks at the shape file after all rows, so a refusal that came only after writing had begun
    // would show.
    EXPECT_FALSE(QFile::exists(toolFolder() + QStringLiteral("/shape_type.txt")));
}

TEST_F(FacadeMarquellTest, ToolStartsInItsFolderAndReportsTheFolderItMarked)
{
    // The folder has a non-ASCII name, which has to survive the way through the tool's file and
    // back.
    const QString set = workFolder(QStringLiteral("集合1"));
    const QStringList paths = runTool(QJsonObject{{"folder", set}});
    // For a marked folder the result is named after the folder itself: ".../集合1" gives
    // ".../集合1/Result/集合1.json".
    EXPECT_EQ(paths, QStringList{set + QStringLiteral("/Result/集合1.json")});

    const QJsonObject seen =
        QJsonDocument::fromJson(readOrMissing(toolFolder() + QStringLiteral("/fake_marquell_seen.json"))).object();
    // Canonical paths are compared because a temporary directory may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(seen.value("workingFolder").toString()).canonicalPath(), QDir(toolFolder()).canonicalPath());
    EXPECT_EQ(seen.value("shape").toString(), QStringLiteral("0"));
    EXPECT_TRUE(seen.value("formatOk").toBool());
    // One general page plus one for each of the two tags from configureDetection.
    EXPECT_EQ(seen.value("pages").toArray(),
              (QJsonArray{"ProperyConfig/General_Tag.xml", "ProperyConfig/Tag_1.xml", "ProperyConfig/Tag_2.xml"}));
}

TEST_F(FacadeMarquellTest, ToolReportsTheSingleFileItMarked)
{
    const QString folder = workFolder(QStringLiteral("pictures"));
    // The name has two dots. Only the last suffix is replaced, so "shot.v2.jpg" leads to
    // "shot.v2.json" in the Result folder beside it.
    const QString picture = folder + QStringLiteral("/shot.v2.jpg");
    QStringList paths = runTool(QJsonObject{{"file", picture}});
    EXPECT_EQ(paths, QStringList{folder + QStringLiteral("/Result/shot.v2.json")});
}

TEST_F(FacadeMarquellTest, ToolThatMarkedNothingReportsNothing)
{
    // Nothing but its end, which the page that started it waits for.
    QSignalSpy ended(m_core.get(), &TalveroCore::MarquellFinishedSignal);
    const QString set = workFolder(QStringLiteral("set"));
    // The tool opens a folder but leaves no annotation file, so there is no path to report.
    EXPECT_TRUE(runTool(QJsonObject{{"folder", set}, {"writeResult", false}}).isEmpty());
    EXPECT_EQ(ended.count(), 1);
    // Nothing opened at all.
    EXPECT_TRUE(runTool(QJsonObject{}).isEmpty());
    EXPECT_EQ(ended.count(), 2);
}

TEST_F(FacadeMarquellTest, ToolThatCannotStartOrRunsAlreadyIsNotStarted)
{
    configureDetection();
    // Configured but not installed: the start fails, and the state has to return to idle so that a
    // later start is possible.
    EXPECT_FALSE(m_core->openMarquell());
    EXPECT_FALSE(m_core->IsMarquellRunning());

    // Keeps the tool alive for 30 seconds, so the second call surely meets a running one.
    installTool(QJsonObject{{"holdMs", 30000}});
    ASSERT_TRUE(m_core->openMarquell());
    EXPECT_TRUE(m_core->IsMarquellRunning());
    EXPECT_FALSE(m_core->openMarquell());
}

TEST_F(FacadeMarquellTest, FinitEndsThePollerAndTheToolWithoutReport)
{
    // The poller is a child object of the core and is found by its type, as the core is not asked
    // for it directly.
    auto *poller = m_core->findChild<CAutoMarkProcessThread *>();
    ASSERT_NE(poller, nullptr);
    const _DataSetVerInfo_ record = createDataSet(DATASET_DETECTION);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[record.dataSetID].smartMarkKind = SMART_MARK_PRE_ANNOTATION;
    }
    m_core->StartPushDataSetAutoMarkProcess(record.dataSetID);
    // Both the poller and the tool have to be running before Finit, or their absence afterwards
    // would prove nothing.
    ASSERT_TRUE(poller->isRunning());

    const QString set = workFolder(QStringLiteral("set"));
    // A minute is far longer than the test, so the tool cannot end by itself before Finit.
    installTool(QJsonObject{{"folder", set}, {"holdMs", 60000}});
    configureDetection();
    QSignalSpy reported(m_core.get(), &TalveroCore::MarkFilePathSignal);
    ASSERT_TRUE(m_core->openMarquell());
    auto *process = m_core->findChild<QProcess *>();
    ASSERT_NE(process, nullptr);
    // Read now, because the process object is gone after Finit and the id is needed to ask the
    // system about it.
    const qint64 pid = process->processId();
    ASSERT_GT(pid, 0);

    m_core->Finit();
    EXPECT_EQ(m_core->findChild<CAutoMarkProcessThread *>(), nullptr);
    EXPECT_EQ(m_core->findChild<QProcess *>(), nullptr);
    // Signal 0 sends nothing and only asks whether the process exists. A process that has ended
    // but was not yet waited for still counts as existing, so Finit has to collect it too.
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the tool still runs";
    // The tool was ended within its minute: it writes this file at its end.
    EXPECT_FALSE(QFile::exists(toolFolder() + QStringLiteral("/prev_open_path.txt")));
    // Gives a late report the chance to arrive before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.count(), 0);
    // Without the tool's process object no tool is taken for idle.
    EXPECT_TRUE(m_core->IsMarquellRunning());
    // Follows from the state above: after Finit the tool counts as running, so no new one is
    // started on a core that has been shut down.
    EXPECT_FALSE(m_core->openMarquell());
}

TEST(MarquellMarkFile, TakesEachLineOnItsOwnAndTheNewerFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // Creates an empty JSON file with a chosen age and returns its path, so the rule about the
    // newer file can be tested without waiting.
    auto make = [&](const QString &relative, int ageSeconds) {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        // Writes the buffered data first; if that happened on closing, it would set the
        // modification time back to now.
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        return path;
    };
    // Made 100 seconds old against 10 for the single file's result, a gap wide enough for file
    // systems with coarse times.
    const QString folderMark = make(QStringLiteral("D/Result/D.json"), 100);
    const QString fileMark = make(QStringLiteral("P/Result/a.b.json"), 10);
    const QString gbkMark = make(QStringLiteral("标注/Result/标注.json"), 10);
    const QString folder = root + QStringLiteral("/D");
    const QString file = root + QStringLiteral("/P/a.b.jpg");

    struct Case
    {
        const char *what;
        QByteArray content;
        QString expected;
    };
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(gbk, nullptr);
    // The content has the folder on its first line and the single file on its second, and either
    // may be empty. With both results present the newer one wins: the file's, 10 seconds old, over
    // the folder's, 100 seconds old. If one line has no result, the other still counts. Line ends
    // may be CR LF, a final slash is ignored, and names may be in UTF-8 or GBK. A relative path or
    // a bare root names nothing and gives an empty string.
    const Case cases[] = {
        {"folder only", (folder + "\n\n").toUtf8(), folderMark},
        {"folder with a final slash", (folder + "/\n\n").toUtf8(), folderMark},
        {"file only, CR LF", ("\r\n" + file + "\r\n").toUtf8(), fileMark},
        {"both: the newer", (folder + "\n" + file + "\n").toUtf8(), fileMark},
        {"file without a mark file", (folder + "\n" + root + "/P/none.jpg\n").toUtf8(), folderMark},
        {"GBK from Windows", gbk->fromUnicode(root + QStringLiteral("/标注\n\n")), gbkMark},
        {"relative path", QByteArray("D\n\n"), QString()},
        {"nothing", QByteArray(), QString()},
        {"root only", QByteArray("/\n/\n"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConfigMarquell::markFileOf(c.content), c.expected) << c.what;
}

}  // namespace
