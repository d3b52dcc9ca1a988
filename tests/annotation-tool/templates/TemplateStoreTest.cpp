/*
 * Checks how templates are kept in memory by TemplateManager and on disk as GBK-encoded ini files,
 * and how TemplateHelper translates shape types. A test sets up a ConfigFolder, adds a template
 * through the store, then reads the written file back independently of the store, either as raw
 * lines or through QSettings. The store is a singleton whose templates accumulate over the tests,
 * so a test takes the count before adding as its template's index. Files are matched by the
 * TemplateName inside them and not by file name, which the clash and hand-kept file tests rely on.
 */
#include "ConfigFolder.h"
#include "NoticeProbe.h"
#include "TemplateFile.h"
#include "TemplateHelper.h"
#include "TemplateManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

QList<TemplatePoint> Points(std::initializer_list<std::pair<float, float>> points)
{
    QList<TemplatePoint> list;
    for (const auto &p : points)
        list << TemplatePoint{p.first, p.second};
    return list;
}

// Builds a rectangle with four corners and a point with one vertex, or the same two shapes without
// coordinates. Shape keys are positions and start at 0.
ShapeTemplate GateTemplate(bool withVertices = true)
{
    ShapeTemplate gate;
    gate.TemplateName = QStringLiteral("gate");
    gate.TemplateDescript = QStringLiteral("闸机");
    gate.Shapes[0] = {1, QStringLiteral("Person"),
                      withVertices ? Points({{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.1f, 0.6f}}) : QList<TemplatePoint>()};
    gate.Shapes[1] = {8, QStringLiteral("Head"), withVertices ? Points({{0.3f, 0.4f}}) : QList<TemplatePoint>()};
    return gate;
}

// A file that cannot be opened reads as empty, so a missing file shows up in the caller's
// comparison.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorting makes the comparison independent of the order in which keys are written, and trimming
// removes a carriage return before the line feed.
QList<QByteArray> Lines(const QString &path)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : ReadBytes(path).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The path ends in a slash, so callers append a file name directly.
QString Folder(const ConfigFolder &config)
{
    return config.FilePath(QStringLiteral("Config/ShapeTemplate/"));
}

QString ValueIn(const QString &path, const QString &key)
{
    QSettings settings(path, QSettings::IniFormat);
    // The codec must be set before the first value is read, or the Chinese text would be decoded
    // wrongly.
    settings.setIniCodec("GBK");
    return settings.value(QStringLiteral("ShapeConfig/") + key).toString();
}

} // namespace

TEST(TemplateStore, WritesTheGateExampleAsGbkLinesAndNoVertexLineWithoutCoordinates)
{
    TemplateManager *store = TemplateManager::GetInstance();
    {
        ConfigFolder config;
        ASSERT_TRUE(store->AddTemplate(GateTemplate()));
        const QByteArray descript = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("闸机"));
        // Two characters at two bytes each in GBK. A different size would mean that the literal or
        // the codec is not what the expected line assumes.
        ASSERT_EQ(descript.size(), 4);
        // Listed in sorted byte order to match Lines: the bracket of the group header comes after
        // the capital letters.
        const QList<QByteArray> expected = {
            QByteArrayLiteral("PropertyPageName=Person | Head"),
            QByteArrayLiteral("ShapeType=1 | 8"),
            QByteArrayLiteral("ShapeVertex=0.1 0.2 0.5 0.2 0.5 0.6 0.1 0.6 | 0.3 0.4"),
            QByteArrayLiteral("TemplateDescript=") + descript,
            QByteArrayLiteral("TemplateName=gate"),
            QByteArrayLiteral("[ShapeConfig]"),
        };
        EXPECT_EQ(Lines(Folder(config) + "gate.ini"), expected);
    }
    {
        ConfigFolder config;
        ASSERT_TRUE(store->AddTemplate(GateTemplate(false)));
        const QList<QByteArray> lines = Lines(Folder(config) + "gate.ini");
        // The six lines of the full example less the vertex line: four keys and the group header
        // remain.
        EXPECT_EQ(lines.size(), 5);
        for (const QByteArray &line : lines)
            EXPECT_FALSE(line.startsWith("ShapeVertex")) << line.constData();
    }
}

