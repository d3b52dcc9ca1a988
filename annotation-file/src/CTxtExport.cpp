/*
 * Turns the annotated frames of one channel ID into plain text in two steps: BuildTxtExport
 * collects records holding pixel points and joined form values, and joinText writes those records
 * out as lines. Stored coordinates are fractions of the picture, so the first step must know a
 * size before it converts a target: once per channel for pictures and videos, once per frame for
 * picture folders. The helpers keep no state between calls, so the result depends on the arguments
 * and, for folders, on the picture files on disk.
 */
#include "CTxtExport.h"

#include "CDiagnostics.h"
#include "CJpegSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Brannock;

namespace {

// Each value is followed by a space, even an empty one, so a page with at least one sub-tag gives
// non-empty text. BuildTxtExport relies on this when it decides whether a frame is listed.
void appendSubTagValues(const clsPropertyPage &page, std::string &text)
{
    for (const clsTagGroup &group : page.TagGroups) {
        for (const clsTag &tag : group.Tags) {
            for (const clsSubTag &subTag : tag.SubTags) {
                text += subTag.SubTagValue;
                text += ' ';
            }
        }
    }
}

std::string targetValueText(const clsTarget &target)
{
    std::string text;
    for (const clsPropertyPage &page : target.PropertyPages) {
        // A nameless page still takes up one item: values "red" and "2" give "NULL red 2 ".
        text += page.PropertyPageName.empty() ? std::string("NULL") : page.PropertyPageName;
        text += ' ';
        appendSubTagValues(page, text);
    }
    return text;
}

ExportTarget exportTarget(const clsTarget &target, std::uint32_t width, std::uint32_t height)
{
    ExportTarget result;
    result.TargetID = target.TargetID;
    auto point = [&](float x, float y) {
        return ExportPoint{CTxtExport::toPixel(width, x), CTxtExport::toPixel(height, y)};
    };
    // Type 1 gives exactly two points: corners (0.5, 0.2) and (0.1, 0.6) in a 100 by 100 picture
    // become (10, 20) and (50, 60). Other types keep their vertices in stored order. front() needs
    // at least one vertex, which the caller checks.
    if (target.TargetType == 1) {
        // A rectangle is its bounding box, whatever order its corners have.
        float minX = target.Vertex.front().fX;
        float maxX = minX;
        float minY = target.Vertex.front().fY;
        float maxY = minY;
        for (const clsVertex &v : target.Vertex) {
            minX = std::min(minX, v.fX);
            maxX = std::max(maxX, v.fX);
            minY = std::min(minY, v.fY);
            maxY = std::max(maxY, v.fY);
        }
        result.points = {point(minX, minY), point(maxX, maxY)};
    } else {
        result.points.reserve(target.Vertex.size());
        for (const clsVertex &v : target.Vertex)
            result.points.push_back(point(v.fX, v.fY));
    }
    result.valueText = targetValueText(target);
    return result;
}

std::string frameName(const clsVideoChannel &channel, const clsFrameInfo &frame)
{
    if (channel.MediaInfo.MediaType != kMediaPicture)
        return frame.FrameNum;
    const std::string &path = channel.MediaInfo.FilePath;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::int32_t CTxtExport::toPixel(std::uint32_t size, float coordinate)
{
    const double value = static_cast<double>(static_cast<float>(size) * coordinate) + 0.5;
    // NaN must leave here: it would pass through the clamp, and converting it to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    // A double holds both int32 limits exactly, so the cast after the clamp cannot overflow.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

std::vector<ExportFrame> CTxtExport::BuildTxtExport(const clsCalibInfo &calibInfo, std::int32_t channelId)
{
    std::vector<ExportFrame> frames;
    for (const clsVideoChannel &channel : calibInfo.VideoChannels) {
        if (channel.VideoChannelID != channelId)
            continue;
        const std::int32_t kind = channel.MediaInfo.MediaType;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (kind == kMediaPicture || kind == kMediaVideo) {
            width = static_cast<std::uint32_t>(channel.MediaInfo.FrameWidth);
            height = static_cast<std::uint32_t>(channel.MediaInfo.FrameHeight);
        }
        for (const auto &entry : channel.VideoInfo.mapFrameInfos) {
            const clsFrameInfo &frame = entry.second;
            if (kind == kMediaPictureFolder) {
                const std::string picture = channel.MediaInfo.FilePath + "/" + frame.FrameNum;
                if (CJpegSize::GetJPEGWidthHeight(picture.c_str(), width, height) != 0) {
                    const std::string message = frame.FrameNum + ":get rect failed!\n";
                    CDiagnostics::report(message, message);
                    continue;
                }
            }
            // A fresh record for each frame, since the previous one may have been moved from.
            ExportFrame exported;
            exported.name = frameName(channel, frame);
            for (const auto &targetEntry : frame.mapTargets) {
                if (!targetEntry.second.Vertex.empty())
                    exported.targets.push_back(exportTarget(targetEntry.second, width, height));
            }
            for (const clsPropertyPage &page : frame.PropertyPages)
                appendSubTagValues(page, exported.frameValueText);
            // A frame with values but no points still gets a line, holding only its name; a frame
            // with neither gets none.
            if (!exported.targets.empty() || !exported.frameValueText.empty())
                frames.push_back(std::move(exported));
        }
    }
    return frames;
}

std::string CTxtExport::joinText(const std::vector<ExportFrame> &frames)
{
    std::string text;
    for (const ExportFrame &frame : frames) {
        // A frame "12" with that rectangle and a page "Car" with value "red" reads "12 10 20 50 60
        // Car red ", since valueText brings its own spaces.
        text += frame.name;
        text += ' ';
        for (const ExportTarget &target : frame.targets) {
            for (const ExportPoint &p : target.points) {
                text += std::to_string(p.x);
                text += ' ';
                text += std::to_string(p.y);
                text += ' ';
            }
            text += target.valueText;
        }
        text += "\r\n";
    }
    return text;
}
