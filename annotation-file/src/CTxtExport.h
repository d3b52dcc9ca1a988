#pragma once

#include "CalibInfo.h"
#include "TxtExportRecords.h"

#include <string>
#include <vector>

// The plain-text export of a video channel: one line per frame with the
// frame's name, then per target its points in pixels and its form values.
class CTxtExport
{
public:
    // The frames of every channel whose VideoChannelID equals channelId, in
    // channel and frame-key order. Frames of a picture folder whose picture
    // size cannot be read are left out (with a diagnostic).
    static std::vector<ExportFrame> BuildTxtExport(const Brannock::clsCalibInfo &calibInfo,
                                                   std::int32_t channelId);

    // The export's text: lines ending in "\r\n", the last one included.
    static std::string joinText(const std::vector<ExportFrame> &frames);

    // A normalised coordinate in pixels: size times coordinate in single
    // precision, plus 0.5, truncated toward zero and held to the int32 range
    // (an unset size of -1 reads as 4294967295).
    static std::int32_t toPixel(std::uint32_t size, float coordinate);
};
