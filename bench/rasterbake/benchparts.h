#pragma once
// The test model of the slicing-speed benchmarks: several separate closed bodies in one mesh,
// about 35 mm tall and irregular the way real prints are. A twisted, flaring vase with walls
// 0.6 mm thick (thin walls, an open bore, an overhanging lip), a tilted and an upright torus
// (holes, overhangs all round), a lumpy blob and a mushroom whose cap overhangs its stem.
// Every body is swept about a vertical axis; detail scales the tessellation, 1 giving about
// 200k triangles and 4 about 3.1M.

#include "oltrimesh.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>

#include <cmath>
#include <functional>
#include <vector>

namespace BenchParts {

// A point of a body: azimuth in [0, 2 pi) and the index along its profile.
using Sweep = std::function<QVector3D(double azimuth, int step)>;

// Turns every face of mesh from firstFace on when they enclose a negative volume, so each body
// faces outwards whichever way its sweep runs.
inline void orientOutwards(OlTriMesh &mesh, size_t firstFace)
{
    double volume = 0;
    for (size_t f = firstFace; f < mesh.faces.size(); ++f) {
        const auto &a = mesh.vertices[size_t(mesh.faces[f][0])];
        const auto &b = mesh.vertices[size_t(mesh.faces[f][1])];
        const auto &c = mesh.vertices[size_t(mesh.faces[f][2])];
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1])
                  - double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0])
                  + double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    if (volume < 0) {
        for (size_t f = firstFace; f < mesh.faces.size(); ++f)
            std::swap(mesh.faces[f][1], mesh.faces[f][2]);
    }
}

// A body whose profile is a closed loop of `steps` points (a ring in both directions).
inline void addRingBody(OlTriMesh &mesh, int segments, int steps, const Sweep &at)
{
    const int base = int(mesh.vertices.size());
    const size_t firstFace = mesh.faces.size();
    for (int k = 0; k < segments; ++k) {
        for (int s = 0; s < steps; ++s) {
            const QVector3D p = at(2.0 * M_PI * k / segments, s);
            mesh.vertices.emplace_back(p.x(), p.y(), p.z());
        }
    }
    auto id = [&](int k, int s) { return base + (k % segments) * steps + (s % steps); };
    for (int k = 0; k < segments; ++k) {
        for (int s = 0; s < steps; ++s) {
            mesh.faces.emplace_back(id(k, s), id(k + 1, s), id(k + 1, s + 1));
            mesh.faces.emplace_back(id(k, s), id(k + 1, s + 1), id(k, s + 1));
        }
    }
    orientOutwards(mesh, firstFace);
}

// A body whose profile runs from a bottom pole to a top pole through `steps` rings.
inline void addPoleBody(OlTriMesh &mesh, int segments, int steps, const QVector3D &bottom, const QVector3D &top,
                        const Sweep &at)
{
    const int base = int(mesh.vertices.size());
    const size_t firstFace = mesh.faces.size();
    mesh.vertices.emplace_back(bottom.x(), bottom.y(), bottom.z());
    for (int s = 0; s < steps; ++s) {
        for (int k = 0; k < segments; ++k) {
            const QVector3D p = at(2.0 * M_PI * k / segments, s);
            mesh.vertices.emplace_back(p.x(), p.y(), p.z());
        }
    }
    mesh.vertices.emplace_back(top.x(), top.y(), top.z());
    const int last = int(mesh.vertices.size()) - 1;
    auto id = [&](int s, int k) { return base + 1 + s * segments + (k % segments); };
    for (int k = 0; k < segments; ++k)
        mesh.faces.emplace_back(base, id(0, k + 1), id(0, k));
    for (int s = 0; s + 1 < steps; ++s) {
        for (int k = 0; k < segments; ++k) {
            mesh.faces.emplace_back(id(s, k), id(s, k + 1), id(s + 1, k + 1));
            mesh.faces.emplace_back(id(s, k), id(s + 1, k + 1), id(s + 1, k));
        }
    }
    for (int k = 0; k < segments; ++k)
        mesh.faces.emplace_back(last, id(steps - 1, k), id(steps - 1, k + 1));
    orientOutwards(mesh, firstFace);
}

