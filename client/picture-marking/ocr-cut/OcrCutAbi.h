#pragma once

// What crosses between the OCR cut's loader and its engine module: plain C
// records, so that the two need not agree on any C++ library type.

#ifdef __cplusplus
extern "C" {
#endif

enum TalveroOcrCutStatus
{
    TALVERO_OCR_CUT_OK = 0,
    TALVERO_OCR_CUT_PICTURE_UNREADABLE = 1,  // the picture file cannot be read
    TALVERO_OCR_CUT_EMPTY_REGION = 2,        // the quadrilateral covers no pixel row or column
    TALVERO_OCR_CUT_REGION_NOT_SAVED = 3,    // "ocr_catch.jpeg" was not written
    TALVERO_OCR_CUT_ROTATION_NOT_SAVED = 4,  // a rotated picture was not written
    TALVERO_OCR_CUT_CORNERS_NOT_SAVED = 5,   // a picture for the dialog was not written
    TALVERO_OCR_CUT_CORNERS_NOT_FILLED = 6   // the corners of a slanted rotation could not be filled
};

#define TALVERO_OCR_CUT_PATH_MAX 4096

struct TalveroOcrCutPicture
{
    char path[TALVERO_OCR_CUT_PATH_MAX];  // the picture for the dialog
    int edge;                              // the edge taken as base line (0 to 3)
    int orientation;                       // (edge + 2) mod 4
    int squaredLength;                     // of the edge, in the cut picture's pixels
    double angle;                          // the rotation applied, degrees
};

struct TalveroOcrCutOutput
{
    int status;                              // TalveroOcrCutStatus
    char failedFile[TALVERO_OCR_CUT_PATH_MAX];  // the file a failed step was writing
    TalveroOcrCutPicture pictures[4];         // longest edge first
};

// picture: the picture file; quad: four vertices (x, y) normalised to the
// picture, in drawing order; folder: where the work pictures go (ends
// without a slash); fill: blue, green, red of the areas outside the text.
typedef int (*TalveroOcrCutFunction)(const char *picture, const float *quad, const char *folder, const int *fill,
                                     struct TalveroOcrCutOutput *output);

#ifdef __cplusplus
}
#endif
