#pragma once

// Work the user does not watch frame by frame (an upload's pictures, their
// checks, and the programs those start) runs below the GUI thread's
// priority: on a machine the upload keeps busy, clicks and painting still get
// a core at once, and the upload loses nothing on an idle machine.
class CBackgroundPriority
{
public:
    // Lowers the calling thread's CPU priority once (later calls on the same
    // thread change nothing); processes it starts inherit the lower one.
    static void lowerCurrentThread();
    // How far below the process's priority such threads run (nice steps).
    static constexpr int kNiceSteps = 10;
};
