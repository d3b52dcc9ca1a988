// Reading and writing the annotation tool's settings archive through the
// settings library's two exported functions.

#include "SettingInfoXml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <locale>
#include <vector>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads to end of file, which for a pipe means until the writer closes it. A file that cannot be
// opened gives an empty string, not a failure, so the tests assert that a write succeeded before
// they compare its bytes.
std::string readBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    // Truncation matters because tests reuse one name for several texts in a loop: a shorter text
    // must not keep the tail of a longer one. The stream closes on return, so the bytes are in the
    // file before the reader opens it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string fixture(const std::string &name)
{
    return readBytes(std::string(NERITH_TEST_DATA) + "/" + name);
}

// Replaces the first occurrence of `from` in `text`; the test fails when it
// is not there, so a fixture edit cannot silently miss.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    // A non-fatal check, because GoogleTest's ASSERT macros can only be used in functions that
    // return void. On a miss the text comes back unchanged and the test goes on, already marked as
    // failed.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A tree in which every member differs from its default.
clsAllSettingValues changedTree()
{
    clsAllSettingValues s;
    s.stCalibOpt.TargetInherited = 1;
    s.stCalibOpt.ShowPointIndex = 1;
    s.stCalibOpt.CrossMode = 2;
    s.stCalibOpt.CrossScaleNum = 5;
    s.stCalibOpt.CrossScaleUnit = 12;
    s.stCalibOpt.FramesNumIndex = 3;
    s.stCalibOpt.ThumbnailNumIndex = 4;
    s.stCalibOpt.Transparent = 200;
    s.stCalibOpt.PropertyInherited = 1;
    // A negative key is included so that the sign has to survive the trip through text as well.
    s.stCalibOpt.MapPointNum = {{1, 4}, {-3, 9}};
    s.stCalibOpt.SearchRadius = 7;
    s.stCalibOpt.SaveTime = 3;
    s.stCalibOpt.SaveEmptyFrame = 1;
    s.stCalibOpt.RotateMode = 1;
    s.stCalibOpt.SideMode = 1;
    s.stCalibOpt.IDMode = 1;
    s.stHotKey.DelCalibRect = "1";
    // An empty string is a changed value here, since the default is "6710893716". A reader that
    // took an empty element for a missing one would leave the old key in place.
    s.stHotKey.Stop = "";
    s.stHotKey.AddID = "16777265";
    s.stHotKey.LocationCurWnd = "33554439";
    // Spaces at both ends show whether string values are kept exactly or trimmed.
    s.stHotKey.ClearCurWnd = "  spaced  ";
    // The locale test depends on the 1000 here: it is the StartID that grouped digits would turn
    // into "1,000".
    s.stExtraSetting = {2, 1, 1000};
    s.stAllGlbConfig.stBasicConfig = {0, 0, 5, 20, 30};
    auto &other = s.stAllGlbConfig.stOtherConfig;
    other.nSkinValue = 2;
    other.bInherited = false;
    other.bAllTargetConfirm = true;
    other.bInheritTargetInfo = true;
    other.bInheritTargetInfoPos = true;
    other.bShowLabelID = false;
    // This colour is above the largest signed 32-bit number, so it only survives if it is written
    // and read as unsigned.
    other.mapEntityValues["car"] = {"car", 0xff112233u, 4, 5};
    // The key holds all five characters that XML has predefined entities for, so both the key and
    // the name must be escaped on writing and decoded on reading.
    other.mapEntityValues["a&b<c\"d'e>"] = {"a&b<c\"d'e>", 1u, 6, 7};
    // A key outside ASCII, with a name that differs from its key: the name must be stored in its
    // own right and not filled in from the key.
    other.mapEntityValues["人"] = {"", 0u, 10, 10};
    return s;
}

