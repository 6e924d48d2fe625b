#pragma once
// One face as a stand-alone record: vertices, normal, bounds and the face's index in its mesh.

#include "Vec.h"

#include <QMatrix4x4>
#include <QVector3D>

class Triangle3D {
public:
    Triangle3D() = default;
    // Bounds and normal computed from the vertices; the face id is left unset.
    Triangle3D(trimesh::Vec<3, float> &a, trimesh::Vec<3, float> &b, trimesh::Vec<3, float> &c);
    // Copies normal, vertices and bounds, not the face id.
    explicit Triangle3D(const Triangle3D *other);
    Triangle3D &operator=(const Triangle3D &other) = default;

    // With ccw false the triangle is turned in place first; returns a copy.
    Triangle3D CCWTri(bool ccw);
    // The vertices mapped by m as points (its fourth row ignored), normal zero, bounds empty.
    static Triangle3D Transform(Triangle3D *t, const QMatrix4x4 &m, bool ccw);
    // Maps this triangle's vertices and normal; callers follow with UpdateNormalFromGeom().
    Triangle3D Transform(const QMatrix4x4 &m, bool ccw);
    void UpdateBounds();
    void UpdateNormalFromGeom();
    void setFaceId(int id) { faceId = id; }

    QVector3D normal;
    QVector3D v[3];
    QVector3D max;
    QVector3D min;
    int faceId = -1;
};
