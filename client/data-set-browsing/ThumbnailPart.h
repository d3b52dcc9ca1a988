#pragma once

class QString;
class QWidget;
namespace Lumafold {
class CLabel;
}

// What the picture and the video thumbnails share: the picture area above
// the name broken into lines, and the name's hover look.
namespace ThumbnailPart {

// Sizes the thumbnail and keeps the shared pixmap cache tiny (thumbnails
// keep their pixmaps on the labels).
void prepare(QWidget *part);

// Lays out the picture label (248 x 132) over the name label (248 x 52) in
// `frame`; the name wraps and starts at the top left.
void buildLabels(QWidget *frame, Lumafold::CLabel *&picture, Lumafold::CLabel *&name);

// Shows the name broken into lines no wider than the label, as many as the
// label's height holds whole; a longer name ends its last one in "…".
void setWrappedText(Lumafold::CLabel *label, const QString &text);

// The name's look while the pointer is over the thumbnail (or not); the
// bolder font measures wider, so a non-empty name is wrapped again.
void showHover(Lumafold::CLabel *name, const QString &fullName, bool hovered);

// Whether the label shows a picture.
bool hasPicture(const Lumafold::CLabel *label);

// Shows, in place of a picture whose file could not be downloaded, a plain
// "cannot load" picture with the reason under it (`text`).
void showLoadFailure(Lumafold::CLabel *picture, const QString &text);
// The reason a thumbnail shows for a picture or cover that could not be
// downloaded.
QString loadFailureText();

} // namespace ThumbnailPart
