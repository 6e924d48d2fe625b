// The hull kind: the raft under the convex hull of the footprint, as a bottom disc, a top ring
// and a floor disc.
#include "geometry.h"
#include "pointkey.h"
#include "raftbuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MV_AutoSupport {

namespace {

// Twice the signed area of o-a-b, positive when the path turns left: (0,0), (1,0), (0,1) gives 1.
// BuildHull decides by this sign which points to drop.
double cross2(const Vec2f &o, const Vec2f &a, const Vec2f &b)
{
    const double ax = double(a[0]) - o[0], ay = double(a[1]) - o[1];
    const double bx = double(b[0]) - o[0], by = double(b[1]) - o[1];
    return ax * by - bx * ay;
}

Vec2f unit2(const Vec2f &d)
{
    // A zero vector yields +x instead of a division by zero, so opposite normals that cancel out
    // still give a usable direction.
    const float l = len(d);
    return l > 0.0f ? d / l : Vec2f(1.0f, 0.0f);
}

// The outward normal of a counter-clockwise outline's edge.
Vec2f rightNormal(const Vec2f &from, const Vec2f &to)
{
    // An edge running along +x gives (0, -1), which points out of a counter-clockwise outline at
    // its bottom side. On a clockwise outline the same formula would point inwards.
    const Vec2f d = to - from;
    const float l = len(d);
    return l > 0.0f ? Vec2f(d[1] / l, -d[0] / l) : Vec2f(1.0f, 0.0f);
}

// The direction a vertex moves when its outline grows: the mean of its two edge normals.
Vec2f vertexNormal(const std::vector<Vec2f> &ring, size_t i)
{
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0. The result
    // has length 1 whatever the corner angle, so moving a square corner by d shifts its two edges
    // by about 0.71 d.
    const size_t n = ring.size();
    const Vec2f &prev = ring[(i + n - 1) % n], &cur = ring[i], &next = ring[(i + 1) % n];
    return unit2(rightNormal(prev, cur) + rightNormal(cur, next));
}

} // namespace

// Orders by the integer keys of x, then y, then z. BuildHull's sweep needs this left-to-right
// order, and samples with equal keys count as one in the sorted set.
bool RaftBuilder::SampleKeyLess::operator()(const Vec3f &a, const Vec3f &b) const
{
    const std::array<int, 3> ka{keyOf(a[0]), keyOf(a[1]), keyOf(a[2])}, kb{keyOf(b[0]), keyOf(b[1]), keyOf(b[2])};
    return ka < kb;
}

// Appends the centre of each plan-view cell met while walking the triangle edges, once per cell,
// at z = 0. Triangle interiors are not walked, as they cannot extend a convex hull beyond the
// edges.
void RaftBuilder::SampleFootprint(TriMesh *mesh, float s, std::vector<Vec3f> &out)
{
    if (!mesh || mesh->vertices.empty() || !(s > 0.0f)) return;
    mesh->computeBox();
    const Vec3f lo = mesh->boxMin, hi = mesh->boxMax;
    // The far side's index plus 1 is the number of cells: index 2 makes 3. The clamps in visit
    // hold rounded points inside this range, which the flat array index relies on.
    const int nx = std::max(1, cellIndex(hi[0], lo[0], s) + 1), ny = std::max(1, cellIndex(hi[1], lo[1], s) + 1);
    std::vector<char> seen(size_t(nx) * size_t(ny), 0);
    const auto visit = [&](const Vec3f &p) {
        const int cx = std::min(nx - 1, std::max(0, cellIndex(p[0], lo[0], s)));
        const int cy = std::min(ny - 1, std::max(0, cellIndex(p[1], lo[1], s)));
        char &flag = seen[size_t(cx) * size_t(ny) + size_t(cy)];
        if (flag) return;
        flag = 1;
        out.emplace_back(lo[0] + float(cx) * s + s / 2, lo[1] + float(cy) * s + s / 2, 0.0f);
    };
    for (int f = 0; f < int(mesh->faces.size()); ++f)
        for (int k = 0; k < 3; ++k) {
            const Vec3f a = mesh->corner(f, k), b = mesh->corner(f, (k + 1) % 3);
            visit(a);
            visit(b);
            const float l = dist(b, a);
            if (!(l > 0.0f)) continue;
            const float step = s / l;
            // Steps are one cell long, measured in 3D, so on a sloping edge they are shorter in
            // plan. With s = 2 and l = 8 the step is 0.25 and n runs from 1 to 3.
            for (int n = 1; float(n) * step < 1.0f; ++n) visit(a + (b - a) * (float(n) * step));
        }
}

void RaftBuilder::SetFootprintSamples(const std::vector<Vec3f> &samples)
{
    // The sorted copy drives the hull sweep; the copy in the given order lets firstSample find the
    // earliest sample for a key.
    sortedSamples.insert(samples.begin(), samples.end());
    footprintSamples = samples;
}

