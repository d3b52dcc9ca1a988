/*
 * Keeps the fake SDK's state behind one mutex and carries out the scripted actions and frame
 * deliveries a test asks for. A window action changes the frame records under the lock and queues
 * its notifications as closures over copied records; the closures run once the lock is released,
 * so a callback can take it again. Frames take a second path: one thread walks the frame list,
 * updates the player and window 0 under the lock, and drops the lock around each data callback.
 * That thread is always joined without the lock held, because it needs the mutex to see the stop
 * flag and finish.
 */
#include "FakeMRK.h"

#include "FakeMRKState.h"
#include "ShapeRecordRules.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace FakeMRK {

namespace detail {

// Reuses a released record before allocating a new one. Each record has its own heap allocation,
// so pointers in the two lists stay valid while storage grows. The new record goes to the end of
// the list, where lastSelected and reselect start looking.
MRK_SHAPE_INFO* Window::takeRecord(const MRK_SHAPE_INFO& content)
{
    MRK_SHAPE_INFO* record = nullptr;
    if (!freeRecords.isEmpty()) {
        record = freeRecords.takeLast();
    } else {
        storage.push_back(std::make_unique<MRK_SHAPE_INFO>());
        record = storage.back().get();
    }
    *record = content;
    // Set after the copy, which would otherwise bring in the state carried by content.
    record->state = MRK_STATE_IDLE;
    records.append(record);
    return record;
}

// Only a record that is still in the window goes to the free list. Releasing it twice would
// otherwise list it twice, and takeRecord would then give two shapes the same memory.
void Window::releaseRecord(MRK_SHAPE_INFO* record)
{
    if (records.removeOne(record))
        freeRecords.append(record);
}

void Window::releaseAll()
{
    freeRecords.append(records);
    records.clear();
}

// Answers the first match in list order when several records share an ID.
MRK_SHAPE_INFO* Window::find(int shapeId) const
{
    for (MRK_SHAPE_INFO* record : records) {
        if (record->shapeId == shapeId)
            return record;
    }
    return nullptr;
}

MRK_SHAPE_INFO* Window::lastSelected() const
{
    for (int i = records.size() - 1; i >= 0; --i) {
        if (records[i]->selected)
            return records[i];
    }
    return nullptr;
}

// Only lets the number grow, so a deleted shape's ID is not given out again as the window's next
// one.
void Window::raiseLastId(int shapeId)
{
    if (shapeId > lastShapeId)
        lastShapeId = shapeId;
}

// Empties the window without queuing a notification. The comparison is unsigned, so a loaded frame
// of -1 counts as 4294967295 and differs from ordinary frame numbers.
void Window::showFrame(unsigned int frameNo)
{
    shownFrame = frameNo;
    if (frameNo != static_cast<unsigned int>(loadedFrame))
        releaseAll();
}

// The closure owns the records, and the list it builds points into them. Those pointers therefore
// hold only while the closure exists, and a callback that wants to keep a shape has to copy it.
std::function<void()> ShapeReport(MRK_ShapeChangeCallback callback, unsigned long long user,
                                  unsigned long long frameNo, QVector<MRK_SHAPE_INFO> records)
{
    // Needs mutable because the callback receives pointers to non-const records, while captured
    // values are const by default.
    return [callback, user, frameNo, records]() mutable {
        QList<MRK_SHAPE_INFO*> list;
        for (MRK_SHAPE_INFO& record : records)
            list.append(&record);
        callback(frameNo, &list, user);
    };
}

// Marks the touched record and sets all others idle; with a null record the whole window becomes
// idle. The states change even when no callback is registered. The caller holds the lock and runs
// pending after releasing it.
void Window::notify(MRK_SHAPE_INFO* touched, int state, Pending& pending)
{
    for (MRK_SHAPE_INFO* record : records)
        record->state = MRK_STATE_IDLE;
    if (touched)
        touched->state = state;
    if (!shapeCallback)
        return;
    // Copied now because the records may change before the callback runs: userDeletes, for
    // example, releases the touched one right after this call.
    QVector<MRK_SHAPE_INFO> copies;
    copies.reserve(records.size());
    for (const MRK_SHAPE_INFO* record : records)
        copies.append(*record);
    pending.push_back(ShapeReport(shapeCallback, shapeUser, shownFrame, std::move(copies)));
}

// Restores a selection only if the window has shapes and none is selected. It takes the last
// selectable record, and changes nothing if no record is selectable.
void Window::reselect(bool notifyChange, Pending& pending)
{
    if (records.isEmpty() || lastSelected())
        return;
    for (int i = records.size() - 1; i >= 0; --i) {
        if (records[i]->selectable) {
            records[i]->selected = 1;
            if (notifyChange)
                notify(records[i], MRK_STATE_SELECTION, pending);
            return;
        }
    }
}

State::State()
{
    mediaInfo = pictureInfo(640, 480);
}

State::~State()
{
    // A test that left the thread running must not take the process down.
    {
        // The lock ends with this block, before the join: the thread must take the mutex to notice
        // the stop flag.
        std::lock_guard<std::mutex> lock(mutex);
        frames.stop = true;
        framesChanged.notify_all();
    }
    if (frames.thread.joinable())
        frames.thread.join();
}

// Callers hold the mutex, and the pointer is good only while they do, since reset can remove the
// handle afterwards. An unknown handle gives null.
Handle* State::find(MRK_HANDLE handle) const
{
    for (const auto& object : handles) {
        if (object->token == handle)
            return object.get();
    }
    return nullptr;
}

State& state()
{
    static State instance;
    return instance;
}

bool BuildsShape(const MRK_SHAPE_INFO& record)
{
    return IsShapeType(record.shapeType) && HasValidPointCount(record.shapeType, record.points.size());
}

// Adds the play time to the media's start time with carry: 23:59:59.500 plus 700 ms gives
// 00:00:00.200 of the next day. All seven values stay zero if the start is no valid date, as with
// the zeroed start of pictureInfo.
void TimeAfterStart(const MRK_MEDIA_INFO& info, int playedMs, int* frameTime)
{
    std::fill(frameTime, frameTime + 7, 0);
    const QDate day(info.startTime[0], info.startTime[1], info.startTime[2]);
    const QTime time(info.startTime[3], info.startTime[4], info.startTime[5], info.startTime[6]);
    if (!day.isValid() || !time.isValid())
        return;
    // Counting in UTC keeps daylight saving jumps out of the sum.
    const QDateTime at = QDateTime(day, time, Qt::UTC).addMSecs(playedMs);
    const int values[7] = {at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                           at.time().minute(), at.time().second(), at.time().msec()};
    std::copy(values, values + 7, frameTime);
}

// A null handle stops the thread whichever handle it serves; another handle stops it only if the
// frames are its own. Called from the frame thread itself, it just sets the flag and returns.
void StopFramesFor(MRK_HANDLE handle)
{
    State& s = state();
    // Declared outside the locked block so that the join happens after unlocking. The thread locks
    // again after each callback and would otherwise never end.
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (handle && s.frames.handle != handle)
            return;
        s.frames.stop = true;
        s.framesChanged.notify_all();
        // The thread itself may ask (a callback that stops the player): it
        // ends after this frame and is joined by the next deliverFrames.
        if (s.frames.thread.joinable() && s.frames.thread.get_id() != std::this_thread::get_id())
            finished = std::move(s.frames.thread);
    }
    if (finished.joinable())
        finished.join();
}

