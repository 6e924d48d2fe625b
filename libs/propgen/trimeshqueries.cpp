// Clearance queries of the engine mesh: every test visits only the faces registered in the grid
// cells it passes, and nearest-vertex questions go through the vertex tree.
#include "geometry.h"
#include "trimesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace MV_AutoSupport {

// Walks down the grid column under p and stops at the first layer where a face lies below the
// point. With no hit, the landing stays on the plate at z = 0 and the result is true. After a hit
// the result tells whether the face looks up or sideways; false means the landing is on an
// underside.
bool TriMesh::DropToSurface(const GlobalFaceGrid &grid, const Vec3f &p, float s, Vec3f &landing) const
{
    landing = Vec3f(p[0], p[1], 0.0f);
    if (!(s > 0.0f) || faces.empty()) return true;
    const int cx = std::max(0, cellIndex(p[0], boxMin[0], s));
    const int cy = std::max(0, cellIndex(p[1], boxMin[1], s));
    // Layers above the box hold no faces; starting at the top of the box keeps the walk short.
    const int top = cellIndex(boxMax[2], boxMin[2], s) + 1;
    // With a box from 0 to 10 and s = 2, top is 6, so a point at z = 100 starts at layer 6 instead
    // of 50.
    const int cz = std::min(top, std::max(0, cellIndex(p[2], boxMin[2], s)));
    // Starting from 0 means a surface below the plate never becomes the landing.
    float best = 0.0f;
    int hitFace = -1;
    for (int k = cz; k >= 0; --k) {
        const auto cell = grid.find(GridKey3i(cx, cy, k));
        if (cell == grid.end()) continue;
        bool layerHit = false;
        for (int f : cell->second) {
            const Vec3f a = corner(f, 0), b = corner(f, 1), c = corner(f, 2);
            if (p[2] < a[2] && p[2] < b[2] && p[2] < c[2]) continue;
            if (projectedArea(a, b, c) <= 0.0001f) continue;
            // The face is cut by the vertical plane x = p[0]. Keying the cut points by y sorts
            // them and merges two edges that meet the plane in a shared corner.
            std::map<float, Vec3f> crossings;
            int crossingEdges = 0;
            const Vec3f ends[3][2] = {{a, b}, {b, c}, {c, a}};
            for (const auto &e : ends) {
                const float d0 = e[0][0] - p[0], d1 = e[1][0] - p[0];
                // A product of zero counts too, so an edge that only touches the plane with one
                // end is kept.
                if (!(d0 * d1 <= 0.0f)) continue;
                ++crossingEdges;
                const float span = e[1][0] - e[0][0];
                if (span != 0.0f) {
                    const Vec3f q = e[0] + (e[1] - e[0]) * ((p[0] - e[0][0]) / span);
                    crossings.emplace(q[1], q);
                } else {
                    // An edge lying in the plane contributes both its ends.
                    crossings.emplace(e[0][1], e[0]);
                    crossings.emplace(e[1][1], e[1]);
                }
            }
            if (crossings.size() == 2) {
                const Vec3f lo = crossings.begin()->second, hi = crossings.rbegin()->second;
                if (p[1] < lo[1] || p[1] > hi[1]) continue;
                // Interpolates the height along the cut: from y = 0, z = 2 to y = 4, z = 4, a
                // point at y = 1 has t = 0.25 and lands at z = 2.5.
                const float t = hi[1] > lo[1] ? (p[1] - lo[1]) / (hi[1] - lo[1]) : 0.0f;
                const Vec3f q = lo + (hi - lo) * t;
                // The 0.1 gap keeps a point lying on the surface from landing on its own face.
                if (p[2] > q[2] + 0.1f) {
                    layerHit = true;
                    if (q[2] >= best) {
                        best = q[2];
                        landing = q;
                        hitFace = f;
                    }
                }
            } else if (crossings.size() == 1 && crossingEdges == 2) {
                // The plane touches the face in a single corner, so the ray hits only if that
                // corner is practically under p.
                const Vec3f q = crossings.begin()->second;
                if (distXY(q, p) < 0.001f && p[2] > q[2] + 0.1f) {
                    layerHit = true;
                    if (q[2] > best) {
                        best = q[2];
                        landing = q;
                        hitFace = f;
                    }
                }
            }
        }
        if (layerHit) break;
    }
    if (hitFace < 0) return true;
    return faceNormals[size_t(hitFace)][2] >= 0.0f;
}

