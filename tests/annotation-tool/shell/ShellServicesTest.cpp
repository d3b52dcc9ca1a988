// Start-up and status services of the tool's shell: the hand-over segment of
// a second start, the gauges and the disk check, the exit wait dialog, the
// dark look and the title.
#include "ApplyDarkStyle.h"
#include "CloseWaitDlg.h"
#include "ProgramVersion.h"
#include "SingleInstance.h"
#include "StatusGauges.h"

#include "MarquellVersion.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSharedMemory>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Filled by captureDebug and shared by the whole process while that handler is installed, so a
// test clears it before the call it wants to listen to.
QStringList g_debugLines;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_debugLines << text;
}

TEST(SharedMemoryHandOver, TextTravelsInASegmentOfExactlyItsSerialisedSize)
{
    const QString key = QStringLiteral("MarquellShellTest_%1").arg(QCoreApplication::applicationPid());
    const QString text = QStringLiteral("/tmp/视频 a.mp4");
    QSharedMemory segment(key);
    ASSERT_TRUE(WriteSharedMemoryArg(segment, text));
    // Four bytes of length come before two bytes per UTF-16 unit: this text has 13 units, the
    // Chinese characters counting one each, so 4 + 26 = 30 bytes.
    EXPECT_EQ(4 + 2 * text.size(), segment.size());
    // The read attaches by key alone, so `segment` has to stay alive: the system drops a segment
    // once its last user detaches.
    EXPECT_EQ(text, ReadSharedMemoryArg(key));

    // A segment of that key already exists: the write is refused and says so.
    QSharedMemory second(key);
    g_debugLines.clear();
    // The message handler is process-wide. It is swapped for this one write, and the result is
    // kept in a variable so that the old handler is back before a check can report.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    const bool written = WriteSharedMemoryArg(second, QStringLiteral("other"));
    qInstallMessageHandler(previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(g_debugLines.contains(QStringLiteral("create shared memory failed"))) << g_debugLines.join('|').toStdString();
    // The refused write left the first text as it was.
    EXPECT_EQ(text, ReadSharedMemoryArg(key));

    // Entry 0 is the program itself, so a list with nothing after it gives an empty text; with
    // several arguments only the first one counts.
    EXPECT_EQ(QString(), CommandLineFileArg({QStringLiteral("Marquell")}));
    EXPECT_EQ(QStringLiteral("a"), CommandLineFileArg({QStringLiteral("Marquell"), QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(StatusGaugeFormulas, CpuShareMemoryLoadAndDiskLimit)
{
    CpuTimes first;
    ASSERT_TRUE(ParseCpuTimes("cpu  100 20 30 400 50 5 5 0 0 0\ncpu0 1 1 1 1 1 1 1\n", first));
    // Kernel time already contains the idle time, so the total is kernel + user = 490 + 120 = 610,
    // and idle must not be added again. The cpu0 line adds nothing to these sums.
    EXPECT_EQ(450u, first.idle);          // idle + iowait
    EXPECT_EQ(490u, first.kernel);        // system + irq + softirq + idle + iowait
    EXPECT_EQ(120u, first.user);          // user + nice
    EXPECT_FALSE(ParseCpuTimes("intr 1 2 3\n", first));

    // Each CpuTimes is given as idle, kernel, user. In the second row kernel and user both grow by
    // 100 and idle by 50: (200 - 50) / 200 = 75 percent. The first row would divide by zero
    // without a special case.
    const struct
    {
        CpuTimes previous, now;
        int share;
    } rows[] = {
        {{0, 0, 0}, {0, 0, 0}, 0},                 // no time passed
        {{100, 200, 100}, {150, 300, 200}, 75},    // 200 ticks, 50 idle
        {{100, 200, 100}, {200, 300, 100}, 0},     // all idle
        {{100, 200, 100}, {100, 250, 150}, 100},   // no idle
        {{500, 900, 900}, {400, 800, 900}, 0},     // counters went back: no wrap
    };
    for (const auto &row : rows) {
        const int share = CpuSharePercent(row.previous, row.now);
        EXPECT_EQ(row.share, share);
        EXPECT_GE(share, 0);
        EXPECT_LE(share, 100);
    }

    // Available memory counts, not free memory: (1000 - 250) / 1000 = 75, where MemFree would give
    // 99. Without the needed lines the result is -1, which no real load can be.
    EXPECT_EQ(75, ParseMemoryLoadPercent("MemTotal:       1000 kB\nMemFree:  10 kB\nMemAvailable:    250 kB\n"));
    EXPECT_EQ(-1, ParseMemoryLoadPercent("MemFree: 10 kB\n"));

    // The limit is 10 * 2^30 bytes, and exactly that much still counts as enough.
    EXPECT_FALSE(IsDiskSpaceLow(10737418240ull));
    EXPECT_TRUE(IsDiskSpaceLow(10737418239ull));
    EXPECT_TRUE(IsDiskSpaceLow(0));
}

TEST(StatusGauges, GaugesShowSampledValuesRedFromNinetyAndTheDiskWarning)
{
    QMainWindow window;
    StatusGauges gauges(window.statusBar());
    gauges.InitStatusGauges();
    const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
    QStringList titles;
    for (QLabel *label : labels)
        titles << label->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("CPU占用率")));
    EXPECT_TRUE(titles.contains(QStringLiteral("内存占用率")));
    ASSERT_NE(nullptr, gauges.cpuGauge());
    EXPECT_EQ(QSize(60, 20), gauges.cpuGauge()->size());
    EXPECT_EQ(0, gauges.cpuGauge()->minimum());
    EXPECT_EQ(100, gauges.cpuGauge()->maximum());

    QByteArray stat = "cpu  100 0 100 100 0 0 0\n";
    QByteArray meminfo = "MemTotal: 100 kB\nMemAvailable: 11 kB\n";
    // Both texts are captured by reference, so assigning a new one changes what the next sample
    // reads.
    gauges.setFileReader([&](const QString &path) { return path.endsWith(QLatin1String("stat")) ? stat : meminfo; });
    gauges.SampleGauges(); // from time 0: 300 ticks, 100 idle
    // 200 busy ticks of 300 are 66.67 percent, cut down to 66.
    EXPECT_EQ(66, gauges.cpuGauge()->value());
    EXPECT_EQ(89, gauges.memoryGauge()->value());
    EXPECT_EQ(QString::fromLatin1(kGaugeGreenStyle), gauges.cpuGauge()->styleSheet());
    EXPECT_EQ(QString::fromLatin1(kGaugeGreenStyle), gauges.memoryGauge()->styleSheet());

    stat = "cpu  190 0 100 110 0 0 0\n"; // 100 ticks more, 10 idle
    meminfo = "MemTotal: 100 kB\nMemAvailable: 10 kB\n";
    // The CPU share covers only the time since the last sample: 90 busy ticks of 100. Taken from
    // time 0 it would be 290 of 400, or 72, and stay green. Memory goes from 89 to 90, which pins
    // the first red value.
    gauges.SampleGauges();
    EXPECT_EQ(90, gauges.cpuGauge()->value());
    EXPECT_EQ(90, gauges.memoryGauge()->value());
    EXPECT_EQ(QString::fromLatin1(kGaugeRedStyle), gauges.cpuGauge()->styleSheet());
    EXPECT_EQ(QString::fromLatin1(kGaugeRedStyle), gauges.memoryGauge()->styleSheet());

    quint64 freeBytes = 10737418240ull;
    QString askedFolder;
    gauges.setCheckedFolder(QStringLiteral("/opt/tool"));
    gauges.setFreeSpaceReader([&](const QString &path, quint64 *bytes) {
        askedFolder = path;
        *bytes = freeBytes;
        return true;
    });
    gauges.CheckDiskSpace();
    EXPECT_EQ(QStringLiteral("/opt/tool"), askedFolder);
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    // One byte below the limit is enough to bring up the warning.
    freeBytes -= 1;
    gauges.CheckDiskSpace();
    EXPECT_EQ(QString::fromUtf8(kDiskLowMessage), window.statusBar()->currentMessage());
    // The wording is also checked as a literal, since comparing with the constant alone would
    // accept any change to it.
    EXPECT_EQ(QStringLiteral("磁盘空间不足10G，请清理空间！"), window.statusBar()->currentMessage());

    // Space freed again: the warning stays until another message replaces it.
    freeBytes = 20ull << 30;
    gauges.CheckDiskSpace();
    EXPECT_EQ(QString::fromUtf8(kDiskLowMessage), window.statusBar()->currentMessage());

    // A drive that cannot be read counts as full.
    window.statusBar()->clearMessage();
    // The reader fails without touching the byte count, so the warning must follow from the return
    // value. The message was cleared first because the old warning would otherwise pass this
    // check.
    gauges.setFreeSpaceReader([](const QString &, quint64 *) { return false; });
    gauges.CheckDiskSpace();
    EXPECT_EQ(QString::fromUtf8(kDiskLowMessage), window.statusBar()->currentMessage());
}

TEST(StatusGauges, RealProcFilesGiveValuesInRange)
{
    QMainWindow window;
    StatusGauges gauges(window.statusBar());
    gauges.InitStatusGauges();
    gauges.SampleGauges();
    // Gives the kernel's counters time to move between the samples; if they do not, the share is
    // 0, which the range below allows.
    QTest::qWait(20);
    gauges.SampleGauges();
    EXPECT_GE(gauges.cpuGauge()->value(), 0);
    EXPECT_LE(gauges.cpuGauge()->value(), 100);
    EXPECT_GT(gauges.memoryGauge()->value(), 0);
    EXPECT_LE(gauges.memoryGauge()->value(), 100);
}

TEST(CloseWaitDlg, ShowsTheSavingNoticeWithARunningAnimation)
{
    QWidget owner;
    CloseWaitDlg dialog(&owner);
    EXPECT_EQ(QStringLiteral("正在保存结果，请勿强行关闭 "), dialog.noticeText());
    EXPECT_EQ(QStringLiteral("正在保存..."), dialog.windowTitle());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    // The animation follows visibility: building the dialog does not start it, showing does, and
    // hiding stops it again.
    EXPECT_FALSE(dialog.isAnimating());
    dialog.show();
    EXPECT_TRUE(dialog.isAnimating());
    dialog.hide();
    EXPECT_FALSE(dialog.isAnimating());
}

TEST(ShellLook, DarkPaletteAndVersionTitle)
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(nullptr, application);
    // Palette and style belong to the whole application, so they are put back for the tests that
    // follow. The checks in between are all EXPECT, which lets a failed one still reach the
    // restoring lines.
    const QPalette previousPalette = QApplication::palette();
    const QString previousStyle = QApplication::style()->objectName();
    ApplyDarkStyle(*application);
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(QColor(53, 53, 53), palette.color(QPalette::Window));
    EXPECT_EQ(QColor(35, 35, 35), palette.color(QPalette::Base));
    EXPECT_EQ(QColor(142, 45, 197).lighter(150), palette.color(QPalette::Highlight));
    EXPECT_EQ(QColor(Qt::gray), palette.color(QPalette::HighlightedText));
    // A tool tip's text must stand out from its ground, or every hint is blank.
    EXPECT_NE(palette.color(QPalette::ToolTipBase), palette.color(QPalette::ToolTipText));
    EXPECT_EQ(QStringLiteral("fusion"), QApplication::style()->objectName().toLower());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QApplication::setPalette(previousPalette);
    QApplication::setStyle(previousStyle);

    EXPECT_EQ(QStringLiteral("Marquell V") + QStringLiteral(MARQUELL_VERSION_TEXT),
              MarquellWindowTitle(QCoreApplication::applicationFilePath()));
    // With an empty version text the title check above would pass without showing any version.
    EXPECT_FALSE(QStringLiteral(MARQUELL_VERSION_TEXT).isEmpty());
    // The version is looked up through the given path; when no such program exists, the bare
    // prefix remains.
    EXPECT_EQ(QStringLiteral("Marquell V"), MarquellWindowTitle(QStringLiteral("/no/such/Marquell")));
}

} // namespace