TEST(TemplateStore, NumbersSeparatorsAndPageNamesAreWrittenShort)
{
    ShapeTemplate one;
    one.TemplateName = QStringLiteral("numbers");
    one.TemplateDescript = QStringLiteral("数字");
    // One third is cut to six significant digits, 1 is written without decimals, and the run of
    // three spaces in the page name becomes a single space.
    one.Shapes[0] = {9, QStringLiteral("big   car"), Points({{1.0f / 3.0f, 1.0f}, {0.5f, 0.25f}})};
    EXPECT_EQ(TemplateManager::VertexText(one), QStringLiteral("0.333333 1 0.5 0.25"));

    // A shape without vertices before every shape with vertices adds no
    // separator; one after them does, so later shapes keep their places.
    ShapeTemplate gap = one;
    gap.Shapes[0].ShapeVertex.clear();
    gap.Shapes[1] = {8, QStringLiteral("Head"), Points({{0.5f, 1.0f}})};
    gap.Shapes[2] = {8, QStringLiteral("Head"), {}};
    // Shape 0 is empty and comes first, so it leaves no trace. Shape 1 gives "0.5 1", and the
    // empty shape 2 after it adds only the bar.
    EXPECT_EQ(TemplateManager::VertexText(gap), QStringLiteral("0.5 1 |"));

    ConfigFolder config;
    ASSERT_TRUE(TemplateManager::GetInstance()->AddTemplate(one));
    const QString path = Folder(config) + "numbers.ini";
    EXPECT_EQ(ValueIn(path, "ShapeType"), QStringLiteral("9"));
    EXPECT_EQ(ValueIn(path, "PropertyPageName"), QStringLiteral("big car"));
    EXPECT_EQ(ValueIn(path, "ShapeVertex"), QStringLiteral("0.333333 1 0.5 0.25"));
}

TEST(TemplateStore, AClashingFileNameGetsANumberAndALaterRunFindsTheFileByItsName)
{
    TemplateManager *store = TemplateManager::GetInstance();
    ConfigFolder config;
    // gate.ini now belongs to a template of another name. The new gate template must not overwrite
    // it, so it goes to gate(2).ini; numbering starts at 2.
    config.Write(QStringLiteral("Config/ShapeTemplate/gate.ini"),
                 QByteArrayLiteral("[ShapeConfig]\nTemplateName=turnstile\n"));
    ASSERT_TRUE(store->AddTemplate(GateTemplate(false)));
    const QString second = Folder(config) + "gate(2).ini";
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(ValueIn(Folder(config) + "gate.ini", "TemplateName"), QStringLiteral("turnstile"));

    // A later template of that name, made now, takes the file with all its
    // keys; recording its vertices then changes only "ShapeVertex".
    ShapeTemplate again = GateTemplate(false);
    again.TemplateDescript = QStringLiteral("新闸机");
    // With the second shape gone, the checks below can tell a full rewrite from a merge: the old
    // file had "1 | 8" and "Person | Head".
    again.Shapes.remove(1);
    const int index = store->GetTemplateCount();
    ASSERT_TRUE(store->AddTemplate(again));
    EXPECT_FALSE(QFileInfo::exists(Folder(config) + "gate(3).ini"));
    EXPECT_EQ(ValueIn(second, "TemplateDescript"), QStringLiteral("新闸机"));
    EXPECT_EQ(ValueIn(second, "ShapeType"), QStringLiteral("1"));
    EXPECT_EQ(ValueIn(second, "PropertyPageName"), QStringLiteral("Person"));

    // An empty vertex map is refused.
    EXPECT_FALSE(store->UpdateTemplateVertex(index, {}));
    // The index selects the later gate template, whose only shape is 0, so this one entry makes
    // its vertices complete.
    ASSERT_TRUE(store->UpdateTemplateVertex(index, {{0, Points({{0.25f, 0.5f}})}}));
    EXPECT_EQ(ValueIn(second, "ShapeVertex"), QStringLiteral("0.25 0.5"));
    EXPECT_EQ(ValueIn(second, "TemplateDescript"), QStringLiteral("新闸机"));
    EXPECT_TRUE(store->IsTemplateVertexComplete(index));
}

