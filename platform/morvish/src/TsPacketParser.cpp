/*
 * Buffers raw bytes, cuts them into 188-byte transport packets and queues the results for the
 * caller to pull. Input appends and parses at once; each whole packet goes to TakeTsPacket, which
 * joins it to the open video frame or queues it alone, and Next takes from the front of the queue.
 * The PMT, video and audio PIDs are learned on the way, so a packet is classed by what is known at
 * that point. A frame is queued only when the next one starts, so audio and table packets that
 * arrive inside it come out first.
 */
#include "TsPacketParser.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kTsPacket = 188;
constexpr std::size_t kHeaderBytes = 40;
constexpr std::uint8_t kSync = 0x47;

// A type missing here is not taken from the PMT, though its PES stream id may still identify the
// stream.
bool IsVideoType(std::uint8_t type)
{
    return type == 0x01 || type == 0x02 || type == 0x10 || type == 0x1b || type == 0x24;
}

bool IsAudioType(std::uint8_t type)
{
    return type == 0x03 || type == 0x04 || type == 0x0f || type == 0x11 || type == 0x81 || type == 0x87;
}

// The PTS of a PES header at `payload`, in ms; 0 without one.
std::uint32_t PesTimeMs(const std::uint8_t* payload, std::size_t length)
{
    // The last byte read is payload[13], hence the minimum of 14. The top bit of byte 7 says that
    // a PTS is present.
    if (length < 14 || payload[0] != 0 || payload[1] != 0 || payload[2] != 1 || !(payload[7] & 0x80))
        return 0;
    const std::uint8_t* p = payload + 9;
    // The 33 bits are spread over five bytes with marker bits between, which the masks and the
    // last shift drop. At 90 ticks per ms, 90000 becomes 1000, and the largest PTS gives 95443717,
    // which fits 32 bits.
    const std::uint64_t pts = (std::uint64_t(p[0] & 0x0e) << 29) | (std::uint64_t(p[1]) << 22)
        | (std::uint64_t(p[2] & 0xfe) << 14) | (std::uint64_t(p[3]) << 7) | (std::uint64_t(p[4]) >> 1);
    return std::uint32_t(pts / 90);
}

// The section of a table packet after its pointer field, or null.
const std::uint8_t* Section(const std::uint8_t* payload, std::size_t length, std::size_t* sectionLength)
{
    // The four bytes are the pointer field and the three section bytes read below.
    if (length < 1 || std::size_t(payload[0]) + 4 > length)
        return nullptr;
    const std::uint8_t* section = payload + 1 + payload[0];
    const std::size_t left = length - 1 - payload[0];
    // The 12-bit length counts from after its own field, so 3 is added: 13 makes 16 bytes in all.
    // A section that runs past this packet is cut to the bytes at hand.
    const std::size_t declared = (std::size_t(section[1] & 0x0f) << 8 | section[2]) + 3;
    *sectionLength = std::min(declared, left);
    return section;
}

} // namespace

bool TsPacketParser::Input(const std::uint8_t* data, std::size_t length)
{
    // A refusal stores nothing. Only unparsed bytes count, not queued packets or the open frame.
    if (m_input.size() + length > m_capacity)
        return false;
    m_input.insert(m_input.end(), data, data + length);
    Parse();
    return true;
}

void TsPacketParser::Parse()
{
    std::size_t at = 0;
    // The header is looked for once, at the very start. With fewer than four bytes, or a header
    // still incomplete, the check waits for more input.
    if (!m_headerChecked && m_input.size() >= 4) {
        if (std::memcmp(m_input.data(), "QVZM", 4) == 0) {
            if (m_input.size() < kHeaderBytes)
                return;
            Out header;
            header.type = MORVISH_PACKET_HEADER;
            header.bytes.assign(m_input.begin(), m_input.begin() + kHeaderBytes);
            m_ready.push_back(std::move(header));
            at = kHeaderBytes;
        }
        m_headerChecked = true;
    }
    while (m_input.size() - at >= kTsPacket) {
        if (m_input[at] != kSync) {
            // Lost bytes up to the next sync byte come out as they are.
            const auto next = std::find(m_input.begin() + std::ptrdiff_t(at) + 1, m_input.end(), kSync);
            Out junk;
            junk.bytes.assign(m_input.begin() + std::ptrdiff_t(at), next);
            m_ready.push_back(std::move(junk));
            // The search began one byte on, so `at` moves ahead on every pass; with no sync byte
            // found it lands at the end and the loop stops.
            at = std::size_t(next - m_input.begin());
            continue;
        }
        TakeTsPacket(m_input.data() + at);
        at += kTsPacket;
    }
    // Erased only after the loop, as `at` counts from the front of the buffer. Up to 187 bytes of
    // an unfinished packet remain for the next Input.
    m_input.erase(m_input.begin(), m_input.begin() + std::ptrdiff_t(at));
}

