/*
 * Turns the mesh and its marked overhang faces into sample points with a direction each. The
 * overhang marks must be set before sampling, because both the minima search and the area sampling
 * read them. Local minima come first, since the area sampling leaves out places that a minimum
 * already covers; ridges are sampled on their own from the list of overhang faces. MergeSamples
 * then joins tips, area and ridge samples into one list without repeated positions and limits how
 * far their directions lean. Mesh and grid are borrowed, and a sampling pass that lacks what it
 * needs adds nothing.
 */
#include "facesampler_p.h"

#include "geometry.h"
#include "trimesh.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace MV_AutoSupport {

// Cells count from the low corner of the model's box. The clamp puts a point that falls just below
// that corner, by rounding for instance, into cell 0 instead of a negative one.
GridKey3i FaceSampler::cellOf(const Vec3f &p) const
{
    const Vec3f &o = m_mesh->boxMin;
    return GridKey3i(std::max(0, cellIndex(p[0], o[0], m_gridCell)), std::max(0, cellIndex(p[1], o[1], m_gridCell)),
                     std::max(0, cellIndex(p[2], o[2], m_gridCell)));
}

// A vertex must pass four tests of growing cost to count as a minimum: its neighbours up to two
// edges away, the vertices within a short walk along edges, the edges at the ten nearest vertices
// in space, and the faces in its grid cell. The last two find surfaces that lie close without
// being connected. Meshes of fewer than 20 vertices yield no minima.
void FaceSampler::FindLocalMinima(std::set<int> &vertices, std::vector<SamplePoint> &points)
{
    if (!m_mesh || !m_grid || m_mesh->vertices.size() < 20) return;
    TriMesh &m = *m_mesh;
    const PointKdTree *tree = m.getKdTree();
    // Vertices that need no test of their own, either because they were rejected or because a
    // vertex already examined is no higher.
    std::vector<char> settled(m.vertices.size(), 0);
    std::vector<const Vec3f *> near;
    for (int i = 0; i < int(m.vertices.size()); ++i) {
        if (settled[size_t(i)]) continue;
        const std::vector<int> &around = m.adjacentFaces[size_t(i)];
        if (around.empty()) continue; // a vertex of no face carries nothing
        const Vec3f p = m.vertices[size_t(i)];
        const Vec3f n = m.vertexNormals[size_t(i)];
        bool marked = false;
        for (int f : around) marked = marked || m.faces[size_t(f)].mark;
        // An upward normal rules a vertex out only if no overhang face touches it; at the rim of
        // an overhang the averaged normal can point up although support is needed.
        if (n[2] > 0.0f && !marked) {
            settled[size_t(i)] = 1;
            continue;
        }
        if (p[2] == 0.0f) continue;

        bool rejected = false;
        for (int g : m.neighbours[size_t(i)]) {
            if (p[2] + 1e-6f > m.vertices[size_t(g)][2]) { rejected = true; break; }
            // A neighbour that passes the height test stays settled even if i is rejected
            // afterwards: with i at 2.0 and a neighbour at 2.3, that neighbour cannot be the
            // lowest point whatever else lies around i.
            settled[size_t(g)] = 1;
            for (int h : m.neighbours[size_t(g)]) {
                if (h == i) continue;
                if (p[2] + 1e-6f > m.vertices[size_t(h)][2]) { rejected = true; break; }
                settled[size_t(h)] = 1;
            }
            if (rejected) break;
        }
        if (rejected) {
            settled[size_t(i)] = 1;
            continue;
        }

        // Walks outwards along edges, which matters where the mesh is so fine that two edges cover
        // little distance. With edges of 0.2 the vertices at path lengths 0.2 and 0.4 are compared
        // in height; the one at 0.6 is recorded but neither compared nor walked on from.
        std::unordered_map<int, float> pathLength{{i, 0.0f}};
        std::deque<int> queue{i};
        while (!queue.empty() && !rejected) {
            const int u = queue.front();
            queue.pop_front();
            const float lu = pathLength[u];
            if (lu > 0.5f) continue;
            for (int w : m.neighbours[size_t(u)]) {
                const float lw = lu + dist(m.vertices[size_t(u)], m.vertices[size_t(w)]);
                auto found = pathLength.find(w);
                if (found != pathLength.end()) {
                    found->second = std::min(found->second, lw);
                    continue;
                }
                pathLength.emplace(w, lw);
                queue.push_back(w);
                if (lw < 0.5f && m.vertices[size_t(w)][2] < p[2] + 1e-6f) {
                    rejected = true;
                    break;
                }
            }
        }
        if (rejected) continue;

        tree->kClosestToPoint(near, 10, p);
        for (const Vec3f *q : near) {
            const int mi = tree->indexOf(q);
            if (mi == i) continue;
            for (int o : m.neighbours[size_t(mi)]) {
                const Vec3f mp = m.vertices[size_t(mi)], op = m.vertices[size_t(o)];
                // An edge with both ends no lower than p cannot compete and settles its ends. If
                // either end is lower, the edge rejects p once it passes within 0.3 of it.
                if (p[2] <= mp[2] && p[2] <= op[2]) {
                    settled[size_t(mi)] = 1;
                    settled[size_t(o)] = 1;
                } else {
                    Vec3f closest;
                    if (pointSegmentDistance(mp, op, p, closest) < 0.3f) { rejected = true; break; }
                }
            }
            if (rejected) break;
        }
        if (rejected) continue;

        const auto cell = m_grid->find(cellOf(p));
        if (cell != m_grid->end()) {
            float bound = 10000.0f;
            int bestFace = -1;
            for (int f : cell->second) {
                const TriFace &face = m.faces[size_t(f)];
                if (face.v[0] == i || face.v[1] == i || face.v[2] == i) continue;
                Vec3f closest;
                const float s = pointTriangleDistance(m.corner(f, 0), m.corner(f, 1), m.corner(f, 2), p, closest);
                if (s < 0.5f && s < bound && closest[2] <= p[2]) {
                    bound = s;
                    bestFace = f;
                }
            }
            // The nearest surface at or below p decides: at a distance of 0.05, a face with normal
            // z 0.9 means that p practically rests on it and needs no support, while one with
            // normal z -0.8 faces down as well and lets p stay.
            if (bestFace >= 0 && bound < 0.1f && normalized(m.faceNormals[size_t(bestFace)])[2] > -0.1f) continue;
        }
        points.push_back({double(around.front()), Vec3f(0, 0, -1), p});
        vertices.insert(i);
    }
}

