/*
 * Turns the lines of a hand-kept text file into a table of sizes by page name, and picks from it
 * the size for one selected quadrilateral. ReadSizeRectifyTable feeds each line to ReadTableLine,
 * which takes it apart from the right with TakeLastNumber; RectifySize only looks up the finished
 * table.
 */
#include "SizeRectify.h"

#include "RunEnvironment.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace SizeRectify {

namespace {

// The positive number after the text's last blank (the whole text without
// one); `rest` takes what stands before that blank.
int TakeLastNumber(const QString &text, QString &rest)
{
    const int blank = text.lastIndexOf(QLatin1Char(' '));
    bool ok = false;
    const int value = text.mid(blank + 1).toInt(&ok, 10);
    if (!ok || value <= 0)
        return 0;
    rest = blank < 0 ? text : text.left(blank);
    return value;
}

} // namespace

QString TablePath()
{
    return RunEnvironment::ProgramFolder() + QStringLiteral("/Config/SizeRectify.txt");
}

void ReadTableLine(const QString &line, SizeTable &table)
{
    // Splitting from the right lets names hold blanks: "big  car 640 480" gives height 480, then
    // width 640, and leaves "big car" as the key.
    const QString text = line.simplified();
    if (text.isEmpty())
        return;
    QString rest;
    const int height = TakeLastNumber(text, rest);
    if (height <= 0 || rest.isEmpty())
        return;
    QString name;
    const int width = TakeLastNumber(rest, name);
    name = name.simplified();
    if (width <= 0 || name.isEmpty())
        return;
    table[name] = qMakePair(width, height);
}

SizeTable ReadSizeRectifyTable(const QString &path)
{
    SizeTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    QTextStream stream(&file);
    // Without this the stream would decode the names in the locale's codec.
    stream.setCodec("UTF-8");
    QString line;
    while (stream.readLineInto(&line))
        ReadTableLine(line, table);
    return table;
}

bool RectifySize(const SizeTable &table, int nSelectedTargets, int nVertexCount, const QString &firstPageName,
                 QSize canvasSize, QSize *pSize)
{
    // On false the caller's size stays unwritten.
    if (nSelectedTargets != 1 || !pSize)
        return false;
    if (nVertexCount != 4) {
        qDebug("Rectify: PointNum is not correct!");
        return false;
    }
    const auto known = table.constFind(firstPageName);
    *pSize = known != table.constEnd() && !firstPageName.isEmpty() ? QSize(known->first, known->second) : canvasSize;
    return true;
}

} // namespace SizeRectify
