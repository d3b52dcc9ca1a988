// bench_client_blend_tags [--runs N] [--only filter|manager] [--shot PREFIX]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise, with the program's own
// style sheets applied as the client applies them. On a tree of 20 detection
// tags x 10 first-level tags x 100 second-level tags (20,000 chips):
//
// filter: each run makes a new filter panel with its tag row, shown at
//   1053 x 240;
//   1. fill: showParticularTagInfo, until the events settle;
//   2. choose: a press on the last detection tag, then on its last
//      first-level tag (100 labels laid out), until the events settle.
// manager: logs in against the fake platform on loopback and makes a mixed
//   data set; each run makes a new tag manager shown at 906 x 651;
//   1. open: showParticularTagInfo in manage mode, until the events settle;
//   2. choose: a click on the last detection tag, then on its last
//      first-level tag (100 chips shown), until the events settle.
//
// Without --only, each half runs in a child process of its own, so that the
// peak resident memory reported is that half's. Median and worst per step
// (aim: fill and open under 2 s), peak memory at the end (aim: under 300 MB).
// With --shot, the last run's window after choosing is saved as
// PREFIX-filter.png and PREFIX-manager.png, to compare looks across changes.
#include "../BenchStyle.h"
#include "tags/AICloseTagScrollFrame.h"
#include "tags/AIMultiLabelWidget.h"
#include "tags/AIBlendTips.h"
#include "tags/BlendGroupFilterFrame.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/QStandardItemModelEx.h"

#include "FakePlatform.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"
#include "hub/CDataCenter.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

_DataSetTagInfo_ tree(int detections, int firstLevel, int secondLevel)
{
    _DataSetTagInfo_ info;
    for (int i = 0; i < detections; ++i) {
        _BlendOfBlendTag_ blend;
        blend.tagName = "检测标签" + std::to_string(i);
        blend.tagID = std::to_string(i);
        for (int j = 0; j < firstLevel; ++j) {
            _ClassifyOfBlendTag_ classify;
            classify.tagName = "一级标签" + std::to_string(i) + "_" + std::to_string(j);
            classify.tagID = blend.tagID + "_" + std::to_string(j);
            for (int k = 0; k < secondLevel; ++k) {
                _BasicTag_ basic;
                basic.tagName = "二级标签" + std::to_string(k);
                basic.tagID = classify.tagID + "_" + std::to_string(k);
                classify.items.push_back(basic);
            }
            blend.tags.push_back(classify);
        }
        info.blendTags.push_back(blend);
    }
    return info;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void send(QWidget *widget, QEvent::Type type)
{
    QMouseEvent event(type, QPointF(40, 12), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void report(const char *name, std::vector<double> times, double aim)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-7s median %.0f ms, worst %.0f ms over %zu runs (aim < %.0f ms)\n", name, times[times.size() / 2],
                times.back(), times.size(), aim);
}

void reportMemory()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak resident memory %.0f MB (aim < 300 MB)\n", usage.ru_maxrss / 1024.0);
}

// Runs step, settles the events and adds the time taken to times; false when
// step failed.
bool timed(std::vector<double> &times, const std::function<bool()> &step)
{
    QElapsedTimer timer;
    timer.start();
    if (!step())
        return false;
    settle();
    times.push_back(timer.nsecsElapsed() / 1e6);
    return true;
}

AIMultiLabelWidget *visibleChip(QWidget &panel, const QString &text)
{
    for (AIMultiLabelWidget *chip : panel.findChildren<AIMultiLabelWidget *>()) {
        if (chip->text() == text && chip->isVisible())
            return chip;
    }
    return nullptr;
}

bool pressChip(QWidget &panel, const QString &text)
{
    AIMultiLabelWidget *chip = visibleChip(panel, text);
    if (!chip) {
        std::fprintf(stderr, "the tag %s did not show\n", qPrintable(text));
        return false;
    }
    send(chip, QEvent::MouseButtonPress);
    settle();
    return true;
}

void saveShot(QWidget &window, const QString &prefix, const char *half)
{
    if (prefix.isEmpty())
        return;
    const QString file = prefix + QLatin1Char('-') + QLatin1String(half) + QStringLiteral(".png");
    if (!window.grab().save(file))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
}

