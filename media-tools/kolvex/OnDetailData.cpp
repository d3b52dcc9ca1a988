/*
 * Runs each packet through two separate steps: bookkeeping in the tracked modes, then the append
 * to the output file. What must last between calls lives in the RepackState behind pUser. A failed
 * write only sets writeFailed there, so later packets are still handled.
 */
#include "OnDetailData.h"

#include "RepackState.h"

namespace {

// 2^33 ticks of the 90 kHz stream clock in milliseconds, rounded down: where
// the packets' time stamps wrap.
constexpr uint32_t kTimeStampWrapMs = 95443717u;

} // namespace

void OnDetailData(QUENLOW_DETAIL_DATA *pData, void *pUser)
{
    if (!pData || !pUser)
        return;
    auto *state = static_cast<RepackState *>(pUser);

    if (kolvexTracksPackets(state->mode)) {
        const uint16_t kind = pData->nFrameType;
        if (kind == QUENLOW_FRAME_VIDEO_KEY || kind == QUENLOW_FRAME_VIDEO) {
            if (state->firstTimeStamp == 0xFFFFFFFFu)
                state->firstTimeStamp = pData->nTimeStamp;
            // A stamp below the first one counts as wrapped: first 95443000 and now 283 give 283 +
            // 95443717 - 95443000 = 1000 ms.
            if (pData->nTimeStamp >= state->firstTimeStamp)
                state->timeOffset = pData->nTimeStamp - state->firstTimeStamp;
            else
                state->timeOffset = pData->nTimeStamp + kTimeStampWrapMs - state->firstTimeStamp;

            // byteCount does not include this packet yet, so the index line holds the offset where
            // the packet starts.
            if (kind == QUENLOW_FRAME_VIDEO_KEY && pData->nFrameNum != state->lastFrameNumber && state->index) {
                if (std::fprintf(state->index, "%u %u %u\n", pData->nFrameNum, state->byteCount, state->timeOffset) < 0)
                    state->writeFailed = true;
            }
            state->lastFrameNumber = pData->nFrameNum;
            state->streamValues[0] = pData->nWidth;
            state->streamValues[1] = pData->nHeight;
            state->streamValues[2] = pData->nFrameRate;
        }
        state->byteCount += pData->nDataLen;
    }

    if (state->output && pData->pData && pData->nDataLen > 0) {
        if (std::fwrite(pData->pData, 1, pData->nDataLen, state->output) != pData->nDataLen)
            state->writeFailed = true;
    }
}
