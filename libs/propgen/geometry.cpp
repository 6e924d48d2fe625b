/*
 * Rotates points with row-vector matrices, measures triangles and segments, cuts triangles with
 * axis-parallel lines and samples Bezier curves. A rotation is built by rotationAbout and applied
 * by transformPoint. The distance to a triangle falls back on the distances to its edges, and a
 * line hit is two plane cuts in a row. The functions keep no state between calls; curve points are
 * appended to whatever the vector already holds.
 */
#include "geometry.h"

#include <cmath>

namespace MV_AutoSupport {

CMatrix3D::CMatrix3D()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

// Row 3 is the translation and column 3 feeds w, which is 1 for the matrices rotationAbout builds,
// so the division then changes nothing.
CVector3D transformPoint(const CVector3D &p, const CMatrix3D &m)
{
    const double x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const double y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const double z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const double w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return CVector3D(x / w, y / w, z / w);
}

CMatrix3D rotationAbout(double angle, const CVector3D &axis)
{
    CMatrix3D r;
    if (std::fabs(angle) <= 1e-6) return r;
    const double eps = 1e-6;
    double ux, uy, uz;
    // An axis along a coordinate direction gets an exact unit vector with its sign kept. The zero
    // vector passes this first test too and becomes +z, which keeps it away from the division by
    // l.
    if (std::fabs(axis.x) <= eps && std::fabs(axis.y) <= eps) {
        ux = 0; uy = 0; uz = axis.z < 0 ? -1.0 : 1.0;
    } else if (std::fabs(axis.y) <= eps && std::fabs(axis.z) <= eps) {
        ux = axis.x < 0 ? -1.0 : 1.0; uy = 0; uz = 0;
    } else if (std::fabs(axis.x) <= eps && std::fabs(axis.z) <= eps) {
        ux = 0; uy = axis.y < 0 ? -1.0 : 1.0; uz = 0;
    } else {
        const double l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        ux = axis.x / l; uy = axis.y / l; uz = axis.z / l;
    }
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // Rodrigues' matrix for column vectors, transposed for the row-vector convention.
    const double col[3][3] = {
        {t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
        {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
        {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c},
    };
    // For a quarter turn about +z, s = 1 and c = 0, so m[0][1] = 1 and m[1][0] = -1, and (1, 0, 0)
    // goes to (0, 1, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = col[j][i];
    return r;
}

Vec3f rotateDirection(const Vec3f &d, double angle, const Vec3f &axis)
{
    return transformPoint(CVector3D(d), rotationAbout(angle, CVector3D(axis))).toVec();
}

static double areaD(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    const double ux = double(a[0]) - b[0], uy = double(a[1]) - b[1], uz = double(a[2]) - b[2];
    const double vx = double(a[0]) - c[0], vy = double(a[1]) - c[1], vz = double(a[2]) - c[2];
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

float triangleArea(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    return float(areaD(a, b, c));
}

float projectedArea(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    return triangleArea(withZ(a, 0), withZ(b, 0), withZ(c, 0));
}

float pointSegmentDistance(const Vec3f &s0, const Vec3f &s1, const Vec3f &p, Vec3f &closest)
{
    const Vec3f d = s1 - s0;
    const float l2 = len2(d);
    // A zero-length segment is its one point.
    const float t = l2 > 0.0f ? dot(p - s0, d) / l2 : 0.0f;
    if (t > 1.0f) closest = s1;
    else if (t < 0.0f) closest = s0;
    else closest = s0 + d * t;
    return dist(p, closest);
}

float pointTriangleDistance(const Vec3f &a, const Vec3f &b, const Vec3f &c, const Vec3f &p,
                            Vec3f &closest)
{
    const Vec3f n = normalized(cross(b - a, c - a));
    const float v = dot(n, p - a);
    const Vec3f pp = p - n * v;
    // From a projection inside the triangle the three part areas add up to the whole, from outside
    // to more. With corners (0,0,0), (1,0,0), (0,1,0), a pp of (1,1,0) gives 1.5 against 0.5 and
    // goes on to the edges. The 1e-5 absorbs rounding.
    if (areaD(a, b, c) + 1e-5 > areaD(a, b, pp) + areaD(b, c, pp) + areaD(c, a, pp)) {
        closest = pp;
        return std::fabs(v);
    }
    Vec3f q;
    float best = pointSegmentDistance(a, b, p, closest);
    const float dac = pointSegmentDistance(a, c, p, q);
    if (best > dac) { best = dac; closest = q; }
    const float dbc = pointSegmentDistance(b, c, p, q);
    if (dbc < best) { best = dbc; closest = q; }
    return best;
}

bool segmentPlaneCross(const Vec3f &p0, const Vec3f &p1, const Vec3f &q, int axis, Vec3f &hit)
{
    const float d0 = p0[axis] - q[axis], d1 = p1[axis] - q[axis];
    // The product is zero or negative when the ends lie on opposite sides or one touches the
    // plane; the negated test also turns away NaN.
    if (!(d1 * d0 <= 0.0f)) return false;
    const float span = p1[axis] - p0[axis];
    hit = span != 0.0f ? p0 + (p1 - p0) * ((q[axis] - p0[axis]) / span) : p0;
    return true;
}

bool axisLineHit(const Vec3f &q, const Vec3f &a, const Vec3f &b, const Vec3f &c, int kind,
                 Vec3f &hit)
{
    static const int firstAxis[3] = {0, 0, 1};
    static const int secondAxis[3] = {1, 2, 2};
    const int first = firstAxis[kind], second = secondAxis[kind];
    Vec3f pts[3];
    int count = 0;
    Vec3f h;
    // The triangle is cut with the plane on the first axis, then the resulting segment with the
    // plane on the second. With corners (0,0,0), (4,0,0), (0,4,4), kind 0 and q at x = 1, y = 1,
    // the first cut gives (1,0,0) and (1,3,3), the second (1,1,1).
    if (segmentPlaneCross(a, b, q, first, h)) pts[count++] = h;
    if (segmentPlaneCross(b, c, q, first, h)) pts[count++] = h;
    if (segmentPlaneCross(c, a, q, first, h)) pts[count++] = h;
    if (count != 2) return false;
    if (pts[0] == pts[1]) {
        hit = pts[0];
        return true;
    }
    return segmentPlaneCross(pts[0], pts[1], q, second, hit);
}

void triangleBox(const Vec3f &a, const Vec3f &b, const Vec3f &c, Vec3f &lo, Vec3f &hi)
{
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::fmin(a[i], std::fmin(b[i], c[i]));
        hi[i] = std::fmax(a[i], std::fmax(b[i], c[i]));
    }
}

template <class P>
static void bezierInto(const P &p0, const P &p1, const P &p2, int n, float chord, std::vector<P> &out)
{
    // The step is (chord / n) / chord: 1/n for any real chord, not a number when the ends meet.
    const float h = (chord / float(n)) / chord;
    if (!(h > 0.0f)) {
        out.push_back(p0);
        return;
    }
    for (int i = 0;; ++i) {
        const float t = float(i) * h;
        // The bound sits below 1 so that a t rounded to just under 1 does not emit the end point.
        // With n = 5 the points come at t = 0, 0.2, 0.4, 0.6 and 0.8.
        if (!(t < 0.999f)) break;
        const float s = 1.0f - t;
        out.push_back(p0 * (s * s) + p1 * (2.0f * s * t) + p2 * (t * t));
    }
}

void bezierPoints(const Vec3f &p0, const Vec3f &p1, const Vec3f &p2, int n, std::vector<Vec3f> &out)
{
    bezierInto(p0, p1, p2, n, dist(p2, p0), out);
}

void bezierPoints(const Vec2f &p0, const Vec2f &p1, const Vec2f &p2, int n, std::vector<Vec2f> &out)
{
    bezierInto(p0, p1, p2, n, dist(p2, p0), out);
}

} // namespace MV_AutoSupport
