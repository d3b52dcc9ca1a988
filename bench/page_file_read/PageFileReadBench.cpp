// Reading one property page file, as the tool does for every page it lists
// at start: a file shaped as the core writes it, beside files of the same
// size whose shape is not (nothing writes them, but a user may put one in
// the configuration folder). The time of the odd shapes should stay within a
// small factor of the written shape's, and their records within their
// element count.

#include "../BenchOptions.h"
#include "PropertyRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kNestedPages = 28;

QByteArray pageFile(const QByteArray &page)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PropertyConfig>\n"
                             " <FormatVersion>1.0</FormatVersion>\n")
           + page + QByteArrayLiteral("\n</PropertyConfig>\n");
}

// Groups of ten tags with five values each, as the core writes them, until
// the file reaches `bytes`.
QByteArray writtenShape(int bytes)
{
    QByteArray page = QByteArrayLiteral("<PropertyPage Name=\"car\" Descript=\"车\" Display=\"1\">\n");
    for (int g = 0; page.size() < bytes - 200; ++g) {
        page += "  <TagGroup Name=\"g" + QByteArray::number(g) + "\" Descript=\"属性\" Subtype=\"0\">\n";
        for (int t = 0; t < 10 && page.size() < bytes - 200; ++t) {
            page += "   <Tag Name=\"t" + QByteArray::number(t) + "\" Descript=\"标签\" CtrlType=\"0\" Display=\"1\" Default=\"\">\n";
            for (int v = 0; v < 5; ++v)
                page += "    <SubTag Name=\"v" + QByteArray::number(v) + "\" Descript=\"取值\" Value=\""
                        + QByteArray::number(v + 1) + "\"/>\n";
            page += "   </Tag>\n";
        }
        page += "  </TagGroup>\n";
    }
    return pageFile(page + "</PropertyPage>");
}

// A page holding a page holding a page ... 28 deep, each with as many empty
// children as make `bytes`; side by side, the same pages one after the
// other: the same bytes and elements, nested three levels.
QByteArray nestedPages(int bytes, bool sideBySide)
{
    const int children = std::max(1, (bytes - 200) / (kNestedPages * 4));
    const QByteArray open = QByteArrayLiteral("<PropertyPage>") + QByteArrayLiteral("<a/>").repeated(children);
    const QByteArray close = QByteArrayLiteral("</PropertyPage>");
    if (sideBySide)
        return pageFile((open + close).repeated(kNestedPages));
    return pageFile(open.repeated(kNestedPages) + close.repeated(kNestedPages));
}

// One tag carrying as many attributes as make `bytes`; side by side, the
// same attributes five to a tag.
QByteArray manyAttributes(int bytes, bool sideBySide)
{
    QByteArray tags = QByteArrayLiteral("<Tag Name=\"t\"");
    for (int i = 0; tags.size() < bytes - 200; ++i) {
        if (sideBySide && i % 5 == 4)
            tags += "/><Tag Name=\"t\"";
        tags += " a" + QByteArray::number(i) + "=\"\"";
    }
    return pageFile("<PropertyPage Name=\"car\"><TagGroup Name=\"g\">" + tags + "/></TagGroup></PropertyPage>");
}

int elementsOf(const QByteArray &file)
{
    int elements = 0;
    for (int i = 0; i + 1 < file.size(); ++i)
        elements += file[i] == '<' && file[i + 1] != '/' && file[i + 1] != '?' && file[i + 1] != '!';
    return elements;
}

struct Reading
{
    double ms;
    long long records;
    bool read;
};

Reading readFile(const QString &path, int runs)
{
    std::vector<double> times;
    Reading reading{0, 0, false};
    for (int run = 0; run < runs; ++run) {
        PropertyPageMap map;
        QElapsedTimer timer;
        timer.start();
        reading.read = LoadPropertyPageFile(map, path);
        times.push_back(timer.nsecsElapsed() / 1e6);
        reading.records = 0;
        for (const PropertyPageInfo &page : map) {
            reading.records += 1 + page.groups.size();
            for (const TagGroupInfo &group : page.groups) {
                reading.records += group.tags.size();
                for (const TagInfo &tag : group.tags)
                    reading.records += tag.values.size();
            }
        }
    }
    std::sort(times.begin(), times.end());
    reading.ms = times[times.size() / 2];
    return reading;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*=false");
    const BenchOptions options = readBenchOptions(argc, argv, 5);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const struct
    {
        const char *name;
        QByteArray (*make)(int, bool);
    } shapes[] = {{"pages nested 28 deep", nestedPages}, {"one tag, many attributes", manyAttributes}};
    const QString path = folder.filePath(QStringLiteral("page.xml"));
    double written = 0;
    const auto measure = [&](const char *name, const QByteArray &file, double twin) {
        if (!writeFile(path, file))
            return -1.0;
        readFile(path, 1); // a first reading grows the heap to the file's needs
        const Reading reading = readFile(path, options.runs);
        std::printf("%-26s %8d %9d %9lld %10.2f", name, file.size(), elementsOf(file), reading.records, reading.ms);
        if (written > 0)
            std::printf(" %7.1f", reading.ms / written);
        if (twin > 0)
            std::printf(" %7.1f", reading.ms / twin);
        else if (written > 0)
            std::printf(" %7s", "");
        std::printf("%s\n", reading.read ? "" : "  (refused)");
        return reading.ms;
    };

    std::printf("reading one property page file, median of %d runs; the time against a page of the same size\n"
                "as the core writes it, and against the same elements side by side   aim: within 3x\n",
                options.runs);
    std::printf("%-26s %8s %9s %9s %10s %7s %7s\n", "file", "bytes", "elements", "records", "ms", "written",
                "twin");
    for (const int kilobytes : {12, 180, 720}) {
        const int bytes = kilobytes * 1024;
        written = 0;
        written = measure("as the core writes it", writtenShape(bytes), 0);
        for (const auto &shape : shapes) {
            const double base = measure("  side by side", shape.make(bytes, true), 0);
            measure(shape.name, shape.make(bytes, false), base);
        }
    }
    std::printf("no peer: nothing else reads these files\n");
    return 0;
}
