#pragma once

#include "IProcess.h"
#include "SlicePieceMeter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

struct MRK_SLICE_CLIP_PARAM;
struct QUENLOW_DETAIL_DATA;

// Cuts a stream file into pieces of a given duration or size without
// re-encoding: the repackaging library reads the source and hands back its
// packets, and each piece starts at a key frame. A piece is named after the
// wall times of its first key frame and of the key frame it ends at:
// <folder>/<base>_HHMMSS_HHMMSS.mp4. Wall times have whole seconds, so a
// later piece whose name is taken (by an earlier piece of the run or a file
// already in the folder) gets <base>_HHMMSS_HHMMSS_2.mp4, _3 and so on: no
// file is ever replaced.
class CMRKSliceClipProcess : public IProcess
{
public:
    explicit CMRKSliceClipProcess(const char* workDirectory);
    ~CMRKSliceClipProcess() override;

    int Init() override;
    int Reset() override;
    // Runs in the caller's thread until the source is cut.
    int Run(const std::uint8_t header[40], const char* sourcePath, const char* outputDirectory,
            const MRK_SLICE_CLIP_PARAM* param);
    int GetPercent(float* percent) const;
    // Asks a running Run to end after the block it feeds.
    void RequestStop() { m_stop = true; }

private:
    static void OnPacket(QUENLOW_DETAIL_DATA* packet, void* self);
    void Packet(const QUENLOW_DETAIL_DATA& packet);
    bool StartPiece();
    void FinishPiece();
    bool MoveToFreeName(const std::string& stem);
    void Write(const std::uint8_t* data, std::uint32_t length);

    const char* m_workDirectory;
    std::uint64_t m_handle = 0;
    std::string m_outputDirectory;
    std::string m_baseName;
    std::unique_ptr<std::uint8_t[]> m_readBuffer;
    std::uint8_t m_mediaHeader[40] = {};
    std::uint8_t m_streamHeader[40] = {};
    bool m_haveStreamHeader = false;
    std::uint32_t m_initValue3 = 2000;
    SlicePieceMeter m_meter{SlicePieceMeter::kTime, 0};
    int m_pieceTime[3] = {};
    // "<folder>/<base>_HHMMSS" of the open piece, and the file it is written
    // to until it gets its final name.
    std::string m_pieceStem;
    std::string m_pieceName;
    std::FILE* m_piece = nullptr;
    // Final names given in this run.
    std::set<std::string> m_finalNames;
    // Set when a piece cannot be created, written or named; each run starts
    // clear.
    bool m_writeFailed = false;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_stop{false};
};
