#pragma once

#include "CBaseThread.h"
#include "IClipProcess.h"
#include "IMergerProcess.h"
#include "IProcess.h"
#include "MRKEditSDK.h"

#include <atomic>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFileInspect;
class CMRKClipProcess;
class CMRKMergerProcess;
class CMRKSliceClipProcess;

// The edit job of one handle: clip a file, merge files or cut a file into
// slices, one job at a time, on its worker thread. The caller follows it
// through GetPercent; a job that failed ends at progress 1 and GetPercent
// then answers MRK_ERR_RUN.
class CFileEditProcessM : public IProcess, public CBaseThread
{
public:
    static constexpr std::size_t kPathBytes = 512;
    static constexpr int kIndexSlots = 11;

    explicit CFileEditProcessM(const char* workDirectory);
    ~CFileEditProcessM() override;

    int Init() override;
    int Reset() override;
    int SetCallback(void* callback, void* user) override;

    int SetClipJob(const MRK_CLIP_PARAM* clip, const MRK_EDIT_PARAM* param, const char* outputPath,
                   const MRK_SOURCE_ENCODE_INFO* encoding);
    int SetMergeJob(const MRK_MERGE_LIST* list, const MRK_EDIT_PARAM* param, const char* outputPath);
    int SetSliceClipJob(const char* sourcePath, const char* outputDirectory, const MRK_SLICE_CLIP_PARAM* slice);
    int GetPercent(int type, float* percent);

protected:
    int Run() override;

private:
    enum JobKind
    {
        kNoJob = 0,
        kClipJob = 2,
        kMergeJob = 3,
        kSliceJob = 5
    };
    struct IndexSlot
    {
        std::vector<unsigned char> table;
    };

    int RunClip();
    int RunMerge();
    int RunSliceClip();
    bool InspectSource(const char* path, int wait);
    static void OnMediaInfo(void* self);
    bool KeepIndex(int slot, const void* table, unsigned length);
    void PointAtIndex(int slot);
    void AppendPiece(MergeItems& items, const char* path, int deleteAfter, std::int64_t start, std::int64_t end);
    static bool Fits(const char* path) { return path && std::strlen(path) < kPathBytes; }

    const char* m_workDirectory;
    std::unique_ptr<CMRKClipProcess> m_clip;
    std::unique_ptr<CMRKMergerProcess> m_merger;
    std::unique_ptr<CMRKSliceClipProcess> m_slicer;
    std::unique_ptr<CFileInspect> m_inspector;
    std::atomic<int> m_kind{kNoJob};
    std::string m_sourcePath;
    std::string m_outputPath;
    IndexSlot m_index[kIndexSlots];
    std::atomic<float> m_inspectStage{0.0f};
    std::atomic<float> m_clipStage{0.0f};
    std::atomic<float> m_mergeStage{0.0f};
    std::atomic<unsigned> m_inputCount{0};
    std::atomic<unsigned> m_currentInput{0};
    MRK_MEDIA_INFO m_mediaInfo{};
    MRK_EDIT_PARAM m_param{};
    ClipDescriptor m_descriptor;
    MergeItems m_items;
    MRK_MERGE_LIST m_list{};
    bool m_encodingGiven = false;
    MRK_SOURCE_ENCODE_INFO m_encoding{};
    MRK_SLICE_CLIP_PARAM m_slice{};
    void* m_callback = nullptr;
    void* m_callbackUser = nullptr;
    std::atomic<bool> m_infoReady{false};
    std::atomic<unsigned> m_videoCount{0};
    // The last job's own answer, once its thread has ended it.
    std::atomic<int> m_result{0};
    std::atomic<bool> m_jobEnded{false};
    // A WAV job runs on its own worker after this object's thread has ended.
    std::atomic<bool> m_soundJob{false};
};
