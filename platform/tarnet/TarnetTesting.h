#pragma once

#include <sys/time.h>

// Seams for the library's own tests.

// The clock the lines are stamped with (and their day file chosen by);
// null returns to the system clock.
using TarnetClock = void (*)(struct timeval* now);
void tarnetSetClock(TarnetClock clock);

// A held writer leaves the lines queued until it is released, a flush or a
// crash flush: what a writer behind the callers looks like.
void tarnetHoldWriter(bool held);
