/*
 * Picks out places that need support from the shape of the mesh alone: faces that overhang and
 * vertices that hang down as sharp tips. The mesh is borrowed through SetMesh, and without one
 * each pass returns with its output untouched. Overhang faces are both listed and marked in the
 * mesh, and FaceSampler reads those marks, while tips go straight into sample points.
 */
#include "cutepointdetector_p.h"

#include "geometry.h"
#include "trimesh.h"

#include <cmath>

namespace MV_AutoSupport {

void CutePointDetector::NormaliseFaceNormals()
{
    if (!m_mesh) return;
    for (Vec3f &n : m_mesh->faceNormals) n = normalized(n);
}

void CutePointDetector::FindOverhangFaces(std::vector<int> &faces)
{
    if (!m_mesh) return;
    const float t = float(m_angle) / 180.0f * 3.1415926535f;
    TriMesh &m = *m_mesh;
    for (int f = 0; f < int(m.faces.size()); ++f) {
        const Vec3f n = m.faceNormals[size_t(f)];
        // For a unit normal, acos(-z) is its angle from straight down: with the limit at 45
        // degrees, (0.6, 0, -0.8) gives 36.9 and is taken, (0.8, 0, -0.6) gives 53.1 and is not.
        if (!(n[2] < 0.0f) || !(std::acos(-n[2]) < t)) continue;
        const Vec3f a = m.corner(f, 0), b = m.corner(f, 1), c = m.corner(f, 2);
        if (a[2] < 0.001f && b[2] < 0.001f && c[2] < 0.001f) continue;
        m.faces[size_t(f)].mark = 1;
        faces.push_back(f);
    }
}

void CutePointDetector::FindTipPoints(std::vector<SamplePoint> &tips) const
{
    if (!m_mesh) return;
    const TriMesh &m = *m_mesh;
    for (int i = 0; i < int(m.vertices.size()); ++i) {
        const std::vector<int> &around = m.adjacentFaces[size_t(i)];
        if (around.empty()) continue;
        const Vec3f p = m.vertices[size_t(i)];
        const Vec3f n = m.vertexNormals[size_t(i)];
        if (n[2] > 0.0f) continue;
        float reach = 0.0f;
        bool allAbove = true;
        for (int g : m.neighbours[size_t(i)]) {
            const Vec3f q = m.vertices[size_t(g)];
            if (!(q[2] > p[2] + 0.1f)) {
                allAbove = false;
                break;
            }
            reach += dist(q, p);
        }
        if (!allAbove) continue;
        float a3 = 0.0f, a2 = 0.0f;
        for (int f : around) {
            const Vec3f a = m.corner(f, 0), b = m.corner(f, 1), c = m.corner(f, 2);
            a3 += triangleArea(a, b, c);
            a2 += projectedArea(a, b, c);
        }
        // The faces around a tip must be steep on the whole and not tiny: with a real area of 8
        // the projected area has to be below 4, and the edges leaving the tip must add up to more
        // than 3.
        if (!(a2 >= 0.1f && a2 < 0.5f * a3 && reach > 3.0f)) continue;
        const int f0 = around.front();
        tips.push_back({double(f0), n, p});
        int lowest = around.front();
        float lowestZ = normalized(m.faceNormals[size_t(lowest)])[2];
        for (int f : around) {
            const float z = normalized(m.faceNormals[size_t(f)])[2];
            if (z < lowestZ) {
                lowestZ = z;
                lowest = f;
            }
        }
        Vec3f others[2];
        int k = 0;
        for (int c = 0; c < 3 && k < 2; ++c)
            if (m.faces[size_t(lowest)].v[c] != i) others[k++] = m.corner(lowest, c);
        if (k < 2) continue; // a face that uses the tip twice has no opposite edge
        const Vec3f mid = (others[0] + others[1]) * 0.5f;
        const Vec3f nd = normalized(m.faceNormals[size_t(lowest)]);
        tips.push_back({double(f0), nd, mid});
        // A long face gets a further sample halfway up: with the midpoint 4 from the tip, one at
        // 2.
        if (dist(mid, p) > 3.0f) tips.push_back({double(f0), nd, (mid + p) * 0.5f});
    }
}

} // namespace MV_AutoSupport
