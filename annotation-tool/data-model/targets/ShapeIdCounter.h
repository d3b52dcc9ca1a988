#pragma once

// The tool-wide counter of the drawing engine's shape IDs. Every shape a
// canvas hands to the engine gets a number from here, so two shapes of one
// window never share an ID. Atomic: frames load off the GUI thread.

// Increments the counter and returns the new value; the first is 1.
int ShapeIdNext();

// Starts the numbering again: the next ShapeIdNext gives 1.
void ShapeIdReset();

// Lifts the counter to value when value is not below it (a shape the engine
// numbered itself); returns the counter as it was before the call.
int ShapeIdRaise(int value);