// Small overhang faces are handled through their vertices: a seed claims the small vertices around
// it and gives at most one sample, at its own position. Large faces, whose corners lie too far
// apart for that, are sampled on a regular lattice instead. The claim happens before the seed's
// later checks, so a seed that is then dropped has still used up its patch.
void FaceSampler::SampleOverhangAreas(const std::vector<int> &overhangFaces, const std::set<int> &minimaVertices,
                                      const std::vector<SamplePoint> &minima, std::vector<SamplePoint> &out)
{
    if (!m_mesh || !m_grid) return;
    TriMesh &m = *m_mesh;
    const float e = m_spacing;

    std::map<Vec3f, int, PointKeyLess> smallVertexMap;
    std::unordered_set<int> smallVertices;
    std::vector<int> largeFaces;
    for (int f : overhangFaces) {
        // Heights are set to zero so that a face is judged by its footprint. Legs of 2 and 2.5
        // give an area of only 2.5 but a third side of 3.2, which makes the face large.
        const Vec3f a = withZ(m.corner(f, 0), 0), b = withZ(m.corner(f, 1), 0), c = withZ(m.corner(f, 2), 0);
        if (triangleArea(a, b, c) > 3.0f || dist(a, b) > 3.0f || dist(b, c) > 3.0f || dist(c, a) > 3.0f) {
            largeFaces.push_back(f);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const int v = m.faces[size_t(f)].v[k];
            smallVertexMap.emplace(m.vertices[size_t(v)], v);
            smallVertices.insert(v);
        }
    }

    std::vector<Vec3f> minimaPositions;
    for (const SamplePoint &s : minima) minimaPositions.push_back(s.position);
    std::unique_ptr<PointKdTree> minimaTree;
    // The tree only pays off for longer lists; below 21 minima a plain scan answers the same
    // question.
    if (minimaPositions.size() >= 21)
        minimaTree = std::make_unique<PointKdTree>(minimaPositions.data(), int(minimaPositions.size()));
    const auto minimumNear = [&](const Vec3f &p) {
        if (minimaTree) {
            const Vec3f *q = minimaTree->closestToPoint(p);
            return q && dist(*q, p) < 0.5f;
        }
        for (const Vec3f &q : minimaPositions)
            if (dist(q, p) < 0.5f) return true;
        return false;
    };

    const float boxLow = m.boxMin[2];
    const float midZ = (m.boxMin[2] + m.boxMax[2]) * 0.5f;
    const float cos30 = std::cos(float(M_PI) / 6.0f), cos50 = std::cos(50.0f * float(M_PI) / 180.0f);

    while (!smallVertexMap.empty()) {
        const int s = smallVertexMap.begin()->second;
        const Vec3f p = m.vertices[size_t(s)];
        const Vec3f n = normalized(m.vertexNormals[size_t(s)]);
        smallVertexMap.erase(smallVertexMap.begin());
        if (p[2] < 0.1f || n[2] > 0.0f) continue;

        const std::vector<int> &around = m.adjacentFaces[size_t(s)];
        const std::vector<int> &nbrs = m.neighbours[size_t(s)];
        float F = e;
        if (p[2] < midZ) {
            // Spacing tightens towards the bottom of the model, from the full value at mid height
            // to 0.7 of it at the lowest point. With spacing 4 and a box from 0 to 20, a seed at
            // height 5 has r = 0.5, a factor of 0.775 and F = 3.1.
            const float r = (p[2] - boxLow) / (midZ - boxLow);
            F = (0.3f * r * r + 0.7f) * F;
        }
        bool allMarked = !around.empty();
        float flatArea = 0.0f;
        for (int f : around) {
            allMarked = allMarked && m.faces[size_t(f)].mark;
            flatArea += projectedArea(m.corner(f, 0), m.corner(f, 1), m.corner(f, 2));
        }
        // A seed amid overhang faces only, with enough flat area and a normal within about 31
        // degrees of straight down, gets half the spacing: 3.1 becomes 1.55. The lower limit of
        // 1.5 on reach still applies afterwards.
        if (allMarked && flatArea >= 0.5f && n[2] < -0.86f) F /= 2.0f;

        // allHigh describes a pointed seed, with its neighbours at least 0.5 above it; it claims a
        // smaller box, so that a reach of 3.1 shrinks to 2.17 sideways. raised asks only that no
        // neighbour is lower and is used for the direction at the end.
        bool allHigh = true, raised = true;
        for (int g : nbrs) {
            const float gz = m.vertices[size_t(g)][2];
            allHigh = allHigh && gz >= p[2] + 0.5f;
            raised = raised && !(gz < p[2]);
        }
        const float horizontal = allHigh ? 0.7f : 1.0f;
        const float vertical = allHigh ? 0.65f : 1.0f;
        const float reach = std::max(1.5f, F);

        std::unordered_set<int> visited{s};
        std::deque<int> queue{s};
        while (!queue.empty()) {
            const int u = queue.front();
            queue.pop_front();
            const Vec3f up = m.vertices[size_t(u)];
            smallVertexMap.erase(up);
            bool unmarkedAround = false;
            for (int f : m.adjacentFaces[size_t(u)]) unmarkedAround = unmarkedAround || !m.faces[size_t(f)].mark;
            // How far the claim may step down from u. Climbing is limited only by the box, but a
            // larger descent is not followed, so that lower ground can keep a seed of its own. The
            // steeper the surface at the seed, the more descent is allowed.
            const float tolerance = (unmarkedAround || n[2] < -cos30) ? 0.1f : (n[2] < -cos50 ? 0.2f : 0.3f);
            for (int f : m.adjacentFaces[size_t(u)]) {
                if (!m.faces[size_t(f)].mark) continue;
                for (int k = 0; k < 3; ++k) {
                    const int w = m.faces[size_t(f)].v[k];
                    if (w == u || visited.count(w) || !smallVertices.count(w)) continue;
                    const Vec3f wp = m.vertices[size_t(w)];
                    if (std::fabs(wp[0] - p[0]) > horizontal * reach || std::fabs(wp[1] - p[1]) > horizontal * reach
                        || std::fabs(wp[2] - p[2]) > vertical * reach || wp[2] < up[2] - tolerance)
                        continue;
                    visited.insert(w);
                    queue.push_back(w);
                }
            }
        }

        bool dropped = false;
        // A neighbour more than about 10 degrees outside the tangent plane, on the side the normal
        // points to, means that the surface goes on beyond the seed, which then sits in a hollow.
        for (int g : nbrs)
            if (dot(normalized(m.vertices[size_t(g)] - p), n) > 0.17f) { dropped = true; break; }
        if (dropped) continue;

        const GridKey3i centre = cellOf(p);
        // Neighbouring cells and faces share vertices, so each one is compared only once.
        std::unordered_set<int> tested;
        for (int dz = -1; dz <= 1 && !dropped; ++dz)
            for (int dx = -1; dx <= 1 && !dropped; ++dx)
                for (int dy = -1; dy <= 1 && !dropped; ++dy) {
                    const GridKey3i key(centre.x + dx, centre.y + dy, centre.z + dz);
                    if (key.x < 0 || key.y < 0 || key.z < 0) continue;
                    const auto cell = m_grid->find(key);
                    if (cell == m_grid->end()) continue;
                    for (int f : cell->second) {
                        const TriFace &face = m.faces[size_t(f)];
                        for (int k = 0; k < 3 && !dropped; ++k) {
                            const int w = face.v[k];
                            if (w == s || smallVertices.count(w) || !tested.insert(w).second) continue;
                            const Vec3f wp = m.vertices[size_t(w)];
                            if (wp[2] < p[2] && std::fabs(wp[0] - p[0]) <= 0.5f && std::fabs(wp[1] - p[1]) <= 0.5f
                                && dist(wp, p) < 0.5f)
                                dropped = true;
                        }
                        if (dropped) break;
                        if (face.mark) continue;
                        const Vec3f centroid = (m.corner(f, 0) + m.corner(f, 1) + m.corner(f, 2)) / 3.0f;
                        if (!(centroid[2] < p[2]) || !(dist(centroid, p) < 0.5f)) continue;
                        // Faces that touch a neighbour of the seed belong to the same piece of
                        // surface and are let through; another unmarked face this close below
                        // means the seed already has material beneath it.
                        bool touchesSeed = false;
                        for (int k = 0; k < 3; ++k)
                            touchesSeed = touchesSeed
                                || std::find(nbrs.begin(), nbrs.end(), face.v[k]) != nbrs.end();
                        if (!touchesSeed) {
                            dropped = true;
                            break;
                        }
                    }
                }
        if (dropped) continue;
        if (minimaVertices.count(s) || minimumNear(p)) continue;

        Vec3f normal = n;
        bool someUnmarked = false;
        for (int f : around) someUnmarked = someUnmarked || !m.faces[size_t(f)].mark;
        // At the border of the overhang the direction is averaged anew with the face areas as
        // weights: a face of area 3 with normal (0, 0, -1) and one of area 1 with (1, 0, 0) give
        // about (0.32, 0, -0.95).
        if (someUnmarked) {
            Vec3f sum;
            for (int f : around)
                sum += normalized(m.faceNormals[size_t(f)]) * triangleArea(m.corner(f, 0), m.corner(f, 1), m.corner(f, 2));
            normal = normalized(sum);
        }
        Vec3f landing;
        // With no lower neighbour and nothing but the plate underneath, the support can leave
        // straight down.
        if (raised && m.DropToSurface(*m_grid, p, m_gridCell, landing) && landing[2] == 0.0f) normal = Vec3f(0, 0, -1);
        out.push_back({double(around.empty() ? -1 : around.front()), normal, p});
    }

    // Written as a negation so that a NaN spacing stops here too, before it is used as a cell
    // size. The samples from small faces are kept.
    if (!(e > 0.0f)) return;
    const Vec3f &o = m.boxMin;
    for (int f : largeFaces) {
        const Vec3f a = m.corner(f, 0), b = m.corner(f, 1), c = m.corner(f, 2);
        Vec3f lo, hi;
        triangleBox(a, b, c, lo, hi);
        const Vec3f unit = normalized(m.faceNormals[size_t(f)]);
        if (!(unit[2] < 0.0f)) continue;
        const int j0 = cellIndex(lo[0], o[0], e), j1 = cellIndex(hi[0], o[0], e);
        const int k0 = cellIndex(lo[1], o[1], e), k1 = cellIndex(hi[1], o[1], e);
        for (int j = j0; j <= j1; ++j)
            for (int k = k0; k <= k1; ++k) {
                // The lattice starts at the box corner and not at the face, so samples on
                // adjoining faces line up: with the corner at x = 1 and spacing 4, j = 2 gives x =
                // 9 for every face.
                const Vec3f q(o[0] + float(j) * e, o[1] + float(k) * e, 0.0f);
                Vec3f hit;
                if (axisLineHit(q, a, b, c, 0, hit) && hit[2] > 0.1f) out.push_back({double(f), unit, hit});
            }
    }
}

