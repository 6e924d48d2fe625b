/*
 * Builds triangle meshes for tests and hands them to the engine. Each shape function fills an
 * Arrays, adding points with vertex() and joining the returned or computed indices with face() or
 * quad(), wound so that closed shapes face outward. meshOf() turns the result into a TriMesh, and
 * Probe exposes the private state of a BaseSupport for inspection.
 */
#pragma once
// Small models built in code, as the flat arrays a caller hands the engine.

#include "basesupport.h"
#include "basesupport_p.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace Fixture {

struct Arrays {
    std::vector<float> xyz;
    std::vector<int> tri;
    std::map<std::array<float, 3>, int> known; // equal positions are one vertex

    // Returns the index of an existing point or appends a new one. The match is exact, so
    // coordinates that differ by a rounding error become two vertices. Add points only through
    // here, or xyz and known drift apart.
    int vertex(float x, float y, float z)
    {
        const auto found = known.find({x, y, z});
        if (found != known.end()) return found->second;
        xyz.insert(xyz.end(), {x, y, z});
        // Counted after the insert: 6 floats make this index 1.
        const int index = int(xyz.size() / 3) - 1;
        known.emplace(std::array<float, 3>{x, y, z}, index);
        return index;
    }
    void face(int a, int b, int c) { tri.insert(tri.end(), {a, b, c}); }
    void quad(int a, int b, int c, int d) // counter-clockwise seen from outside
    {
        // Splits along the a-c diagonal; both halves keep the winding of the quad.
        face(a, b, c);
        face(a, c, d);
    }
};

inline Arrays oneTriangle(float z = 0.0f)
{
    Arrays m;
    const int a = m.vertex(0, 0, z), b = m.vertex(3, 0, z), c = m.vertex(0, 3, z);
    m.face(a, b, c);
    return m;
}

// An axis-aligned box with outward faces; lifted when z0 > 0.
inline Arrays box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    Arrays m;
    // v0 to v3 run counter-clockwise seen from above and v4 to v7 lie straight over them, which is
    // why the bottom quad lists its corners in reverse. Outward faces need each lower bound below
    // its upper one.
    const int v0 = m.vertex(x0, y0, z0), v1 = m.vertex(x1, y0, z0), v2 = m.vertex(x1, y1, z0), v3 = m.vertex(x0, y1, z0);
    const int v4 = m.vertex(x0, y0, z1), v5 = m.vertex(x1, y0, z1), v6 = m.vertex(x1, y1, z1), v7 = m.vertex(x0, y1, z1);
    m.quad(v0, v3, v2, v1); // bottom, facing down
    m.quad(v4, v5, v6, v7); // top
    m.quad(v0, v1, v5, v4);
    m.quad(v1, v2, v6, v5);
    m.quad(v2, v3, v7, v6);
    m.quad(v3, v0, v4, v7);
    return m;
}

// A box whose faces are split into n x n squares, so sampling has vertices to work with.
inline Arrays finebox(float x0, float y0, float z0, float x1, float y1, float z1, int n)
{
    Arrays m;
    // Lays an n by n grid over one side, with n at least 1. The faces point along the cross
    // product of the u and v directions, so each mapping below must make that product point out of
    // the box.
    auto side = [&](auto point) {
        std::vector<int> idx;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const auto p = point(float(i) / n, float(j) / n);
                // Indices are collected because vertex() may return a point of an earlier side, so
                // they need not be consecutive.
                idx.push_back(m.vertex(p[0], p[1], p[2]));
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Rows hold n + 1 points: with n = 2, i = 1 and j = 0 the corners are entries 1,
                // 2, 5 and 4.
                const int a = idx[size_t(j * (n + 1) + i)], b = idx[size_t(j * (n + 1) + i + 1)];
                const int c = idx[size_t((j + 1) * (n + 1) + i + 1)], d = idx[size_t((j + 1) * (n + 1) + i)];
                m.quad(a, b, c, d);
            }
    };
    using P = std::array<float, 3>;
    const float dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    side([&](float u, float v) { return P{x0 + v * dx, y0 + u * dy, z0}; });      // bottom, down
    side([&](float u, float v) { return P{x0 + u * dx, y0 + v * dy, z1}; });      // top, up
    side([&](float u, float v) { return P{x0 + u * dx, y0, z0 + v * dz}; });      // y0, -y
    side([&](float u, float v) { return P{x1, y0 + u * dy, z0 + v * dz}; });      // x1, +x
    side([&](float u, float v) { return P{x1 - u * dx, y1, z0 + v * dz}; });      // y1, +y
    side([&](float u, float v) { return P{x0, y1 - u * dy, z0 + v * dz}; });      // x0, -x
    return m;
}

