// The runner that spreads long GUI work over turns of the event loop.
#include "hub/CSlicedSteps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the event loop until `done` holds or 5 s passed.
template <typename Done>
bool runUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

// Slow steps take a turn each and let a timer's tick through between two
// turns: a step longer than the slice, and one shorter than the slice but
// longer than half of it (a second one would end past the slice). The run
// ends when a step answers false and runs nothing after it.
TEST(SlicedSteps, SpreadsSlowStepsOverTurnsAndLetsOtherEventsThrough)
{
    struct Case {
        const char *what;
        int sliceMs;
        int stepMs;
    };
    for (const Case &c : {Case{"longer than the slice", 4, 6}, Case{"over half the slice", 8, 5}}) {
        SCOPED_TRACE(c.what);
        std::vector<int> order;  // step numbers; -1 for a tick between them
        int steps = 0;
        CSlicedSteps runner(c.sliceMs, [&]() {
            QThread::msleep(c.stepMs);
            order.push_back(++steps);
            return steps < 5;
        }, nullptr);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&]() {
            if (order.empty() || order.back() != -1)
                order.push_back(-1);
        });
        tick.start(0);
        runner.start();
        runner.start();  // a second start while queued adds no turn
        ASSERT_TRUE(runUntil([&]() { return !runner.isRunning(); }));
        tick.stop();
        QCoreApplication::processEvents();
        EXPECT_EQ(steps, 5);
        // Every step but the first follows a tick: one step a turn.
        for (size_t i = 1; i < order.size(); ++i) {
            if (order[i] > 1) {
                EXPECT_EQ(order[i - 1], -1) << "step " << order[i] << " shared a turn";
            }
        }
    }
}

// Quick steps share a turn; a step that starts the runner again and answers
// false ends only its turn; stop() ends the run before the next step.
TEST(SlicedSteps, QuickStepsShareATurnAndAStepCanEndItsTurnOnly)
{
    int steps = 0;
    CSlicedSteps *runner = nullptr;
    CSlicedSteps quick(50, [&]() {
        ++steps;
        if (steps == 3) {
            runner->start();
            return false;  // the rest on the next turn
        }
        return steps < 10;
    }, nullptr);
    runner = &quick;
    quick.start();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(steps, 3) << "the first turn ends at the step that asked for it";
    EXPECT_TRUE(quick.isRunning());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(steps, 10) << "quick steps share the next turn";
    EXPECT_FALSE(quick.isRunning());

    steps = 0;
    quick.start();
    quick.stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(steps, 0);
}
