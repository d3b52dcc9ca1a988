// When a slice clip starts a new piece. Stream packets arrive in whole
// 188-byte transport packets, which never add up to a whole number of MiB,
// so the size limit's exact edge is shown here rather than through a file.
#include "SlicePieceMeter.h"

#include <gtest/gtest.h>

TEST(SlicePieceMeter, OnlyAnAmountPastTheLimitEndsThePiece)
{
    struct Case
    {
        const char* what;
        int mode;
        std::uint64_t limit;
        std::uint32_t startMs;
        std::uint32_t bytes;
        std::uint32_t keyMs;
        bool passed;
    };
    const Case cases[] = {
        {"size, one byte short", SlicePieceMeter::kSize, 1048576, 0, 1048575, 0, false},
        {"size, equal to the limit", SlicePieceMeter::kSize, 1048576, 0, 1048576, 0, false},
        {"size, one byte more", SlicePieceMeter::kSize, 1048576, 0, 1048577, 0, true},
        {"time, equal to the limit", SlicePieceMeter::kTime, 60000, 1400, 0, 61400, false},
        {"time, one ms more", SlicePieceMeter::kTime, 60000, 1400, 0, 61401, true},
        {"time, a clock that wrapped", SlicePieceMeter::kTime, 60000, 95000000, 0, 10, true},
    };
    for (const Case& c : cases) {
        SlicePieceMeter meter(c.mode, c.limit);
        meter.StartPiece(c.startMs);
        // Bytes come in several packets; only their sum counts.
        meter.Count(c.bytes / 2);
        meter.Count(c.bytes - c.bytes / 2);
        EXPECT_EQ(meter.Passed(c.keyMs), c.passed) << c.what;
    }
}

TEST(SlicePieceMeter, EachPieceIsMeasuredFromItsOwnStart)
{
    SlicePieceMeter bySize(SlicePieceMeter::kSize, 100);
    bySize.StartPiece(0);
    bySize.Count(101);
    ASSERT_TRUE(bySize.Passed(0));
    bySize.StartPiece(0);
    bySize.Count(100);
    EXPECT_FALSE(bySize.Passed(0));

    SlicePieceMeter byTime(SlicePieceMeter::kTime, 60000);
    byTime.StartPiece(0);
    ASSERT_TRUE(byTime.Passed(60001));
    byTime.StartPiece(60001);
    EXPECT_FALSE(byTime.Passed(120001));
    EXPECT_TRUE(byTime.Passed(120002));
}