// Tests a cone with its tip at a, widening evenly to radius r at b, in steps of a quarter cell.
// Only mesh vertices are tested, not the inside of faces. The offender is written only when the
// result is false.
bool TriMesh::ConeIsClear(const Vec3f &a, const Vec3f &b, float s, float r, Vec3f &offender)
{
    const float d = s * 0.25f;
    const float l = dist(b, a);
    if (!(d > 0.0f) || !(l > 0.0f)) return true;
    const int n = int(std::floor(l / d));
    const int ax = cellIndex(a[0], boxMin[0], s), ay = cellIndex(a[1], boxMin[1], s),
              az = cellIndex(a[2], boxMin[2], s);
    // Vertices in the same cell as a are passed over; otherwise the surface around the tip would
    // block the cone at once.
    const PointKdTree::Accept notAtBase = [&](const Vec3f *v) {
        return !(cellIndex((*v)[0], boxMin[0], s) == ax && cellIndex((*v)[1], boxMin[1], s) == ay
                 && cellIndex((*v)[2], boxMin[2], s) == az);
    };
    for (int i = 1; i <= n; ++i) {
        const float f = float(i) * d / l;
        const Vec3f sample = a + (b - a) * f;
        const int v = nearestVertex(sample, notAtBase);
        if (v < 0) continue;
        // The allowed radius grows with the distance: halfway along with r = 2, a vertex closer
        // than 1 blocks. If the nearest vertex is far enough away, the others are too.
        if (f * r > dist(vertices[size_t(v)], sample)) {
            offender = vertices[size_t(v)];
            return false;
        }
    }
    return true;
}

// Like ConeIsClear, but with a constant radius, a full cell per step and no vertices passed over.
// When the segment is clear, the obstacle is b itself.
bool TriMesh::SegmentIsClear(const Vec3f &a, const Vec3f &b, float s, float r, Vec3f &obstacle)
{
    obstacle = b;
    const float l = dist(b, a);
    if (!(s > 0.0f) || !(l > 0.0f)) return true;
    const int n = int(std::floor(l / s));
    // Done before the sampling because building the normals drops the vertex tree that
    // nearestVertex uses.
    computeVertexNormals();
    for (int i = 1; i <= n; ++i) {
        const Vec3f sample = a + (b - a) * (float(i) * s / l);
        const int w = nearestVertex(sample);
        if (w < 0) continue;
        const Vec3f wp = vertices[size_t(w)];
        if (!(dist(wp, sample) < r)) continue;
        obstacle = wp;
        const Vec3f nrm = vertexNormals[size_t(w)];
        // Here a is on the side the vertex normal points to, or level with it, so the segment
        // meets the surface from outside and the obstacle stays the real vertex.
        if (dot(wp - a, nrm) <= 0.0f) return false;
        // Coming from behind the surface, more than 1 away from b and not yet past the vertex, the
        // height is replaced by -1. It is a marker then, not a position; x and y remain those of
        // the vertex.
        if (dist(sample, b) > 1.0f && dot(wp - sample, nrm) > 0.0f) obstacle[2] = -1.0f;
        return false;
    }
    return true;
}

// Works in double because the callers compare sums of these areas with very small tolerances.
static double areaOf(const Vec3f &a, const Vec3f &b, const Vec3f &c)
{
    const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1], uz = double(b[2]) - a[2];
    const double vx = double(c[0]) - a[0], vy = double(c[1]) - a[1], vz = double(c[2]) - a[2];
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

