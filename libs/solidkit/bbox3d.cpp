/*
 * Grows an axis-aligned box by keeping the smaller minimum and the larger maximum on each axis.
 * Both boundsFrom overloads start again from the reset box and feed their points to unite, so
 * earlier bounds are dropped. The queries work straight from the six stored limits, so the centre
 * and lengths of a box that has taken in no point are not finite.
 */
#include "bbox3d.h"

#include <algorithm>
#include <limits>

namespace KEL {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

Bbox3D::Bbox3D()
{
    reset();
}

Bbox3D::Bbox3D(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax)
    : m_xmin(xmin), m_ymin(ymin), m_zmin(zmin), m_xmax(xmax), m_ymax(ymax), m_zmax(zmax)
{
}

void Bbox3D::reset()
{
    m_xmin = m_ymin = m_zmin = kInf;
    m_xmax = m_ymax = m_zmax = -kInf;
}

bool Bbox3D::operator==(const Bbox3D &o) const
{
    return m_xmin == o.m_xmin && m_ymin == o.m_ymin && m_zmin == o.m_zmin && m_xmax == o.m_xmax
        && m_ymax == o.m_ymax && m_zmax == o.m_zmax;
}

bool Bbox3D::operator!=(const Bbox3D &o) const
{
    return !(*this == o);
}

Bbox3D Bbox3D::operator+(const Bbox3D &o) const
{
    Bbox3D sum(*this);
    sum += o;
    return sum;
}

Bbox3D &Bbox3D::operator+=(const Bbox3D &o)
{
    m_xmin = std::min(m_xmin, o.m_xmin);
    m_ymin = std::min(m_ymin, o.m_ymin);
    m_zmin = std::min(m_zmin, o.m_zmin);
    m_xmax = std::max(m_xmax, o.m_xmax);
    m_ymax = std::max(m_ymax, o.m_ymax);
    m_zmax = std::max(m_zmax, o.m_zmax);
    return *this;
}

Bbox3D &Bbox3D::unite(float x, float y, float z)
{
    // std::min and std::max return their first argument when the comparison fails, so a NaN
    // coordinate leaves the stored bound as it is.
    m_xmin = std::min(m_xmin, x);
    m_ymin = std::min(m_ymin, y);
    m_zmin = std::min(m_zmin, z);
    m_xmax = std::max(m_xmax, x);
    m_ymax = std::max(m_ymax, y);
    m_zmax = std::max(m_zmax, z);
    return *this;
}

Bbox3D &Bbox3D::unite(const QVector3D &p)
{
    return unite(p.x(), p.y(), p.z());
}

void Bbox3D::boundsFrom(const float *xyz, int n)
{
    reset();
    // A trailing incomplete triple is skipped: with n = 7 the points at 0 and 3 are read and float
    // 6 is not.
    for (int i = 0; i + 2 < n; i += 3)
        unite(xyz[i], xyz[i + 1], xyz[i + 2]);
}

void Bbox3D::boundsFrom(const float *xyz, const int *indices, const int *facetIds, int count)
{
    reset();
    for (int i = 0; i < count; ++i) {
        // Facet 2 has its corners at indices[6..8]; a corner naming vertex 5 starts at xyz[15].
        const int *corners = indices + 3 * facetIds[i];
        for (int k = 0; k < 3; ++k) {
            const float *p = xyz + 3 * corners[k];
            unite(p[0], p[1], p[2]);
        }
    }
}

QVector3D Bbox3D::center() const
{
    return QVector3D(xcenter(), ycenter(), zcenter());
}

QVector3D Bbox3D::bottomCenter() const
{
    return QVector3D(xcenter(), ycenter(), m_zmin);
}

QRectF Bbox3D::bottomRect() const
{
    return QRectF(m_xmin, m_ymin, xlen(), ylen());
}

void Bbox3D::dilate(int d)
{
    // dilate(2) lengthens each side by 4. Infinite limits stay infinite, so a reset box stays
    // reset.
    const float f = float(d);
    m_xmin -= f;
    m_ymin -= f;
    m_zmin -= f;
    m_xmax += f;
    m_ymax += f;
    m_zmax += f;
}

bool Bbox3D::isEmpty() const
{
    // The lengths of a reset box are -inf, not 0, so it does not count as empty.
    return xlen() == 0 && ylen() == 0 && zlen() == 0;
}

bool Bbox3D::isValid() const
{
    return !(m_xmin == kInf && m_ymin == kInf && m_zmin == kInf && m_xmax == -kInf
             && m_ymax == -kInf && m_zmax == -kInf);
}

float Bbox3D::min(int axis) const
{
    return axis == 0 ? m_xmin : axis == 1 ? m_ymin : m_zmin;
}

float Bbox3D::max(int axis) const
{
    return axis == 0 ? m_xmax : axis == 1 ? m_ymax : m_zmax;
}

} // namespace KEL
