// Fills a Lumafold CTableView with 10,000 rows that use the painted roles
// (status text and colour, icon, text lists, check boxes) and measures:
//   - the time to fill the model and show the first frame, with the model
//     detached while filling and with it attached to the view;
//   - the time of each frame while scrolling from top to bottom.
// Runs on the offscreen platform with the base style applied.
//   lumafold_table_bench [rows]

#include "CItemDataRole.h"
#include "CTableView.h"
#include "LumafoldGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Must match the number of items fill() puts in a row. appendRow widens a model when a row is
// longer and leaves empty cells when it is shorter.
constexpr int kColumns = 6;
constexpr int kRepeats = 3;

QPixmap makeIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x35, 0x69, 0xF4));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 40, 40);
    painter.end();
    // Set after painting, so the circle above is drawn in raw pixels. With ratio 2 the 48 px
    // pixmap covers 24x24 logical units and the 40 px circle 20.
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

void fill(QStandardItemModel &model, int rows, const QPixmap &icon)
{
    const QString danger = Lumafold::TransStyleSheetMark(QStringLiteral("danger"), false);
    for (int row = 0; row < rows; ++row) {
        QList<QStandardItem *> items;
        items.reserve(kColumns);
        auto *check = new QStandardItem(QStringLiteral("数据集 %1").arg(row));
        check->setCheckable(true);
        // Rows 0, 7, 14 and so on get the disabled mark, which is 1,429 of the default 10,000.
        if (row % 7 == 0)
            check->setData(Lumafold::kCheckDisabledValue, Lumafold::CheckDisableRole);
        items << check;
        // The day runs from 1 to 28 without padding, the minute is padded to two digits: row 5
        // gives "2026-12-6 10:05".
        items << new QStandardItem(QStringLiteral("2026-12-%1 10:%2").arg(row % 28 + 1).arg(row % 60, 2, 10, QLatin1Char('0')));
        auto *status = new QStandardItem;
        // The text and the colour test the same remainder and must stay in step: rows 0, 3, 6 and
        // so on get the failure text and the danger colour, the others the success text and no
        // colour of their own.
        status->setData(row % 3 ? QStringLiteral("训练完成") : QStringLiteral("训练失败"), Lumafold::StatusTextRole);
        if (row % 3 == 0)
            status->setData(danger, Lumafold::StatusColorRole);
        items << status;
        auto *named = new QStandardItem;
        named->setData(QStringLiteral("模型版本 V%1").arg(row), Lumafold::StatusTextRole);
        named->setData(icon, Lumafold::IconPixmapRole);
        named->setData(2, Lumafold::IconPlacementRole);
        named->setData(QStringLiteral("查看详情"), Lumafold::IconTipRole);
        items << named;
        auto *multi = new QStandardItem;
        // The text list and the colour list below both hold two entries, one colour for each text.
        multi->setData(QStringList{QStringLiteral("异常"), QStringLiteral("%1 张").arg(row % 100)}, Lumafold::MultiTextRole);
        multi->setData(QVariantList{QColor(Qt::red), QColor(0x64, 0x6A, 0x73)}, Lumafold::MultiColorRole);
        items << multi;
        items << new QStandardItem(QString::number(row * 13 % 1000));
        // The model takes ownership of the items here. With a view attached, each of these calls
        // also notifies the view of one new row, and that is the extra cost the attached run
        // measures.
        model.appendRow(items);
    }
}

struct Stats {
    double meanMs = 0;
    double p95Ms = 0;
    double maxMs = 0;
};

// Takes a copy, so sorting leaves the caller's samples in order. An empty set gives all zeros.
Stats statsOf(std::vector<double> samples)
{
    Stats stats;
    if (samples.empty())
        return stats;
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    stats.meanMs = sum / samples.size();
    // Integer arithmetic picks the rank: 200 samples give index 190, while 3 samples give index 2,
    // the largest.
    stats.p95Ms = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    stats.maxMs = samples.back();
    return stats;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1.0e6;
}

