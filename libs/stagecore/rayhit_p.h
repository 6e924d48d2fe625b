#pragma once
// The two tests every ray query is made of, shared by the index and by picking.

#include "surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace RayHit {

// Whether the ray meets box within [tmin, tmax], ends included so that the box of a face lying
// in an axis plane never drops a hit its face test accepts. A ray lying in the plane of a box
// side (a zero direction component with the origin on that side: 0 x inf) counts as inside on
// that axis, so a vertical ray down a cube's edge still finds the cube.
inline bool crossesBox(const Ray &ray, const trimesh::Box<3, float> &box, float tmin, float tmax)
{
    if (!box.valid)
        return false;
    const trimesh::vec3 *corner[2] = {&box.min, &box.max};
    float nearT = tmin;
    float farT = tmax;
    for (int i = 0; i < 3; ++i) {
        float t0 = ((*corner[ray.sign[i][0]])[i] - ray.origin[i]) * ray.inverse[i];
        float t1 = ((*corner[ray.sign[i][1]])[i] - ray.origin[i]) * ray.inverse[i];
        if (t0 != t0)
            t0 = -INFINITY;
        if (t1 != t1)
            t1 = INFINITY;
        nearT = t0 > nearT ? t0 : nearT;
        farT = t1 < farT ? t1 : farT;
    }
    return nearT <= farT;
}

// One-sided Moeller-Trumbore in double precision. Faces seen from behind and faces the ray
// grazes (under about 0.06 degrees) never hit. The grazing limit is taken relative to the
// face's size: an absolute limit on the determinant, which grows with the face's area, would
// let rays pass straight through the small faces of a finely meshed model.
inline bool frontFaceHit(const trimesh::vec3 &origin, const trimesh::vec3 &dir, const trimesh::vec3 &a,
                         const trimesh::vec3 &b, const trimesh::vec3 &c, double &t, double &u, double &v)
{
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double d[3] = {dir[0], dir[1], dir[2]};
    const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (!(det > 0.0))
        return false;
    const double s[3] = {double(origin[0]) - a[0], double(origin[1]) - a[1], double(origin[2]) - a[2]};
    u = s[0] * p[0] + s[1] * p[1] + s[2] * p[2];
    if (u < 0.0 || u > det)
        return false;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    v = d[0] * q[0] + d[1] * q[1] + d[2] * q[2];
    if (v < 0.0 || u + v > det)
        return false;
    // Tested last: most faces a ray is tested against lie beside it.
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    constexpr double kGrazing = 1e-3;
    if (det * det < kGrazing * kGrazing * nn * dd)
        return false;
    t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
    u /= det;
    v /= det;
    return true;
}

// Boxes in planes of one bound each (all min x, then all min y, min z, max x, max y, max z),
// so a search runs through memory in order and the compiler tests several boxes at once.
struct BoxPlanes {
    std::vector<float> planes;
    size_t count = 0;

    void resize(size_t n)
    {
        count = n;
        planes.assign(6 * n, 0.0f);
    }
    void set(size_t i, const trimesh::Box<3, float> &box)
    {
        for (size_t axis = 0; axis < 3; ++axis) {
            planes[axis * count + i] = box.min[axis];
            planes[(3 + axis) * count + i] = box.max[axis];
        }
    }
};

// The boxes of the faces of one leaf, and of every run of kLeafBlock of them in the leaf's
// order: neighbouring faces of a mesh usually lie side by side, so one test on a run's box
// passes over most faces a ray does not come near.
constexpr size_t kLeafBlock = 8;
struct LeafBoxes {
    BoxPlanes faces;
    BoxPlanes blocks;
};

