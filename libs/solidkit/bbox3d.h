#pragma once
// Axis-aligned box of single-precision millimetre coordinates.
//
// The reset state (minimum +inf, maximum -inf) is the identity of uniting, so a box is grown
// from nothing without a first-point special case. "Empty" means a box around one point, not
// the reset box; "valid" means anything but the reset box.

#include "solidkit_global.h"

#include <QRectF>
#include <QVector3D>

namespace KEL {

class SOLIDKIT_EXPORT Bbox3D {
public:
    Bbox3D();
    Bbox3D(float xmin, float ymin, float zmin, float xmax, float ymax, float zmax);

    bool operator==(const Bbox3D &o) const;
    bool operator!=(const Bbox3D &o) const;
    Bbox3D operator+(const Bbox3D &o) const;
    Bbox3D &operator+=(const Bbox3D &o);

    Bbox3D &unite(float x, float y, float z);
    Bbox3D &unite(const QVector3D &p);

    // n counts floats (three per point); n <= 0 leaves the reset box.
    void boundsFrom(const float *xyz, int n);
    // Unites the corners of the listed facets only.
    void boundsFrom(const float *xyz, const int *indices, const int *facetIds, int count);

    QVector3D center() const;
    float xcenter() const { return (m_xmin + m_xmax) / 2; }
    float ycenter() const { return (m_ymin + m_ymax) / 2; }
    float zcenter() const { return (m_zmin + m_zmax) / 2; }
    QVector3D bottomCenter() const;
    QRectF bottomRect() const;
    void dilate(int d);
    int dimension() const { return 3; }
    bool isEmpty() const;
    bool isValid() const;

    QVector3D min() const { return QVector3D(m_xmin, m_ymin, m_zmin); }
    QVector3D max() const { return QVector3D(m_xmax, m_ymax, m_zmax); }
    // 0 is x, 1 is y, anything else z.
    float min(int axis) const;
    float max(int axis) const;
    float min_coord(int axis) const { return min(axis); }
    float max_coord(int axis) const { return max(axis); }

    float xmin() const { return m_xmin; }
    float ymin() const { return m_ymin; }
    float zmin() const { return m_zmin; }
    float xmax() const { return m_xmax; }
    float ymax() const { return m_ymax; }
    float zmax() const { return m_zmax; }
    float xlen() const { return m_xmax - m_xmin; }
    float ylen() const { return m_ymax - m_ymin; }
    float zlen() const { return m_zmax - m_zmin; }

private:
    void reset();

    float m_xmin;
    float m_ymin;
    float m_zmin;
    float m_xmax;
    float m_ymax;
    float m_zmax;
};

} // namespace KEL
