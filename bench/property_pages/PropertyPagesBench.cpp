// Building the property panel from page files and collecting a target from
// it, as the tool does at start and on every change a user makes.

#include "RunEnvironment.h"
#include "TargetPropertyPageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kPages = 30; // "General" and 29 kinds of target
const int kGroups = 5;
const int kTags = 10;
const int kValues = 10;
const int kRuns = 5;
// One of each control kind, the choices more often.
const char *const kKinds[kTags] = {"0", "1", "2", "0", "1", "2", "3", "5", "6", "1000"};

// Writes UTF-8, as the XML headers in the texts declare, and replaces a file already there. False
// means that the file could not be opened.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return true;
}

// Builds one page of 5 groups with 10 tags each, every tag with 10 values whatever its control
// kind; over 30 pages that makes 1500 tags and 15000 values. The name goes into the XML unescaped,
// so it must hold no markup characters.
QString pageFile(const QString &name)
{
    QString xml;
    QTextStream out(&xml);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PropertyConfig>\n <FormatVersion>1.0</FormatVersion>\n"
        << " <PropertyPage Name=\"" << name << "\" Descript=\"类别" << name << "\" Display=\"1\">\n";
    for (int g = 0; g < kGroups; ++g) {
        out << "  <TagGroup Name=\"g" << g << "\" Descript=\"属性组" << g << "\" Subtype=\"0\">\n";
        for (int t = 0; t < kTags; ++t) {
            // The tag name joins page, group and tag number, as in kind03_2_7, so no two tags of
            // the whole set share one. The default is always one of the values listed below it:
            // tag 7 gets 8, which is the value of v7.
            out << "   <Tag Name=\"" << name << "_" << g << "_" << t << "\" Descript=\"标签" << t << "\" CtrlType=\""
                << kKinds[t] << "\" Display=\"1\" Default=\"" << (t % kValues) + 1 << "\">\n";
            for (int v = 0; v < kValues; ++v)
                out << "    <SubTag Name=\"v" << v << "\" Descript=\"取值" << v << "\" Value=\"" << v + 1 << "\"/>\n";
            out << "   </Tag>\n";
        }
        out << "  </TagGroup>\n";
    }
    out << " </PropertyPage>\n</PropertyConfig>\n";
    return xml;
}

// Writes the page files first and then the algorithm file that lists them, stopping with false at
// the first failure. The entries name the pages relative to the Config folder, so the folder
// spelled in the entries must stay the same as the one created here.
bool writeConfiguration(const QString &folder)
{
    const QString pages = folder + QStringLiteral("/Config/ProperyConfig");
    if (!QDir().mkpath(pages))
        return false;
    QString entries;
    for (int p = 0; p < kPages; ++p) {
        // Page 0 is "General"; the others carry their number padded to two digits, so page 7
        // becomes kind07.
        const QString name = p == 0 ? QStringLiteral("General") : QStringLiteral("kind%1").arg(p, 2, 10, QLatin1Char('0'));
        if (!writeText(pages + QLatin1Char('/') + name + QStringLiteral(".xml"), pageFile(name)))
            return false;
        entries += QStringLiteral("<TagFilePath>ProperyConfig/") + name + QStringLiteral(".xml</TagFilePath>");
    }
    return writeText(folder + QStringLiteral("/Config/AlgorithmEvent.xml"),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlgorithmEvent><FormatVersion>1.0</FormatVersion>"
                                    "<Algorithm Name=\"标注\" Descript=\"标注\" Value=\"1\"><Tags>")
                         + entries + QStringLiteral("</Tags></Algorithm></AlgorithmEvent>\n"));
}

// Sorts its own copy, so the caller keeps the order of the runs. The list must not be empty; with
// 5 runs the result is the third smallest time, and an even count would give the upper of the two
// middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !writeConfiguration(folder.path())) {
        std::fprintf(stderr, "cannot write the page files\n");
        return 1;
    }
    // Set before the first panel exists, so that every run works with the folder just written.
    RunEnvironment::SetProgramFolder(folder.path());
    const QString algorithmFile = folder.path() + QStringLiteral("/Config/AlgorithmEvent.xml");

    std::vector<double> buildMs;
    std::vector<double> collectMs;
    int pagesCollected = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A new panel for each run makes every build start from nothing. It is destroyed at the
        // end of the loop body, after both times have been taken.
        TargetPropertyPageDlg panel;
        QElapsedTimer timer;
        timer.start();
        // Only Init() is timed: the constructor ran before the timer started, and the panel is
        // never shown, so no painting is counted.
        if (!panel.Init(algorithmFile, 1)) {
            std::fprintf(stderr, "the panel was not built\n");
            return 1;
        }
        buildMs.push_back(timer.nsecsElapsed() / 1e6);
        // As after a change by the user: a kind chosen, its page collected
        // with "General".
        panel.TabWidget()->setCurrentIndex(panel.TabWidget()->count() / 2);
        Target target;
        // Restarted here so that switching the tab is not part of the collecting time.
        timer.restart();
        panel.FillTargetPages(target);
        collectMs.push_back(timer.nsecsElapsed() / 1e6);
        // Each run overwrites this, so the report shows the number of pages from the last one.
        pagesCollected = static_cast<int>(target.PropertyPages.size());
    }

    std::printf("property panel: %d pages x %d groups x %d tags x %d values, %d runs\n", kPages, kGroups, kTags,
                kValues, kRuns);
    // The best time stands beside the median because other load on the machine can only lengthen a
    // run; a wide gap between the two points to a disturbed measurement.
    std::printf("  build (read files, make controls): median %.1f ms, best %.1f ms   aim: under 1000 ms\n",
                median(buildMs), *std::min_element(buildMs.begin(), buildMs.end()));
    std::printf("  collect a target (%d pages):       median %.2f ms, best %.2f ms   aim: under 10 ms\n",
                pagesCollected, median(collectMs), *std::min_element(collectMs.begin(), collectMs.end()));
    std::printf("  no peer: nothing else builds these pages\n");
    return 0;
}
