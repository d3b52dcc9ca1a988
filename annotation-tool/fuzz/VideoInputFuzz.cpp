// Feeds arbitrary bytes, as a video file, to the player's reader that the
// canvas shows videos through: a one-thread decoder gives the first picture
// while the packets it read are kept for the main decoder, which takes over
// from there. Whatever the file holds, opening it, stepping through it,
// seeking and stepping again must end in a result, never in a crash; and
// every frame it gives has a picture of a positive size.

#include "FuzzInputFile.h"
#include "MediaInput.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A few steps are enough to pass from the first decoder to the main one.
constexpr int kStepsPerRun = 6;

void Step(MediaInput &input)
{
    for (int i = 0; i < kStepsPerRun; ++i) {
        if (input.next() != MediaInput::Step::Frame)
            return;
        if (!input.frame() || input.frame()->width <= 0 || input.frame()->height <= 0)
            std::abort();
        input.frameStampMs();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = WriteFuzzInputFile(".mp4", data, size);
    const std::atomic<bool> stop{false};
    MediaInput input(&stop);
    if (input.openFile(path.toStdString()) != 0)
        return 0;
    Step(input);
    if (input.seek(0.5))
        Step(input);
    if (input.seek(0))
        Step(input);
    return 0;
}
