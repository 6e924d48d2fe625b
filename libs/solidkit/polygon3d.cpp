/*
 * Decides which way a planar ring runs and stores rings that lie in an axis-aligned plane.
 * Polygon3D keeps two coordinates per point plus one shared axis value; project drops the axis
 * coordinate on the way in and at() puts it back on the way out. Orientation comes from a single
 * turn at an extreme point, and a clockwise ring in the stored coordinates counts as a hole. The
 * box and the hole flag are worked out on demand inside const methods, so first calls write to the
 * object.
 */
#include "polygon3d.h"

#include <algorithm>
#include <cmath>

namespace KEL {

namespace {

// The turn at the lowest-leftmost of points 0..last, which has the sign of the whole ring, so
// one cross product decides the orientation without summing an area. Worked out in the
// points' own precision.
template <typename Ring>
double extremeTurn(const Ring &ring, int last)
{
    int e = 0;
    for (int i = 1; i <= last; ++i) {
        const auto &p = ring[i];
        const auto &best = ring[e];
        // Ties in x go to the lower y, which makes the chosen point a true corner of the hull
        // rather than a point in the middle of a vertical edge.
        if (p.x() < best.x() || (p.x() == best.x() && p.y() < best.y()))
            e = i;
    }
    const auto &E = ring[e];
    // Neighbours wrap around within 0..last, so a repeated closing point must be left out of last;
    // otherwise it could serve as its twin's neighbour and make the turn zero.
    const auto &P = ring[e == 0 ? last : e - 1];
    const auto &N = ring[e == last ? 0 : e + 1];
    // For the counter-clockwise square (0,0), (1,0), (1,1), (0,1), E is (0,0), P is (0,1) and N is
    // (1,0), which gives -1. A clockwise ring gives a positive value.
    const auto h = (E.x() - N.x()) * (P.y() - N.y()) - (P.x() - N.x()) * (E.y() - N.y());
    return double(h);
}

} // namespace

bool isClockwise(const QVector<QVector2D> &ring, bool *degenerate)
{
    const int n = ring.size();
    if (n < 3) {
        if (degenerate)
            *degenerate = true;
        return false;
    }
    // A closed ring of three entries has only two distinct points; P and N then coincide, the turn
    // is 0 and the ring is reported as degenerate.
    const double h = extremeTurn(ring, ring.first() == ring.last() ? n - 2 : n - 1);
    if (degenerate)
        *degenerate = h == 0;
    return h > 0;
}

bool isClockwise(const QPolygonF &ring)
{
    const int n = ring.size();
    if (n < 3)
        return false;
    const QPointF d = ring.last() - ring.first();
    const bool repeatsFirst = std::fabs(d.x()) <= 1e-12 && std::fabs(d.y()) <= 1e-12;
    return extremeTurn(ring, repeatsFirst ? n - 2 : n - 1) > 0;
}

bool isCounterclockwise(const QVector<QVector2D> &ring, bool *degenerate)
{
    bool flat = false;
    const bool clockwise = isClockwise(ring, &flat);
    if (degenerate)
        *degenerate = flat;
    // A degenerate ring is neither clockwise nor counter-clockwise, so negating isClockwise alone
    // would not do.
    return !flat && !clockwise;
}

namespace {

bool project(const QVector3D &p, PolygonNormalAxis axis, QVector2D *out)
{
    switch (axis) {
    case AxisX:
        *out = QVector2D(p.y(), p.z());
        return true;
    case AxisY:
        *out = QVector2D(p.x(), p.z());
        return true;
    case AxisZ:
        *out = QVector2D(p.x(), p.y());
        return true;
    }
    return false;
}

float axisCoordinate(const QVector3D &p, PolygonNormalAxis axis)
{
    switch (axis) {
    case AxisX:
        return p.x();
    case AxisY:
        return p.y();
    case AxisZ:
        return p.z();
    }
    return 0;
}

} // namespace

Polygon3D::Polygon3D() = default;

Polygon3D::Polygon3D(const QVector<QVector2D> &points, PolygonNormalAxis axis, float axisValue)
    : QVector<QVector2D>(points), m_axis(axis), m_axisValue(axisValue)
{
}

Polygon3D::Polygon3D(const QVector<QVector2D> &points, PolygonNormalAxis axis, float axisValue, bool hole)
    : QVector<QVector2D>(points), m_axis(axis), m_axisValue(axisValue), m_hole(hole)
{
}

// The first point sets the plane for the whole ring: with AxisZ, (1,2,5) and (3,4,6) are stored as
// (1,2) and (3,4) with the value 5, so at(1) returns (3,4,5).
Polygon3D::Polygon3D(const QVector<QVector3D> &points, PolygonNormalAxis axis)
    : m_axis(axis), m_axisValue(points.isEmpty() ? 0 : axisCoordinate(points.first(), axis))
{
    reserve(points.size());
    for (const QVector3D &p : points)
        *this << p;
}

Polygon3D::Polygon3D(const Polygon3D &other)
    : QVector<QVector2D>(other), m_axis(other.m_axis), m_axisValue(other.m_axisValue), m_hole(other.isHole())
{
}

Polygon3D &Polygon3D::operator=(const Polygon3D &other)
{
    if (this == &other)
        return *this;
    QVector<QVector2D>::operator=(other);
    m_axis = other.m_axis;
    m_axisValue = other.m_axisValue;
    m_hole = other.isHole();
    // The points have just been replaced, so the old box no longer applies and bbox() has to work
    // it out again.
    m_isBboxCalc = false;
    return *this;
}

Polygon3D &Polygon3D::operator<<(const QVector3D &p)
{
    QVector2D uv;
    if (project(p, m_axis, &uv))
        append(uv);
    return *this;
}

QVector3D Polygon3D::at(int i) const
{
    // The qualified call reaches the stored 2D point; a plain at(i) would call this method again.
    const QVector2D &uv = QVector<QVector2D>::at(i);
    switch (m_axis) {
    case AxisX:
        return QVector3D(m_axisValue, uv.x(), uv.y());
    case AxisY:
        return QVector3D(uv.x(), m_axisValue, uv.y());
    case AxisZ:
        return QVector3D(uv.x(), uv.y(), m_axisValue);
    }
    return QVector3D();
}

Bbox3D Polygon3D::bbox() const
{
    if (!m_isBboxCalc)
        calcBoundingRect();
    return m_bbox;
}

void Polygon3D::calcBoundingRect() const
{
    m_bbox = Bbox3D();
    for (int i = 0; i < size(); ++i)
        m_bbox.unite(at(i));
    m_isBboxCalc = true;
}

bool Polygon3D::isHole() const
{
    if (!m_isHoleCalc)
        calcIsHole();
    return m_hole;
}

void Polygon3D::calcIsHole() const
{
    m_hole = isClockwise(*this);
    m_isHoleCalc = true;
}

bool Polygon3D::isClosed() const
{
    // The comparison is exact, with no tolerance, and a single point counts as closed. The
    // emptiness test comes first because first() needs an element.
    return !isEmpty() && first() == last();
}

void Polygon3D::reverse()
{
    std::reverse(begin(), end());
}

} // namespace KEL
