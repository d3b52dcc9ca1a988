// How a stream clip plans its pieces from the source's index table, and the
// media header a stream merge writes.

#include "MRKEditSDK.h"
#include "PsClip.h"
#include "PsMerger.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Key frames at 0, 25, 50 and 75 of a 25 frames/s stream, 1000 bytes apart.
std::vector<unsigned char> IndexTable()
{
    // Four entries of 48 bytes: an 8-byte offset at 0, a 4-byte time at 8 and a 4-byte frame
    // number at 12, with the rest zero. Entry 1, for example, holds offset 2000, time 2400 and
    // frame 25.
    std::vector<unsigned char> table(4 * 48, 0);
    for (int k = 0; k < 4; ++k) {
        const std::int64_t offset = 1000 * (k + 1);
        const std::uint32_t time = 1400 + 1000 * k;
        const std::uint32_t frame = 25 * k;
        // Copied byte by byte, as a plain byte buffer cannot be written through wider types. The
        // values are in the byte order of the host.
        std::memcpy(&table[48 * k], &offset, 8);
        std::memcpy(&table[48 * k + 8], &time, 4);
        std::memcpy(&table[48 * k + 12], &frame, 4);
    }
    return table;
}

} // namespace

TEST(PsClipTest, PiecesArePlannedAroundTheIndexEntries)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::string folder = work.path().toStdString() + "/";
    const std::vector<unsigned char> table = IndexTable();
    MRK_MEDIA_INFO info{};
    info.videoCount = 1;
    info.video[0].frameRate = 25.0f;
    // The info holds only a raw pointer, so the table has to outlive both infos and every clip of
    // the loop.
    info.indexTable = table.data();
    info.indexLength = unsigned(table.size());
    MRK_MEDIA_INFO slow = info;
    slow.video[0].frameRate = 0.5f;
    // This file is never created. Plans that only need a range of the source succeed without it,
    // while those that must cut a head or tail piece fail.
    const std::string missing = work.path().toStdString() + "/a.ps";

    struct Case
    {
        const char* what;
        const MRK_MEDIA_INFO* info;
        int precise;
        int mode;
        unsigned start;
        unsigned end;
        int answer;
        std::int64_t middleOffset;
        std::int64_t middleLength;
        const char* head; // file name in the work folder, or null
        const char* tail;
    };
    // Mode 2 counts in frames and mode 1 in time. Fast, 30 to 60 widens to the entries at 25 and
    // 75: offset 2000, length 4000 - 2000. A length of 0 beside a nonzero offset runs to the end
    // of the source. Precise, 30 to 74 gives a head from 30 to 50 and a tail from 50 to 74 that
    // meet at entry 50, so no middle is left. By time, one frame lasts 40, so the last frame
    // before the entry at 3400 is 3360.
    const Case cases[] = {
        {"fast: the entries around start and end", &info, 0, 2, 30, 60, 0, 2000, 2000, nullptr, nullptr},
        {"fast: end past the last entry runs to the end", &info, 0, 2, 60, 500, 0, 3000, 0, nullptr, nullptr},
        {"precise: from a key frame to just before the next", &info, 1, 2, 25, 49, 0, 2000, 1000, nullptr,
         nullptr},
        {"precise by time: one frame interval before the next", &info, 1, 1, 2400, 3360, 0, 2000, 1000, nullptr,
         nullptr},
        {"precise: the next entry is the last one, so a tail is cut", &info, 1, 2, 25, 74, PsClip::kPlanFailed, 2000,
         1000, nullptr, "a_framenum_50_74_1.ps"},
        {"precise: a head piece cannot be written", &info, 1, 2, 30, 74, PsClip::kPlanFailed, 0, 0,
         "a_framenum_30_50_1.ps", "a_framenum_50_74_1.ps"},
        {"precise: start and end between two entries", &info, 1, 2, 30, 40, PsClip::kPlanFailed, 0, 0,
         "a_framenum_30_40_1.ps", nullptr},
        {"precise: a tail piece of a missing source", &info, 1, 2, 25, 60, PsClip::kPlanFailed, 2000, 1000, nullptr,
         "a_framenum_50_60_1.ps"},
        {"precise: after the last entry everything is tail", &info, 1, 2, 75, 90, PsClip::kPlanFailed, 0, 0,
         nullptr, "a_framenum_75_90_1.ps"},
        {"precise: below one frame a second", &slow, 1, 1, 2400, 4000, PsClip::kBadArgument, 0, 0, nullptr,
         nullptr},
        {"end before start", &info, 0, 2, 60, 30, PsClip::kBadArgument, 0, 0, nullptr, nullptr},
        {"mode 3", &info, 1, 3, 30, 60, PsClip::kBadArgument, 0, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new clip for each row, so no plan carries over from the row before.
        PsClip clip;
        ASSERT_EQ(clip.Init(folder.c_str()), 0);
        ClipDescriptor descriptor;
        descriptor.sourcePath = missing.c_str();
        descriptor.mediaInfo = c.info;
        descriptor.mode = c.mode;
        descriptor.start = c.start;
        descriptor.end = c.end;
        EXPECT_EQ(clip.Start(&descriptor, "unused", 1, c.precise), c.answer);
        // A rejected argument leaves no plan to ask for. After kPlanFailed the planned pieces can
        // still be read, and the checks below rely on that.
        if (c.answer == PsClip::kBadArgument)
            continue;
        char* head = nullptr;
        char* tail = nullptr;
        // Starting at -1, which no row expects, shows whether GetResult really filled in the
        // values.
        std::int64_t offset = -1;
        std::int64_t length = -1;
        ASSERT_EQ(clip.GetResult(&head, &offset, &length, &tail), 0);
        EXPECT_EQ(offset, c.middleOffset);
        EXPECT_EQ(length, c.middleLength);
        // A null name becomes an empty string on both sides, since std::string must not be built
        // from null.
        EXPECT_EQ(head ? std::string(head) : std::string(), c.head ? folder + c.head : std::string());
        EXPECT_EQ(tail ? std::string(tail) : std::string(), c.tail ? folder + c.tail : std::string());
        float percent = 0.0f;
        // Progress reads as complete even for the rows whose plan failed.
        EXPECT_EQ(clip.GetPercent(&percent), 0);
        EXPECT_EQ(percent, 1.0f);
    }
}