// Two trees are equal when the archive, which renders every member in order,
// makes the same text of both.
void expectEqual(const clsAllSettingValues &a, const clsAllSettingValues &b)
{
    // The two archives go into a directory of their own, so that tests which count the entries of
    // their own directory are not disturbed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pa = dir.filePath("a.opt").toStdString();
    const std::string pb = dir.filePath("b.opt").toStdString();
    // A fatal failure in a helper returns only from the helper; the calling test carries on after
    // it.
    ASSERT_TRUE(WriteSettingInfoToXML(pa.c_str(), &a));
    ASSERT_TRUE(WriteSettingInfoToXML(pb.c_str(), &b));
    // This comparison sees only what the writer puts out. The writer's text itself is pinned
    // against a stored fixture in DefaultTreeIsWrittenAsTheKnownArchiveText.
    EXPECT_EQ(readBytes(pa), readBytes(pb));
}

// GoogleTest builds a new object for each test, so every test starts with an empty directory,
// which QTemporaryDir removes with its contents afterwards. Tests can therefore share file names
// without meeting each other's files.
class SettingsArchiveTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Only joins the name to the directory and creates nothing, so it also serves for files that
    // must be missing. The result is a temporary: its c_str() may be passed straight to a call but
    // not kept beyond that statement.
    std::string path(const char *name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsArchiveTest, DefaultTreeIsWrittenAsTheKnownArchiveText)
{
    const clsAllSettingValues defaults;
    const std::string file = path("SettingValues.opt");
    ASSERT_TRUE(WriteSettingInfoToXML(file.c_str(), &defaults));
    // The comparison is byte for byte, so indentation, element order, class ids and version stamps
    // are all part of the expected format. Other tests edit this same fixture by exact text and
    // rely on that layout too.
    EXPECT_EQ(readBytes(file), fixture("default-settings.opt"));
}

TEST_F(SettingsArchiveTest, TreeRoundTripsIntoATreeHoldingOtherValues)
{
    const std::string file = path("SettingValues.opt");
    const clsAllSettingValues changed = changedTree();
    ASSERT_TRUE(WriteSettingInfoToXML(file.c_str(), &changed));

    clsAllSettingValues read;
    ASSERT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
    expectEqual(read, changed);
    EXPECT_EQ(read.stAllGlbConfig.stOtherConfig.mapEntityValues.at("a&b<c\"d'e>").Name, "a&b<c\"d'e>");
    EXPECT_EQ(read.stHotKey.ClearCurWnd, "  spaced  ");
    EXPECT_EQ(read.stHotKey.Stop, "");

    // And back: the defaults replace every changed value.
    const clsAllSettingValues defaults;
    ASSERT_TRUE(WriteSettingInfoToXML(file.c_str(), &defaults));
    // The same tree is read into again while it still holds the changed values, so the three
    // entity entries have to disappear as well as the plain members being overwritten.
    ASSERT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
    expectEqual(read, defaults);
    EXPECT_EQ(read.stHotKey.Stop, "6710893716");
}