namespace {

// Holds the lock except while waiting and during the data callback. A stop request during a
// callback takes effect before the next frame, so the frame in hand is still counted.
void RunFrames(MRK_HANDLE handle, QVector<Frame> frames, std::chrono::milliseconds interval)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    for (int i = 0; i < frames.size(); ++i) {
        // The first frame goes out at once. The wait releases the lock and ends early on a stop
        // request, so stopping does not have to sit out a long interval.
        if (i > 0 && interval.count() > 0)
            s.framesChanged.wait_for(lock, interval, [&s] { return s.frames.stop; });
        if (s.frames.stop)
            break;
        // Looked up again for each frame, because the handle may have gone during the wait or the
        // last callback.
        Handle* object = s.find(handle);
        if (!object)
            break;
        Frame& frame = frames[i];
        const int width = std::max(frame.width, 0);
        const int height = std::max(frame.height, 0);
        // Four bytes per pixel: a 2 x 2 frame without pixels gets 16 bytes of 0x80.
        if (frame.pixels.isEmpty())
            frame.pixels = QByteArray(width * height * 4, char(0x80));
        object->player.frameNo = frame.frameNo;
        object->player.playedMs = frame.timeStampMs;
        if (std::all_of(frame.frameTime, frame.frameTime + 7, [](int v) { return v == 0; }))
            TimeAfterStart(s.mediaInfo, frame.timeStampMs, frame.frameTime);
        std::copy(frame.frameTime, frame.frameTime + 7, object->player.frameTime);
        object->windows[0].showFrame(static_cast<unsigned int>(frame.frameNo));
        // Copied while locked, since object must not be touched after the unlock.
        const MRK_DataCallback callback = object->dataCallback;
        void* user = object->dataUser;
        lock.unlock();

        MRK_FRAME_DATA data{};
        data.kind = 1;
        data.displayData = reinterpret_cast<unsigned char*>(frame.pixels.data());
        data.timeStamp = frame.timeStampMs;
        data.frameNo = frame.frameNo;
        std::copy(frame.frameTime, frame.frameTime + 7, data.frameTime);
        data.width = static_cast<unsigned short>(width);
        data.height = static_cast<unsigned short>(height);
        if (callback)
            callback(&data, user);

        lock.lock();
        // Counts frames handed over even when no data callback is registered.
        ++s.frames.delivered;
        s.framesChanged.notify_all();
    }
    // Reached after the last frame, on a stop and when the handle is gone, so waitFrames wakes in
    // each case.
    s.frames.finished = true;
    s.framesChanged.notify_all();
}

