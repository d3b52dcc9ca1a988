#pragma once

// The fake SDK's state, shared by its test API (FakeMRK.cpp) and its MRK_
// functions (FakeMRKExports.cpp). Everything is guarded by State::mutex;
// callbacks are collected while it is held and run once it is released.

#include "FakeMRK.h"

#include <QMap>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace FakeMRK::detail {

constexpr int kWindowCount = 50;

// Callbacks to run after the lock is released, in order.
using Pending = std::vector<std::function<void()>>;

// One drawing window: its frame records in paint order and the records it no
// longer uses, kept until the handle goes so that pointers a caller read with
// MRK_Draw_Get_Shape never dangle (the SDK keeps its records the same way).
struct Window
{
    QWidget* widget = nullptr;
    std::vector<std::unique_ptr<MRK_SHAPE_INFO>> storage;
    QList<MRK_SHAPE_INFO*> records;
    QList<MRK_SHAPE_INFO*> freeRecords;
    unsigned int shownFrame = 0;
    int loadedFrame = 0;
    int lastShapeId = 0;
    bool vertexDeletion = false;   // compound operation 8 in force
    bool corrected = false;        // MRK_Draw_SetCorrection in force
    MRK_ShapeChangeCallback shapeCallback = nullptr;
    unsigned long long shapeUser = 0;
    MRK_ShapeLayerChangeCallback layerCallback = nullptr;
    unsigned long long layerUser = 0;

    MRK_SHAPE_INFO* takeRecord(const MRK_SHAPE_INFO& content);
    void releaseRecord(MRK_SHAPE_INFO* record);
    void releaseAll();
    MRK_SHAPE_INFO* find(int shapeId) const;
    MRK_SHAPE_INFO* lastSelected() const;
    void raiseLastId(int shapeId);
    // A picture with this number reached the window.
    void showFrame(unsigned int frameNo);
    // Sets the states (17, the touched one state) and queues the callback
    // with copies of the records.
    void notify(MRK_SHAPE_INFO* touched, int state, Pending& pending);
    // Selects the top selectable shape when none is selected.
    void reselect(bool notifyChange, Pending& pending);
};

struct Handle
{
    MRK_HANDLE token = nullptr;
    int widgetCount = 0;
    std::array<Window, kWindowCount> windows;
    MRK_DataCallback dataCallback = nullptr;
    void* dataUser = nullptr;
    int dataType = 0;
    MRK_PlayEndCallback playEndCallback = nullptr;
    void* playEndUser = nullptr;
    MRK_FileRefEndCallback fileRefEndCallback = nullptr;
    void* fileRefEndUser = nullptr;
    MRK_RunTimeInfoCallback runTimeCallback = nullptr;
    void* runTimeUser = nullptr;
    Player player;
};

struct FrameThread
{
    std::thread thread;
    MRK_HANDLE handle = nullptr;
    bool stop = false;
    bool finished = true;
    int delivered = 0;
};

struct State
{
    std::mutex mutex;
    std::condition_variable framesChanged;
    std::vector<std::unique_ptr<Handle>> handles;
    quintptr nextToken = 0x1000;
    QList<Call> calls;
    QMap<QString, MRK_ERROR> results;
    QMap<QString, std::function<void()>> actions;
    MRK_MEDIA_INFO mediaInfo{};
    QTransform imageTransform;
    QTransform correctionTransform;
    FrameThread frames;

    State();
    ~State();
    Handle* find(MRK_HANDLE handle) const;
};

State& state();

// The shape callback with its own copies of the records, to run later.
std::function<void()> ShapeReport(MRK_ShapeChangeCallback callback, unsigned long long user,
                                  unsigned long long frameNo, QVector<MRK_SHAPE_INFO> records);
// Whether the engine builds a shape from the record: a shape type with a
// vertex count that suits it.
bool BuildsShape(const MRK_SHAPE_INFO& record);
// The absolute time playedMs after the media's start (zeros without one).
void TimeAfterStart(const MRK_MEDIA_INFO& info, int playedMs, int* frameTime);
// Stops the frame thread when it delivers to handle (any handle when null)
// and waits for it, unless called from that thread. Takes the lock itself.
void StopFramesFor(MRK_HANDLE handle);

} // namespace FakeMRK::detail
