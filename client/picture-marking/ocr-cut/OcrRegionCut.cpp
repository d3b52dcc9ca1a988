/*
 * Turns a C++ cut request into one call through the engine's plain function pointer, and the
 * answer back into a Result. The engine is looked up once, by whichever of loadEngine or
 * cutTextRegion runs first, and both share the pointer found. The picture work happens behind that
 * pointer; here data is only repacked and codes are translated.
 */
#include "OcrRegionCut.h"

#include "OcrCutAbi.h"

#include "ModuleBeside.h"

#include <memory>
#include <mutex>

namespace ocrcut {

namespace {

TalveroOcrCutFunction engine()
{
    static std::once_flag once;
    static TalveroOcrCutFunction function = nullptr;
    // A failed lookup is final too: the pointer stays null and later calls do not try again.
    std::call_once(once, [] {
        // The loader has already said why a module did not open.
        if (void *const module = openModuleBeside(reinterpret_cast<const void *>(&engine), "TalveroOcrCutEngine.so"))
            function = reinterpret_cast<TalveroOcrCutFunction>(dlsym(module, "talveroOcrCut"));
    });
    return function;
}

Status statusOf(int code)
{
    switch (code) {
    case TALVERO_OCR_CUT_OK:
        return Status::Ok;
    case TALVERO_OCR_CUT_PICTURE_UNREADABLE:
        return Status::PictureUnreadable;
    case TALVERO_OCR_CUT_REGION_NOT_SAVED:
        return Status::RegionNotSaved;
    case TALVERO_OCR_CUT_ROTATION_NOT_SAVED:
        return Status::RotationNotSaved;
    case TALVERO_OCR_CUT_CORNERS_NOT_SAVED:
        return Status::CornersNotSaved;
    case TALVERO_OCR_CUT_CORNERS_NOT_FILLED:
        return Status::CornersNotFilled;
    // Also takes any code not listed above.
    default:
        return Status::EmptyRegion;
    }
}

}  // namespace

bool loadEngine()
{
    return engine() != nullptr;
}

Result cutTextRegion(const std::string &pictureFile, const Point (&quad)[4], const std::string &workFolder,
                     const int (&fillBgr)[3])
{
    Result result;
    const TalveroOcrCutFunction cut = engine();
    // The status is still EngineMissing, its default, on this return.
    if (!cut)
        return result;
    float corners[8];
    for (int i = 0; i < 4; ++i) {
        // Vertex 2, for example, fills corners[4] and corners[5].
        corners[2 * i] = quad[i].x;
        corners[2 * i + 1] = quad[i].y;
    }
    // Large (four paths): not on the stack.
    std::unique_ptr<TalveroOcrCutOutput> output(new TalveroOcrCutOutput());
    result.status = statusOf(cut(pictureFile.c_str(), corners, workFolder.c_str(), fillBgr, output.get()));
    // Copied before the check, because failed cuts report it too.
    result.failedFile = output->failedFile;
    if (!result.ok())
        return result;
    for (const TalveroOcrCutPicture &picture : output->pictures) {
        Picture entry;
        entry.path = picture.path;
        entry.edge = picture.edge;
        entry.orientation = picture.orientation;
        entry.squaredLength = picture.squaredLength;
        entry.angle = picture.angle;
        result.pictures.push_back(entry);
    }
    return result;
}

}  // namespace ocrcut