// Runs a scripted action on a window: work under the lock, callbacks after.
template <typename Work>
bool OnWindow(MRK_HANDLE handle, int window, Work work)
{
    if (window < 0 || window >= kWindowCount)
        return false;
    State& s = state();
    Pending pending;
    // Stays false for an unknown handle; otherwise it is the answer of work.
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (Handle* object = s.find(handle))
            done = work(*object, object->windows[window], pending);
    }
    // Runs on the caller's thread before the function returns, so a test sees the callback's
    // effects right after the scripted action.
    for (auto& callback : pending)
        callback();
    return done;
}

} // namespace

} // namespace detail

using namespace detail;

QString Call::line() const
{
    return args.isEmpty() ? function : function + QLatin1Char(' ') + args.join(QLatin1Char(' '));
}

void reset()
{
    StopFramesFor(nullptr);
    State& s = state();
    // Receives the old thread before the frame state is overwritten: assigning over a joinable
    // std::thread ends the process.
    std::thread stale;
    std::vector<std::unique_ptr<Handle>> handles;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        stale = std::move(s.frames.thread);
        s.frames = FrameThread();
        // Swapped out so that the handles are destroyed after the lock is released.
        handles.swap(s.handles);
        s.calls.clear();
        s.results.clear();
        s.actions.clear();
        s.mediaInfo = pictureInfo(640, 480);
        s.imageTransform = QTransform();
        s.correctionTransform = QTransform();
    }
    if (stale.joinable())
        stale.join();
}

QList<Call> calls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

// Works on the copy from calls(), so the lock is not held while the lines are built.
QStringList callLines(const QStringList& functions)
{
    QStringList lines;
    for (const Call& call : calls()) {
        if (functions.isEmpty() || functions.contains(call.function))
            lines.append(call.line());
    }
    return lines;
}

int callCount(const QString& function)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(std::count_if(state().calls.cbegin(), state().calls.cend(),
                                          [&function](const Call& call) { return call.function == function; }));
}

void clearCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
}

// Only error codes are stored; MRK_OK removes the entry.
void setResult(const QString& function, MRK_ERROR code)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (code == MRK_OK)
        state().results.remove(function);
    else
        state().results.insert(function, code);
}

void setAction(const QString& function, std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (action)
        state().actions.insert(function, std::move(action));
    else
        state().actions.remove(function);
}

QList<MRK_HANDLE> handles()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    QList<MRK_HANDLE> tokens;
    for (const auto& object : state().handles)
        tokens.append(object->token);
    return tokens;
}

// Takes no lock itself, because handles() does and the mutex is not recursive.
MRK_HANDLE lastHandle()
{
    const QList<MRK_HANDLE> tokens = handles();
    return tokens.isEmpty() ? nullptr : tokens.last();
}

