#pragma once
// One face as a stand-alone record: vertices, normal, bounds and the face's index in its mesh.

#include "Vec.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <vector>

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
    // Orderings by rising bottom and by rising top height: b lies higher than a.
    static bool GreaterBottomAltitude(Triangle3D *a, Triangle3D *b);
    static bool GreaterTopAltitude(Triangle3D *a, Triangle3D *b);
    // Whether the plane at height z cuts the face: bottom <= z < top; never for degenerate
    // or flat faces.
    bool IntersectsXYPlane(double z);
    // The bounds have no extent.
    bool IsBad();
    bool ParallelXYPlane();
    // The points (x, y, 0) where the plane at height z crosses the edges strictly between
    // their ends; corners lying on the plane give none.
    bool SliceByZPlane(float z, std::vector<trimesh::Vec<3, float>> &out);
    // The vertices mapped by m as points (its fourth row ignored), normal zero, bounds empty.
    static Triangle3D Transform(Triangle3D *t, const QMatrix4x4 &m, bool ccw);
    // Maps this triangle's vertices and normal; callers follow with UpdateNormalFromGeom().
    Triangle3D Transform(const QMatrix4x4 &m, bool ccw);
    void UpdateBounds();
    void UpdateNormalFromGeom();
    void setFaceId(int id) { faceId = id; }

    QVector3D normal;
    QVector3D v[3];
    // Empty bounds until UpdateBounds().
    QVector3D max{-1e8f, -1e8f, -1e8f};
    QVector3D min{1e8f, 1e8f, 1e8f};
    int faceId = -1;
};
