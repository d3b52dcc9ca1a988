#pragma once

// Straightening a quadrilateral of a picture onto another quadrilateral or
// a rectangle; the perspective correction of a drawing window uses them.

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

// Null image when the picture is empty, a quad does not have four points or
// no projective transform maps one onto the other.
QImage WarpQuadToQuad(const QImage& picture, const QPolygonF& source, const QPolygonF& target);
// Exactly the rectangle's size; the source lists the picture points that
// become its top-left, top-right, bottom-right and bottom-left corners.
QImage WarpQuadToRect(const QImage& picture, const QPolygonF& source, const QRect& target);
bool QuadToQuad(const QPolygonF& from, const QPolygonF& to, QTransform& out);
bool InvertTransform(const QTransform& transform, QTransform& out);