void TsPacketParser::TakeTsPacket(const std::uint8_t* ts)
{
    const int pid = ((ts[1] & 0x1f) << 8) | ts[2];
    const bool unitStart = ts[1] & 0x40;
    const int adaptation = (ts[3] >> 4) & 3;
    std::size_t offset = 4;
    bool randomAccess = false;
    // ts[4] is the length of the adaptation field without that byte, and flags follow only if it
    // is not zero. A length of 7 puts the payload at offset 12.
    if (adaptation & 2) {
        randomAccess = ts[4] > 0 && (ts[5] & 0x40);
        offset += 1 + ts[4];
    }
    // A ts[4] of 255 would put the offset at 260, so the pointer is held to the packet's end and
    // the length becomes 0.
    const std::uint8_t* payload = ts + std::min(offset, kTsPacket);
    const std::size_t payloadLength = (adaptation & 1) && offset < kTsPacket ? kTsPacket - offset : 0;
    // Cut out of a longer stream, the bytes may start after the tables: the
    // PES stream id then tells video (0xE0-0xEF) and audio (0xC0-0xDF).
    if (unitStart && payloadLength >= 4 && payload[0] == 0 && payload[1] == 0 && payload[2] == 1 && pid != 0
        && pid != m_pmtPid) {
        const std::uint8_t id = payload[3];
        if (m_videoPid < 0 && id >= 0xE0 && id <= 0xEF)
            m_videoPid = pid;
        else if (id >= 0xC0 && id <= 0xDF)
            AddAudioPid(pid);
    }

    // An unknown PID is -1, which a 13-bit pid never equals.
    if (pid == m_videoPid) {
        if (unitStart) {
            // Must come before the fields below are set, since it queues and then resets m_frame.
            FinishFrame();
            m_inFrame = true;
            m_frame.type = randomAccess ? MORVISH_PACKET_VIDEO_KEY : MORVISH_PACKET_VIDEO;
            m_frame.timeStamp = PesTimeMs(payload, payloadLength);
            m_frame.frameNo = m_frames++;
        }
        // Video packets before the first payload start belong to no frame and fall through, to be
        // queued singly.
        if (m_inFrame) {
            m_frame.bytes.insert(m_frame.bytes.end(), ts, ts + kTsPacket);
            return;
        }
    }
    Out out;
    out.bytes.assign(ts, ts + kTsPacket);
    out.type = MORVISH_PACKET_TABLE;
    if (pid == 0 && unitStart) {
        ReadPat(payload, payloadLength);
    } else if (pid == m_pmtPid && unitStart) {
        ReadPmt(payload, payloadLength);
    } else if (IsAudioPid(pid)) {
        out.type = MORVISH_PACKET_AUDIO;
        out.timeStamp = unitStart ? PesTimeMs(payload, payloadLength) : 0;
    }
    m_ready.push_back(std::move(out));
}

void TsPacketParser::ReadPat(const std::uint8_t* payload, std::size_t length)
{
    std::size_t size = 0;
    const std::uint8_t* section = Section(payload, length, &size);
    // The minimum size also keeps `size - 4` from wrapping below zero.
    if (!section || section[0] != 0x00 || size < 12)
        return;
    // Four-byte entries lie between the 8-byte head and the 4-byte CRC. The bytes 00 01 E1 00 give
    // program 1 with PMT PID 0x100. Program 0 names the network PID and is passed over.
    for (std::size_t at = 8; at + 4 <= size - 4; at += 4) {
        const int program = section[at] << 8 | section[at + 1];
        if (program != 0) {
            m_pmtPid = ((section[at + 2] & 0x1f) << 8) | section[at + 3];
            return;
        }
    }
}

void TsPacketParser::ReadPmt(const std::uint8_t* payload, std::size_t length)
{
    std::size_t size = 0;
    const std::uint8_t* section = Section(payload, length, &size);
    if (!section || section[0] != 0x02 || size < 16)
        return;
    const std::size_t programInfo = std::size_t(section[10] & 0x0f) << 8 | section[11];
    // Each entry is five bytes plus its descriptors, and the CRC is left out. With a size of 21
    // and no program descriptors, the entry at 12 ends at 17 and is the last.
    for (std::size_t at = 12 + programInfo; at + 5 <= size - 4;) {
        const std::uint8_t type = section[at];
        const int pid = ((section[at + 1] & 0x1f) << 8) | section[at + 2];
        const std::size_t info = std::size_t(section[at + 3] & 0x0f) << 8 | section[at + 4];
        if (IsVideoType(type) && m_videoPid < 0)
            m_videoPid = pid;
        else if (IsAudioType(type))
            AddAudioPid(pid);
        at += 5 + info;
    }
}

bool TsPacketParser::IsAudioPid(int pid) const
{
    return std::find(m_audioPids, m_audioPids + m_audioCount, pid) != m_audioPids + m_audioCount;
}

void TsPacketParser::AddAudioPid(int pid)
{
    // Tables repeat and every PES start may call this again, so a known PID must not use up
    // another slot.
    if (!IsAudioPid(pid) && m_audioCount < 8)
        m_audioPids[m_audioCount++] = pid;
}

void TsPacketParser::FinishFrame()
{
    // Without an open frame nothing is queued, so the first payload start yields no empty packet.
    if (m_inFrame)
        m_ready.push_back(std::move(m_frame));
    m_frame = Out();
    m_inFrame = false;
}

bool TsPacketParser::Next(MORVISH_PACKET* packet)
{
    if (m_ready.empty())
        return false;
    // m_current owns the bytes that packet->data points to, so they last until the next successful
    // Next; Input does not touch them.
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    std::memset(packet, 0, sizeof *packet);
    packet->timeStamp = m_current.timeStamp;
    packet->frameNo = m_current.frameNo;
    packet->type = m_current.type;
    packet->length = std::uint32_t(m_current.bytes.size());
    packet->data = m_current.bytes.data();
    return true;
}
