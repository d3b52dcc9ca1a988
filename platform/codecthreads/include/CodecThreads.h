#pragma once

// How many threads of its own a codec context of ours starts: every
// decoder and encoder we open takes its thread count from here before
// avcodec_open2().
//
// The product keeps FFmpeg's threads: a file's decoder runs frame threads,
// libx264 one thread per core. A thread-sanitizer build sets
// TALVERO_CODEC_THREADS to 1: FFmpeg's frame and slice threads hand frames,
// buffers and their progress to each other through atomics inside the
// library, which the sanitizer cannot see, so each such hand-over would be
// reported, and hiding them would hide with them our own races on what the
// library copies, frees or reads. With one thread a codec works in the
// thread of ours that calls it, where every hand-over is ours and seen.

// `threads` as FFmpeg counts them (0: as many as it finds cores for); where
// our code sets none, the context's thread_count as the codec's defaults
// left it.
constexpr int codecThreads(int threads)
{
#if defined(TALVERO_CODEC_THREADS)
    static_cast<void>(threads);
    return TALVERO_CODEC_THREADS;
#else
    return threads;
#endif
}