void setUpView(Lumafold::CTableView &view)
{
    view.resize(1000, 600);
    view.showGridLine(true);
    view.setDefaultText(QStringLiteral("暂无数据"));
    view.show();
    // Handles the show events now, so that callers which start their timer afterwards do not count
    // opening the window.
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Read after QApplication has taken Qt's own options out of argv. Text that is not a number
    // becomes 0 and is raised to 1 row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    QString sheet;
    const bool styled = Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), sheet, false);
    app.setStyleSheet(sheet);
    const QPixmap icon = makeIcon();

    std::vector<double> detachedFill, attachedFill, firstFrame;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        // Filled while detached, then shown.
        {
            Lumafold::CTableView view;
            setUpView(view);
            QStandardItemModel model(0, kColumns);
            QElapsedTimer timer;
            timer.start();
            // No view listens to the model yet, so the rows go in without any view updates; the
            // view meets them all at once in setModel.
            fill(model, rows, icon);
            view.setModel(&model);
            // repaint() paints before it returns, so the frame falls inside the timing; update()
            // would only queue it.
            view.viewport()->repaint();
            detachedFill.push_back(msSince(timer));
        }
        // Filled while the view shows the model, as screens refill a page.
        {
            Lumafold::CTableView view;
            QStandardItemModel model(0, kColumns);
            view.setModel(&model);
            setUpView(view);
            QElapsedTimer timer;
            timer.start();
            fill(model, rows, icon);
            view.viewport()->repaint();
            attachedFill.push_back(msSince(timer));
        }
    }

    Lumafold::CTableView view;
    QStandardItemModel model(0, kColumns);
    fill(model, rows, icon);
    setUpView(view);
    view.setModel(&model);
    // Widths are set after setModel because the header has no columns until a model supplies them.
    for (int column = 0; column < kColumns; ++column)
        view.setColumnWidth(column, 160);
    {
        QElapsedTimer timer;
        timer.start();
        view.viewport()->repaint();
        firstFrame.push_back(msSince(timer));
    }

    // Scroll from top to bottom in steps of a third of a page, one frame each.
    QScrollBar *bar = view.verticalScrollBar();
    // At least 1, or a page step below 3 would give 0 and the loop below would never end. A page
    // step of 12 gives steps of 4.
    const int step = std::max(1, bar->pageStep() / 3);
    std::vector<double> frames;
    // Runs at least once, even when all rows fit and minimum equals maximum, so there is a frame
    // to report.
    for (int value = bar->minimum(); value <= bar->maximum(); value += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        // Repaints the whole viewport, not just the strip the scroll uncovered, so each sample is
        // a full frame.
        view.viewport()->repaint();
        frames.push_back(msSince(timer));
    }

    const Stats detached = statsOf(detachedFill);
    const Stats attached = statsOf(attachedFill);
    const Stats scrolled = statsOf(frames);
    std::printf("Lumafold CTableView, %d rows x %d columns, base style %s\n", rows, kColumns, styled ? "on" : "missing");
    // The best run is printed beside the mean because one slow run out of three shifts the mean a
    // lot.
    std::printf("fill detached + first frame : best %.1f ms, mean %.1f ms (%d runs)\n",
                *std::min_element(detachedFill.begin(), detachedFill.end()), detached.meanMs, kRepeats);
    std::printf("fill attached + first frame : best %.1f ms, mean %.1f ms (%d runs)\n",
                *std::min_element(attachedFill.begin(), attachedFill.end()), attached.meanMs, kRepeats);
    std::printf("first full frame (1000x600) : %.2f ms\n", firstFrame.front());
    std::printf("scroll frames               : %zu frames, mean %.2f ms, p95 %.2f ms, max %.2f ms\n",
                frames.size(), scrolled.meanMs, scrolled.p95Ms, scrolled.maxMs);
    std::printf("aims                        : fill < 200 ms, frame < 16 ms\n");
    return 0;
}
