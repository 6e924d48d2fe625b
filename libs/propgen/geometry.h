#pragma once
// The engine's geometry kit: a double-precision vector and row-vector matrix for rotations, and
// the single-precision triangle and segment measures every stage builds on.

#include "vec.h"

#include <vector>

namespace MV_AutoSupport {

class CVector3D {
public:
    CVector3D() = default;
    CVector3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit CVector3D(const Vec3f &p) : x(p[0]), y(p[1]), z(p[2]) {}
    virtual ~CVector3D() = default;
    CVector3D(const CVector3D &) = default;
    CVector3D &operator=(const CVector3D &) = default;

    Vec3f toVec() const { return Vec3f(float(x), float(y), float(z)); }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Four rows of four; points are row vectors multiplied from the left. A new matrix is the identity.
class CMatrix3D {
public:
    CMatrix3D();
    virtual ~CMatrix3D() = default;
    CMatrix3D(const CMatrix3D &) = default;
    CMatrix3D &operator=(const CMatrix3D &) = default;

    double m[4][4];
};

CVector3D transformPoint(const CVector3D &p, const CMatrix3D &m);
// Right-hand rotation by `angle` radians about `axis` (any length; zero counts as +z).
CMatrix3D rotationAbout(double angle, const CVector3D &axis);
// Turns direction `d` about `axis` by `angle` radians.
Vec3f rotateDirection(const Vec3f &d, double angle, const Vec3f &axis);

float triangleArea(const Vec3f &a, const Vec3f &b, const Vec3f &c);
// Area in plan view: the triangle with every z set to 0.
float projectedArea(const Vec3f &a, const Vec3f &b, const Vec3f &c);

float pointSegmentDistance(const Vec3f &s0, const Vec3f &s1, const Vec3f &p, Vec3f &closest);
float pointTriangleDistance(const Vec3f &a, const Vec3f &b, const Vec3f &c, const Vec3f &p,
                            Vec3f &closest);

// Whether p0-p1 meets the plane coordinate[axis] = q[axis], and where. A segment lying in the
// plane meets it at p0.
bool segmentPlaneCross(const Vec3f &p0, const Vec3f &p1, const Vec3f &q, int axis, Vec3f &hit);

// Kind 0: the line through q parallel to z; 1: parallel to y; 2: parallel to x.
bool axisLineHit(const Vec3f &q, const Vec3f &a, const Vec3f &b, const Vec3f &c, int kind,
                 Vec3f &hit);

void triangleBox(const Vec3f &a, const Vec3f &b, const Vec3f &c, Vec3f &lo, Vec3f &hi);

// Points of the quadratic Bezier curve p0-p1-p2 at steps of 1/n of the curve's parameter, the
// end point itself excluded. The 2D form measures the chord in x and y only.
void bezierPoints(const Vec3f &p0, const Vec3f &p1, const Vec3f &p2, int n, std::vector<Vec3f> &out);
void bezierPoints(const Vec2f &p0, const Vec2f &p1, const Vec2f &p2, int n, std::vector<Vec2f> &out);

} // namespace MV_AutoSupport