// Steps from a to b one cell at a time and tests the faces registered in each sampled cell,
// returning at the first crossing. A segment without length crosses nothing.
bool TriMesh::SegmentCrossesSurface(const GlobalFaceGrid &grid, const Vec3f &a, const Vec3f &b, float s,
                                    float tolerance) const
{
    if (!(s > 0.0f)) return false;
    const Vec3f dir = b - a;
    const float l = len(dir);
    const int m = l > 0.0f ? int(std::floor(l / s)) : 0;
    // The extra step, capped at 1, makes sure b's own cell is visited: length 5 with s = 2 samples
    // at 0, 2, 4 and 5.
    for (int o = 0; o <= m + 1; ++o) {
        const float f = l > 0.0f ? std::min(1.0f, float(o) * s / l) : 0.0f;
        const Vec3f sample = a + dir * f;
        const auto cell = grid.find(GridKey3i(cellIndex(sample[0], boxMin[0], s), cellIndex(sample[1], boxMin[1], s),
                                              cellIndex(sample[2], boxMin[2], s)));
        if (cell == grid.end()) continue;
        for (int fi : cell->second) {
            Vec3f n = faceNormals[size_t(fi)];
            // Skips faces parallel to the segment, and also faces without area, whose zero normal
            // has no direction to normalize.
            if (dot(n, dir) == 0.0f) continue;
            n = normalized(n);
            const Vec3f f0 = corner(fi, 0), f1 = corner(fi, 1), f2 = corner(fi, 2);
            const float dB = dot(b - f0, n), dA = dot(a - f0, n);
            // The ends must lie strictly on opposite sides; a segment that starts or ends exactly
            // on the face's plane does not cross it.
            if (!(dA * dB < 0.0f)) continue;
            // The distances to the plane give the crossing point: 3 on a's side and 1 on b's side
            // put it three quarters of the way along.
            const Vec3f c = a + dir * (std::fabs(dA) / (std::fabs(dB) + std::fabs(dA)));
            // Inside the face the three partial triangles add up to its area; outside they add up
            // to more.
            if (areaOf(f0, f1, f2) + 0.000001 >= areaOf(f2, f0, c) + areaOf(f1, f2, c) + areaOf(f0, f1, c))
                return true;
            Vec3f q;
            // A crossing just beyond the rim still counts when it is within the tolerance of an
            // edge.
            if (pointSegmentDistance(f0, f1, c, q) < tolerance || pointSegmentDistance(f1, f2, c, q) < tolerance
                || pointSegmentDistance(f2, f0, c, q) < tolerance)
                return true;
        }
    }
    return false;
}

// Clipper works on integers, so coordinates become thousandths with the rest cut off towards zero:
// 1.2345 becomes 1234.
static ClipperLib::cInt toInt(float v)
{
    return ClipperLib::cInt(v * 1000.0f);
}