void RaftBuilder::BuildHull()
{
    innerOutline.clear();
    // Cell centres that are collinear but for float rounding count as collinear.
    const double eps = 1e-6;
    // Both chains run left to right: upper keeps only right turns, lower only left turns, and a
    // point that breaks this is popped before the next one goes in. For the corners of a square of
    // side 2 at the origin, upper ends as (0,0), (0,2), (2,2) and lower as (0,0), (2,0), (2,2).
    std::vector<Vec2f> upper, lower;
    for (const Vec3f &p3 : sortedSamples) {
        const Vec2f p(p3[0], p3[1]);
        while (upper.size() >= 2 && cross2(upper[upper.size() - 2], upper.back(), p) >= -eps) upper.pop_back();
        upper.push_back(p);
        while (lower.size() >= 2 && cross2(lower[lower.size() - 2], lower.back(), p) <= eps) lower.pop_back();
        lower.push_back(p);
    }
    // Hull corners take the coordinates of the first sample with the same key.
    const PointKeyLess less;
    const auto firstSample = [&](const Vec2f &p) {
        const Vec3f q(p[0], p[1], 0.0f);
        for (const Vec3f &s : footprintSamples)
            if (!less(s, q) && !less(q, s)) return Vec2f(s[0], s[1]);
        return p;
    };
    // Reading upper backwards and then lower forwards makes the outline counter-clockwise, which
    // rightNormal needs to point outwards.
    for (size_t i = upper.size(); i-- > 0;) innerOutline.push_back(firstSample(upper[i]));
    // The ends of lower are skipped because upper has them already; i + 1 < size also copes with
    // an empty chain. Collinear samples leave two points, which BuildHullRaft turns away.
    for (size_t i = 1; i + 1 < lower.size(); ++i) innerOutline.push_back(firstSample(lower[i]));
}

// Replaces each hull corner by a curve, then builds the outer outline at distance margin. Each
// rounded vertex yields exactly one outer vertex at the same index, so the two outlines have equal
// length and start side by side.
void RaftBuilder::RoundAndOffsetHull()
{
    const std::vector<Vec2f> hull = innerOutline;
    const size_t n = hull.size();
    std::vector<Vec2f> rounded;
    std::set<std::array<int, 2>> seen;
    std::vector<Vec2f> curve;
    for (size_t i = 0; i < n; ++i) {
        const Vec2f prev = hull[(i + n - 1) % n], cur = hull[i], next = hull[(i + 1) % n];
        // On an edge longer than 2.1 the curve starts 1 from the corner, so the cuts from both
        // ends stay apart: length 5 leaves 3 straight. A shorter edge is cut at its middle, where
        // both curves meet.
        const Vec2f a = double(dist(cur, prev)) > 2.1 ? cur - unit2(cur - prev) : (prev + cur) * 0.5f;
        const Vec2f b = double(dist(next, cur)) > 2.1 ? cur + unit2(next - cur) : (cur + next) * 0.5f;
        curve.clear();
        bezierPoints(a, cur, b, 5, curve);
        curve.push_back(b);
        // A midpoint shared by two curves would appear twice and make an edge of no length, so the
        // key set lets only the first through.
        for (const Vec2f &p : curve)
            if (seen.insert({keyOf(p[0]), keyOf(p[1])}).second) rounded.push_back(p);
    }
    innerOutline = rounded;

    outerOutline.clear();
    const size_t r = rounded.size();
    const double m = margin;
    for (size_t i = 0; i < r; ++i) {
        const Vec2f prev = rounded[(i + r - 1) % r], cur = rounded[i], next = rounded[(i + 1) % r];
        const Vec2f np = rightNormal(prev, cur), nn = rightNormal(cur, next);
        const double s1x = prev[0] + m * np[0], s1y = prev[1] + m * np[1];
        const double e1x = cur[0] + m * np[0], e1y = cur[1] + m * np[1];
        const double s2x = cur[0] + m * nn[0], s2y = cur[1] + m * nn[1];
        const double e2x = next[0] + m * nn[0], e2y = next[1] + m * nn[1];
        const double d1x = e1x - s1x, d1y = e1y - s1y, d2x = e2x - s2x, d2y = e2y - s2y;
        const double det = d1x * d2y - d1y * d2x;
        bool used = false;
        if (std::fabs(det) >= 1e-10) {
            // tt is the place along the first shifted edge where the two shifted lines meet. At
            // the corner (2,0) between (0,0) and (2,2) with margin 1 it is 1.5, giving (3,-1),
            // which is past the end of that edge; the vertex then moves by margin along the mean
            // normal.
            const double tt = ((s2x - s1x) * d2y - (s2y - s1y) * d2x) / det;
            const double px = s1x + d1x * tt, py = s1y + d1y * tt;
            const bool onLine = d1x * (py - s1y) - d1y * (px - s1x) == 0.0;
            const bool inBox = px >= std::min(s1x, e1x) && px <= std::max(s1x, e1x) && py >= std::min(s1y, e1y)
                && py <= std::max(s1y, e1y);
            if (onLine && inBox) {
                outerOutline.emplace_back(float(px), float(py));
                used = true;
            }
        }
        if (!used) outerOutline.push_back(cur + unit2(np + nn) * float(m));
    }
}

