/*
 * The C interface to the picture converter, in which a handle stands for one converter kept in a
 * slot of HandleTable. Calls on a handle look up its slot, take the slot's lock and only then read
 * the converter, so calls on one handle run one after another while different handles do not wait
 * for each other. Conversion decodes first and then produces the output from the decoded frame.
 */
#include "Frameweld.h"

#include "HandleTable.h"
#include "PictureConverter.h"
#include "PictureDetector.h"

#include <memory>
#include <new>

extern "C" {

FWELD_HANDLE FWELD_CreateHandle(void)
{
    HandleTable &table = HandleTable::instance();
    for (std::size_t i = 0; i < HandleTable::kSlots; ++i) {
        HandleTable::Slot &slot = table.slot(i);
        if (slot.converter.load())
            continue;  // taken: passed over without locking
        std::lock_guard<std::mutex> lock(slot.lock);
        if (slot.converter.load())
            continue;  // another caller took it in between
        std::unique_ptr<PictureConverter> converter(new (std::nothrow) PictureConverter);
        // A failed start ends the search, as nothing was stored and the slot stays free.
        if (!converter || !converter->init())
            return nullptr;
        slot.converter.store(converter.release());
        return &slot;
    }
    return nullptr;
}

uint32_t FWELD_DestroyHandle(FWELD_HANDLE handle)
{
    HandleTable::Slot *slot = HandleTable::instance().slotOf(handle);
    if (!slot)
        return FWELD_E_HANDLE;
    std::lock_guard<std::mutex> lock(slot->lock);
    // Holding the lock makes this wait for a call still running on the handle. The exchange
    // empties the slot, so destroying it again straight away yields FWELD_E_HANDLE.
    std::unique_ptr<PictureConverter> converter(slot->converter.exchange(nullptr));
    return converter ? FWELD_OK : FWELD_E_HANDLE;
}

uint32_t FWELD_Inspect(FWELD_HANDLE handle, const FWELD_PIC_DATA *pInput, uint32_t *pPicType)
{
    HandleTable::Slot *slot = HandleTable::instance().slotOf(handle);
    if (!slot)
        return FWELD_E_HANDLE;
    std::lock_guard<std::mutex> lock(slot->lock);
    // Checked under the lock, since the handle may have been destroyed while this call waited.
    if (!slot->converter.load())
        return FWELD_E_HANDLE;
    if (!pInput || !pPicType)
        return FWELD_E_PARAM;
    PictureDetector::Result found;
    const uint32_t result = PictureDetector::detect(pInput->pData, pInput->nSize, found);
    if (result == FWELD_OK)
        *pPicType = found.type;
    return result;
}

uint32_t FWELD_ConvertOnePicture(FWELD_HANDLE handle, uint32_t nPicType, const FWELD_PIC_DATA *pInput,
                                 uint32_t nOutFormat, FWELD_PIC_DATA *pOutput, FWELD_PIC_INFO *pInfo)
{
    HandleTable::Slot *slot = HandleTable::instance().slotOf(handle);
    if (!slot)
        return FWELD_E_HANDLE;
    std::lock_guard<std::mutex> lock(slot->lock);
    PictureConverter *converter = slot->converter.load();
    if (!converter)
        return FWELD_E_HANDLE;
    if (!pInput || !pOutput || !pInfo)
        return FWELD_E_PARAM;
    if (nPicType > FWELD_PIC_GIF || (nOutFormat != FWELD_OUT_I420 && nOutFormat != FWELD_OUT_NV12))
        return FWELD_E_UNSUPPORTED;

    uint32_t type = nPicType;
    if (type == FWELD_PIC_DETECT) {
        PictureDetector::Result found;
        if (const uint32_t result = PictureDetector::detect(pInput->pData, pInput->nSize, found))
            return result;
        type = found.type;
    }
    // The decoder gets the data from its first byte, whatever position
    // detection found the picture at.
    if (converter->decode(type, pInput->pData, pInput->nSize) != FWELD_OK)
        return FWELD_E_NO_PICTURE;
    // Filled locally first, so a failed conversion leaves the caller's structures untouched. The
    // data pointer handed out refers to the converter's own buffer: it must not be freed by the
    // caller, and the next conversion on this handle may overwrite or replace it.
    FWELD_PIC_DATA output{};
    FWELD_PIC_INFO info{};
    if (converter->produce(nOutFormat, output, info) != FWELD_OK)
        return FWELD_E_OUTPUT;
    *pOutput = output;
    *pInfo = info;
    return FWELD_OK;
}

} // extern "C"
