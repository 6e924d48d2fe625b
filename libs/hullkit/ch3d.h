#pragma once
// The hull construction of HullKit on fixed arrays, for at most kMaxPoints points.
//
// The dense edge table makes a CH3D about 325 MB: always allocate it on the heap, never as a
// local variable. The caller fills points, sets pointCount, calls create() and reads
// faces[0 .. faceCount - 1]. Face slots freed during the construction are reused when the
// face list would otherwise run full, so any pointCount up to kMaxPoints fits.

#include "face.h"
#include "hullkit_global.h"

#include <QVector3D>

struct HULLKIT_EXPORT CH3D {
    static constexpr int kMaxPoints = 9000;
    static constexpr int kMaxFaces = 8 * kMaxPoints;
    using face = Face;

    CH3D();

    // Builds the hull of points[0 .. pointCount) into faces. Degenerate point sets leave no
    // faces; a pointCount outside 0 .. kMaxPoints is refused with a warning and leaves none.
    void create();
    // Positive when p lies on the outer side of f.
    double dblcmp(const QVector3D &p, const face &f) const;
    // The steps of the construction, for point p: remove face and every neighbour p sees,
    // closing the horizon with new faces; examine the neighbour across the edge to->from.
    void dfs(int p, int face);
    void deal(int p, int from, int to);

    // (v - u) x (w - u).
    static QVector3D cross(const QVector3D &u, const QVector3D &v, const QVector3D &w);
    static double vlen(const QVector3D &v);
    // |(v - u) x (w - u)|: twice the area of the triangle.
    static double area(const QVector3D &u, const QVector3D &v, const QVector3D &w);
    // ((v - u) x (w - u)) . (q - u): six times the signed volume of the tetrahedron.
    static double volume(const QVector3D &u, const QVector3D &v, const QVector3D &w, const QVector3D &q);

    // Measurements of the current faces, as HullKit's.
    double area() const;
    double volume() const;
    QVector3D barycenter() const;
    int polygon() const;
    int triangle() const;
    double ptoface(const QVector3D &p, int face) const;
    bool same(int s, int t) const;

    int pointCount = 0;
    QVector3D points[kMaxPoints];
    int faceCount = 0;
    face faces[kMaxFaces];
    // Face index of the directed edge from point i to point j; entries are written before they
    // are read, so the table is never cleared.
    int edgeFace[kMaxPoints][kMaxPoints];
};
