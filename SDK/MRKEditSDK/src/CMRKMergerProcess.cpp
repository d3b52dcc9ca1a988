/*
 * Runs one merge at a time through a merger that Init makes anew for each run. Run gives up with
 * Init's answer when that is not 0; otherwise it hands its arguments on unchanged, and GetPercent
 * asks the same merger for its progress.
 */
#include "CMRKMergerProcess.h"

#include "CWaveMerger.h"
#include "PsMerger.h"

CMRKMergerProcess::CMRKMergerProcess(const char* workDirectory) : CEditStepProcess(workDirectory) {}

CMRKMergerProcess::~CMRKMergerProcess() = default;

// A merger that refuses its set-up is kept, and its answer returned.
int CMRKMergerProcess::Init()
{
    return Replace<CWaveMerger, PsMerger>(false);
}

int CMRKMergerProcess::Run(int soundKind, const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items,
                           const MRK_EDIT_PARAM* param, const char* outputPath)
{
    // Must precede Init, which takes no kind as an argument.
    m_soundKind = soundKind;
    const int initialised = Init();
    if (initialised != 0)
        return initialised;
    return Current().Merge(mediaInfo, items, param, outputPath);
}

int CMRKMergerProcess::GetPercent(float* percent)
{
    return Ask(0, [&](IMergerProcess& impl) { return impl.GetPercent(percent); });
}
