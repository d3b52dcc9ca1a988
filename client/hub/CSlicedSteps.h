#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a long piece of GUI work (building a page, say) in short slices across
// turns of the event loop, so that the GUI thread never stands still for
// long: `step` does one piece and answers whether more is to do; each turn
// runs steps for at most about `sliceMs` (at least one: a further step only
// when one as long as the last still fits), then lets input, timers and
// paints through. A step that answers false ends the run, or only the turn
// when it called start() (the next step then runs on the next turn); start()
// runs the steps again from the next turn on (after a wait, say).
//
// Each turn is a posted call, not a zero timer: the GLib event loop serves a
// zero timer only when it is idle, which would hold the work back for as
// long as other events keep coming.
class CSlicedSteps : public QObject
{
public:
    CSlicedSteps(int sliceMs, std::function<bool()> step, QObject *parent);

    // Runs the steps from the next turn on; nothing more when they run.
    void start();
    // No further step until the next start().
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }

private:
    void turn();

    const int m_sliceMs;
    const std::function<bool()> m_step;
    bool m_running = false;
    bool m_queued = false;
};

// Draws `part` once into a picture nobody sees, as its first paint would:
// what it needs drawn once (icons, glyphs, styles) is then ready for the
// paint the user waits for. Nothing for a part gone or of no size.
void drawOnceUnseen(QWidget *part);
