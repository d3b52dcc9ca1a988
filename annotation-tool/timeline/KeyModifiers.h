#pragma once

#include <Qt>

#include <functional>

// The live keyboard modifiers the time line reads at the moment of a click
// or a wheel turn (not taken from key events). By default the window
// system's current state; tests and the canvas's key tracker can replace the
// source. An empty function restores the default.
using KeyModifierSource = std::function<Qt::KeyboardModifiers()>;
void SetTimelineModifierSource(KeyModifierSource source);
Qt::KeyboardModifiers TimelineKeyboardModifiers();
