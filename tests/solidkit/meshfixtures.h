#pragma once
// Small closed meshes made in code, wound outward, for the geometry tests.

#include "mesh3d.h"

#include <QVector>
#include <QVector2D>
#include <QVector3D>

#include <cmath>

namespace Fixture {

struct Arrays {
    QVector<float> xyz;
    QVector<int> indices;

    int vertex(const QVector3D &p)
    {
        xyz << p.x() << p.y() << p.z();
        return xyz.size() / 3 - 1;
    }
    QVector3D point(int i) const { return QVector3D(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]); }
    // Winds the triangle so that its normal points along outward.
    void triangle(int a, int b, int c, const QVector3D &outward)
    {
        const QVector3D n = QVector3D::crossProduct(point(b) - point(a), point(c) - point(a));
        if (QVector3D::dotProduct(n, outward) < 0)
            std::swap(b, c);
        indices << a << b << c;
    }
    void quad(int a, int b, int c, int d, const QVector3D &outward)
    {
        triangle(a, b, c, outward);
        triangle(a, c, d, outward);
    }
    int facets() const { return indices.size() / 3; }
    void load(KEL::Mesh3D &mesh, bool simplify = false) const
    {
        mesh.init(xyz.constData(), xyz.size(), indices.constData(), indices.size(), simplify);
    }
};

// Both meshes in one, b's indices moved past a's vertices.
inline Arrays merged(const Arrays &a, const Arrays &b)
{
    Arrays m = a;
    const int offset = a.xyz.size() / 3;
    m.xyz << b.xyz;
    for (int i : b.indices)
        m.indices << i + offset;
    return m;
}

// Every facet wound the other way: a closed mesh turned inside out, as the wall of a cavity.
inline Arrays inverted(Arrays m)
{
    for (int t = 0; t + 2 < m.indices.size(); t += 3)
        std::swap(m.indices[t + 1], m.indices[t + 2]);
    return m;
}

// 8 vertices, 12 facets.
inline Arrays box(const QVector3D &lo, const QVector3D &hi)
{
    Arrays m;
    for (int k = 0; k < 8; ++k)
        m.vertex(QVector3D(k & 1 ? hi.x() : lo.x(), k & 2 ? hi.y() : lo.y(), k & 4 ? hi.z() : lo.z()));
    m.quad(0, 2, 3, 1, {0, 0, -1});
    m.quad(4, 5, 7, 6, {0, 0, 1});
    m.quad(0, 1, 5, 4, {0, -1, 0});
    m.quad(2, 6, 7, 3, {0, 1, 0});
    m.quad(0, 4, 6, 2, {-1, 0, 0});
    m.quad(1, 3, 7, 5, {1, 0, 0});
    return m;
}

// The box whose +X face has vertices of its own: both vertical edges of that face become open
// seams, so a horizontal plane cuts it into two open chains whose ends meet.
inline Arrays seamedBox(const QVector3D &lo, const QVector3D &hi)
{
    Arrays m = box(lo, hi);
    const int copies[4] = {m.vertex({hi.x(), lo.y(), lo.z()}), m.vertex({hi.x(), hi.y(), lo.z()}),
                           m.vertex({hi.x(), lo.y(), hi.z()}), m.vertex({hi.x(), hi.y(), hi.z()})};
    const int originals[4] = {1, 3, 5, 7};
    // The +X face is the last quad, indices 30 to 35.
    for (int t = 30; t < 36; ++t) {
        for (int k = 0; k < 4; ++k) {
            if (m.indices[t] == originals[k]) {
                m.indices[t] = copies[k];
                break;
            }
        }
    }
    return m;
}

// Any four corners; every facet is wound away from the centroid.
inline Arrays tetrahedron(const QVector3D &p0, const QVector3D &p1, const QVector3D &p2, const QVector3D &p3)
{
    Arrays m;
    const int v[4] = {m.vertex(p0), m.vertex(p1), m.vertex(p2), m.vertex(p3)};
    const QVector3D centroid = (p0 + p1 + p2 + p3) / 4;
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (const auto &f : faces) {
        const QVector3D mid = (m.point(v[f[0]]) + m.point(v[f[1]]) + m.point(v[f[2]])) / 3;
        m.triangle(v[f[0]], v[f[1]], v[f[2]], mid - centroid);
    }
    return m;
}

// Corners (0,0,0), (1,0,0), (0,1,0), (0,0,1).
inline Arrays tetrahedron()
{
    return tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

// Stands on its apex at the origin; the other three corners lie at z = 1.
inline Arrays tetrahedronOnApex()
{
    return tetrahedron({0, 0, 0}, {1, 0, 1}, {-1, 1, 1}, {-1, -1, 1});
}

// A 10 x 10 x 10 block with a 4 x 4 square hole through it along Z.
inline Arrays squareFrame()
{
    Arrays m;
    const QVector2D outer[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QVector2D inner[4] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    int ob[4], ib[4], ot[4], it[4];
    for (int i = 0; i < 4; ++i) {
        ob[i] = m.vertex(QVector3D(outer[i], 0));
        ib[i] = m.vertex(QVector3D(inner[i], 0));
        ot[i] = m.vertex(QVector3D(outer[i], 10));
        it[i] = m.vertex(QVector3D(inner[i], 10));
    }
    const QVector3D centre(5, 5, 5);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const QVector3D outerMid = (m.point(ob[i]) + m.point(ot[j])) / 2;
        const QVector3D innerMid = (m.point(ib[i]) + m.point(it[j])) / 2;
        m.quad(ob[i], ob[j], ot[j], ot[i], outerMid - centre);
        m.quad(ib[i], ib[j], it[j], it[i], centre - innerMid);
        m.quad(ot[i], ot[j], it[j], it[i], {0, 0, 1});
        m.quad(ob[i], ob[j], ib[j], ib[i], {0, 0, -1});
    }
    return m;
}

// A closed UV sphere about centre: 2 x slices x (stacks - 1) facets.
inline Arrays sphere(const QVector3D &centre, float radius, int stacks, int slices)
{
    Arrays m;
    m.xyz.reserve(3 * ((stacks - 1) * slices + 2));
    m.indices.reserve(6 * slices * (stacks - 1));
    const double pi = 3.14159265358979323846;
    const int south = m.vertex(centre - QVector3D(0, 0, radius));
    for (int i = 1; i < stacks; ++i) {
        const double theta = pi * i / stacks - pi / 2;
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * pi * j / slices;
            m.vertex(centre
                     + radius * QVector3D(float(std::cos(theta) * std::cos(phi)), float(std::cos(theta) * std::sin(phi)),
                                          float(std::sin(theta))));
        }
    }
    const int north = m.vertex(centre + QVector3D(0, 0, radius));
    const auto ringVertex = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; ++j) {
        m.indices << south << ringVertex(1, j + 1) << ringVertex(1, j);
        m.indices << north << ringVertex(stacks - 1, j) << ringVertex(stacks - 1, j + 1);
    }
    for (int i = 1; i + 1 < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const int a = ringVertex(i, j), b = ringVertex(i, j + 1), c = ringVertex(i + 1, j + 1), d = ringVertex(i + 1, j);
            m.indices << a << b << c << a << c << d;
        }
    }
    return m;
}

} // namespace Fixture
