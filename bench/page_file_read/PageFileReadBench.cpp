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

// One file of a size: its text, and what reading it gave.
struct Sample
{
    const char *name = "";
    QByteArray text;
    int twin = -1; // the index of the same elements side by side, or -1
    QString path;
    std::vector<double> ms;
    long long records = 0;
    bool read = false;
};

void readOnce(Sample &sample)
{
    PropertyPageMap map;
    QElapsedTimer timer;
    timer.start();
    sample.read = LoadPropertyPageFile(map, sample.path);
    sample.ms.push_back(timer.nsecsElapsed() / 1e6);
    sample.records = 0;
    for (const PropertyPageInfo &page : map) {
        sample.records += 1 + page.groups.size();
        for (const TagGroupInfo &group : page.groups) {
            sample.records += group.tags.size();
            for (const TagInfo &tag : group.tags)
                sample.records += tag.values.size();
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    std::printf("reading one property page file, %d runs; the best time against that of a page of the same\n"
                "size as the core writes it, and of the same elements side by side   aim: within 3x\n",
                options.runs);
    std::printf("%-26s %8s %9s %9s %9s %9s %7s %7s\n", "file", "bytes", "elements", "records", "median ms",
                "best ms", "written", "twin");
    for (const int kilobytes : {12, 180, 720}) {
        const int bytes = kilobytes * 1024;
        std::vector<Sample> samples;
        const auto add = [&](const char *name, const QByteArray &text, int twin) {
            Sample sample;
            sample.name = name;
            sample.text = text;
            sample.twin = twin;
            sample.path = folder.filePath(QStringLiteral("page%1.xml").arg(samples.size()));
            samples.push_back(sample);
            return writeFile(sample.path, text);
        };
        if (!add("as the core writes it", writtenShape(bytes), -1) || !add("  side by side", nestedPages(bytes, true), -1)
            || !add("pages nested 28 deep", nestedPages(bytes, false), 1)
            || !add("  side by side", manyAttributes(bytes, true), -1)
            || !add("one tag, many attributes", manyAttributes(bytes, false), 3))
            return 1;
        // The files take turns, so that the heap's growing and shrinking
        // falls on each alike; the first turn is not counted.
        for (int run = 0; run <= options.runs; ++run)
            for (Sample &sample : samples)
                readOnce(sample);
        // Ratios of the best runs: other work on the machine only ever adds.
        const auto best = [](const Sample &sample) {
            return *std::min_element(sample.ms.begin() + 1, sample.ms.end());
        };
        for (const Sample &sample : samples) {
            std::printf("%-26s %8d %9d %9lld %9.2f %9.2f", sample.name, sample.text.size(), elementsOf(sample.text),
                        sample.records, median({sample.ms.begin() + 1, sample.ms.end()}), best(sample));
            if (&sample != &samples[0])
                std::printf(" %7.1f", best(sample) / best(samples[0]));
            if (sample.twin >= 0)
                std::printf(" %7.1f", best(sample) / best(samples[sample.twin]));
            std::printf("%s\n", sample.read ? "" : "  (refused)");
        }
    }
    std::printf("no peer: nothing else reads these files\n");
    return 0;
}
