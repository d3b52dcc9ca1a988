/*
 * Offers frame decoding and JPEG conversion as plain functions that answer 1 or 0. A handle is the
 * address of a FrameDecoder and counts as valid only while it is in g_handles, from a successful
 * create to its destroy. The mutex guards that set, not the decoders, so destroying a handle must
 * not overlap another call on it.
 */
#include "Ulvorn.h"

#include "FrameDecoder.h"
#include "JpegEncoder.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace {

// Live decoder handles, so that a stale or forged handle is refused rather
// than dereferenced.
std::mutex g_handlesMutex;
std::set<FrameDecoder *> g_handles;

FrameDecoder *lookup(void *handle)
{
    // The pointer is only compared with the set's entries, so an unknown one is never dereferenced
    // here.
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    auto *decoder = static_cast<FrameDecoder *>(handle);
    return g_handles.count(decoder) ? decoder : nullptr;
}

} // namespace

extern "C" {

int QZV_STD_CreateHandleByFilePath(uint32_t nProbeBytes, const char *pPath, void **pHandle)
{
    if (!pPath || !pHandle)
        return 0;
    auto *decoder = new (std::nothrow) FrameDecoder;
    if (!decoder)
        return 0;
    // Registered only after opening succeeds; on failure *pHandle keeps its old value.
    if (!decoder->open(pPath, nProbeBytes)) {
        delete decoder;
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    g_handles.insert(decoder);
    *pHandle = decoder;
    return 1;
}

int QZV_STD_GetOneFrame(void *handle, QZV_STD_FRAME_INFO *pFrame)
{
    FrameDecoder *decoder = lookup(handle);
    if (!decoder || !pFrame || !decoder->nextFrame())
        return 0;
    // The caller uses one handle from one thread; the frame stays valid until
    // its next call on the handle.
    std::memset(pFrame, 0, sizeof(*pFrame));
    pFrame->nFormat = QZV_STD_FORMAT_I420;
    pFrame->nDataLen = uint32_t(decoder->data().size());
    // The buffer still belongs to the decoder, so the caller must not free it.
    pFrame->pData = const_cast<uint8_t *>(decoder->data().data());
    pFrame->nWidth = uint32_t(decoder->width());
    pFrame->nHeight = uint32_t(decoder->height());
    pFrame->nTimeStamp = uint32_t(decoder->timeStampMs());
    // QZV_STD_ConvertToPicture tests for the same 2 to choose full range, so both places must
    // agree.
    pFrame->nColorRange = decoder->fullRange() ? 2 : 1;
    pFrame->nFrameNum = decoder->frameNumber();
    return 1;
}

int QZV_STD_ConvertToPicture(const QZV_STD_CONVERT_INFO *pInfo, int nPictureType, uint32_t nWidth, uint32_t nHeight,
                             uint8_t *pOut, uint32_t nCapacity, uint32_t *pOutLen)
{
    // The picture is not scaled: the requested size must equal the source's. The limit also keeps
    // size arithmetic within int, as 16384 * 16384 * 3 / 2 is 402653184.
    if (!pInfo || !pInfo->pData || !pOut || !pOutLen || nPictureType != QZV_STD_PICTURE_JPEG
        || pInfo->nFormat != QZV_STD_FORMAT_I420 || nWidth == 0 || nHeight == 0 || nWidth > 16384 || nHeight > 16384
        || nWidth != pInfo->nWidth || nHeight != pInfo->nHeight)
        return 0;
    std::vector<uint8_t> jpeg;
    try {
        if (!JpegEncoder::encode(pInfo->pData, int(nWidth), int(nHeight), pInfo->nColorRange == 2, jpeg))
            return 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
    // Too small a buffer leaves pOut and *pOutLen untouched, so the needed size is not reported.
    if (jpeg.size() > nCapacity)
        return 0;
    std::memcpy(pOut, jpeg.data(), jpeg.size());
    *pOutLen = uint32_t(jpeg.size());
    return 1;
}

int QZV_STD_DestroyHandle(void *handle)
{
    FrameDecoder *decoder = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        auto *candidate = static_cast<FrameDecoder *>(handle);
        // erase succeeds for one caller only, so destroying a handle twice deletes it once and
        // answers 0 the second time.
        if (g_handles.erase(candidate))
            decoder = candidate;
    }
    delete decoder;
    return decoder ? 1 : 0;
}

} // extern "C"
