#pragma once

#include <QPointF>

// A straight line a·x + b·y + c = 0. The coefficients are not normalised;
// (0, 0, 0) is no line.
class LineEquation
{
public:
    LineEquation() = default;
    LineEquation(double a, double b, double c) : m_a(a), m_b(b), m_c(c) {}

    static LineEquation FromPoints(const QPointF& p1, const QPointF& p2);

    bool IsValid() const;
    // True and out written when both lines are valid and not parallel.
    bool Intersect(const LineEquation& other, QPointF& out) const;
    // Foot of the perpendicular from p; p itself when it lies on the line
    // or when the line is not valid.
    QPointF ProjectPoint(const QPointF& p) const;
    LineEquation ParallelThrough(const QPointF& p) const;
    // Direction in degrees within (-90, 90]; 0 for a horizontal line.
    double AngleDegrees() const;

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }

private:
    double m_a = 0.0;
    double m_b = 0.0;
    double m_c = 0.0;
};