void RaftBuilder::BuildHullRaft()
{
    BuildHull();
    if (innerOutline.size() < 3) return;
    RoundAndOffsetHull();
    const std::vector<Vec2f> &outer = outerOutline, &inner = innerOutline;
    const size_t o = outer.size(), p = inner.size();
    if (o < 3 || p < 3) return;

    const auto centroid = [](const std::vector<Vec2f> &ring) {
        Vec2f c;
        for (const Vec2f &q : ring) c += q;
        return c / float(ring.size());
    };
    // hullVertices is laid out as outer, its centroid, outer, inner, inner, its centroid. The face
    // lists count from the start of their own block, and BuildHullMesh adds the offsets. It reads
    // from index 0, so the vertices and face lists must be empty on entry.
    hullVertices.insert(hullVertices.end(), outer.begin(), outer.end());
    hullVertices.push_back(centroid(outer));
    for (size_t i = 0; i < o; ++i) bottomCapFaces.emplace_back(int(o), int(i), int((i + 1) % o));

    hullVertices.insert(hullVertices.end(), outer.begin(), outer.end());
    hullVertices.insert(hullVertices.end(), inner.begin(), inner.end());
    size_t i = 0, j = 0;
    while (i < o) {
        // Of the two inner points that the next outer point could join, the nearer one is taken.
        // Keeping the current one makes one triangle; moving to the next makes two and advances j
        // as well.
        const float h = dist(outer[(i + 1) % o], inner[j % p]), k = dist(outer[(i + 1) % o], inner[(j + 1) % p]);
        const int oi = int(i % o), oi1 = int((i + 1) % o), ij = int(o + j % p), ij1 = int(o + (j + 1) % p);
        if (h <= k) {
            ringFaces.emplace_back(oi, oi1, ij);
            ++i;
        } else {
            ringFaces.emplace_back(oi, ij1, ij);
            ringFaces.emplace_back(oi, oi1, ij1);
            ++i;
            ++j;
        }
    }

    hullVertices.insert(hullVertices.end(), inner.begin(), inner.end());
    hullVertices.push_back(centroid(inner));
    for (size_t q = 0; q < p; ++q) innerCapFaces.emplace_back(int(p), int(q), int((q + 1) % p));
    BuildHullMesh();
}

void RaftBuilder::BuildHullMesh()
{
    // Must come before d is worked out, since the tangent uses the clamped angle.
    clampSlope();
    const float a = thickness, b = innerThickness;
    // The slope is measured from the vertical: at 45 degrees and thickness 0.5 the top moves out
    // by 0.5.
    const float d = float(std::tan(double(slopeAngle) * 3.14159265358 / 180.0) * double(a));
    const std::vector<Vec2f> &outer = outerOutline, &inner = innerOutline;
    const int o = int(outer.size()), p = int(inner.size());
    auto mesh = std::make_unique<TriMesh>();
    for (int i = 0; i <= o; ++i) mesh->vertices.emplace_back(hullVertices[size_t(i)][0], hullVertices[size_t(i)][1], 0.0f);
    for (int i = 0; i < o; ++i) {
        const Vec2f q = outer[size_t(i)] + vertexNormal(outer, size_t(i)) * d;
        mesh->vertices.emplace_back(q[0], q[1], a);
    }
    for (int i = 0; i < p; ++i) {
        const Vec2f q = inner[size_t(i)] + vertexNormal(inner, size_t(i)) * d;
        mesh->vertices.emplace_back(q[0], q[1], a);
    }
    // Mesh vertices follow the order of hullVertices, so this offset equals the one used to read
    // the floor points. With o = p = 24 the ring starts at 25, the floor at 73, and there are 98
    // vertices.
    const size_t floorStart = size_t(o + 1 + o + p);
    for (int i = 0; i <= p; ++i) {
        const Vec2f &q = hullVertices[size_t(2 * o + p + 1 + i)];
        mesh->vertices.emplace_back(q[0], q[1], b);
    }
    for (const TriFace &f : bottomCapFaces) mesh->faces.push_back(f);
    const int ringShift = o + 1;
    for (const TriFace &f : ringFaces) mesh->faces.emplace_back(f.v[0] + ringShift, f.v[1] + ringShift, f.v[2] + ringShift);
    for (const TriFace &f : innerCapFaces)
        mesh->faces.emplace_back(f.v[0] + int(floorStart), f.v[1] + int(floorStart), f.v[2] + int(floorStart));
    mesh->computeFaceNormals();
    mesh->computeBox();
    raftMesh = std::move(mesh);
}

} // namespace MV_AutoSupport
