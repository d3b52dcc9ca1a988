#pragma once

#include "TalveroCoreExport.h"

#include <functional>

// The platform requests a screen makes on the GUI thread wait in place and
// keep the thread's events going meanwhile, the user's input aside: a click
// handled there could start the same work again or take the waiting screen
// away. A screen that guards itself against that (its button disabled, its
// own pointer checked after the call) lets the user's keys and clicks through
// while one of these lives on the GUI thread, so they are answered at once.
class TALVEROCORE_EXPORT CUserInputInWaits
{
public:
    CUserInputInWaits();
    ~CUserInputInWaits();
    CUserInputInWaits(const CUserInputInWaits&) = delete;
    CUserInputInWaits& operator=(const CUserInputInWaits&) = delete;

    // Processes the calling thread's pending events once, the user's input
    // too while one lives on this thread.
    static void processEvents();
    // The flags for a local event loop that waits in place.
    static int loopFlags();
    // Whether the calling thread is the application's, with its event loop:
    // the thread whose waits keep its events going.
    static bool onGuiThread();
    // Runs `work` on a thread of its own while the calling thread runs
    // `meanwhile`, then waits for `work` to end; on the GUI thread that wait
    // keeps the thread's events going, as every request wait there does.
    // Without `meanwhile`, off the GUI thread, `work` runs on the calling
    // thread.
    static void runBeside(const std::function<void()>& work, const std::function<void()>& meanwhile = nullptr);
};