int benchFilter(int runs, const _DataSetTagInfo_ &info, const QString &shot)
{
    std::vector<double> fill;
    std::vector<double> choose;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new AICloseTagScrollFrame;
        row->setFixedHeight(24);
        row->setMaxHeight(80);
        layout->addWidget(row);
        auto *panel = new BlendGroupFilterFrame;
        panel->setFixedHeight(240);
        layout->addWidget(panel);
        panel->setCloseTagFrame(row);
        window.resize(1053, 330);
        window.show();
        settle();
        timed(fill, [&] {
            panel->showParticularTagInfo(info);
            return true;
        });
        if (!timed(choose, [&] {
                return pressChip(*panel, QStringLiteral("检测标签19")) &&
                       pressChip(*panel, QStringLiteral("一级标签19_9"));
            }))
            return 1;
        if (run + 1 == runs)
            saveShot(window, shot, "filter");
    }
    std::printf("filter panel:\n");
    report("fill", fill, 2000);
    report("choose", choose, 200);
    reportMemory();
    return 0;
}

bool clickChip(const QModelIndex &index, AIBlendTips::AITipsRole role)
{
    auto *chip = qobject_cast<ChildTagFrame *>(index.data(role).value<QObject *>());
    if (!chip || !chip->isVisible()) {
        std::fprintf(stderr, "the tag %s did not show\n", qPrintable(index.data().toString()));
        return false;
    }
    send(chip, QEvent::MouseButtonRelease);
    settle();
    return true;
}

int benchManager(int runs, const _DataSetTagInfo_ &info, const QString &shot)
{
    QTemporaryDir dir;
    FakePlatform fake;
    std::string error;
    if (!dir.isValid() || !fake.start(&error) || !fake.writeClientConfig(dir.path().toStdString())) {
        std::fprintf(stderr, "cannot start the fake platform: %s\n", error.c_str());
        return 1;
    }
    CPublicData::getInstance()->setModulePath(dir.path().toStdString());
    tarnetSetLogFolder((dir.path() + QStringLiteral("/log")).toStdString());
    CDataCenter *dc = CDataCenter::instance();
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ login;
    _DataSetVerInfo_ record;
    int code = 0;
    if (!dc->initCore() || CHttpClient::getInstance()->LoginPlateAPI(param, login, true) != 0 ||
        !dc->CreateDataSet("blend", DATASET_BLEND, BIRD_TYPE_BLEND, DATASET_NATURE_TRAIN, record, code, error)) {
        std::fprintf(stderr, "cannot log in and make a data set: %s %s\n", login.message.c_str(), error.c_str());
        return 1;
    }
    std::vector<double> open;
    std::vector<double> choose;
    for (int run = 0; run < runs; ++run) {
        BlendMarkTagPopWidget pop;
        pop.resize(906, 651);
        pop.show();
        settle();
        timed(open, [&] {
            pop.showParticularTagInfo(record.dataSetID, info, 1);
            return true;
        });
        QStandardItemModel *model = pop.model();
        const QModelIndex blend = model->index(model->rowCount() - 1, 0);
        const QModelIndex classify = model->index(model->rowCount(blend) - 1, 0, blend);
        if (!timed(choose, [&] {
                return clickChip(blend, AIBlendTips::BlendTipsFrameRole) &&
                       clickChip(classify, AIBlendTips::ClassifyTipsFrameRole);
            }))
            return 1;
        if (run + 1 == runs)
            saveShot(pop, shot, "manager");
    }
    dc->finitCore();
    fake.stop();
    std::printf("tag manager:\n");
    report("open", open, 2000);
    report("choose", choose, 200);
    reportMemory();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    QString only;
    QString shot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            only = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--shot") == 0)
            shot = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (only.isEmpty()) {
        int failures = 0;
        for (const char *half : {"filter", "manager"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList arguments {QStringLiteral("--runs"), QString::number(runs), QStringLiteral("--only"),
                                   QString::fromLatin1(half)};
            if (!shot.isEmpty())
                arguments << QStringLiteral("--shot") << shot;
            child.start(QCoreApplication::applicationFilePath(), arguments);
            child.waitForFinished(-1);
            failures += child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? 0 : 1;
        }
        return failures == 0 ? 0 : 1;
    }
    applyProgramStyle();
    const _DataSetTagInfo_ info = tree(20, 10, 100);
    if (only == QLatin1String("filter"))
        return benchFilter(runs, info, shot);
    if (only == QLatin1String("manager"))
        return benchManager(runs, info, shot);
    std::fprintf(stderr, "--only takes filter or manager\n");
    return 2;
}