inline QVector3D onAxis(const QVector2D &centre, double azimuth, double radius, double z)
{
    return QVector3D(float(centre.x() + radius * std::cos(azimuth)), float(centre.y() + radius * std::sin(azimuth)),
                     float(z));
}

inline QSharedPointer<OlTriMesh> model(int detail)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    OlTriMesh &m = *mesh;
    const int d = std::max(1, detail);

    // The vase: a wall 0.6 mm thick whose radius wobbles with the azimuth and the height, turns
    // as it rises and flares out towards the lip.
    {
        const QVector2D centre(0, 32);
        const double height = 35.0, wall = 0.6;
        const int along = 140 * d, across = 2;
        const int steps = 2 * (along + across);
        auto radius = [&](double a, double z) {
            const double t = z / height;
            return 7.0 + 4.0 * t * t + 1.2 * std::sin(3 * a + z / 5.0) + 0.5 * std::sin(7 * a - z / 3.0) * t;
        };
        addRingBody(m, 180 * d, steps, [&](double a, int s) {
            // Round the profile rectangle: up the outside, across the lip, down the inside,
            // across the foot.
            double z, inset;
            if (s < along) {
                z = height * s / along, inset = 0;
            } else if (s < along + across) {
                z = height, inset = wall * (s - along) / across;
            } else if (s < 2 * along + across) {
                z = height * (1.0 - double(s - along - across) / along), inset = wall;
            } else {
                z = 0, inset = wall * (1.0 - double(s - 2 * along - across) / across);
            }
            const double twist = a + z * 0.02;
            return onAxis(centre, twist, radius(twist, z) - inset, z);
        });
    }
    // A torus tilted by 35 degrees and one standing upright: holes, and overhangs all round.
    auto torus = [&](const QVector3D &centre, float tilt, double major, double minor, int segments, int steps) {
        QMatrix4x4 place;
        place.translate(centre);
        place.rotate(tilt, 1, 0, 0);
        addRingBody(m, segments, steps, [&](double a, int s) {
            const double b = 2.0 * M_PI * s / steps;
            const double r = major + minor * (1.0 + 0.08 * std::sin(5 * a)) * std::cos(b);
            return place.map(QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), float(minor * std::sin(b))));
        });
    };
    torus(QVector3D(-17, -2, 8), 35.0f, 6.0, 2.0, 150 * d, 48 * d);
    torus(QVector3D(17, -38, 7.2f), 90.0f, 5.0, 1.6, 120 * d, 40 * d);
    // The blob: a ball with bumps on a squashed base.
    {
        const QVector2D centre(14, -6);
        const double r = 6.5;
        const int steps = 100 * d;
        addPoleBody(m, 160 * d, steps, QVector3D(centre.x(), centre.y(), 0), QVector3D(centre.x(), centre.y(), 2 * r),
                    [&](double a, int s) {
                        const double polar = M_PI * (s + 1) / (steps + 1);
                        const double bump = 1.0 + 0.12 * std::sin(4 * a) * std::sin(3 * polar)
                                            + 0.05 * std::cos(11 * a + 5 * polar);
                        const double z = r - r * std::cos(polar);
                        return onAxis(centre, a, r * std::sin(polar) * bump, z);
                    });
    }
    // The mushroom: a slim stem up to 18 mm under a cap 12 mm across.
    {
        const QVector2D centre(-4, -34);
        const int steps = 120 * d;
        addPoleBody(m, 160 * d, steps, QVector3D(centre.x(), centre.y(), 0), QVector3D(centre.x(), centre.y(), 24),
                    [&](double a, int s) {
                        const double t = double(s + 1) / (steps + 1);
                        double radius, z;
                        if (t < 0.6) { // the stem, from a foot up to the cap's rim
                            z = 18.0 * t / 0.6;
                            radius = 1.6 + 1.4 * std::exp(-z) + 0.15 * std::sin(3 * a + z);
                        } else { // under the cap out to its rim, then over it to the top
                            const double c = (t - 0.6) / 0.4;
                            const double angle = M_PI * c;
                            radius = 1.6 + 4.4 * std::sin(angle) * (1.0 + 0.1 * std::sin(6 * a));
                            z = 18.0 + 3.0 * (1.0 - std::cos(angle)) + 1.5 * std::sin(angle);
                        }
                        return onAxis(centre, a, radius, z);
                    });
    }
    return mesh;
}

} // namespace BenchParts