// A ridge is an edge between two faces that hangs lower than both of them, like the keel of a
// boat. Edges shorter than 1 are ignored.
void FaceSampler::SampleRidges(const std::vector<int> &overhangFaces, std::vector<SamplePoint> &out)
{
    if (!m_mesh) return;
    TriMesh &m = *m_mesh;
    const float e = m_spacing;
    std::map<Vec3f, int, PointKeyLess> latest;
    std::vector<SamplePoint> records;
    std::vector<int> shared;
    for (int f : overhangFaces) {
        for (int k = 0; k < 3; ++k) {
            const int ia = m.faces[size_t(f)].v[k], ib = m.faces[size_t(f)].v[(k + 1) % 3];
            if (!m.SharedFaces(ia, ib, shared)) continue;
            const int g = shared[0] == f ? shared[1] : shared[0];
            if (g == f) continue;
            const Vec3f a = m.vertices[size_t(ia)], b = m.vertices[size_t(ib)];
            const float l = dist(a, b);
            if (l < 1.0f) continue;
            const auto third = [&](int face) {
                for (int c = 0; c < 3; ++c) {
                    const int v = m.faces[size_t(face)].v[c];
                    if (v != ia && v != ib) return m.vertices[size_t(v)];
                }
                // Reached when a face has no third vertex. Returning a makes the height comparison
                // below fail, so the edge is skipped.
                return a;
            };
            const Vec3f c = third(f), c2 = third(g);
            // Both ends must be below both opposite corners: ends at 5 and 6 with corners at 8 and
            // 9 pass, but a corner at 5.5 rules the edge out.
            if (!(a[2] < c[2] && b[2] < c[2] && a[2] < c2[2] && b[2] < c2[2])) continue;
            const Vec3f normal = normalized(normalized(m.faceNormals[size_t(f)]) + normalized(m.faceNormals[size_t(g)]));
            // Unlike the other samples made here, a ridge sample carries no face index in its
            // first field but a value taken from its direction, -1.01 for straight down.
            const double key = double(normal[2]) - 0.01;
            const auto record = [&](const Vec3f &pt) {
                // A position met again, as when both faces of an edge are overhangs, points to the
                // newer record; the older one stays in records but is no longer reachable.
                latest[pt] = int(records.size());
                records.push_back({key, normal, pt});
            };
            // An edge shorter than the spacing, or a spacing that is not above zero, gives a
            // single sample in the middle.
            if (e > l || !(e > 0.0f)) {
                record((a + b) * 0.5f);
            } else {
                const int count = int(std::floor(l / e));
                for (int i = 0; i <= count - 2; ++i) {
                    const float t = float(i) * e / l + (l - float(count) * e) / (2.0f * l);
                    record(a + (b - a) * t);
                }
            }
        }
    }
    // Copied into a list so that points can be flagged by index while the sorted order stays as it
    // is.
    std::vector<std::pair<Vec3f, int>> keys(latest.begin(), latest.end());
    std::vector<char> removed(keys.size(), 0);
    const float reach = std::max(2.0f, e / 2.0f);
    size_t anchor = 0;
    while (anchor + 1 < keys.size()) {
        size_t next = anchor;
        for (size_t j = anchor + 1; j < keys.size(); ++j) {
            if (removed[j]) continue;
            if (distXY(keys[j].first, keys[anchor].first) < reach) removed[j] = 1;
            else next = j;
        }
        if (next == anchor) break;
        anchor = next;
    }
    for (size_t j = 0; j < keys.size(); ++j)
        if (!removed[j]) out.push_back(records[size_t(keys[j].second)]);
}

