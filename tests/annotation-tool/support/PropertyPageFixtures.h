/*
 * Builds the XML configuration that property page tests read, from byte strings held in the code.
 * PageFile and AlgorithmFile wrap a fragment in the XML header and root element it needs, and
 * Entry makes one line of the algorithm file's tag list. WriteAllKinds combines them into a Config
 * folder with four page files and the list that names them. NestedPageFile makes a page of any
 * chosen depth instead, for tests of deep or truncated input.
 */
#pragma once

#include "ConfigFolder.h"

#include <QByteArray>
#include <QString>

// Page descriptions as the client's core writes them, small enough to read:
// "General" with two groups, "Frame" with one, the kind "car" with a tag of
// every other control kind, and the kind "person" without groups.
namespace PropertyPageFixtures {

// The entries go between the Tags elements unescaped, so they must already be well-formed XML, as
// Entry returns them.
inline QByteArray AlgorithmFile(const QByteArray &entries)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlgorithmEvent>\n"
                             " <FormatVersion>1.0</FormatVersion>\n"
                             " <Algorithm Name=\"标注\" Descript=\"标注\" Value=\"1\">\n  <Tags>")
           + entries + QByteArrayLiteral("</Tags>\n </Algorithm>\n</AlgorithmEvent>\n");
}

inline QByteArray Entry(const char *file)
{
    // The folder name, spelled this way, must match the one WriteAllKinds writes to, or the listed
    // paths lead to no file.
    return QByteArrayLiteral("<TagFilePath>ProperyConfig/") + file + QByteArrayLiteral("</TagFilePath>");
}

inline QByteArray PageFile(const QByteArray &page)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PropertyConfig>\n"
                             " <FormatVersion>1.0</FormatVersion>\n")
           + page + QByteArrayLiteral("\n</PropertyConfig>\n");
}

// In the weather tag "rain" and "shower" share the value 2, which is also the default, so the
// default alone does not single out one choice.
const char kGeneralPage[] = R"(<PropertyPage Name="General" Descript="通用" Display="0">
 <TagGroup Name="g1" Descript="G1" Subtype="0">
  <Tag Name="weather" Descript="天气" CtrlType="0" Display="1" Default="2">
   <SubTag Name="sun" Descript="晴" Value="1"/><SubTag Name="rain" Descript="雨" Value="2"/><SubTag Name="shower" Descript="阵雨" Value="2"/>
  </Tag>
 </TagGroup>
 <TagGroup Name="g2" Descript="G2" Subtype="1">
  <Tag Name="note" Descript="备注" CtrlType="6"><SubTag Value="初始"/></Tag>
 </TagGroup>
</PropertyPage>)";

const char kFramePage[] = R"(<PropertyPage Name="Frame" Descript="帧" Display="0">
 <TagGroup Name="f" Descript="F"><Tag Name="count" Descript="数量" CtrlType="3"><SubTag Value="5"/></Tag></TagGroup>
</PropertyPage>)";

// Some defaults are odd on purpose of coverage: "size" has 7 and "kind" has 9, which none of their
// choices carry, and "marks" has 1, which two choices share. The control type of "kind" is the
// letter x, not a number.
const char kCarPage[] = R"(<PropertyPage Name="car" Descript="车" Display="1" Value="3">
 <TagGroup Name="attr" Descript="属性" Subtype="2">
  <Tag Name="color" Descript="颜色" CtrlType="1" Display="1" Default="2">
   <SubTag Name="red" Descript="红" Value="1"/><SubTag Name="blue" Descript="蓝" Value="2"/><SubTag Name="green" Descript="绿" Value="3"/>
  </Tag>
  <Tag Name="size" Descript="尺寸" CtrlType="1" Default="7"><SubTag Name="s" Descript="小" Value="1"/><SubTag Name="l" Descript="大" Value="2"/></Tag>
  <Tag Name="marks" Descript="标记" CtrlType="2" Default="1">
   <SubTag Name="a" Descript="遮挡" Value="1"/><SubTag Name="b" Descript="截断" Value="1"/><SubTag Name="c" Descript="模糊" Value="3"/>
  </Tag>
  <Tag Name="weight" Descript="重量" CtrlType="4"><SubTag Value=""/></Tag>
  <Tag Name="plate" Descript="车牌" CtrlType="5"><SubTag Value=""/></Tag>
  <Tag Name="owner" Descript="身份证" CtrlType="1000"><SubTag Value=""/></Tag>
  <Tag Name="kind" Descript="类型" CtrlType="x" Default="9"><SubTag Name="k1" Descript="轿车" Value="1"/><SubTag Name="k2" Descript="卡车" Value="2"/></Tag>
 </TagGroup>
</PropertyPage>)";

const char kPersonPage[] = R"(<PropertyPage Name="person" Descript="人" Display="1"/>)";

// A page file nested `depth` levels deep (its root element is level 1, its
// page level 2, a tag in a group level 4), closed, or cut off after the
// last start tag.
inline QByteArray NestedPageFile(int depth, bool closed)
{
    // The root and the page take up two levels, so a depth of 4 gives two nested tags, at levels 3
    // and 4. A depth of 2 or less gives none, since repeating a byte array fewer than once yields
    // an empty one.
    const int inner = depth - 2;
    QByteArray page = QByteArrayLiteral("<PropertyPage Name=\"deep\" Descript=\"深\">")
                      + QByteArrayLiteral("<Tag Name=\"t\" CtrlType=\"0\">").repeated(inner);
    if (!closed) {
        const QByteArray file = PageFile(page);
        // Cuts right behind the last opening tag, so that the header stays intact while every
        // element from the root down is left open.
        return file.left(file.indexOf(page) + page.size());
    }
    return PageFile(page + QByteArrayLiteral("</Tag>").repeated(inner) + QByteArrayLiteral("</PropertyPage>"));
}

// Writes the four pages and an algorithm file that lists them.
inline void WriteAllKinds(const ConfigFolder &folder)
{
    folder.Write(QStringLiteral("Config/ProperyConfig/General_Tag.xml"), PageFile(kGeneralPage));
    folder.Write(QStringLiteral("Config/ProperyConfig/Frame.xml"), PageFile(kFramePage));
    folder.Write(QStringLiteral("Config/ProperyConfig/car.xml"), PageFile(kCarPage));
    folder.Write(QStringLiteral("Config/ProperyConfig/person.xml"), PageFile(kPersonPage));
    folder.Write(QStringLiteral("Config/AlgorithmEvent.xml"),
                 AlgorithmFile(Entry("General_Tag.xml") + Entry("Frame.xml") + Entry("car.xml") + Entry("person.xml")));
}

} // namespace PropertyPageFixtures
