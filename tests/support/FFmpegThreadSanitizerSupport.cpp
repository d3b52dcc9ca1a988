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
// did before on the shared buffer; the thread that drops the last one
// acquires it just before it frees the buffer (its data or the buffer's own
// struct, whichever goes first), as does a thread that takes the buffer
// again from its pool. Nothing else a dropping call frees acquires: the
// free of the dropped reference's own small struct, or of another buffer
// whose last reference the call holds, comes before this call's step of
// the count, so a thread whose step comes later (inside the copy of
// av_frame_make_writable(), say) is not ordered after it. A block may be
// the data of more than one buffer (one made over a block that another
// owns, whose free leaves the block alone): its free is the hand-over of
// the buffer whose count reached nothing, not of every buffer the call
// drops with that data. What a thread does with the buffer after it
// dropped its reference is handed to nobody: a write into a buffer after
// handing it over races with the free.
//
// swscale is not built with the sanitizer either and reads and writes the
// planes it is given without an intercepted call: its conversion tells the
// sanitizer that it read the source planes and wrote the destination.

#include "NextDefinition.h"

#include <sanitizer/tsan_interface.h>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/common.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>

// The sanitizer's allocator interface (GCC ships no header for it): hooks
// called with every block allocated and before every block freed, beside
// the program's own __sanitizer_malloc_hook and __sanitizer_free_hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                          void (*freeHook)(const volatile void*));

// The runtime's accesses of a whole range, as instrumented code makes them
// (GCC's header does not declare them).
extern "C" void __tsan_read_range(void* address, unsigned long size);
extern "C" void __tsan_write_range(void* address, unsigned long size);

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
    int (*scale)(SwsContext*, const uint8_t* const[], const int[], int, int, uint8_t* const[], const int[]);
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
    // A direct call keeps libswscale among the libraries the program loads.
    swscale_version();
    lookUpNext(found->scale, "sws_scale", kSupport);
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
// innermost last, each with its data as the reference saw it.
constexpr int kMostDropped = 128;
struct Dropped
{
    const void* shared;
    const void* data;
    bool gone;  // its AVBuffer was freed in this call
};
struct Dropping
{
    Dropped buffers[kMostDropped];
    int count;
};
thread_local Dropping t_dropping;

// How many references `shared` (an AVBuffer) has now, read by libavutil.
unsigned referencesLeft(const void* shared)
{
    AVBufferRef probe{};
    probe.buffer = static_cast<AVBuffer*>(const_cast<void*>(shared));
    return static_cast<unsigned>(av_buffer_get_ref_count(&probe));
}

// Before any block is freed: a thread that frees a buffer's AVBuffer, or
// its data once its count is down to nothing, within a call that drops a
// reference to it dropped the last one, and takes what every thread that
// dropped one before did. The count is a read-modify-write that orders
// every drop after the ones before it. The data alone does not say which
// buffer goes: another buffer of the call may have been made over the same
// block and still be held, its step of the count still to come.
void beforeFree(const volatile void* block)
{
    for (int i = 0; i < t_dropping.count; ++i) {
        Dropped& dropped = t_dropping.buffers[i];
        if (dropped.gone)
            continue;
        if (block == dropped.shared) {
            __tsan_acquire(const_cast<void*>(dropped.shared));
            dropped.gone = true;
        } else if (block == dropped.data && referencesLeft(dropped.shared) == 0) {
            __tsan_acquire(const_cast<void*>(dropped.shared));
        }
    }
}

void afterAllocation(const volatile void*, std::size_t)
{
}

const bool g_freesWatched = __sanitizer_install_malloc_and_free_hooks(&afterAllocation, &beforeFree) != 0;

// One call that drops references: each reference given hands over what
// this thread did before, and its buffer is one whose free in this call
// takes from the others' drops, until the call returns.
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
        t_dropping.buffers[t_dropping.count++] = Dropped{shared, reference->data, false};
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

// One side of a conversion: the planes of a picture of `format` whose rows
// `firstRow`.. `firstRow + rows` (of the whole picture's) the call touches,
// starting at `planes`, as sws_scale() takes them.
struct Side
{
    AVPixelFormat format;
    int width;
    int rows;
    const uint8_t* const* planes;
    const int* strides;
};

// Each row of each plane of `side`, with its length in bytes, as swscale
// reads or writes it.
template <typename Touch>
void forEachRow(const Side& side, Touch touch)
{
    const AVPixFmtDescriptor* const descriptor = av_pix_fmt_desc_get(side.format);
    if (!descriptor || side.rows <= 0 || !side.planes || !side.strides)
        return;
    const int planes = av_pix_fmt_count_planes(side.format);
    for (int plane = 0; plane < planes && plane < 4; ++plane) {
        const int bytes = av_image_get_linesize(side.format, side.width, plane);
        if (!side.planes[plane] || bytes <= 0)
            continue;
        // The chroma planes of a subsampled format have fewer rows.
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(side.rows, descriptor->log2_chroma_h) : side.rows;
        for (int row = 0; row < rows; ++row)
            touch(const_cast<uint8_t*>(side.planes[plane]) + std::ptrdiff_t(row) * side.strides[plane],
                  static_cast<unsigned long>(bytes));
    }
}

int64_t option(SwsContext* context, const char* name)
{
    int64_t value = 0;
    return av_opt_get_int(context, name, 0, &value) >= 0 ? value : 0;
}

AVPixelFormat formatOption(SwsContext* context, const char* name)
{
    AVPixelFormat format = AV_PIX_FMT_NONE;
    return av_opt_get_pixel_fmt(context, name, 0, &format) >= 0 ? format : AV_PIX_FMT_NONE;
}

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

// A buffer whose only reference is the caller's grows in place: its old
// data is freed with the count still at one, after every other drop (the
// count's read orders them before).
int av_buffer_realloc(AVBufferRef** buffer, size_t size)
{
    FFTsan::Drop drop;
    if (buffer && *buffer) {
        if (av_buffer_get_ref_count(*buffer) == 1)
            __tsan_acquire((*buffer)->buffer);
        drop.reference(*buffer);
    }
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

// swscale reads every row of the source slice and writes the rows of the
// destination that the call returns; its own code is not instrumented, so
// both are told here, in the calling thread, as the conversion makes them.
// Every conversion of ours takes a whole picture in one slice; a slice
// further down leaves the destination untold (where it writes is swscale's).
int sws_scale(SwsContext* context, const uint8_t* const source[], const int sourceStrides[], int sliceY, int sliceRows,
              uint8_t* const destination[], const int destinationStrides[])
{
    const FFTsan::Side read{FFTsan::formatOption(context, "src_format"), int(FFTsan::option(context, "srcw")),
                            sliceRows, source, sourceStrides};
    FFTsan::forEachRow(read, &__tsan_read_range);
    const int written = FFTsan::found().scale(context, source, sourceStrides, sliceY, sliceRows, destination,
                                              destinationStrides);
    if (sliceY == 0 && written > 0) {
        const FFTsan::Side wrote{FFTsan::formatOption(context, "dst_format"), int(FFTsan::option(context, "dstw")),
                                 written, destination, destinationStrides};
        FFTsan::forEachRow(wrote, &__tsan_write_range);
    }
    return written;
}

} // extern "C"
