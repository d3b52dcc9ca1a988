#pragma once

// The OCR text-region cut as the marking page calls it. The work is done by
// an engine module ("TalveroOcrCutEngine.so", beside this library) over
// OpenCV, loaded on the first cut, so that the client starts without
// OpenCV. Safe on any thread; cuts into one folder must not overlap.

#include <string>
#include <vector>

#if defined(TALVERO_OCR_CUT_BUILDING)
#define TALVERO_OCR_CUT_EXPORT __attribute__((visibility("default")))
#else
#define TALVERO_OCR_CUT_EXPORT
#endif

namespace ocrcut {

struct Point
{
    float x = 0.0f;  // normalised to the picture's width
    float y = 0.0f;  // normalised to its height, downwards
};

enum class Status
{
    Ok,
    EngineMissing,       // the engine module could not be loaded
    PictureUnreadable,   // the picture file cannot be read
    EmptyRegion,         // the quadrilateral covers no pixel row or column
    RegionNotSaved,      // "ocr_catch.jpeg" was not written (failedFile)
    RotationNotSaved,    // a rotated picture was not written (failedFile)
    CornersNotSaved,     // a picture for the dialog was not written (failedFile)
    CornersNotFilled     // the corners of a slanted rotation were not filled (failedFile)
};

struct Picture
{
    std::string path;        // "ocr_catch_dest_<edge>.jpeg" in the work folder
    int edge = 0;            // the quadrilateral's edge (vertex edge to edge + 1) taken as base line
    int orientation = 0;     // the orientation number the mark keeps: (edge + 2) mod 4
    int squaredLength = 0;   // of that edge in the cut picture, pixels squared
    double angle = 0.0;      // the rotation applied, degrees
};

struct Result
{
    Status status = Status::EngineMissing;
    std::string failedFile;
    std::vector<Picture> pictures;  // four on success, longest edge first
    bool ok() const { return status == Status::Ok; }
};

// Loads the engine now (the first cut loads it otherwise); true when it is
// there. Callers may run this ahead of the first cut on another thread.
TALVERO_OCR_CUT_EXPORT bool loadEngine();

// Cuts the quadrilateral (vertices in drawing order) out of the picture file
// and writes "ocr_catch.jpeg", "ocr_catch_<n>.jpeg" and
// "ocr_catch_dest_<n>.jpeg" (n = 0 to 3) into workFolder, which must exist.
// fillBgr: blue, green, red of the areas outside the text.
TALVERO_OCR_CUT_EXPORT Result cutTextRegion(const std::string &pictureFile, const Point (&quad)[4],
                                            const std::string &workFolder, const int (&fillBgr)[3]);

}  // namespace ocrcut
