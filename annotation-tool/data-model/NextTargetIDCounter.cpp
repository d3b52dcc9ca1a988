/*
 * Holds the one definition behind the header's extern declaration, initialised before main.
 */
#include "NextTargetIDCounter.h"

std::atomic<int> NextTargetIDCounter{1};
