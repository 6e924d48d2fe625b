#pragma once
// Constrained Delaunay triangulation of one closed outline with holes, in the form the cap,
// text and raft builders call. Points are the caller's: triangles hand back the very pointers
// that went in, so a caller can map corners to its own indices. Triangles are counter-clockwise
// and cover the inside of the outline minus the holes. Crossing rings make Triangulate throw
// std::runtime_error.

#include <memory>
#include <vector>

namespace p2t {

struct Point {
    double x = 0.0;
    double y = 0.0;
    Point() = default;
    Point(double px, double py) : x(px), y(py) {}
};

class Triangle {
public:
    Triangle(Point *a, Point *b, Point *c) : m_points{a, b, c} {}
    Point *GetPoint(int index) const { return m_points[index]; }

private:
    Point *m_points[3];
};

class CDT {
public:
    // The outline as a closed polyline; its last point must not repeat the first.
    explicit CDT(const std::vector<Point *> &polyline);
    ~CDT();
    CDT(const CDT &) = delete;
    CDT &operator=(const CDT &) = delete;

    void AddHole(const std::vector<Point *> &polyline);
    void Triangulate();
    // Valid until the CDT is destroyed.
    std::vector<Triangle *> GetTriangles();

private:
    std::vector<std::vector<Point *>> m_rings;
    std::vector<std::unique_ptr<Triangle>> m_triangles;
};

} // namespace p2t
