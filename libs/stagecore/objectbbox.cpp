/*
 * Grows an axis-aligned box point by point and notes which point moved each corner. A new box has
 * its minimum at +inf and its maximum at -inf, so a first finite point lies beyond both on each
 * axis and sets all six indices.
 */
#include "objectbbox.h"

#include <algorithm>
#include <limits>

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

ObjectBBox::ObjectBBox()
{
    min = trimesh::Vec<3, float>(kInf, kInf, kInf);
    max = trimesh::Vec<3, float>(-kInf, -kInf, -kInf);
    valid = false;
}

ObjectBBox::ObjectBBox(const trimesh::Vec<3, float> &a, const trimesh::Vec<3, float> &b)
{
    for (int i = 0; i < 3; ++i) {
        min[i] = std::min(a[i], b[i]);
        max[i] = std::max(a[i], b[i]);
    }
    valid = true;
}

void ObjectBBox::addPoint(const trimesh::Vec<3, float> &p, int index)
{
    // Indices are judged against the corners as they stand, also on an invalid box whose
    // corners were left over by clear().
    for (int i = 0; i < 3; ++i) {
        // The comparison is strict, so among points of equal height the first one keeps the index.
        if (p[i] < min[i])
            minIndex[i] = index;
        if (p[i] > max[i])
            maxIndex[i] = index;
    }
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // On a valid box min is not above max, so a point cannot pass both.
        if (p[i] < min[i])
            min[i] = p[i];
        else if (p[i] > max[i])
            max[i] = p[i];
    }
}

QVector3D ObjectBBox::minbound() const
{
    return valid ? QVector3D(min[0], min[1], min[2]) : QVector3D(kInf, kInf, kInf);
}

QVector3D ObjectBBox::maxbound() const
{
    return valid ? QVector3D(max[0], max[1], max[2]) : QVector3D(-kInf, -kInf, -kInf);
}

void ObjectBBox::moveBBox(const QVector3D &d)
{
    // Infinite corners stay infinite under a finite shift.
    for (int i = 0; i < 3; ++i) {
        min[i] += d[i];
        max[i] += d[i];
    }
}
