// Tells the thread sanitizer how FFmpeg's reference-counted buffers change
// hands.
//
// A buffer of FFmpeg's (a frame's planes, a packet's data, side data) is
// shared by its references and freed, or given back to the pool it came
// from, by whichever thread drops the last one. The count is an atomic
// inside Debian's libavutil, which is not built with the sanitizer: a
// thread that fills a frame and drops its reference, and another that then
// drops the last one and frees the planes, would seem to race, although
// the count orders them. This file is compiled into every test program of
// a thread-sanitizer build (never into a shipped program) beside the Qt
// support; it puts its own definitions of the functions that drop
// references in front of libavutil's, for the calls of our code and of
// libavcodec. libavutil calls its own functions directly, so a function
// that drops references inside it (av_frame_unref(), av_frame_free()) is
// taken whole here.
//
// The model is the count's: dropping a reference releases what its thread
// did before on the shared buffer; the thread whose call frees memory (the
// one that drops the last reference) acquires it first, as does a thread
// that takes the buffer again from its pool. What a thread does with the
// buffer after it dropped its reference is handed to nobody: a write into
// a buffer after handing it over races with the free.

#include "NextDefinition.h"

#include <sanitizer/tsan_interface.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include <cstdio>
#include <cstdlib>

// The sanitizer's allocator interface (GCC ships no header for it): hooks
// called with every block allocated and before every block freed, beside
// the program's own __sanitizer_malloc_hook and __sanitizer_free_hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                          void (*freeHook)(const volatile void*));

namespace FFmpegThreadSanitizerSupport {

// libavutil's own definitions of the functions below, found once as the
// program loads, before any thread of a test runs (a function-local
// static's guarded first use would itself be a hand-over to the
// sanitizer). libavutil is linked into every test program, so it is loaded
// by then.
struct Found
{
    void (*bufferUnref)(AVBufferRef**);
    int (*bufferReplace)(AVBufferRef**, const AVBufferRef*);
    int (*bufferMakeWritable)(AVBufferRef**);
    int (*bufferRealloc)(AVBufferRef**, std::size_t);
    AVBufferRef* (*poolGet)(AVBufferPool*);
    void (*frameUnref)(AVFrame*);
    void (*frameFree)(AVFrame**);
    int (*frameMakeWritable)(AVFrame*);
};

Found* lookUpAtLoad()
{
    constexpr const char* kSupport = "FFmpegThreadSanitizerSupport";
    auto* found = new Found();
    lookUpNext(found->bufferUnref, "av_buffer_unref", kSupport);
    lookUpNext(found->bufferReplace, "av_buffer_replace", kSupport);
    lookUpNext(found->bufferMakeWritable, "av_buffer_make_writable", kSupport);
    lookUpNext(found->bufferRealloc, "av_buffer_realloc", kSupport);
    lookUpNext(found->poolGet, "av_buffer_pool_get", kSupport);
    lookUpNext(found->frameUnref, "av_frame_unref", kSupport);
    lookUpNext(found->frameFree, "av_frame_free", kSupport);
    lookUpNext(found->frameMakeWritable, "av_frame_make_writable", kSupport);
    return found;
}

// Kept to the very end, for frees in other libraries' exit handlers. The
// initialisation of another file of the program may already drop a
// reference: the first such call looks everything up, or else this file's
// initialisation does.
Found* g_found = nullptr;

const Found& found()
{
    if (!g_found)
        g_found = lookUpAtLoad();
    return *g_found;
}

const bool g_foundAtLoad = (found(), true);

// The shared buffers (FFmpeg's AVBuffer, one for all references to it)
// whose references this thread is dropping, in the calls under way, the
// innermost last.
constexpr int kMostDropped = 128;
struct Dropping
{
    const void* buffers[kMostDropped];
    int count;
};
thread_local Dropping t_dropping;

// Before any block is freed: a thread that frees memory within a call that
// drops references takes what every thread that dropped one of them did
// before. The count is a read-modify-write that orders every drop after
// the ones before it, so the drops before the last one take it too.
void beforeFree(const volatile void*)
{
    for (int i = 0; i < t_dropping.count; ++i)
        __tsan_acquire(const_cast<void*>(t_dropping.buffers[i]));
}

void afterAllocation(const volatile void*, std::size_t)
{
}

const bool g_freesWatched = __sanitizer_install_malloc_and_free_hooks(&afterAllocation, &beforeFree) != 0;

// One call that drops references: each reference given hands over what
// this thread did before, and the buffers are the ones this call's frees
// take from, until it returns.
class Drop
{
public:
    Drop() : m_outer(t_dropping.count) {}
    ~Drop() { t_dropping.count = m_outer; }
    Drop(const Drop&) = delete;
    Drop& operator=(const Drop&) = delete;