QWidget* widget(MRK_HANDLE handle, int window)
{
    if (window < 0 || window >= kWindowCount)
        return nullptr;
    std::lock_guard<std::mutex> lock(state().mutex);
    const Handle* object = state().find(handle);
    return object ? object->windows[window].widget : nullptr;
}

void setMediaInfo(const MRK_MEDIA_INFO& info)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().mediaInfo = info;
}

MRK_MEDIA_INFO pictureInfo(int width, int height)
{
    MRK_MEDIA_INFO info{};
    info.mediaKind = 1;
    info.systemFormat = 0x2003;
    info.videoCount = 1;
    info.frameCount = 1;
    info.video[0].codec = 4;
    info.video[0].kind = 1;
    info.video[0].width = static_cast<unsigned short>(width);
    info.video[0].height = static_cast<unsigned short>(height);
    return info;
}

// The frame rate is derived: 250 frames in 10 seconds give 25, and 0 seconds give 0 instead of a
// division by zero. An invalid start leaves both times zero, so delivered frames get no absolute
// time from it.
MRK_MEDIA_INFO videoInfo(int width, int height, int frameCount, int seconds, const QDateTime& start)
{
    MRK_MEDIA_INFO info{};
    info.mediaKind = 1;
    info.systemFormat = 2;
    info.videoCount = 1;
    info.fileTime = seconds;
    info.frameCount = frameCount;
    info.video[0].frameRate = seconds > 0 ? float(frameCount) / float(seconds) : 0.0f;
    info.video[0].width = static_cast<unsigned short>(width);
    info.video[0].height = static_cast<unsigned short>(height);
    if (start.isValid()) {
        const QDateTime end = start.addSecs(seconds);
        const int startValues[7] = {start.date().year(), start.date().month(), start.date().day(),
                                    start.time().hour(), start.time().minute(), start.time().second(),
                                    start.time().msec()};
        const int endValues[7] = {end.date().year(), end.date().month(), end.date().day(), end.time().hour(),
                                  end.time().minute(), end.time().second(), end.time().msec()};
        std::copy(startValues, startValues + 7, info.startTime);
        std::copy(endValues, endValues + 7, info.endTime);
    }
    return info;
}

void setImageTransform(const QTransform& transform)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().imageTransform = transform;
}

void setCorrectionTransform(const QTransform& transform)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().correctionTransform = transform;
}

// An unknown handle gives a default Player, which looks like one that was never opened.
Player player(MRK_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    const Handle* object = state().find(handle);
    return object ? object->player : Player();
}

QVector<MRK_SHAPE_INFO> shapes(MRK_HANDLE handle, int window)
{
    QVector<MRK_SHAPE_INFO> copies;
    if (window < 0 || window >= kWindowCount)
        return copies;
    std::lock_guard<std::mutex> lock(state().mutex);
    if (const Handle* object = state().find(handle)) {
        for (const MRK_SHAPE_INFO* record : object->windows[window].records)
            copies.append(*record);
    }
    return copies;
}

unsigned int shownFrame(MRK_HANDLE handle, int window)
{
    if (window < 0 || window >= kWindowCount)
        return 0;
    std::lock_guard<std::mutex> lock(state().mutex);
    const Handle* object = state().find(handle);
    return object ? object->windows[window].shownFrame : 0;
}

// With a last ID of 7, a shape of ID 0 becomes 8, while an explicit 12 makes the following one 13.
// An invalid window answers 0 as well.
int userCreates(MRK_HANDLE handle, MRK_SHAPE_INFO shape, int window)
{
    int id = 0;
    OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        if (shape.shapeId <= 0)
            shape.shapeId = w.lastShapeId + 1;
        w.raiseLastId(shape.shapeId);
        // Done before takeRecord adds the new record, which would otherwise lose its own flag.
        if (shape.selected) {
            for (MRK_SHAPE_INFO* record : w.records)
                record->selected = 0;
        }
        w.notify(w.takeRecord(shape), MRK_STATE_CREATED, pending);
        id = shape.shapeId;
        return true;
    });
    return id;
}

// Replaces the whole record, selected flag included, but leaves the other records' selection
// alone. The state argument wins over the one in after.
bool userChanges(MRK_HANDLE handle, const MRK_SHAPE_INFO& after, int state, int window)
{
    return OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        MRK_SHAPE_INFO* record = w.find(after.shapeId);
        if (!record)
            return false;
        *record = after;
        w.notify(record, state, pending);
        return true;
    });
}

