#pragma once

#include <QJsonArray>

#include <string>

// Pictures of their own for the copies of a demo photograph, so that a set
// of 40 pictures a label looks like a set: each further copy is cut from
// the photograph, at its place and size, and carries the photograph's marks
// moved with it.
namespace FakeDemoVariants {

enum class Kind
{
    // A crop of 72% to 95% of the photograph scaled back to its size (at
    // most 640 pixels a side), mirrored on every second copy, a little
    // lighter or darker. Every mark keeps at least 60% of its box: a copy
    // shows what its photograph's marks name.
    Photo,
    // A band of text lines across the whole width, as a page is
    // photographed in parts, not mirrored: it keeps the marks of the lines
    // wholly inside the band with room above them for their captions, at
    // least one.
    TextLines,
};

struct Picture
{
    std::string bytes;  // JPEG
    int width = 0;
    int height = 0;
    QJsonArray marks;
};

// A photograph read once for all its copies.
class Photograph
{
public:
    // From the bytes of its file; null when they are no picture.
    explicit Photograph(const std::string& source);
    ~Photograph();
    Photograph(const Photograph&) = delete;
    Photograph& operator=(const Photograph&) = delete;

    bool isNull() const;

    // Copy number `copy` (1 and on), with the photograph's marks (boxes
    // "x1".."y2", "tagCoord" and "coord" texts of corners, comparison boxes
    // "x1 y1 x2 y2"; marks without corners stay as they are). The same copy
    // number of the same photograph, or of one of the same shape, is cut
    // alike, so that a comparison scene's backgrounds and foregrounds stay
    // pairs. False when the copy cannot be encoded.
    bool copy(const QJsonArray& marks, int copy, Kind kind, Picture& picture) const;

private:
    class Impl;
    Impl* m_impl;
};

// Behaviour marks of a clip (corners in fractions of the frame) for the
// clip mirrored left to right.
QJsonArray mirrorClipMarks(const QJsonArray& marks);

} // namespace FakeDemoVariants
