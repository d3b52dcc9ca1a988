#pragma once

// FakeMRK: an in-process stand-in for the annotation SDK. It defines every
// MRK_ function of MRKEditSDK.h, so a test program that links it instead of
// libMRKEditSDK.so drives the canvas without a drawing engine or a decoder.
// The functions below let a test see and steer what the SDK would do:
//
// - every MRK_ call is recorded in order (calls, callLines) from any thread;
// - a function answers the code a test set for it (setResult), otherwise it
//   behaves like the SDK, and a set error leaves the fake's state unchanged;
// - each handle keeps the shapes of its drawing windows as the SDK's frame
//   records, and scripted user actions (userCreates ... userMovesLayer) send
//   the registered shape callbacks as a mouse gesture would;
// - frames reach the registered data callback on the fake's own thread
//   (deliverFrames), and play, pause, stop and seek move the player's state.
//
// All functions are thread-safe. Callbacks run without the fake's lock, so
// they may call MRK_ functions themselves.

#include "MRKEditSDK.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include <functional>

namespace FakeMRK {

// One recorded MRK_ call: its name, the arguments worth comparing (in the
// declared order, without the handle and the window index, numbers in
// decimal, colours as #aarrggbb, sizes as WxH, points as x,y, a record as
// its summary) and the window index (-1 when the function has none).
struct Call
{
    QString function;
    QStringList args;
    int window = -1;
    MRK_HANDLE handle = nullptr;
    // "MRK_Draw_Set_EnableShapeOP 4 1": the name and the arguments.
    QString line() const;
};

// Forgets everything: handles with their windows and shapes, the call log,
// set results and actions, media information and the coordinate mapping.
// A running frame thread is stopped first.
void reset();

QList<Call> calls();
// The calls as lines; with names given, only the calls of those functions.
QStringList callLines(const QStringList& functions = {});
int callCount(const QString& function);
void clearCalls();

// The code a function answers from now on (0: back to the SDK's own answer).
// For MRK_Syst_CreateHandle any non-zero code makes it answer no handle.
void setResult(const QString& function, MRK_ERROR code);
// Runs after every successful call of the function, on the caller's thread,
// once the call's own notifications went out: the place for a scripted user
// action that the SDK would report during a mouse event. Empty: none.
void setAction(const QString& function, std::function<void()> action);

// Live handles in the order they were made; the last one or null.
QList<MRK_HANDLE> handles();
MRK_HANDLE lastHandle();
QWidget* widget(MRK_HANDLE handle, int window = 0);

// What MRK_Edit_GetSourceMediaInfor reports for any path (by default a
// 640 x 480 PNG picture).
void setMediaInfo(const MRK_MEDIA_INFO& info);
MRK_MEDIA_INFO pictureInfo(int width, int height);
// A video of frameCount frames lasting seconds, starting at start (no start
// time when invalid).
MRK_MEDIA_INFO videoInfo(int width, int height, int frameCount, int seconds, const QDateTime& start = {});

// How MRK_Draw_Get_ImageCoordinate maps a widget point to a picture point
// (identity by default).
void setImageTransform(const QTransform& transform);

// How MRK_Draw_SetCorrection straightens a drawing window: every shape's
// points are mapped through the transform (in the records' own normalised
// coordinates), and MRK_Draw_CorrectionReturn maps them back through its
// inverse. Identity by default. Neither call notifies the shape callback.
void setCorrectionTransform(const QTransform& transform);

// The player of one handle as play, pause, stop, seek and delivered frames
// left it. Play opens media paused at frame 0, as the SDK leaves a video.
struct Player
{
    bool open = false;      // a Play succeeded and no Stop followed
    bool paused = false;
    bool stopped = false;
    QByteArray path;        // the last path played (empty: a fed stream)
    int frameNo = 0;
    int playedMs = 0;
    int frameTime[7] = {0, 0, 0, 0, 0, 0, 0};
    int speed = 0;
};
Player player(MRK_HANDLE handle);

// The frame records of a drawing window (copies), and the frame number it
// shows. A frame whose number differs from the loaded shape set (the
// frameNo of MRK_Draw_SetFrameShapesInfo) empties the window, as the SDK does.
QVector<MRK_SHAPE_INFO> shapes(MRK_HANDLE handle, int window = 0);
unsigned int shownFrame(MRK_HANDLE handle, int window = 0);

// Scripted user actions on a drawing window. Each sends the window's shape
// callback once, with every frame record in state 17 but the touched one.
// The user draws a shape (state 0): an ID of 0 or less takes the window's
// next ID; the new shape alone is selected when its selected flag is set.
// Answers the shape's ID, 0 without a live handle.
int userCreates(MRK_HANDLE handle, MRK_SHAPE_INFO shape, int window = 0);
// The user changed the shape of after.shapeId to after; state is one of the
// change codes (1 to 4, 7 to 14). False when there is no such shape.
bool userChanges(MRK_HANDLE handle, const MRK_SHAPE_INFO& after, int state, int window = 0);
// The shape leaves the window after a notification with state 6.
bool userDeletes(MRK_HANDLE handle, int shapeId, int window = 0);
// The shape becomes the only selected one (state 15).
bool userSelects(MRK_HANDLE handle, int shapeId, int window = 0);
// The shape moves to newIndex of the paint order; the layer callback runs.
bool userMovesLayer(MRK_HANDLE handle, int shapeId, int newIndex, int window = 0);

// Sends the shape callback with these records and frame number as they
// stand, the window's own records untouched: an engine report a test writes
// itself (a stale frame, an odd state). False when none is registered.
bool reportShapes(MRK_HANDLE handle, unsigned long long frameNo, QVector<MRK_SHAPE_INFO> records, int window = 0);

// Runs the end-of-file and the run-time callbacks on the caller's thread.
bool firePlayEnd(MRK_HANDLE handle);
bool fireRunTimeInfo(MRK_HANDLE handle, int kind, int code, const QByteArray& path);

// One decoded picture: RGB32 rows of width x height (empty: a grey picture of
// that size), its frame number, play time and absolute time (all zero: from
// the media information's start time and the play time).
struct Frame
{
    int frameNo = 0;
    int timeStampMs = 0;
    int width = 0;
    int height = 0;
    QByteArray pixels;
    int frameTime[7] = {0, 0, 0, 0, 0, 0, 0};
};

// Starts the fake's decoding thread, which hands the frames in order to the
// handle's data callback, intervalMs apart: each moves the player's position
// and window 0's shown frame first, as the SDK's picture does before the
// callback. A thread still running is stopped first; Play, Stop and
// destroying the handle stop it too.
void deliverFrames(MRK_HANDLE handle, QVector<Frame> frames, int intervalMs = 0);
// Waits until the thread handed over its last frame or stopped; false on
// time-out.
bool waitFrames(int timeoutMs = 10000);
// Frames handed over by the last deliverFrames.
int framesDelivered();
// Stops the thread after the frame in hand and waits for it.
void stopFrames();

} // namespace FakeMRK
