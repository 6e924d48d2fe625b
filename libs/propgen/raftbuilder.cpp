/*
 * Turns the outer boundary loop of a base mesh into a tray with a raised rim. The loop is thinned,
 * has its notches bridged, may have its corners rounded, and is then flattened to plan and grown
 * by the margin. Those two outlines give four rings at different heights, which are joined by
 * triangle bands and closed by a bottom cap and an inner floor. When a step yields too little, the
 * build stops before raftMesh is touched. SimplifyOutline releases the base mesh, so each build
 * needs a new one.
 */
#include "raftbuilder.h"

#include "geometry.h"
#include "pointkey.h"
#include "propgenlog_p.h"

#include <poly2tri.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace MV_AutoSupport {

namespace {

Vec3f unitOf(const Vec3f &d)
{
    return normalized(d);
}

std::array<int, 3> keyOf3(const Vec3f &p)
{
    return {keyOf(p[0]), keyOf(p[1]), keyOf(p[2])};
}

ClipperLib::IntPoint toIntPoint(const Vec2f &p)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(p[0] * 1000.0f), ClipperLib::cInt(p[1] * 1000.0f));
}

} // namespace

RaftBuilder::RaftBuilder() = default;
RaftBuilder::~RaftBuilder() = default;

// Leaves raftMesh alone, so a finished raft can still be taken afterwards. A build appends to the
// outline and cap lists, so they must be emptied here before another one.
void RaftBuilder::ReleaseWorkData()
{
    // The freeing runs on a worker of its own; the join keeps everyone else off the builder
    // until it is done.
    std::thread worker([this] {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<Vec3f>().swap(footprintSamples);
        sortedSamples.clear();
        std::vector<Vec2f>().swap(innerOutline);
        std::vector<Vec2f>().swap(outerOutline);
        std::vector<Vec2f>().swap(hullVertices);
        std::vector<TriFace>().swap(innerCapFaces);
        std::vector<TriFace>().swap(bottomCapFaces);
        std::vector<TriFace>().swap(ringFaces);
        baseMesh.reset();
    });
    worker.join();
}

// 0 becomes 10, 45 stays and 90 becomes 80, which keeps the tangent in BuildRaftMesh between about
// 0.18 and 5.7.
void RaftBuilder::clampSlope()
{
    slopeAngle = std::min(kMaxSlope, std::max(kMinSlope, slopeAngle));
}

void RaftBuilder::BuildCellRaft()
{
    buildOutlineKind(false);
}

void RaftBuilder::BuildOutlineRaft()
{
    buildOutlineKind(true);
}

void RaftBuilder::buildOutlineKind(bool round)
{
    if (!baseMesh) return;
    const std::vector<int> loop = ExtractOutline();
    std::vector<Vec3f> points = SimplifyOutline(loop);
    if (round) points = RoundOutlineCorners(points);
    if (points.size() < 3) return;
    for (const Vec3f &p : points) innerOutline.emplace_back(p[0], p[1]);
    outerOutline = OffsetOutline(innerOutline, margin);
    if (outerOutline.size() < 3) return;
    BuildRaftMesh(innerOutline, outerOutline);
}

std::vector<int> RaftBuilder::ExtractOutline()
{
    if (!baseMesh) return {};
    return baseMesh->outerBoundaryLoop();
}