    void reference(const AVBufferRef* reference)
    {
        if (!reference)
            return;
        const void* shared = reference->buffer;
        if (t_dropping.count == kMostDropped) {
            std::fprintf(stderr, "FFmpegThreadSanitizerSupport: more than %d buffers dropped at once; raise "
                                 "kMostDropped\n", kMostDropped);
            std::abort();
        }
        __tsan_release(const_cast<void*>(shared));
        t_dropping.buffers[t_dropping.count++] = shared;
    }

    // Every reference a frame holds, as av_frame_unref() drops them.
    void frame(const AVFrame* frame)
    {
        if (!frame)
            return;
        for (const AVBufferRef* plane : frame->buf)
            reference(plane);
        for (int i = 0; i < frame->nb_extended_buf; ++i)
            reference(frame->extended_buf[i]);
        for (int i = 0; i < frame->nb_side_data; ++i)
            reference(frame->side_data[i]->buf);
        reference(frame->hw_frames_ctx);
        reference(frame->opaque_ref);
        reference(frame->private_ref);
    }

private:
    int m_outer;
};

} // namespace FFmpegThreadSanitizerSupport

namespace FFTsan = FFmpegThreadSanitizerSupport;

extern "C" {

void av_buffer_unref(AVBufferRef** buffer)
{
    FFTsan::Drop drop;
    if (buffer)
        drop.reference(*buffer);
    FFTsan::found().bufferUnref(buffer);
}

// Drops `*destination`'s reference unless it already shares `source`'s buffer.
int av_buffer_replace(AVBufferRef** destination, const AVBufferRef* source)
{
    FFTsan::Drop drop;
    if (destination)
        drop.reference(*destination);
    return FFTsan::found().bufferReplace(destination, source);
}

// Both drop the reference to a shared buffer after copying it into one of
// their own.
int av_buffer_make_writable(AVBufferRef** buffer)
{
    FFTsan::Drop drop;
    if (buffer)
        drop.reference(*buffer);
    return FFTsan::found().bufferMakeWritable(buffer);
}

int av_buffer_realloc(AVBufferRef** buffer, size_t size)
{
    FFTsan::Drop drop;
    if (buffer)
        drop.reference(*buffer);
    return FFTsan::found().bufferRealloc(buffer, size);
}

// A buffer taken again from its pool (its AVBuffer is the pool's entry,
// the same for every use) comes after every drop of its earlier uses.
AVBufferRef* av_buffer_pool_get(AVBufferPool* pool)
{
    AVBufferRef* const taken = FFTsan::found().poolGet(pool);
    if (taken)
        __tsan_acquire(taken->buffer);
    return taken;
}

void av_frame_unref(AVFrame* frame)
{
    FFTsan::Drop drop;
    drop.frame(frame);
    FFTsan::found().frameUnref(frame);
}

void av_frame_free(AVFrame** frame)
{
    FFTsan::Drop drop;
    if (frame)
        drop.frame(*frame);
    FFTsan::found().frameFree(frame);
}

// Drops the frame's references after copying it into buffers of its own.
int av_frame_make_writable(AVFrame* frame)
{
    FFTsan::Drop drop;
    drop.frame(frame);
    return FFTsan::found().frameMakeWritable(frame);
}

} // extern "C"
