/*
 * Builds a closed sphere with outward-wound triangles from two pole vertices and the circles
 * between them. The vertices are stored bottom pole first, then circle by circle upwards, then the
 * top pole, and the faces are a fan at each pole with split quads between. Note that rings counts
 * the vertices around a circle and segments the steps from pole to pole.
 */
#pragma once
// The test model of the slicing benchmarks.

#include "oltrimesh.h"

#include <QSharedPointer>

#include <cmath>

// A closed sphere of 2 * rings * (segments - 1) triangles, radius r, standing on the plate.
inline QSharedPointer<OlTriMesh> benchSphere(int rings, int segments, float r)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices.emplace_back(0.0f, 0.0f, 0.0f);
    for (int s = 1; s < segments; ++s) {
        const double polar = M_PI * s / segments;
        for (int k = 0; k < rings; ++k) {
            const double azimuth = 2.0 * M_PI * k / rings;
            mesh->vertices.emplace_back(float(r * std::sin(polar) * std::cos(azimuth)),
                                        float(r * std::sin(polar) * std::sin(azimuth)),
                                        float(r - r * std::cos(polar)));
        }
    }
    mesh->vertices.emplace_back(0.0f, 0.0f, 2.0f * r);
    const int top = int(mesh->vertices.size()) - 1;
    // The modulo closes each circle onto its first vertex: with 250 rings, at(2, 250) is 1 + 250 +
    // 0 = 251, the same as at(2, 0).
    auto at = [rings](int s, int k) { return 1 + (s - 1) * rings + (k % rings); };
    for (int k = 0; k < rings; ++k)
        mesh->faces.emplace_back(0, at(1, k + 1), at(1, k));
    for (int s = 1; s < segments - 1; ++s) {
        for (int k = 0; k < rings; ++k) {
            mesh->faces.emplace_back(at(s, k), at(s, k + 1), at(s + 1, k + 1));
            mesh->faces.emplace_back(at(s, k), at(s + 1, k + 1), at(s + 1, k));
        }
    }
    for (int k = 0; k < rings; ++k)
        mesh->faces.emplace_back(top, at(segments - 1, k), at(segments - 1, k + 1));
    return mesh;
}