// Drops near-straight vertices, bridges narrow notches, then drops vertices that bridging has left
// near-straight. The indices in loop refer to baseMesh, so the points are copied out before it is
// released.
std::vector<Vec3f> RaftBuilder::SimplifyOutline(const std::vector<int> &loop)
{
    std::vector<Vec3f> kept;
    if (baseMesh) {
        const size_t n = loop.size();
        const auto at = [&](size_t i) { return baseMesh->vertices[size_t(loop[i % n])]; };
        for (size_t i = 0; i < n; ++i) {
            const Vec3f prev = at(i + n - 1), cur = at(i), next = at(i + 1);
            // A cosine above 0.9 is a turn of less than about 26 degrees.
            if (!(double(dot(unitOf(cur - prev), unitOf(next - cur))) > 0.9)) kept.push_back(cur);
        }
    }
    baseMesh.reset();
    if (kept.empty()) return kept;

    const PointKeyLess less;
    size_t first = 0;
    for (size_t i = 1; i < kept.size(); ++i)
        if (less(kept[i], kept[first])) first = i;
    std::rotate(kept.begin(), kept.begin() + long(first), kept.end());
    const std::vector<Vec3f> &r = kept;
    const size_t m = r.size();
    ClipperLib::Path polygon;
    for (const Vec3f &p : r) polygon.push_back(toIntPoint(Vec2f(p[0], p[1])));

    std::vector<Vec3f> bridged;
    size_t d = 0;
    while (d < m) {
        bridged.push_back(r[d]);
        size_t next = d + 1;
        // Takes the first chord in loop order that passes, not the longest, so a direct neighbour
        // with an empty disc ends the search. When none passes, the walk moves on by one vertex. c
        // does not wrap round, so no chord spans the start point.
        for (size_t c = d + 1; c < m; ++c) {
            if (!(dist(r[c], r[d]) < 10.0f)) continue;
            const Vec3f mid = (r[c] + r[d]) * 0.5f;
            const Vec3f u = unitOf(r[c] - r[d]);
            // Puts the centre of a 5 mm disc to the right of the chord, with both ends on its
            // edge. For a level chord of 6 the midpoint is 3 from either end and g is sqrt(25 - 9)
            // = 4. The max keeps rounding from taking the root of a negative number.
            const float g = std::sqrt(std::max(0.0f, 25.0f - dist2(mid, r[d])));
            const Vec3f q(mid[0] + u[1] * g, mid[1] - u[0] * g, mid[2] + u[2] * g);
            // The disc must roll outside the footprint. A chord whose disc lands inside spans a
            // part of the footprint itself (the far side of a narrow footprint, a thin
            // peninsula), not the mouth of a notch, and skipping it would cut that part away.
            if (ClipperLib::PointInPolygon(toIntPoint(Vec2f(q[0], q[1])), polygon) != 0) continue;
            bool empty = true;
            for (size_t k = d + 1; k < m && empty; ++k)
                if (k != c && dist(r[k], q) <= 5.0f) empty = false;
            if (empty) {
                next = c;
                break;
            }
        }
        d = next;
    }

    std::vector<Vec3f> out;
    const size_t b = bridged.size();
    for (size_t i = 0; i < b; ++i) {
        const Vec3f prev = bridged[(i + b - 1) % b], cur = bridged[i], next = bridged[(i + 1) % b];
        // 0.97 is a turn of about 14 degrees, so a 20 degree corner survives here.
        if (!(dot(unitOf(cur - prev), unitOf(next - cur)) > 0.97f)) out.push_back(cur);
    }
    return out;
}

// Replaces each corner with a curve from 0.5 before it to 0.5 after it. On an edge exactly 1 long,
// one curve ends where the next begins; the seen set drops such repeats, which poly2tri cannot
// take.
std::vector<Vec3f> RaftBuilder::RoundOutlineCorners(const std::vector<Vec3f> &points)
{
    std::vector<Vec3f> out;
    std::set<std::array<int, 3>> seen;
    const size_t n = points.size();
    std::vector<Vec3f> curve;
    for (size_t i = 0; i < n; ++i) {
        const Vec3f prev = points[(i + n - 1) % n], cur = points[i], next = points[(i + 1) % n];
        const Vec3f a = cur - unitOf(cur - prev) * 0.5f, b = cur + unitOf(next - cur) * 0.5f;
        curve.clear();
        bezierPoints(a, cur, b, 5, curve);
        curve.push_back(b);
        for (const Vec3f &p : curve)
            if (seen.insert(keyOf3(p)).second) out.push_back(p);
    }
    return out;
}

std::vector<Vec2f> RaftBuilder::OffsetOutline(const std::vector<Vec2f> &outline, float delta)
{
    if (outline.empty()) return {};
    ClipperLib::Path path;
    for (const Vec2f &p : outline) path.push_back(toIntPoint(p));
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, double(delta * 1000.0f));
    if (solution.empty() || solution.front().empty()) return {};
    std::vector<Vec2f> out;
    for (const ClipperLib::IntPoint &ip : solution.front())
        out.emplace_back(float(double(ip.X) / 1000.0), float(double(ip.Y) / 1000.0));
    // The ring is turned to begin at the point nearest the input's first one. StitchRings starts
    // from the first element of both rings, so without this the band would begin skewed.
    size_t start = 0;
    float best = 1000000.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float d = dist(out[i], outline.front());
        if (d < best) {
            best = d;
            start = i;
        }
    }
    std::rotate(out.begin(), out.begin() + long(start), out.end());
    return out;
}

bool RaftBuilder::TriangulateOutline(const std::vector<Vec2f> &outline, std::vector<TriFace> &faces)
{
    if (outline.size() < 3) return false;
    std::vector<p2t::Point> points;
    points.reserve(outline.size());
    for (const Vec2f &p : outline) points.emplace_back(double(p[0]), double(p[1]));
    std::vector<p2t::Point *> polyline;
    // The triangles refer to these same addresses, so an index is a pointer difference. points
    // must be filled completely before the first address is taken, as a reallocation would
    // invalidate them.
    for (p2t::Point &p : points) polyline.push_back(&p);
    std::vector<TriFace> made;
    try {
        p2t::CDT cdt(polyline);
        cdt.Triangulate();
        for (p2t::Triangle *t : cdt.GetTriangles()) {
            int idx[3];
            for (int k = 0; k < 3; ++k) idx[k] = int(t->GetPoint(k) - points.data());
            made.emplace_back(idx[0], idx[1], idx[2]);
        }
    } catch (const std::exception &) {
        qCWarning(lcPropgen) << "三角剖分失败";
        return false;
    }
    if (made.empty()) {
        qCWarning(lcPropgen) << "三角剖分失败";
        return false;
    }
    faces.insert(faces.end(), made.begin(), made.end());
    return true;
}