TEST_F(SettingsArchiveTest, RootAndArchiveEndAreNotRequiredToMatch)
{
    const std::string golden = fixture("default-settings.opt");
    struct Row { const char *what; std::string text; };
    const std::vector<Row> rows = {
        {"root under another name",
         replaced(replaced(golden, "<pSettingInfo ", "<Anything "), "</pSettingInfo>", "</Anything>")},
        {"no archive end tag", replaced(golden, "</boost_serialization>\n", "")},
        {"text after the archive", golden + "trailing <junk"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = path("in.opt");
        writeBytes(file, row.text);
        // Starting from the changed tree makes success meaningful: a member that the read skipped
        // would still hold its changed value and differ from the defaults below.
        clsAllSettingValues read = changedTree();
        EXPECT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
        expectEqual(read, clsAllSettingValues());
    }
}

// Older serialization libraries stamped their archives with a lower archive
// version (15) than the one written here (18); both read alike.
TEST_F(SettingsArchiveTest, ArchivesOfOlderAndCurrentLibrariesRead)
{
    const std::string golden = fixture("default-settings.opt");
    const std::string stamp = "signature=\"serialization::archive\" version=\"18\"";
    // Stops the test before the loop if the fixture carries another stamp, as replaced() would
    // only note the miss and return the text unedited.
    ASSERT_NE(golden.find(stamp), std::string::npos);
    for (const char *version : {"15", "18"}) {
        SCOPED_TRACE(version);
        const std::string file = path("archive.opt");
        // For "18" the replacement puts back the same text, so that round is the unedited control
        // for "15".
        writeBytes(file, replaced(golden, stamp,
                                  std::string("signature=\"serialization::archive\" version=\"") + version + "\""));
        clsAllSettingValues read = changedTree();
        EXPECT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
        expectEqual(read, clsAllSettingValues());
    }
}

// Files of older class versions hold fewer members; the members they lack
// keep what the tree held before the read.
TEST_F(SettingsArchiveTest, OlderClassVersionsLoadTheirOwnMembers)
{
    const std::string golden = fixture("default-settings.opt");
    // Three edits, innermost first: the version stamp goes from 22 to 17, TargetInherited gives
    // way to the two older switches, and IDMode is removed. Stamp and members must change
    // together, because the stamp decides which elements the reader expects.
    const std::string calibV17 = replaced(
        replaced(replaced(golden, "<stCalibOpt class_id=\"1\" tracking_level=\"0\" version=\"22\">",
                          "<stCalibOpt class_id=\"1\" tracking_level=\"0\" version=\"17\">"),
                 "<TargetInherited>0</TargetInherited>",
                 "<PicInherited>1</PicInherited>\n\t\t<VideoInherited>1</VideoInherited>"),
        "\t\t<IDMode>0</IDMode>\n", "");
    // The pattern runs on into the DelCalibRect line because the version="22" attribute occurs on
    // several classes; the line after it picks out the hot keys.
    const std::string hotKeyV20 = replaced(
        replaced(replaced(golden, "version=\"22\">\n\t\t<DelCalibRect>", "version=\"20\">\n\t\t<DelCalibRect>"),
                 "\t\t<LocationCurWnd></LocationCurWnd>\n", ""),
        "\t\t<ClearCurWnd></ClearCurWnd>\n", "");
    // Built from the version 20 text, so it lacks LocationCurWnd and ClearCurWnd already and loses
    // AddID on top.
    const std::string hotKeyV19 = replaced(
        replaced(hotKeyV20, "version=\"20\">\n\t\t<DelCalibRect>", "version=\"19\">\n\t\t<DelCalibRect>"),
        "\t\t<AddID></AddID>\n", "");
    // Version 18 has no bShowLabelID and holds a map of plain numbers under another element name.
    // The map gets one entry, car with 255, so that the reader has to get past real content and
    // not just an empty map.
    const std::string otherV18 = replaced(
        replaced(replaced(golden, "<stOtherConfig class_id=\"7\" tracking_level=\"0\" version=\"22\">",
                          "<stOtherConfig class_id=\"7\" tracking_level=\"0\" version=\"18\">"),
                 "\t\t\t<bShowLabelID>1</bShowLabelID>\n", ""),
        "<mapEntityValues class_id=\"8\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t\t<count>0</count>\n\t\t\t\t<item_version>0</item_version>\n\t\t\t</mapEntityValues>",
        "<mapCailColor class_id=\"8\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t\t<count>1</count>\n\t\t\t\t<item_version>0</item_version>\n"
        "\t\t\t\t<item class_id=\"9\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t\t\t<first>car</first>\n\t\t\t\t\t<second>255</second>\n\t\t\t\t</item>\n"
        "\t\t\t</mapCailColor>");

    struct Row
    {
        const char *what;
        std::string text;
        // Each version leaves out different members, so each row brings its own checks instead of
        // an expected tree.
        std::function<void(const clsAllSettingValues &)> check;
    };
    const std::vector<Row> rows = {
        {"annotation options of version 17", calibV17,
         [](const clsAllSettingValues &s) {
             EXPECT_EQ(s.stCalibOpt.TargetInherited, 1); // kept: the old switches are dropped
             EXPECT_EQ(s.stCalibOpt.IDMode, 1);
             EXPECT_EQ(s.stCalibOpt.ShowPointIndex, 0); // from the file
             EXPECT_EQ(s.stCalibOpt.SideMode, 0);
         }},
        {"hot keys of version 19", hotKeyV19,
         [](const clsAllSettingValues &s) {
             EXPECT_EQ(s.stHotKey.Skip, "83");
             EXPECT_EQ(s.stHotKey.AddID, "16777265");
             EXPECT_EQ(s.stHotKey.LocationCurWnd, "33554439");
             EXPECT_EQ(s.stHotKey.ClearCurWnd, "  spaced  ");
         }},
        {"hot keys of version 20", hotKeyV20,
         [](const clsAllSettingValues &s) {
             // AddID is present but empty in the version 20 file, so it overwrites "16777265"; the
             // two members below are absent and keep their values.
             EXPECT_EQ(s.stHotKey.AddID, "");
             EXPECT_EQ(s.stHotKey.LocationCurWnd, "33554439");
             EXPECT_EQ(s.stHotKey.ClearCurWnd, "  spaced  ");
         }},
        {"other configuration of version 18", otherV18,
         [](const clsAllSettingValues &s) {
             const auto &other = s.stAllGlbConfig.stOtherConfig;
             EXPECT_FALSE(other.bShowLabelID);
             EXPECT_EQ(other.mapEntityValues.size(), 3u); // the old colours do not reach it
             // The changed tree holds false here, so true can only have come from the file.
             EXPECT_TRUE(other.bInherited);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = path("old.opt");
        writeBytes(file, row.text);
        clsAllSettingValues read = changedTree();
        // Fatal, because the row's checks say nothing about a tree whose read failed.
        ASSERT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
        row.check(read);
    }
}

TEST_F(SettingsArchiveTest, MapsHoldOnlyTheFilesEntriesAndTheFirstOfEqualKeys)
{
    // The three tabs before item_version pick the point map; the entity map is nested one level
    // deeper and does not match. Both new entries use key 5, with values 1 and 2. Only the first
    // item carries class attributes, as the archive format states them at a class's first use.
    const std::string text = replaced(fixture("default-settings.opt"),
        "<count>0</count>\n\t\t\t<item_version>0</item_version>",
        "<count>2</count>\n\t\t\t<item_version>0</item_version>\n"
        "\t\t\t<item class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
        "\t\t\t\t<first>5</first>\n\t\t\t\t<second>1</second>\n\t\t\t</item>\n"
        "\t\t\t<item>\n\t\t\t\t<first>5</first>\n\t\t\t\t<second>2</second>\n\t\t\t</item>");
    // The inserted pair class takes class_id 3; every later class moves up one.
    std::string renumbered = text;
    // Counting down keeps the ids distinct: 7 becomes 8 before 6 becomes 7. Counting up would turn
    // 3 into 4 while the old 4 is still there, and the next step could pick the wrong one. The
    // inserted item's own id 3 is left alone because its version is 0, not 22.
    for (int id = 7; id >= 3; --id) {
        const std::string from = "class_id=\"" + std::to_string(id) + "\" tracking_level=\"0\" version=\"22\"";
        const std::string to = "class_id=\"" + std::to_string(id + 1) + "\" tracking_level=\"0\" version=\"22\"";
        renumbered = replaced(renumbered, from, to);
    }
    // The entity map had id 8 with version 0. The class just moved from 7 to 8 has version 22, so
    // this pattern cannot hit it.
    renumbered = replaced(renumbered, "class_id=\"8\" tracking_level=\"0\" version=\"0\"",
                          "class_id=\"9\" tracking_level=\"0\" version=\"0\"");
    const std::string file = path("map.opt");
    writeBytes(file, renumbered);

    clsAllSettingValues read = changedTree();
    ASSERT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
    // The entries 1 and -3 of the changed tree are gone, and of the two entries for key 5 the
    // first, with value 1, is kept.
    EXPECT_EQ(read.stCalibOpt.MapPointNum, (std::map<int, int>{{5, 1}}));
}

TEST_F(SettingsArchiveTest, ValuesAreParsedStrictly)
{
    const std::string golden = fixture("default-settings.opt");
    struct Row { const char *from; const char *to; bool ok; };
    // Each row makes one edit to the good archive. Taken together they show that a flag must be 0
    // or 1, that a number may have a space after it but not before it, and that a closing tag must
    // match its opening one.
    const Row rows[] = {
        {"<bInherited>1</bInherited>", "<bInherited>2</bInherited>", false},
        {"<bInherited>1</bInherited>", "<bInherited>true</bInherited>", false},
        {"<SaveTime>10</SaveTime>", "<SaveTime>ten</SaveTime>", false},
        {"<SaveTime>10</SaveTime>", "<SaveTime> 10</SaveTime>", false},
        {"<SaveTime>10</SaveTime>", "<SaveTime>10 </SaveTime>", true},
        {"<Transparent>0</Transparent>", "<Transparent>300</Transparent>", true},
        {"<Rect>81</Rect>", "<Rect>&bogus;</Rect>", false},
        {"<Rect>81</Rect>", "<Rect> 8&amp;1 </Rect>", true},
        {"</SaveTime>", "</SaveTimes>", false},
        {"</SaveTime>", "</SaveTimeAndMuchLongerThanItsName>", false},
        {"serialization::archive", "serialization::other", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.to);
        const std::string file = path("value.opt");
        writeBytes(file, replaced(golden, row.from, row.to));
        clsAllSettingValues read;
        EXPECT_EQ(ReadSettingInfoFromXML(file.c_str(), &read), row.ok);
        if (row.ok) {
            // Holds for each accepted row, including the one with a space after the 10.
            EXPECT_EQ(read.stCalibOpt.SaveTime, 10);
        }
    }
    // The values that do load, exactly.
    const std::string file = path("value.opt");
    // Puts two accepted edits in one file to check the values they give. 300 is 256 + 44, so its
    // low byte is 44; the string keeps both outer spaces while its entity becomes a plain
    // ampersand.
    writeBytes(file, replaced(replaced(golden, "<Transparent>0</Transparent>", "<Transparent>300</Transparent>"),
                              "<Rect>81</Rect>", "<Rect> 8&amp;1 </Rect>"));
    clsAllSettingValues read;
    ASSERT_TRUE(ReadSettingInfoFromXML(file.c_str(), &read));
    EXPECT_EQ(read.stCalibOpt.Transparent, 44); // kept as its low byte
    EXPECT_EQ(read.stHotKey.Rect, " 8&1 ");
}

TEST_F(SettingsArchiveTest, UnreadableFilesGiveFalse)
{
    const std::string golden = fixture("default-settings.opt");
    // Everything before the root element: a valid beginning with no settings after it.
    const std::string header = golden.substr(0, golden.find("<pSettingInfo"));
    struct Row { const char *what; std::string text; };
    const std::vector<Row> rows = {
        {"empty file", ""},
        {"header only", header},
        {"not an archive", "hello"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = path("bad.opt");
        writeBytes(file, row.text);
        clsAllSettingValues read;
        EXPECT_FALSE(ReadSettingInfoFromXML(file.c_str(), &read));
    }

    // Filled with changed values so that the comparison at the end of the test can show that none
    // of the refused calls altered the tree.
    clsAllSettingValues read = changedTree();
    EXPECT_FALSE(ReadSettingInfoFromXML(m_dir.path().toStdString().c_str(), &read)); // a folder
    EXPECT_FALSE(ReadSettingInfoFromXML(path("missing.opt").c_str(), &read));
    EXPECT_FALSE(ReadSettingInfoFromXML(nullptr, &read));
    const std::string file = path("good.opt");
    writeBytes(file, golden);
    EXPECT_FALSE(ReadSettingInfoFromXML(file.c_str(), nullptr));
    expectEqual(read, changedTree());
}

// Inputs that once broke the reader: a closing tag longer than the one
// expected, and a file that ends inside the root element (which once threw
// out of the archive's destructor and ended the process).
TEST_F(SettingsArchiveTest, DamagedFilesFoundByFuzzingGiveFalse)
{
    for (const char *name : {"regression-long-end-tag.opt", "regression-ends-early.opt"}) {
        SCOPED_TRACE(name);
        const std::string file = path("damaged.opt");
        writeBytes(file, fixture(name));
        clsAllSettingValues read;
        // The loop going on matters as much as the false result: an exception leaving a destructor
        // would end the whole test program here.
        EXPECT_FALSE(ReadSettingInfoFromXML(file.c_str(), &read));
    }
}

TEST_F(SettingsArchiveTest, FileBrokenOffInsideHotKeysLoadsOnlyWhatCameBefore)
{
    const std::string golden = fixture("default-settings.opt");
    const std::string file = path("cut.opt");
    // The cut falls just before the Copy element, so the members ahead of it are complete in the
    // file, while Copy and everything after it are absent.
    writeBytes(file, golden.substr(0, golden.find("<Copy>")));

    const clsAllSettingValues before = changedTree();
    clsAllSettingValues read = before;
    // A failed read does not roll back. The tree is left as a mix of values from the file and
    // values it held before, which the checks below tell apart.
    EXPECT_FALSE(ReadSettingInfoFromXML(file.c_str(), &read));
    EXPECT_EQ(read.stCalibOpt.CrossMode, 1); // from the file
    // The file's point map is empty and lies before the cut, so the two old entries are removed.
    EXPECT_TRUE(read.stCalibOpt.MapPointNum.empty());
    EXPECT_EQ(read.stHotKey.DelCalibRect, "67");
    EXPECT_EQ(read.stHotKey.Copy, before.stHotKey.Copy);
    EXPECT_EQ(read.stExtraSetting.StartID, 1000);
    // The full fixture has 1 here, so false shows that this later part of the tree was not
    // touched.
    EXPECT_FALSE(read.stAllGlbConfig.stOtherConfig.bShowLabelID);
}

TEST_F(SettingsArchiveTest, WritesReplaceTheFileWholeOrNotAtAll)
{
    const clsAllSettingValues defaults;
    const clsAllSettingValues changed = changedTree();
    const std::string file = path("SettingValues.opt");

    EXPECT_FALSE(WriteSettingInfoToXML(path("no/such/folder.opt").c_str(), &defaults));
    EXPECT_FALSE(WriteSettingInfoToXML(nullptr, &defaults));
    EXPECT_FALSE(WriteSettingInfoToXML(file.c_str(), nullptr));
    // The refused writes must leave nothing behind, neither a partial target nor a helper file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

    // Old content of another shape and length: any of it left after the writes would break the
    // comparison with the fixture.
    writeBytes(file, std::string(20000, 'x'));
    ASSERT_TRUE(WriteSettingInfoToXML(file.c_str(), &changed));
    ASSERT_TRUE(WriteSettingInfoToXML(file.c_str(), &defaults));
    EXPECT_EQ(readBytes(file), fixture("default-settings.opt"));

    // A settings file that is a link to another file: that file is replaced
    // and the link stays.
    const std::string shared = path("shared.opt");
    const std::string link = path("link.opt");
    writeBytes(shared, "old");
    ASSERT_EQ(symlink(shared.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteSettingInfoToXML(link.c_str(), &defaults));
    EXPECT_EQ(readBytes(shared), fixture("default-settings.opt"));
    struct stat linkInfo {};
    // lstat() describes the link itself, where stat() would follow it and report the file behind
    // it.
    ASSERT_EQ(lstat(link.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
    // The link and its target are removed because the last check of this test expects
    // SettingValues.opt to be the only entry.
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(unlink(shared.c_str()), 0);

    // A pipe is written to, not replaced.
    const std::string pipePath = path("pipe.opt");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing normally waits until someone opens it for reading, so the reader
    // needs a thread of its own; without it the write below could block for good.
    std::thread reader([&] { received = readBytes(pipePath); });
    EXPECT_TRUE(WriteSettingInfoToXML(pipePath.c_str(), &defaults));
    // The join must come before the next check: it waits for the reader to see the end of the pipe
    // and makes its string visible to this thread.
    reader.join();
    EXPECT_EQ(received, fixture("default-settings.opt"));
    struct stat pipeInfo {};
    ASSERT_EQ(lstat(pipePath.c_str(), &pipeInfo), 0);
    EXPECT_TRUE(S_ISFIFO(pipeInfo.st_mode));
    ASSERT_EQ(unlink(pipePath.c_str()), 0);
    EXPECT_FALSE(WriteSettingInfoToXML(m_dir.path().toStdString().c_str(), &defaults)); // a folder

    // A device that fills up after a few bytes: the write fails and the old
    // settings stay readable.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the system call fails with an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, to 512 bytes. The hard limit stays, so the process may raise
    // the soft one again without special rights.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked only after the limit and the handler are restored, since
    // the limit applies to every file the process writes, including a test log.
    const bool written = WriteSettingInfoToXML(file.c_str(), &changed);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(file), fixture("default-settings.opt"));
    // Besides the old file being intact, no half-written helper file may remain from the failed
    // write.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"SettingValues.opt"});
}

namespace {
// Digits grouped by threes, as some user locales print numbers.
struct CGroupedDigits : std::numpunct<char>
{
    char do_thousands_sep() const override { return ','; }
    // The string gives group sizes as character values, so this is the number 3 and not the digit
    // '3'. The last size repeats, which puts a separator before every third digit from the right:
    // 1000 prints as 1,000.
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST_F(SettingsArchiveTest, NumbersStayPlainWhateverTheGlobalLocale)
{
    // The new locale takes ownership of the facet and deletes it when no longer used. Streams
    // created from here on start with this locale unless they are given another.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CGroupedDigits));
    clsAllSettingValues changed = changedTree();
    const std::string file = path("SettingValues.opt");
    const bool written = WriteSettingInfoToXML(file.c_str(), &changed);
    clsAllSettingValues read;
    const bool readBack = ReadSettingInfoFromXML(file.c_str(), &read);
    // Restored before any assertion, because a fatal one returns at once and would leave grouped
    // digits in force for the tests that follow.
    std::locale::global(previous);

    ASSERT_TRUE(written);
    EXPECT_NE(readBytes(file).find("<StartID>1000</StartID>"), std::string::npos);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(read.stExtraSetting.StartID, 1000);
}

TEST(NerithLibrary, ExportsBothFunctionsUndecorated)
{
    // Lists the dynamic symbols that the library itself defines, leaving out those it only
    // imports. The quotes keep a path with spaces in one piece for the shell.
    const std::string command = std::string("nm -D --defined-only '") + NERITH_LIBRARY_FILE + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char buffer[4096];
    size_t n;
    // fread() gives 0 at the end of the output, so output longer than the buffer is gathered in
    // pieces.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        symbols.append(buffer, n);
    // pclose() returns the command's exit status, so a missing tool or library file fails here,
    // with the command shown, and not as a puzzling missing symbol below.
    ASSERT_EQ(pclose(pipe), 0) << command;
    // The T marks a global function in the code section. The space before the name and the line
    // end after it force a match of the whole name, so a C++ mangled form, which adds characters
    // around it, does not count.
    EXPECT_NE(symbols.find(" T ReadSettingInfoFromXML\n"), std::string::npos) << symbols;
    EXPECT_NE(symbols.find(" T WriteSettingInfoToXML\n"), std::string::npos) << symbols;
}