// A file kept by hand: a template is written into it whatever the reader
// made of its other lines (a line it cannot read is dropped from the file,
// which is no failed write), and is found there by its name.
TEST(TemplateFile, ATemplateIsWrittenIntoAHandKeptFile)
{
    struct Row
    {
        const char *name;
        QByteArray text;
    };
    // Each text starts with the name "old" in the template group, so finding the file as "gate"
    // afterwards proves that the name was replaced.
    const Row rows[] = {
        {"other keys and groups", "; kept by hand\n[General]\nx=1\n[ShapeConfig]\nTemplateName=old\nOwn=1\n"},
        {"a line without a key", "[ShapeConfig]\nTemplateName=old\nstray words\n"},
        {"an unclosed group", "[ShapeConfig]\nTemplateName=old\n[broken\n"},
    };
    const QString vertex = QStringLiteral("0.1 0.2 | 0.3 0.4");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ConfigFolder config;
        config.Write(QStringLiteral("Config/ShapeTemplate/hand.ini"), row.text);
        const QString path = Folder(config) + "hand.ini";
        // The vertex text is passed in ready-made and must reach the file unchanged.
        EXPECT_TRUE(WriteTemplateFile(path, GateTemplate(), vertex, true));
        EXPECT_EQ(ValueIn(path, "TemplateDescript"), QStringLiteral("闸机"));
        EXPECT_EQ(ValueIn(path, "ShapeVertex"), vertex);
        // The file is still called hand.ini, so this match can only come from the TemplateName
        // key.
        EXPECT_EQ(FindTemplateFile(Folder(config), QStringLiteral("gate")), path);
    }
}

TEST(TemplateStore, ANameWithPathPartsStaysInTheFolderAndKeepsItsText)
{
    ConfigFolder config;
    ShapeTemplate odd = GateTemplate();
    odd.TemplateName = QStringLiteral("a/../b");
    ASSERT_TRUE(TemplateManager::GetInstance()->AddTemplate(odd));
    // Exactly one file may appear in the folder. Since its name differs from the template's, the
    // original text has to come from the TemplateName key.
    const QStringList written = QDir(Folder(config)).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_FALSE(written[0].contains('/'));
    EXPECT_EQ(ValueIn(Folder(config) + written[0], "TemplateName"), QStringLiteral("a/../b"));
    EXPECT_FALSE(QFileInfo::exists(config.FilePath(QStringLiteral("Config/b.ini"))));
}

TEST(TemplateStore, AFolderThatCannotBeMadeIsReportedAndLeavesTheStoreAsItWas)
{
    NoticeProbe notices;
    ConfigFolder config;
    // A plain file takes the name Config, so no ShapeTemplate folder can be created below it.
    config.Write(QStringLiteral("Config"), QByteArrayLiteral("a file where the folder should be"));
    TemplateManager *store = TemplateManager::GetInstance();
    const int before = store->GetTemplateCount();
    ShapeTemplate lost = GateTemplate();
    lost.TemplateName = QStringLiteral("lost");
    EXPECT_FALSE(store->AddTemplate(lost));
    // The failed write must not leave a template in memory, so both the count and the name lookup
    // are checked.
    EXPECT_EQ(store->GetTemplateCount(), before);
    EXPECT_FALSE(store->IsTemplateNameExist(QStringLiteral("lost")));
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("目录：") + Folder(config) + QStringLiteral(" 无效， 请手动创建！")));
}

