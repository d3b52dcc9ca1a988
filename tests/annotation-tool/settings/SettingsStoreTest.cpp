// The tool's settings record: defaults, the settings file, accessors and the
// entity table.

#include "ConfigFolder.h"
#include "HotKeyTable.h"
#include "SettingInfoXml.h"
#include "SettingsStore.h"

#include <QColor>
#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace settings_store_test {

// A record as its archive text, so that two records compare field by field.
QByteArray archiveOf(const clsAllSettingValues &values, const ConfigFolder &folder)
{
    // The comparison file lies beside Config/ and not in it, so writing a record out for
    // comparison leaves the settings file under test as it was.
    const QString path = folder.FilePath(QStringLiteral("compare.opt"));
    // EXPECT and not ASSERT, here and in globalArchive: a fatal gtest check returns without a
    // value, which does not compile in a function that has to return one.
    EXPECT_TRUE(WriteSettingInfoToXML(QFile::encodeName(path).constData(), &values));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Both sides of a comparison go through the same compare.opt, but the text comes back by value, so
// two calls in one EXPECT_EQ do not disturb each other whichever runs first.
QByteArray globalArchive(const ConfigFolder &folder)
{
    clsAllSettingValues values;
    EXPECT_TRUE(GetAllSettingValues(&values));
    return archiveOf(values, folder);
}

// Changes a field of every part, so that a load that keeps anything shows.
void changeEverything()
{
    // Edits through this handle land in the global record itself. It ends with the function,
    // before a caller loads or reads the record.
    LockedSettingValues settings;
    settings->stCalibOpt.SaveTime = 3;
    settings->stCalibOpt.MapPointNum[2] = 6;
    settings->stCalibOpt.FramesNumIndex = 3;
    settings->stHotKey.SubmitUseless = "77";
    settings->stExtraSetting.StartID = 9;
    settings->stAllGlbConfig.stBasicConfig.MinObjWidth = 4;
    settings->stAllGlbConfig.stOtherConfig.bShowLabelID = false;
    // Indexing adds the kind if the table has no entry for it, so the table is not empty after
    // this call.
    settings->stAllGlbConfig.stOtherConfig.mapEntityValues["车"].Color = 0xFF112233;
}

class SettingsStore : public ::testing::Test
{
protected:
    // Fixture members are built before SetUp runs, so m_folder is in place when the load looks for
    // a file. A failed load ends the test before its body.
    void SetUp() override { ASSERT_TRUE(LoadSettingValues()); } // no file: defaults
    ConfigFolder m_folder;
};

TEST_F(SettingsStore, WithoutAFileEveryFieldHasItsDefault)
{
    // The record is changed first because SetUp already left the defaults in it; without this, a
    // second load that did nothing would pass.
    changeEverything();
    ASSERT_TRUE(LoadSettingValues());
    EXPECT_EQ(archiveOf(clsAllSettingValues(), m_folder), globalArchive(m_folder));
    EXPECT_EQ(10, GetSaveTime());
    EXPECT_EQ(100, GetSearchRadius());
    EXPECT_EQ(10, GetFrameStepLength());
    EXPECT_FALSE(IsTargetInherited());
    EXPECT_FALSE(IsPropertyInherited());
    EXPECT_FALSE(IsSaveEmptyFrame());
    // changeEverything stored 0xFF112233 for this kind. The value expected here is the one that
    // erased kinds also give further down.
    EXPECT_EQ(0x0A1EDEu, GetEntityColor("车"));
    // The size of an unknown kind follows the basic configuration: had the load kept MinObjWidth =
    // 4, this would be 4 by 10.
    EXPECT_EQ(QSize(10, 10), GetEntityMinSize(QStringLiteral("a kind never seen")));
    EXPECT_EQ(16777264, GetMatchPointHotKey()); // F1
    EXPECT_EQ(1, RenderHintValue.load());
}

TEST_F(SettingsStore, SavedRecordLoadsBackEqual)
{
    changeEverything();
    {
        LockedSettingValues settings;
        settings->stHotKey.Stop = "0";
        // The values go in as name, colour, smallest width, smallest height, so this kind is at
        // least 12 wide and 30 high.
        settings->stAllGlbConfig.stOtherConfig.mapEntityValues["行人"] = clsEntityValues{"行人", 0xFF00FF00, 12, 30};
    }
    // Taken before the save and the load, so that it can serve as the reference for what comes
    // back.
    const QByteArray saved = globalArchive(m_folder);
    ASSERT_TRUE(SaveSettingValues());
    ASSERT_TRUE(QFile::exists(m_folder.FilePath(QStringLiteral("Config/SettingValues.opt"))));

    ASSERT_TRUE(LoadSettingValues());
    EXPECT_EQ(saved, globalArchive(m_folder));
    EXPECT_EQ(3, GetSaveTime());
    EXPECT_EQ(0xFF00FF00u, GetEntityColor("行人"));
}

TEST_F(SettingsStore, DamagedFilesReadAsTheDefaults)
{
    QFile golden(QStringLiteral(TALVERO_SOURCE_DIR "/tests/settings/data/default-settings.opt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray changedThenCut = golden.readAll();
    changedThenCut.replace("<SaveTime>10</SaveTime>", "<SaveTime>33</SaveTime>");
    // replace() does nothing when the text is not found, so this check makes sure the golden file
    // really had the value to change.
    ASSERT_TRUE(changedThenCut.contains("<SaveTime>33</SaveTime>"));
    // The cut comes after the changed SaveTime, so a reader that fills the record as it goes has
    // already met 33 when the text ends. The defaults expected below rule out such a half-read
    // record.
    changedThenCut.truncate(changedThenCut.indexOf("<Copy>"));
    QFile endsEarly(QStringLiteral(TALVERO_SOURCE_DIR "/tests/settings/data/regression-ends-early.opt"));
    ASSERT_TRUE(endsEarly.open(QIODevice::ReadOnly));

    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"ends early", endsEarly.readAll()},
        {"cut inside the hot keys after a changed value", changedThenCut},
        {"not an archive", QByteArrayLiteral("SaveTime=33\n")},
        {"empty", QByteArray()},
    };
    for (const auto &damaged : cases) {
        SCOPED_TRACE(damaged.name);
        // Needed in each round: the round before left the defaults behind, and a load that touched
        // nothing would then look right.
        changeEverything();
        m_folder.Write(QStringLiteral("Config/SettingValues.opt"), damaged.content);
        // A damaged file is not reported through the return value; the load still counts as done.
        EXPECT_TRUE(LoadSettingValues());
        EXPECT_EQ(archiveOf(clsAllSettingValues(), m_folder), globalArchive(m_folder));
    }
}

TEST_F(SettingsStore, NewKindsTakeQtColoursFromLightGrayToDarkYellow)
{
    QMap<QString, QString> kinds;
    // The number is padded to two digits so that key order is number order: kind02 comes before
    // kind10, while an unpadded kind10 would sort before kind2 and shift the expected colours.
    for (int i = 1; i <= 15; ++i)
        kinds.insert(QStringLiteral("kind%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("类%1").arg(i));
    UpdateEntityValues(kinds);

    // Thirteen colours for fifteen kinds: kind13, kind14 and kind15 all expect dark yellow, so the
    // choice stays at the last colour and does not wrap round to light gray.
    const Qt::GlobalColor expected[] = {Qt::lightGray, Qt::red,         Qt::green,      Qt::blue,        Qt::cyan,
                                        Qt::magenta,   Qt::yellow,      Qt::darkRed,    Qt::darkGreen,   Qt::darkBlue,
                                        Qt::darkCyan,  Qt::darkMagenta, Qt::darkYellow, Qt::darkYellow, Qt::darkYellow};
    clsAllGlobalConfig config;
    ASSERT_TRUE(GetGlobalConfigValues(&config));
    const auto &table = config.stOtherConfig.mapEntityValues;
    // Fatal because the loop below uses the position in the table as an index into expected, which
    // has exactly 15 entries.
    ASSERT_EQ(15u, table.size());
    int i = 0;
    for (const auto &entry : table) {
        SCOPED_TRACE(entry.first);
        // rgb() gives an opaque value, so Qt::red is compared as 0xFFFF0000; a colour stored
        // without its alpha byte would not match.
        EXPECT_EQ(QColor(expected[i]).rgb(), entry.second.Color);
        EXPECT_EQ(kinds.value(QString::fromStdString(entry.first)).toStdString(), entry.second.Name);
        EXPECT_EQ(QSize(10, 10), GetEntityMinSize(QString::fromStdString(entry.first)));
        ++i;
    }

    // Kinds kept keep their colour and size; kinds gone are erased; a new
    // one starts again at light gray.
    QMap<QString, clsEntityValues> rows;
    rows.insert(QStringLiteral("kind02"), clsEntityValues{"类2", 0xFF123456, 40, 50});
    ASSERT_TRUE(SetEntityValuesTable(rows));
    // "new" is second in key order but the first kind added by this call. Counted by its place in
    // the table it would be red; light gray shows that kinds kept use up no colour.
    UpdateEntityValues({{QStringLiteral("kind02"), QStringLiteral("类2")}, {QStringLiteral("new"), QStringLiteral("新")}});
    EXPECT_EQ(0xFF123456u, GetEntityColor("kind02"));
    EXPECT_EQ(QSize(40, 50), GetEntityMinSize(QStringLiteral("kind02")));
    EXPECT_EQ(QColor(Qt::lightGray).rgb(), GetEntityColor("new"));
    EXPECT_EQ(0x0A1EDEu, GetEntityColor("kind01"));

    // No kinds empty the table but not the mirror.
    UpdateEntityValues({});
    // After the empty update the colour falls back while the size stays 40 by 50: the colour comes
    // from the table, the size from the mirror.
    EXPECT_EQ(0x0A1EDEu, GetEntityColor("kind02"));
    EXPECT_EQ(QSize(40, 50), GetEntityMinSize(QStringLiteral("kind02")));
}

TEST_F(SettingsStore, DialogRowsUpdateStoredKindsAndKeepTheOthers)
{
    UpdateEntityValues({{QStringLiteral("bus"), QStringLiteral("公交")}, {QStringLiteral("van"), QStringLiteral("面包车")}});
    // Read before the rows are applied, since UpdateEntityValues chose this colour and the test
    // wants it unchanged, whatever it is.
    const unsigned vanColor = GetEntityColor("van");
    QMap<QString, clsEntityValues> rows;
    rows.insert(QStringLiteral("bus"), clsEntityValues{"大巴", 0xFF0000FF, 20, 25});
    // This kind is not in the table. The row must not add it, hence the size of 2 below, yet its 7
    // by 7 is still answered from the mirror.
    rows.insert(QStringLiteral("not stored"), clsEntityValues{"x", 0xFF00FF00, 7, 7});
    EXPECT_TRUE(SetEntityValuesTable(rows));

    clsAllGlobalConfig config;
    ASSERT_TRUE(GetGlobalConfigValues(&config));
    const auto &table = config.stOtherConfig.mapEntityValues;
    EXPECT_EQ(2u, table.size());
    EXPECT_EQ("大巴", table.at("bus").Name);
    EXPECT_EQ(0xFF0000FFu, table.at("bus").Color);
    EXPECT_EQ(vanColor, table.at("van").Color);
    EXPECT_EQ(QSize(20, 25), GetEntityMinSize(QStringLiteral("bus")));
    EXPECT_EQ(QSize(10, 10), GetEntityMinSize(QStringLiteral("van")));
    EXPECT_EQ(QSize(7, 7), GetEntityMinSize(QStringLiteral("not stored")));
}

TEST_F(SettingsStore, AccessorsOfPointCountsHotKeysAndGlobalConfiguration)
{
    // -1 stands for no count stored, which keeps it apart from a stored count of 0. The setter
    // takes the count first and the shape second.
    EXPECT_EQ(-1, GetShapePointNum(5));
    SetShapePointNum(0, 5);
    EXPECT_EQ(0, GetShapePointNum(5));
    SetShapePointNum(8, 5);
    EXPECT_EQ(8, GetShapePointNum(5));

    clsHotKeyValues hotKeys;
    // Clearing works on the record passed in and on the global one: the loop checks the first,
    // GetMatchPointHotKey the second.
    ASSERT_TRUE(ClearHotKeyValues(&hotKeys));
    for (int index = 0; index < kHotKeyCount; ++index)
        EXPECT_TRUE(HotKeyText(hotKeys, index).empty()) << index;
    EXPECT_EQ(0, GetMatchPointHotKey());
    ASSERT_TRUE(ResetHotKeyValues(&hotKeys));
    // The match-point key lives in the element SubmitUseless, not in the one called MatchPoint;
    // 16777264 is Qt::Key_F1.
    EXPECT_EQ("16777264", hotKeys.SubmitUseless);
    EXPECT_EQ(16777264, GetMatchPointHotKey());

    // The match-point key is the leading number of its text, held to 32 bits.
    for (const auto &row : std::vector<std::pair<std::string, int>>{
             {"16777265", 16777265}, {"42 and more", 42}, {"F1", 0}, {"", 0}, {"99999999999", 2147483647}}) {
        hotKeys.SubmitUseless = row.first;
        ASSERT_TRUE(SetHotKeyValues(&hotKeys));
        EXPECT_EQ(row.second, GetMatchPointHotKey()) << row.first;
    }

    clsAllGlobalConfig config;
    config.stBasicConfig.FrameStepLength = 25;
    config.stBasicConfig.MinObjWidth = 3;
    ASSERT_TRUE(SetGlobalConfigValues(&config));
    EXPECT_EQ(25, GetFrameStepLength());
    // The width is the MinObjWidth just set; the height was left alone in the fresh configuration
    // and is still 10.
    EXPECT_EQ(QSize(3, 10), GetEntityMinSize(QStringLiteral("a kind never seen")));

    EXPECT_FALSE(GetAllSettingValues(nullptr));
    EXPECT_FALSE(SetHotKeyValues(nullptr));
    EXPECT_FALSE(ResetHotKeyValues(nullptr));
    EXPECT_FALSE(ClearHotKeyValues(nullptr));
}

TEST(HotKeyTable, IndexesMapToTheirStoredElements)
{
    clsHotKeyValues hotKeys;
    const struct
    {
        int index;
        std::string clsHotKeyValues::*element;
        bool hasField;
    } rows[] = {
        {0, &clsHotKeyValues::DelCalibRect, true}, {3, &clsHotKeyValues::Line, false},
        {4, &clsHotKeyValues::BrokenLine, false},  {23, &clsHotKeyValues::SubmitUseless, true},
        {24, &clsHotKeyValues::KeyLock, true},     {29, &clsHotKeyValues::Undo, true},
        {30, &clsHotKeyValues::MatchPoint, false}, {31, &clsHotKeyValues::Submit, false},
        {33, &clsHotKeyValues::Skip, true},        {34, &clsHotKeyValues::Thumbnail, false},
        {37, &clsHotKeyValues::ClearCurWnd, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        // Addresses are compared, not texts: two elements may hold the same text, and a swapped
        // index would then go unnoticed.
        EXPECT_EQ(&(hotKeys.*row.element), &HotKeyText(hotKeys, row.index));
        EXPECT_EQ(row.hasField, HotKeyActionAt(row.index)->fieldName != nullptr);
    }
    EXPECT_EQ(nullptr, HotKeyActionAt(-1));
    EXPECT_EQ(nullptr, HotKeyActionAt(kHotKeyCount));

    // Every element is the home of exactly one index.
    std::set<const std::string *> elements;
    // Two indexes that share an element would put the same address in twice; the set keeps it once
    // and its size falls short of kHotKeyCount.
    for (int index = 0; index < kHotKeyCount; ++index)
        elements.insert(&HotKeyText(hotKeys, index));
    EXPECT_EQ(static_cast<size_t>(kHotKeyCount), elements.size());

    // Unlike the match-point reading, a number too large for an int gives 0 here and not the
    // largest int. 67108937 is Qt::CTRL (67108864) plus 73, the code of I.
    for (const auto &row : std::vector<std::pair<std::string, int>>{
             {"67108937", 67108937}, {"6710893716", 0}, {"", 0}, {"G", 0}, {"0", 0}})
        EXPECT_EQ(row.second, HotKeyCodeOf(row.first)) << row.first;
}

} // namespace settings_store_test
