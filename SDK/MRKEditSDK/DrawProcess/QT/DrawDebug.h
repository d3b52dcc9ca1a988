#pragma once

// The drawing engine reports only through Qt debug messages: no log file,
// no switch. Every message's context names the emitting module (the source
// path without extension), the line and the full signature of the function,
// so the host's message handler can tell where it came from.

#include <QDebug>
#include <QMessageLogger>

#define MRK_MODULE_SHAPE_MANAGER "SDK/MRKEditSDK/DrawProcess/QT/ShapeManager"
#define MRK_MODULE_RECT "SDK/MRKEditSDK/DrawProcess/QT/shape/Rect"
#define MRK_MODULE_SQUARE "SDK/MRKEditSDK/DrawProcess/QT/Square"
#define MRK_MODULE_IMAGE_SLICER "SDK/MRKEditSDK/DrawProcess/QT/ImageSlicer"

#define MRK_DRAW_DEBUG(module) QMessageLogger(module, __LINE__, Q_FUNC_INFO).debug()
