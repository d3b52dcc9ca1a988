// The stream analysis library: packets come back whole, whatever pieces the
// bytes arrive in, and a cut that starts after the tables still finds its
// video.

#include "Morvish.h"
#include "StreamHeader.h"
#include "TestMedia.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed
{
    std::vector<MORVISH_PACKET> packets; // their data is gone: only the fields are read
};

// Feeds the input in pieces and takes out every ready packet after each one. The drain has to stop
// because more bytes are needed, so any other error fails the test at the piece that caused it.
Parsed Parse(const std::string& input, std::size_t pieceSize)
{
    Parsed parsed;
    MORVISH_HANDLE handle = MORVISH_CreateStreamEx(0x200000, 0);
    EXPECT_NE(handle, nullptr);
    for (std::size_t at = 0; at < input.size(); at += pieceSize) {
        const std::string piece = input.substr(at, pieceSize);
        EXPECT_EQ(MORVISH_InputData(handle, reinterpret_cast<const std::uint8_t*>(piece.data()),
                                    std::uint32_t(piece.size())),
                  1);
        MORVISH_PACKET packet{};
        while (MORVISH_GetOnePacketEx(handle, &packet) == 0) {
            parsed.packets.push_back(packet);
        }
        EXPECT_EQ(MORVISH_GetLastErrorH(handle), MORVISH_E_NEED_MORE);
    }
    MORVISH_Destroy(handle);
    return parsed;
}

} // namespace

TEST(MorvishTest, FramesComeBackWholeInAnyPieces)
{
    WaveTestFolder folder;
    const QString ts = QString::fromStdString(folder.Path("body.ts"));
    // Two seconds at 25 frames a second make 50 frames, with key frames at 0 and 25. Without
    // B-frames, decoding order is display order, so time stamps rise evenly. An empty string means
    // that the file was made.
    ASSERT_EQ(TestMedia::make({"testsrc=size=160x120:rate=25"},
                              {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-f",
                               "mpegts"},
                              ts),
              QString());
    const std::string body = TestMedia::readFile(ts).toStdString();
    const auto header = StreamHeader().serialize();
    const std::string file = std::string(reinterpret_cast<const char*>(header.data()), header.size()) + body;
    // The second key frame's first transport packet starts a cut after the
    // tables.
    std::size_t secondKey = std::string::npos;
    {
        // This first pass only locates the cut. Packet data is searched for while the handle still
        // exists, because the parsed fields alone do not give a position in the file.
        MORVISH_HANDLE handle = MORVISH_CreateStreamEx(0x200000, 0);
        ASSERT_EQ(MORVISH_InputData(handle, reinterpret_cast<const std::uint8_t*>(file.data()),
                                    std::uint32_t(file.size())),
                  1);
        MORVISH_PACKET packet{};
        while (MORVISH_GetOnePacketEx(handle, &packet) == 0) {
            // Frames are numbered from 0, so 25 is the first frame of the second group.
            if (packet.type == MORVISH_PACKET_VIDEO_KEY && packet.frameNo == 25)
                secondKey = file.find(std::string(reinterpret_cast<const char*>(packet.data), 188));
        }
        MORVISH_Destroy(handle);
    }
    ASSERT_NE(secondKey, std::string::npos);

    struct Case
    {
        const char* what;
        std::string input;
        std::size_t piece;
        int frames;
        int keys;
        std::uint32_t headerPackets;
    };
    // Pieces of 1001 and 4096 bytes are not multiples of 188, so they split transport packets. The
    // cut leaves frames 25 to 49, one key frame and no header, which sits at the start of the
    // file.
    const Case cases[] = {
        {"the whole file at once", file, file.size(), 50, 2, 1},
        {"odd pieces", file, 1001, 50, 2, 1},
        {"a cut from the second key frame", file.substr(secondKey), 4096, 25, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed parsed = Parse(c.input, c.piece);
        int frames = 0;
        int keys = 0;
        std::uint32_t headers = 0;
        std::uint32_t lastTime = 0;
        for (const MORVISH_PACKET& packet : parsed.packets) {
            if (packet.type == MORVISH_PACKET_HEADER)
                ++headers;
            if (packet.type != MORVISH_PACKET_VIDEO && packet.type != MORVISH_PACKET_VIDEO_KEY)
                continue;
            // Numbering starts at 0 for each handle, so the cut's first frame is 0 although it was
            // 25 in the whole file.
            EXPECT_EQ(packet.frameNo, std::uint32_t(frames));
            if (frames > 0) {
                // At 25 frames a second, neighbours are 1000 / 25 = 40 ms apart.
                EXPECT_EQ(packet.timeStamp - lastTime, 40u);
            }
            lastTime = packet.timeStamp;
            keys += packet.type == MORVISH_PACKET_VIDEO_KEY;
            // Every video packet is whole transport packets.
            EXPECT_EQ(packet.length % 188, 0u);
            ++frames;
        }
        // The last frame waits for the next to know that it has ended.
        EXPECT_EQ(frames, c.frames - 1);
        // Unlike the frame count, this needs no reduction: the frame held back at the end is not a
        // key frame.
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(headers, c.headerPackets);
    }
}