TEST(TemplateStore, GettersOfIndexesAndShapesNotHeld)
{
    TemplateManager *store = TemplateManager::GetInstance();
    ConfigFolder config;
    const int index = store->GetTemplateCount();
    ShapeTemplate shapes = GateTemplate(false);
    shapes.TemplateName = QStringLiteral("Getters");
    shapes.TemplateDescript = QStringLiteral("取值");
    ASSERT_TRUE(store->AddTemplate(shapes));
    EXPECT_EQ(store->GetTemplateName(index), QStringLiteral("Getters"));
    EXPECT_EQ(store->GetShapeCount(index), 2);
    EXPECT_EQ(store->GetShapeType(index, 1), 8);
    EXPECT_EQ(store->GetPropertyPageName(index, 1), QStringLiteral("Head"));
    EXPECT_FALSE(store->IsTemplateVertexComplete(index));
    EXPECT_TRUE(store->IsTemplateNameExist(QStringLiteral("Getters")));
    // The name lookup is case-sensitive.
    EXPECT_FALSE(store->IsTemplateNameExist(QStringLiteral("getters")));
    EXPECT_TRUE(store->IsTemplateDescriptExist(QStringLiteral("取值")));

    // Far beyond the last index held, whatever other tests have added.
    const int missing = index + 1000;
    EXPECT_EQ(store->GetTemplateName(missing), QString());
    EXPECT_EQ(store->GetShapeCount(missing), 0);
    EXPECT_EQ(store->GetShapeType(index, 7), 0);
    EXPECT_FALSE(store->IsTemplateVertexComplete(missing));
    // The one point serves as a marker. Shape 7 does not exist, so the list is left alone; shape 0
    // exists without vertices, so the list is replaced by an empty one.
    QList<TemplatePoint> untouched = Points({{1, 1}});
    store->GetShapeVertex(index, 7, untouched);
    EXPECT_EQ(untouched.size(), 1);
    store->GetShapeVertex(index, 0, untouched);
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(TemplateHelper, TypesNamesAndEngineCodes)
{
    struct Row
    {
        int type;
        const char *name;
        int sdk;
    };
    // Each row gives the template's type, its display name and the engine code. Types 4 and 0
    // share the name for "empty" and have engine code 0.
    const Row rows[] = {{1, "矩形", 2}, {2, "圆形", 4}, {3, "多边形", 3}, {5, "折线", 7}, {6, "直线", 6},
                        {7, "线笔", 8}, {8, "点", 5},     {9, "正方形", 9}, {4, "空", 0},    {0, "空", 0}};
    for (const Row &row : rows) {
        EXPECT_EQ(TemplateHelper::ToSdkShapeType(row.type), row.sdk) << row.type;
        EXPECT_EQ(TemplateHelper::GetShapeTypeName(row.type), QString::fromUtf8(row.name)) << row.type;
        // The name shared by types 4 and 0 leads back to 0, so type 4 does not survive the trip
        // through its name.
        EXPECT_EQ(TemplateHelper::GetShapeTypeByName(QString::fromUtf8(row.name)), row.sdk ? row.type : 0) << row.type;
        // Engine code 0 stands for no shape and cannot lead back to a single type, so the reverse
        // direction is checked for real shapes only.
        if (row.sdk) {
            EXPECT_EQ(TemplateHelper::FromSdkShapeType(row.sdk), row.type);
        }
    }
    EXPECT_EQ(TemplateHelper::FromSdkShapeType(0), 0);
    EXPECT_EQ(TemplateHelper::FromSdkShapeType(1), 0);
    EXPECT_EQ(TemplateHelper::GetShapeTypeByName(QStringLiteral("四边形")), 0);
}
