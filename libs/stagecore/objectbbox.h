#pragma once
// The box every node keeps its bounds in. Besides the corners it remembers, per axis, the index
// of the point that last pushed each corner out, so callers can tell which vertex is lowest.

#include "Box.h"
#include "Vec.h"

#include <QVector3D>

class ObjectBBox : public trimesh::Box<3, float> {
public:
    // Corners at +inf / -inf, not valid, indices 0.
    ObjectBBox();
    // A valid box spanning a and b in any order.
    ObjectBBox(const trimesh::Vec<3, float> &a, const trimesh::Vec<3, float> &b);

    void addPoint(const trimesh::Vec<3, float> &p, int index);
    QVector3D minbound() const;
    QVector3D maxbound() const;
    void moveBBox(const QVector3D &d);

    int minIndex[3] = {0, 0, 0};
    int maxIndex[3] = {0, 0, 0};
};