// met[i] = whether the ray meets box first + i within [tmin, tmax], for m boxes. With
// inPlaneAxes, a direction component is zero (its inverse infinite), and a ray lying in the
// plane of a box side (0 x inf) counts as inside on that axis; the other rays skip that check,
// which costs more than the rest of the test.
template <bool inPlaneAxes>
inline void meetBoxes(const Ray &ray, const BoxPlanes &boxes, size_t first, size_t m, float tmin, float tmax,
                      unsigned char *met)
{
    const size_t n = boxes.count;
    const float *lo[3];
    const float *hi[3];
    for (size_t k = 0; k < 3; ++k) {
        lo[k] = boxes.planes.data() + k * n + first;
        hi[k] = boxes.planes.data() + (3 + k) * n + first;
    }
    const float o[3] = {ray.origin[0], ray.origin[1], ray.origin[2]};
    const float inv[3] = {ray.inverse[0], ray.inverse[1], ray.inverse[2]};
    for (size_t i = 0; i < m; ++i) {
        float nearT = tmin;
        float farT = tmax;
        for (int axis = 0; axis < 3; ++axis) {
            const float tLo = (lo[axis][i] - o[axis]) * inv[axis];
            const float tHi = (hi[axis][i] - o[axis]) * inv[axis];
            float enter = tLo < tHi ? tLo : tHi;
            float leave = tLo > tHi ? tLo : tHi;
            if (inPlaneAxes) {
                const bool inPlane = (tLo != tLo) | (tHi != tHi);
                enter = inPlane ? -INFINITY : enter;
                leave = inPlane ? INFINITY : leave;
            }
            nearT = enter > nearT ? enter : nearT;
            farT = leave < farT ? leave : farT;
        }
        // A plain bool store: a conditional expression here keeps the loop from being vectorised.
        met[i] = nearT <= farT;
    }
}

inline void meetBoxes(const Ray &ray, const BoxPlanes &boxes, size_t first, size_t m, float tmin, float tmax,
                      unsigned char *met)
{
    if (std::isinf(ray.inverse[0]) || std::isinf(ray.inverse[1]) || std::isinf(ray.inverse[2]))
        meetBoxes<true>(ray, boxes, first, m, tmin, tmax, met);
    else
        meetBoxes<false>(ray, boxes, first, m, tmin, tmax, met);
}

// The index within the leaf of the nearest face with tmin <= t <= tmax (the last one on ties),
// or -1; t receives its ray parameter. As for a single face, a face counts only when the ray
// meets its box within [tmin, tmax]: that test runs on several boxes at once in single
// precision, and frontFaceHit() decides on the few boxes the ray meets. corners(i, a, b, c)
// hands out the corners of face i.
template <class Corners>
inline int nearestFace(const Ray &ray, const LeafBoxes &leaf, float tmin, float tmax, Corners corners, double &t)
{
    constexpr size_t kChunk = 64;
    double best = tmax;
    int found = -1;
    const size_t blocks = leaf.blocks.count;
    for (size_t base = 0; base < blocks; base += kChunk) {
        const size_t m = std::min(kChunk, blocks - base);
        unsigned char blockMet[kChunk];
        meetBoxes(ray, leaf.blocks, base, m, tmin, tmax, blockMet);
        for (size_t j = 0; j < m; ++j) {
            if (!blockMet[j])
                continue;
            const size_t first = (base + j) * kLeafBlock;
            const size_t count = std::min(kLeafBlock, leaf.faces.count - first);
            unsigned char met[kLeafBlock];
            meetBoxes(ray, leaf.faces, first, count, tmin, tmax, met);
            for (size_t i = 0; i < count; ++i) {
                if (!met[i])
                    continue;
                const trimesh::vec3 *a = nullptr;
                const trimesh::vec3 *b = nullptr;
                const trimesh::vec3 *c = nullptr;
                corners(first + i, a, b, c);
                double tf = 0.0;
                double u = 0.0;
                double v = 0.0;
                if (frontFaceHit(ray.origin, ray.direction, *a, *b, *c, tf, u, v) && tf >= double(tmin) && tf <= best) {
                    best = tf;
                    found = int(first + i);
                }
            }
        }
    }
    t = best;
    return found;
}

inline trimesh::vec3 pointAt(const Ray &ray, float t)
{
    return ray.origin + ray.direction * t;
}

} // namespace RayHit
