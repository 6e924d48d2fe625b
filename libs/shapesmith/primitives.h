#pragma once
// Small builders of the geometry libraries: regular polygons, the closed N-sided tube or
// frustum between two points, Qt polygons as Clipper paths, and meshes of a list joined into
// one.
//
// A regular polygon of N sides steps around its circle in whole degrees, 360 / N by integer
// division, while the angle stays below 360: N = 7 gives eight points 51 degrees apart, the last
// gap 3 degrees. Every builder takes N from 3 to 360 only; outside that range the polygon builders
// give no points and the tube builder leaves its outputs as they were.
//
// Mesh arrays: vertices as x, y, z floats (or float triples), triangles as three vertex
// indices counting from 0 (or int triples). A mesh list is two parallel std::list containers,
// the k-th index vector indexing the k-th vertex vector.

#include "shapesmith_global.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>

#include <clipper.hpp>

#include <array>
#include <functional>
#include <list>
#include <vector>

namespace ShapeSmith {

constexpr int kMinPolygonSides = 3;
constexpr int kMaxPolygonSides = 360;

// The regular polygon of N sides around the origin in the plane z = 0, first point on +x,
// counter-clockwise; each point passes through transform (when set) before it is stored. With
// closed, the first stored point is appended again.
SHAPESMITH_EXPORT std::vector<QVector3D> createPolygon3D(float radius, std::function<void(QVector3D &)> transform,
                                                         int N, bool closed);
// The same in 2D.
SHAPESMITH_EXPORT std::vector<QPointF> createPolygon(float radius, std::function<void(QPointF &)> transform, int N,
                                                     bool closed);
// Radius 0.5, no transform.
SHAPESMITH_EXPORT std::vector<QVector3D> createNormalPolygon3D(int N, bool closed);

// Replaces both arrays with the closed tube whose end rings, perpendicular to p2 - p1, have
// radius r1 around p1 and r2 around p2. Vertices: ring 1, then ring 2, both starting at the
// rotated +x direction and turning counter-clockwise about p1 -> p2. Triangles: the two cap
// fans, then the sides; every face points outwards.
SHAPESMITH_EXPORT void createPolyhedronData(std::vector<std::array<float, 3>> &vertices,
                                            std::vector<std::array<int, 3>> &triangles, const QVector3D &p1,
                                            const QVector3D &p2, float r1, float r2, int N);

// One path per polygon, in order, each point scaled in double precision and truncated toward
// zero; no point is dropped or added.
SHAPESMITH_EXPORT ClipperLib::Paths polygonListToPaths(const QList<QPolygonF> &polygons, int scale);

// Replaces the two arrays with all meshes of the lists in turn, each mesh's indices moved past
// the vertices before it. A mesh without an index entry ends the walk.
SHAPESMITH_EXPORT void mergePolyhedronData(std::vector<float> &vertices, std::vector<int> &indices,
                                           std::list<std::vector<float>> &vertexLists,
                                           std::list<std::vector<int>> &indexLists);

} // namespace ShapeSmith
