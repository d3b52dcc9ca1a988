// Feeds arbitrary bytes to the annotation file readers: the JSON reader and
// the JPEG frame header reader of the text export. Whatever a file holds,
// reading it must end in a result, never in a crash; and records that were
// read must be written, read back and written again to the same text.

#include "CCalibJsonReader.h"
#include "CCalibJsonWriter.h"
#include "CJpegSize.h"
#include "CTxtExport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    std::istringstream jpeg(bytes);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    CJpegSize::fromStream(jpeg, width, height);

    Brannock::clsCalibInfo calibInfo;
    std::string error;
    if (!CCalibJsonReader::read(bytes.data(), bytes.size(), calibInfo, error))
        return 0;

    const std::string written = CCalibJsonWriter::write(calibInfo);
    Brannock::clsCalibInfo reread;
    if (!CCalibJsonReader::read(written.data(), written.size(), reread, error)) {
        std::fprintf(stderr, "written text does not read back: %s\n", error.c_str());
        std::abort();
    }
    if (CCalibJsonWriter::write(reread) != written) {
        std::fprintf(stderr, "written text changes on a second round\n");
        std::abort();
    }
    // The export of whatever was read; picture folders are not exported
    // here, as their frames name files.
    for (auto &channel : calibInfo.VideoChannels) {
        if (channel.MediaInfo.MediaType == Brannock::kMediaPictureFolder)
            channel.MediaInfo.MediaType = Brannock::kMediaUnset;
    }
    CTxtExport::joinText(CTxtExport::BuildTxtExport(calibInfo, 0));
    return 0;
}
