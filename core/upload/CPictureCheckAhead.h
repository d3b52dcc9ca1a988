#pragma once

#include <QStringList>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs the upload's picture check (CUploadFileCheck::judgePicLegal) of the
// pictures a parser is about to take, on a bounded set of threads, a window
// ahead of the parser: the parser still takes the results one by one in its
// own order, so the jobs, their failure reasons and the log lines come out as
// if it had checked each picture itself, while the decoding runs on all
// cores. The window bounds the memory the checks hold (each reads its
// picture whole, up to the 4 MB limit).
class CPictureCheckAhead
{
public:
    struct Result
    {
        bool legal = false;
        int width = 0;
        int height = 0;
        int reason = 0;
        std::string reasonText;
    };

    // `threads` 0: one per core this process may run on; below 0: none, every
    // picture is then checked by the caller as it takes it (a run that must
    // stay on one thread, or one whose helpers would wait behind the rest of
    // the machine at their lower priority).
    explicit CPictureCheckAhead(int threads = 0);
    ~CPictureCheckAhead();
    CPictureCheckAhead(const CPictureCheckAhead&) = delete;
    CPictureCheckAhead& operator=(const CPictureCheckAhead&) = delete;

    // The pictures the parser will take, in its order; replaces (and ends)
    // any earlier list.
    void start(std::vector<std::string> paths);
    // The same from a folder walk's list (name, folder, name, folder...: a
    // picture's path is its folder followed by its name), which is shared,
    // not copied: the list of a package of thousands of pictures is held once.
    void start(const QStringList& walk);
    // The result for `path` when it is the next picture of the list: waits
    // for its check and moves on. False (nothing waited for) when `path` is
    // not the next one; the caller then checks it itself.
    bool take(const std::string& path, Result& result);
    // Ends the checks of the current list; those running finish first.
    void finish();

    int threadCount() const { return m_threadCount; }
    // The cores this process may run on (its affinity), at least 1.
    static int usableCores();

private:
    struct Slot
    {
        bool done = false;
        Result result;
    };

    void work();
    // Caller holds m_mutex.
    void startLocked();
    std::string pathAt(std::size_t index) const;

    int m_threadCount = 1;
    std::size_t m_window = 1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The list: `m_paths`, or the paths of `m_walk`.
    std::vector<std::string> m_paths;
    QStringList m_walk;
    std::size_t m_count = 0;
    // The results of the window, by index modulo their number: no more than
    // the window are ever checked and not taken.
    std::vector<Slot> m_slots;
    std::size_t m_nextToCheck = 0;
    std::size_t m_nextToTake = 0;
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};