TEST(PsMergerTest, TheMediaHeaderMapsTheSystemFormat)
{
    struct Case
    {
        int systemFormat;
        int videoCodec;
        int audioCodec; // 0: no audio stream
        bool accepted;
        int written;
    };
    // The written value is not always the input: 8 and 9 both become 5, 10 becomes 6 and 13
    // becomes 10. The refused rows fail on the system format, on video codec 7 or on audio codec
    // 0x1234.
    const Case cases[] = {
        {2, 0x100, 0, true, 2},      {3, 5, 0x2001, true, 3},     {8, 0x100, 0, true, 5},
        {9, 0x100, 0, true, 5},      {10, 0x100, 0, true, 6},     {13, 0x100, 0, true, 10},
        {6, 0x100, 0, false, 0},     {11, 0x100, 0, false, 0},    {0, 0x100, 0, false, 0},
        {2, 7, 0, false, 0},         {2, 0x100, 0x1234, false, 0}, {2, 0x100, 0x7221, true, 2},
    };
    for (const Case& c : cases) {
        MRK_MEDIA_INFO info{};
        info.systemFormat = c.systemFormat;
        info.videoCount = 1;
        info.video[0].codec = c.videoCodec;
        // Without audio the count stays 0, and the header's audio codec field is expected to be 0
        // as well.
        if (c.audioCodec) {
            info.audioCount = 1;
            info.audio[0] = MRK_AUDIO_STREAM_INFO{c.audioCodec, 0, 2, 16, 8000, 128000, {}};
        }
        std::uint8_t header[40];
        ASSERT_EQ(PsMerger::BuildHeader(info, header), c.accepted) << c.systemFormat << " " << c.videoCodec;
        if (!c.accepted)
            continue;
        // Compared by length because the expected bytes include zeros, at which a string
        // comparison would stop.
        EXPECT_EQ(std::memcmp(header, "QVZM\x01\x01\0\0", 8), 0);
        // The 16-bit fields are stored low byte first: codec 0x100 is byte 0 followed by byte 1.
        EXPECT_EQ(header[8] | header[9] << 8, c.written);
        EXPECT_EQ(header[10] | header[11] << 8, c.videoCodec);
        EXPECT_EQ(header[12] | header[13] << 8, c.audioCodec);
        if (c.audioCodec) {
            EXPECT_EQ(header[14], 2);
        }
    }
    // System format 2 is accepted above, so the refusal here comes from the missing video stream.
    MRK_MEDIA_INFO noVideo{};
    noVideo.systemFormat = 2;
    std::uint8_t header[40];
    EXPECT_FALSE(PsMerger::BuildHeader(noVideo, header));
}