// Positions of the minima only block repeats; the minima themselves are not added to out. Where
// two lists share a position the first one wins, so tips go before area samples and those before
// ridges.
void FaceSampler::MergeSamples(const std::vector<SamplePoint> &tips, const std::vector<SamplePoint> &area,
                               const std::vector<SamplePoint> &ridge, const std::vector<SamplePoint> &minima,
                               std::vector<SamplePoint> &out)
{
    std::set<Vec3f, PointKeyLess> present;
    for (const SamplePoint &s : minima) present.insert(s.position);
    const Vec3f down(0, 0, -1);
    for (const std::vector<SamplePoint> *list : {&tips, &area, &ridge})
        for (const SamplePoint &s : *list) {
            if (!present.insert(s.position).second) continue;
            SamplePoint kept = s;
            // Rounding can push the product slightly past 1, where acos would return NaN.
            const float c = std::max(-1.0f, std::min(1.0f, dot(normalized(kept.normal), down)));
            const double phi = std::acos(double(c));
            // Directions lean at most 45 degrees from straight down: a horizontal normal (1, 0, 0)
            // has phi at 90 degrees and is turned by the remaining 45 to about (0.71, 0, -0.71).
            if (phi > M_PI / 4) kept.normal = rotateDirection(kept.normal, phi - M_PI / 4, cross(kept.normal, down));
            out.push_back(kept);
        }
}

} // namespace MV_AutoSupport