bool userDeletes(MRK_HANDLE handle, int shapeId, int window)
{
    return OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        MRK_SHAPE_INFO* record = w.find(shapeId);
        if (!record)
            return false;
        // Notified before the release, so the report still contains the shape, marked as deleted.
        // No other shape is selected in its place.
        w.notify(record, MRK_STATE_DELETED, pending);
        w.releaseRecord(record);
        return true;
    });
}

bool userSelects(MRK_HANDLE handle, int shapeId, int window)
{
    return OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        // Looked up first, so an unknown ID leaves the current selection as it was.
        MRK_SHAPE_INFO* chosen = w.find(shapeId);
        if (!chosen)
            return false;
        for (MRK_SHAPE_INFO* record : w.records)
            record->selected = record == chosen ? 1 : 0;
        w.notify(chosen, MRK_STATE_SELECTION, pending);
        return true;
    });
}

// Moving the first of three shapes to index 2 turns the order 5, 8, 9 into 8, 9, 5 and reports old
// index 0 and new index 2. The shape callback does not run, and the move succeeds without a layer
// callback too.
bool userMovesLayer(MRK_HANDLE handle, int shapeId, int newIndex, int window)
{
    return OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        MRK_SHAPE_INFO* record = w.find(shapeId);
        if (!record || newIndex < 0 || newIndex >= w.records.size())
            return false;
        const int oldIndex = w.records.indexOf(record);
        w.records.move(oldIndex, newIndex);
        if (w.layerCallback) {
            pending.push_back([callback = w.layerCallback, user = w.layerUser, frameNo = int(w.shownFrame), shapeId,
                               oldIndex, newIndex] { callback(frameNo, shapeId, oldIndex, newIndex, user); });
        }
        return true;
    });
}

bool reportShapes(MRK_HANDLE handle, unsigned long long frameNo, QVector<MRK_SHAPE_INFO> records, int window)
{
    return OnWindow(handle, window, [&](Handle&, Window& w, Pending& pending) {
        if (!w.shapeCallback)
            return false;
        pending.push_back(ShapeReport(w.shapeCallback, w.shapeUser, frameNo, std::move(records)));
        return true;
    });
}

// Copies the callback under the lock and runs it afterwards. The answer tells whether one was
// registered.
bool firePlayEnd(MRK_HANDLE handle)
{
    MRK_PlayEndCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (const Handle* object = state().find(handle)) {
            callback = object->playEndCallback;
            user = object->playEndUser;
        }
    }
    if (callback)
        callback(user);
    return callback != nullptr;
}

bool fireRunTimeInfo(MRK_HANDLE handle, int kind, int code, const QByteArray& path)
{
    MRK_RunTimeInfoCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (const Handle* object = state().find(handle)) {
            callback = object->runTimeCallback;
            user = object->runTimeUser;
        }
    }
    if (!callback)
        return false;
    MRK_RUNTIME_INFO info{};
    info.kind = kind;
    info.code = code;
    // Points into the caller's byte array, and info itself lives on this stack, so the callback
    // must copy what it wants to keep.
    info.path = path.constData();
    callback(&info, user);
    return true;
}

// The order matters: the old thread is stopped and joined before the shared stop flag is cleared,
// or it could carry on with its own frames.
void deliverFrames(MRK_HANDLE handle, QVector<Frame> frames, int intervalMs)
{
    StopFramesFor(nullptr);
    State& s = state();
    std::thread stale;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Left by a thread that stopped itself from its own callback.
        stale = std::move(s.frames.thread);
    }
    if (stale.joinable())
        stale.join();
    // Held while the thread starts: RunFrames waits at its first lock until the thread object is
    // stored and this function is done.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frames.handle = handle;
    s.frames.stop = false;
    s.frames.finished = false;
    s.frames.delivered = 0;
    s.frames.thread = std::thread(RunFrames, handle, std::move(frames),
                                  std::chrono::milliseconds(std::max(intervalMs, 0)));
}

// Returns true for a stopped thread as well; framesDelivered tells how many frames really went
// out.
bool waitFrames(int timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.framesChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&s] { return s.frames.finished; });
}

int framesDelivered()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().frames.delivered;
}

void stopFrames()
{
    StopFramesFor(nullptr);
}

} // namespace FakeMRK