// Joins two closed rings with a band of triangles, choosing the next one by the shortest new edge.
// Each advance of a ring adds one triangle, so rings of 4 and 6 points give 10. Both must run the
// same way round.
std::vector<TriFace> RaftBuilder::StitchRings(const std::vector<int> &a, const std::vector<int> &b,
                                              const std::vector<Vec3f> &vertices)
{
    std::vector<TriFace> faces;
    const size_t na = a.size(), nb = b.size();
    if (na == 0 || nb == 0) return faces;
    size_t i = 0, j = 0;
    // Each ring edge is used once: a counter that has gone round stops, so the band closes
    // exactly at the seam and the walk ends after |A| + |B| steps.
    while (i < na || j < nb) {
        const int a0 = a[i % na], a1 = a[(i + 1) % na], b0 = b[j % nb], b1 = b[(j + 1) % nb];
        if (i >= na) {
            faces.emplace_back(a0, b1, b0);
            ++j;
            continue;
        }
        if (j >= nb) {
            faces.emplace_back(a0, a1, b0);
            ++i;
            continue;
        }
        const Vec3f &pa0 = vertices[size_t(a0)], &pa1 = vertices[size_t(a1)];
        const Vec3f &pb0 = vertices[size_t(b0)], &pb1 = vertices[size_t(b1)];
        const float d1 = dist(pa1, pb0), d2 = dist(pa1, pb1), d3 = dist(pb1, pa0);
        if (d1 <= d2) {
            if (d3 <= d2 && d1 > d3) {
                faces.emplace_back(a0, b1, b0);
                ++j;
            } else {
                faces.emplace_back(a0, a1, b0);
                ++i;
            }
        } else if (d3 <= d2) {
            faces.emplace_back(a0, b1, b0);
            ++j;
        } else {
            // The edge between the two next points is the shortest, so both rings advance and the
            // quad is split along a0-b1.
            faces.emplace_back(a0, b1, b0);
            faces.emplace_back(a0, a1, b1);
            ++i;
            ++j;
        }
    }
    return faces;
}

void RaftBuilder::BuildRaftMesh(const std::vector<Vec2f> &inner, const std::vector<Vec2f> &outer)
{
    clampSlope();
    const double t = std::tan(double(slopeAngle) * 3.141592653 / 180.0);
    const float a = thickness, b = innerThickness;
    // Kept local until both caps and both offsets succeed, so an early return leaves the member
    // lists unchanged.
    std::vector<TriFace> bottom, floor;
    if (!TriangulateOutline(outer, bottom)) return;
    // A ring moves outwards by its rise times t. With the defaults (45 degrees, thickness 2.7,
    // floor 1, margin 1) t is 1: r1 lies 2.7 outside outer, which is 3.7 outside inner, and r2
    // lies 1.7 outside inner, so the flat top of the rim is 2 wide.
    const std::vector<Vec2f> r1 = OffsetOutline(outer, float(double(a) * t));
    const std::vector<Vec2f> r2 = OffsetOutline(inner, float((double(a) - double(b)) * t));
    if (r1.size() < 3 || r2.size() < 3) return;
    if (!TriangulateOutline(inner, floor)) return;
    bottomCapFaces.insert(bottomCapFaces.end(), bottom.begin(), bottom.end());
    innerCapFaces.insert(innerCapFaces.end(), floor.begin(), floor.end());

    auto mesh = std::make_unique<TriMesh>();
    const auto ring = [&](const std::vector<Vec2f> &points, float z) {
        std::vector<int> indices;
        for (const Vec2f &p : points) {
            indices.push_back(int(mesh->vertices.size()));
            mesh->vertices.emplace_back(p[0], p[1], z);
        }
        return indices;
    };
    // ring0 must be added first, because the bottom cap's indices are used unshifted. The floor's
    // indices count from ring3: with 40, 40 and 36 points before it, shift is 116.
    const std::vector<int> ring0 = ring(outer, 0.0f), ring1 = ring(r1, a), ring2 = ring(r2, a), ring3 = ring(inner, b);
    // The triangulator hands back upward triangles; the bottom faces the plate, so it turns over.
    for (const TriFace &f : bottomCapFaces) mesh->faces.emplace_back(f.v[0], f.v[2], f.v[1]);
    for (const auto &pair : {std::make_pair(&ring0, &ring1), std::make_pair(&ring1, &ring2), std::make_pair(&ring2, &ring3)})
        for (const TriFace &f : StitchRings(*pair.first, *pair.second, mesh->vertices)) mesh->faces.push_back(f);
    const int shift = ring3.front();
    for (const TriFace &f : innerCapFaces) mesh->faces.emplace_back(f.v[0] + shift, f.v[1] + shift, f.v[2] + shift);
    mesh->computeFaceNormals();
    mesh->computeBox();
    raftMesh = std::move(mesh);
}

} // namespace MV_AutoSupport