// A cone standing on its tip at (cx, cy, tipZ), its flat top at tipZ + height.
inline Arrays coneTipDown(float cx, float cy, float tipZ, float radius, float height, int segments)
{
    Arrays m;
    const int tip = m.vertex(cx, cy, tipZ);
    const int centre = m.vertex(cx, cy, tipZ + height);
    std::vector<int> rim;
    for (int i = 0; i < segments; ++i) {
        const double a = 2.0 * M_PI * i / segments;
        rim.push_back(m.vertex(cx + radius * float(std::cos(a)), cy + radius * float(std::sin(a)), tipZ + height));
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last rim point back to the first.
        const int a = rim[size_t(i)], b = rim[size_t((i + 1) % segments)];
        m.face(tip, b, a);
        m.face(centre, a, b);
    }
    return m;
}

// A UV sphere with about 2 * rings * segments triangles.
inline Arrays sphere(float cx, float cy, float cz, float r, int rings, int segments)
{
    Arrays m;
    const int south = m.vertex(cx, cy, cz - r);
    for (int j = 1; j < rings; ++j) {
        const double phi = -M_PI / 2 + M_PI * j / rings;
        for (int i = 0; i < segments; ++i) {
            const double th = 2.0 * M_PI * i / segments;
            m.vertex(cx + r * float(std::cos(phi) * std::cos(th)), cy + r * float(std::cos(phi) * std::sin(th)),
                     cz + r * float(std::sin(phi)));
        }
    }
    const int north = m.vertex(cx, cy, cz + r);
    // Computes indices instead of storing them: the south pole is 0 and ring 1 starts at 1, so
    // with 8 segments at(2, 0) is 9. This holds only while every vertex() call above adds a new
    // point.
    auto at = [&](int j, int i) { return 1 + (j - 1) * segments + (i % segments); };
    for (int i = 0; i < segments; ++i) m.face(south, at(1, i + 1), at(1, i));
    // Joins neighbouring rings; with rings = 2 there are none, and the two pole fans meet
    // directly.
    for (int j = 1; j < rings - 1; ++j)
        for (int i = 0; i < segments; ++i) m.quad(at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i));
    for (int i = 0; i < segments; ++i) m.face(north, at(rings - 1, i), at(rings - 1, i + 1));
    return m;
}

// A torus lying on its side (axis along y), resting on the plate.
inline Arrays torusOnSide(float R, float r, int major, int minor)
{
    Arrays m;
    for (int i = 0; i < major; ++i) {
        const double u = 2.0 * M_PI * i / major;
        for (int j = 0; j < minor; ++j) {
            const double v = 2.0 * M_PI * j / minor;
            const double x = (R + r * std::cos(v)) * std::cos(u);
            const double z = (R + r * std::cos(v)) * std::sin(u);
            const double y = r * std::sin(v);
            // Lifts the centre to R + r: with R = 5 and r = 1 the torus spans heights 0 to 12. A
            // major count divisible by 4 puts a vertex at the lowest point.
            m.vertex(float(x), float(y), float(z + R + r));
        }
    }
    // Wraps in both directions to close the seams, and like the sphere's version needs every point
    // to be distinct.
    auto at = [&](int i, int j) { return (i % major) * minor + (j % minor); };
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) m.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return m;
}

// Gives tests the engine's state.
class Probe : public MV_AutoSupport::BaseSupport {
public:
    using BaseSupport::BaseSupport;
    // A reference into the probe, valid only while the probe lives; changes through it reach the
    // engine.
    MV_AutoSupport::BaseSupportPrivate &state() { return *d; }
};

inline std::unique_ptr<MV_AutoSupport::TriMesh> meshOf(Arrays a, bool order = true)
{
    auto mesh = std::make_unique<MV_AutoSupport::TriMesh>();
    MV_AutoSupport::setInputMesh(a.xyz, a.tri, *mesh, order);
    return mesh;
}

} // namespace Fixture
