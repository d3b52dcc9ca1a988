// ms per 1080p frame of YuvToRGB::Convert (the screenshot and thumbnail
// threads' YV12 to RGB conversion) beside libswscale converting the same
// frame to the same packed RGB in the same run, single-threaded both.
// Not a test: run it by hand.
//
//   yuv_convert_bench [frames]

#include "YuvToRGB.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kAimMs = 8.0;
// Speed as a share of libswscale's on the same frame in the same run.
constexpr double kAimShareOfSwscale = 0.8;

// A frame with moving gradients in all three planes, so no table entry is
// favoured.
std::vector<unsigned char> makeFrame()
{
    std::vector<unsigned char> frame(YuvToRGB::YV12Size(kWidth, kHeight));
    unsigned char *y = frame.data();
    for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col)
            y[row * kWidth + col] = static_cast<unsigned char>(16 + (row + 3 * col) % 220);
    unsigned char *chroma = y + kWidth * kHeight;
    const int chromaSize = (kWidth / 2) * (kHeight / 2);
    for (int i = 0; i < 2 * chromaSize; ++i)
        chroma[i] = static_cast<unsigned char>(16 + (i * 7) % 225);
    return frame;
}

double medianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    const std::vector<unsigned char> frame = makeFrame();
    std::vector<unsigned char> ours(3 * kWidth * kHeight);
    std::vector<unsigned char> theirs(3 * kWidth * kHeight);

    SwsContext *sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_RGB24,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) {
        std::fprintf(stderr, "libswscale refused the conversion\n");
        return 1;
    }
    // YV12 holds V before U: hand libswscale the planes in its order.
    const unsigned char *planeY = frame.data();
    const unsigned char *planeV = planeY + kWidth * kHeight;
    const unsigned char *planeU = planeV + (kWidth / 2) * (kHeight / 2);
    // swscale reads four plane pointers and four strides on either side.
    const uint8_t *const srcPlanes[4] = {planeY, planeU, planeV, nullptr};
    const int srcStrides[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
    uint8_t *dstPlanes[4] = {theirs.data(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {3 * kWidth, 0, 0, 0};

    std::vector<double> oursMs;
    std::vector<double> theirsMs;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        YuvToRGB::Convert(frame.data(), ours.data(), kWidth, kHeight, YuvToRGB::kFormatYV12, frame.size());
        oursMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        sws_scale(sws, srcPlanes, srcStrides, 0, kHeight, dstPlanes, dstStrides);
        theirsMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    sws_freeContext(sws);

    const double oursMedian = medianMs(oursMs);
    const double theirsMedian = medianMs(theirsMs);
    const double share = oursMedian > 0 ? theirsMedian / oursMedian : 0;
    std::printf("YV12 1920x1080 to RGB24, %d frames, median ms per frame\n", frames);
    std::printf("  YuvToRGB::Convert : %.3f ms\n", oursMedian);
    std::printf("  libswscale        : %.3f ms (same frame, same run)\n", theirsMedian);
    std::printf("  aim               : under %.1f ms -> %s\n", kAimMs, oursMedian < kAimMs ? "met" : "missed");
    std::printf("  speed vs libswscale: %.2f (aim >= %.1f) -> %s\n", share, kAimShareOfSwscale,
                share >= kAimShareOfSwscale ? "met" : "missed");
    return 0;
}