// Searches the square column of half width h around p, from p's layer down to q's, and stops after
// the first layer that yields a point. A result must be higher than q and more than 0.1 below p.
// If there is none, it returns false and highest stays q.
bool TriMesh::HighestSurfaceUnder(const GlobalFaceGrid &grid, const Vec3f &p, const Vec3f &q, float s, float h,
                                  Vec3f &highest) const
{
    highest = q;
    if (!(s > 0.0f)) return false;
    const int topLayer = cellIndex(p[2], boxMin[2], s), bottomLayer = cellIndex(q[2], boxMin[2], s);
    const int x0 = cellIndex(p[0] - h, boxMin[0], s), x1 = cellIndex(p[0] + h, boxMin[0], s);
    const int y0 = cellIndex(p[1] - h, boxMin[1], s), y1 = cellIndex(p[1] + h, boxMin[1], s);
    // Corner 0 holds the smallest x and y and corner 2 the largest; the box test below depends on
    // that order.
    const ClipperLib::Path square = {{toInt(p[0] - h), toInt(p[1] - h)}, {toInt(p[0] + h), toInt(p[1] - h)},
                                     {toInt(p[0] + h), toInt(p[1] + h)}, {toInt(p[0] - h), toInt(p[1] + h)}};
    const Vec3f pp(p[0], p[1], 0.0f);
    float best = q[2];
    bool any = false;
    const int firstLayer = std::min(topLayer, cellIndex(boxMax[2], boxMin[2], s) + 1);
    for (int k = firstLayer; k >= bottomLayer; --k) {
        bool taken = false;
        auto consider = [&](const Vec3f &cand) {
            if (cand[2] > best && p[2] > cand[2] + 0.1f) {
                best = cand[2];
                highest = cand;
                taken = true;
            }
        };
        for (int cx = x0; cx <= x1; ++cx)
            for (int cy = y0; cy <= y1; ++cy) {
                const auto cell = grid.find(GridKey3i(cx, cy, k));
                if (cell == grid.end()) continue;
                for (int f : cell->second) {
                    const Vec3f a3 = corner(f, 0), b3 = corner(f, 1), c3 = corner(f, 2);
                    const ClipperLib::Path tri = {{toInt(a3[0]), toInt(a3[1])}, {toInt(b3[0]), toInt(b3[1])},
                                                  {toInt(c3[0]), toInt(c3[1])}};
                    ClipperLib::cInt tx0 = std::min({tri[0].X, tri[1].X, tri[2].X});
                    ClipperLib::cInt tx1 = std::max({tri[0].X, tri[1].X, tri[2].X});
                    ClipperLib::cInt ty0 = std::min({tri[0].Y, tri[1].Y, tri[2].Y});
                    ClipperLib::cInt ty1 = std::max({tri[0].Y, tri[1].Y, tri[2].Y});
                    // Boxes apart: Clipper would find nothing either.
                    if (tx1 < square[0].X || tx0 > square[2].X || ty1 < square[0].Y || ty0 > square[2].Y) continue;
                    ClipperLib::Clipper clipper;
                    clipper.AddPath(square, ClipperLib::ptSubject, true);
                    clipper.AddPath(tri, ClipperLib::ptClip, true);
                    ClipperLib::Paths overlap;
                    clipper.Execute(ClipperLib::ctIntersection, overlap, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
                    if (overlap.empty()) continue;
                    const Vec3f a(a3[0], a3[1], 0.0f), b(b3[0], b3[1], 0.0f), c(c3[0], c3[1], 0.0f);
                    const double t = areaOf(a, b, c);
                    const double wa = areaOf(b, c, pp), wb = areaOf(a, c, pp), wc = areaOf(a, b, pp);
                    // The partial areas serve as weights for the height over p: with t = 4 and
                    // parts 1, 1 and 2, the corners count 0.25, 0.25 and 0.5. Requiring t > 0
                    // keeps vertical faces out of the division.
                    if (t > 0.0 && t + 0.001 > wa + wb + wc)
                        consider(a3 * float(wa / t) + b3 * float(wb / t) + c3 * float(wc / t));
                    const Vec3f e3[3][2] = {{a3, b3}, {b3, c3}, {c3, a3}};
                    for (const auto &e : e3) {
                        const Vec3f s0 = withZ(e[0], 0.0f), s1 = withZ(e[1], 0.0f);
                        Vec3f closest;
                        if (!(pointSegmentDistance(s0, s1, pp, closest) < h)) continue;
                        const float edgeLen = dist(s1, s0);
                        const float frac = edgeLen > 0.0f ? dist(pp, s0) / edgeLen : 0.0f;
                        consider(e[0] + (e[1] - e[0]) * frac);
                    }
                }
            }
        if (taken) {
            any = true;
            break;
        }
    }
    return any;
}

// True only for an edge between exactly two faces. An open edge with one face and an edge shared
// by three both give false, and an index out of range gives false with an empty list.
bool TriMesh::SharedFaces(int a, int b, std::vector<int> &shared)
{
    computeAdjacentFaces();
    shared.clear();
    if (a < 0 || b < 0 || size_t(a) >= adjacentFaces.size() || size_t(b) >= adjacentFaces.size()) return false;
    const std::vector<int> &fb = adjacentFaces[size_t(b)];
    for (int f : adjacentFaces[size_t(a)])
        if (std::find(fb.begin(), fb.end(), f) != fb.end()) shared.push_back(f);
    return shared.size() == 2;
}

// Collects the edges that do not have exactly two faces, joins them into loops and picks one. The
// map holds each rim vertex with its neighbours along the rim, and entries are removed as the walk
// uses them up.
std::vector<int> TriMesh::outerBoundaryLoop()
{
    computeNeighbours();
    computeAdjacentFaces();
    std::map<int, std::set<int>> boundary;
    std::vector<int> shared;
    for (size_t v = 0; v < vertices.size(); ++v) {
        // Around an inner vertex the counts match, such as six neighbours and six faces, while a
        // rim vertex with three faces has four neighbours. This avoids the edge tests for inner
        // vertices.
        if (neighbours[v].size() == adjacentFaces[v].size()) continue;
        for (int w : neighbours[v])
            if (!SharedFaces(int(v), w, shared)) boundary[int(v)].insert(w);
    }
    const auto crossTurn = [this](int prev, int cur, int next) {
        const Vec3f &a = vertices[size_t(prev)], &b = vertices[size_t(cur)], &c = vertices[size_t(next)];
        return (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    };
    std::vector<std::vector<int>> loops;
    // Every boundary edge is walked at most once per direction; the bound only guards a broken rim.
    size_t budget = 0;
    for (const auto &entry : boundary) budget += entry.second.size() + 1;
    while (!boundary.empty() && budget > 0) {
        const int s0 = boundary.begin()->first;
        // Copied because the entry is erased next. With the start gone from the map, only the cur
        // != s0 test closes the loop.
        const std::set<int> start = boundary.begin()->second;
        boundary.erase(boundary.begin());
        if (start.size() < 2) continue;
        const int c = *start.begin(), g = *std::next(start.begin());
        int next = g;
        for (int f : adjacentFaces[size_t(s0)]) {
            const TriFace &face = faces[size_t(f)];
            const bool hasC = face.v[0] == c || face.v[1] == c || face.v[2] == c;
            if (!hasC) continue;
            // If the face at this edge runs from s0 to c, the walk goes to c, otherwise to g.
            // Following the winding makes the outer rim of an upward-facing mesh counter-clockwise
            // and its holes clockwise.
            for (int k = 0; k < 3; ++k)
                if (face.v[k] == s0 && face.v[(k + 1) % 3] == c) next = c;
            break;
        }
        std::vector<int> loop{s0};
        int prev = s0;
        int cur = next;
        while (cur != s0 && budget > 0) {
            --budget;
            auto it = boundary.find(cur);
            if (it == boundary.end()) break;
            loop.push_back(cur);
            std::set<int> &nb = it->second;
            int step = -1;
            if (nb.size() == 2) {
                // With two rim neighbours, the way on is the one the walk did not come from.
                step = *nb.begin() == prev ? *std::next(nb.begin()) : *nb.begin();
                boundary.erase(it);
            } else if (nb.size() > 2) {
                // Several rims meet at this vertex. The smallest cross product wins, so a right
                // turn is preferred: heading along +x, a unit step to -y gives -1 and one to +y
                // gives +1.
                float bound = 10000.0f;
                for (int n : nb) {
                    if (n == prev || (n != s0 && boundary.find(n) == boundary.end())) continue;
                    const float t = crossTurn(prev, cur, n);
                    if (t < bound) {
                        bound = t;
                        step = n;
                    }
                }
                // Only the two edges just used are removed, so the vertex stays available to
                // another loop passing through it.
                nb.erase(prev);
                if (step >= 0) nb.erase(step);
                if (nb.empty()) boundary.erase(it);
            } else {
                boundary.erase(it);
            }
            if (step < 0) break;
            prev = cur;
            cur = step;
        }
        loops.push_back(std::move(loop));
    }
    if (loops.empty()) return {};
    if (loops.size() == 1) return loops.front();
    size_t chosen = 0;
    double bestArea = 0.0;
    for (size_t i = 0; i < loops.size(); ++i) {
        ClipperLib::Path path;
        for (int v : loops[i]) path.emplace_back(toInt(vertices[size_t(v)][0]), toInt(vertices[size_t(v)][1]));
        // The area is signed: counter-clockwise loops are positive, so clockwise holes never beat
        // the starting value of 0. If no loop is positive, the first one is returned.
        const double area = ClipperLib::Area(path);
        if (area > bestArea) {
            bestArea = area;
            chosen = i;
        }
    }
    return loops[chosen];
}

void TriMesh::BoundaryOutline(ClipperLib::Path &path)
{
    path.clear();
    // The points keep the loop's order, so its direction carries over to the path.
    for (int v : outerBoundaryLoop()) path.emplace_back(toInt(vertices[size_t(v)][0]), toInt(vertices[size_t(v)][1]));
}

} // namespace MV_AutoSupport
