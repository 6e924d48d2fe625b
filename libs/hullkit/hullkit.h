#pragma once
// Convex hull of a 3D point set as a closed mesh of outward-facing triangles, built by
// incremental insertion: each point outside the hull so far removes the faces it sees and
// closes the hole with faces to itself. Points within 1e-8 (in single precision) of the outer
// side of a face count as inside.
//
// HullKit keeps its points and faces in Qt containers and has no size limit; CH3D (ch3d.h) is
// the same construction on fixed arrays, used for hulls of raw point arrays.

#include "face.h"
#include "hullkit_global.h"

#include <QVector>
#include <QVector3D>

class HULLKIT_EXPORT HullKit {
public:
    // Replaces the points with the nFloats / 3 points of xyz (x, y, z each; a trailing partial
    // point is ignored) without exact duplicates, in no defined order, and empties the faces.
    // Input with a coordinate that is not finite is refused with a warning: no points.
    void initPoints(const float *xyz, int nFloats);
    // Builds the hull of the points; fewer than four points, or points that all coincide or lie
    // on one line or plane, give no faces. May exchange points 1, 2 and 3 with later ones.
    void create();
    // The hull as a flat mesh of its vertices only, numbered in order of first use, and three
    // indices per face in its outward winding; two empty lists without a hull.
    void toNewMesh(QVector<float> &outVertices, QVector<int> &outIndices);
    // The hull of raw points, built with a CH3D: outVertices is a copy of the nFloats input
    // floats and the indices name input points. Without a hull the indices are empty; more
    // than CH3D::kMaxPoints points or a coordinate that is not finite are refused with a
    // warning and give two empty lists.
    void toNewMesh(const float *xyz, int nFloats, QVector<float> &outVertices, QVector<int> &outIndices);

    // Measurements of the current faces.
    double area() const;
    double volume() const;
    QVector3D barycenter() const;
    // The number of flat facets (coplanar triangles counted once) and of triangles.
    int polygon() const;
    int triangle() const;
    // The distance from p to the plane of face.
    double ptoface(const QVector3D &p, int face) const;
    // True when the corners of face t lie within 1e-8 of the plane of face s.
    bool same(int s, int t) const;

private:
    QVector<QVector3D> m_points;
    QVector<Face> m_faces;
};
