/*
 * Builds lines from points and derives crossings, foot points, parallels and angles from the
 * coefficients. Results are new values; no method changes a line after construction.
 */
#include "LineEquation.h"

#include "GeometryHelpers.h"

#include <cmath>

LineEquation LineEquation::FromPoints(const QPointF& p1, const QPointF& p2)
{
    if (p1 == p2)
        return LineEquation();
    // Points (0, 0) and (2, 1) give 1, -2, 0, that is x - 2y = 0.
    return LineEquation(p2.y() - p1.y(), p1.x() - p2.x(), p2.x() * p1.y() - p1.x() * p2.y());
}

bool LineEquation::IsValid() const
{
    return m_a != 0.0 || m_b != 0.0;
}

bool LineEquation::Intersect(const LineEquation& other, QPointF& out) const
{
    if (!IsValid() || !other.IsValid())
        return false;
    const double det = m_a * other.m_b - m_b * other.m_a;
    // The determinant grows with the coefficients, so this limit is not a fixed angle.
    if (std::fabs(det) < 1e-6)
        return false;
    out = QPointF((m_b * other.m_c - other.m_b * m_c) / det, (m_c * other.m_a - other.m_c * m_a) / det);
    return true;
}

QPointF LineEquation::ProjectPoint(const QPointF& p) const
{
    // An invalid line has no foot point; the point stays where it is.
    if (!IsValid())
        return p;
    const double r = m_a * p.x() + m_b * p.y() + m_c;
    if (std::fabs(r) < 1e-4)
        return p;
    const double d = m_a * m_a + m_b * m_b;
    return QPointF((m_b * m_b * p.x() - m_a * m_b * p.y() - m_a * m_c) / d,
                   (m_a * m_a * p.y() - m_a * m_b * p.x() - m_b * m_c) / d);
}

LineEquation LineEquation::ParallelThrough(const QPointF& p) const
{
    // Keeping a and b keeps the direction; c is solved so that p satisfies the equation.
    return LineEquation(m_a, m_b, -(m_a * p.x() + m_b * p.y()));
}

double LineEquation::AngleDegrees() const
{
    if (std::fabs(m_a) < 1e-6)
        return 0.0;
    // Handled apart because the division below needs a non-zero b.
    if (std::fabs(m_b) < 1e-6)
        return 90.0;
    return std::atan(m_a / m_b) * 180.0 / kDrawPi;
}
