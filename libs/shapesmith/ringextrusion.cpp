#include "ringextrusion_p.h"

#include "shapesmithlog_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace ShapeSmith {
namespace detail {

namespace {

// Glyph outlines come as doubles from Qt's curve flattening, tree contours as whole grid units:
// one absolute tolerance tells repeated points apart in both.
constexpr double kSamePoint = 1e-12;

bool samePoint(const p2t::Point &a, const p2t::Point &b)
{
    return std::abs(a.x - b.x) <= kSamePoint && std::abs(a.y - b.y) <= kSamePoint;
}

double twiceArea(const std::vector<p2t::Point> &ring)
{
    double sum = 0;
    for (size_t k = 0, m = ring.size(); k < m; ++k) {
        const p2t::Point &a = ring[k];
        const p2t::Point &b = ring[(k + 1) % m];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// A ring the triangulation can close: no point repeats its predecessor, at least three points
// are left and they enclose some area (relative to the ring's extent, so that rounding noise
// on collinear points does not count as area).
bool cleanRing(ExtrusionRing &ring)
{
    ExtrusionRing kept;
    kept.top.reserve(ring.top.size());
    kept.bottom.reserve(ring.bottom.size());
    for (size_t k = 0; k < ring.top.size(); ++k) {
        if (!kept.top.empty() && samePoint(kept.top.back(), ring.top[k]))
            continue;
        kept.top.push_back(ring.top[k]);
        kept.bottom.push_back(ring.bottom[k]);
    }
    while (kept.top.size() > 1 && samePoint(kept.top.back(), kept.top.front())) {
        kept.top.pop_back();
        kept.bottom.pop_back();
    }
    if (kept.top.size() < 3)
        return false;

    double minX = kept.top[0].x, maxX = minX, minY = kept.top[0].y, maxY = minY;
    for (const p2t::Point &p : kept.top) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double extent = std::max(maxX - minX, maxY - minY);
    if (std::abs(twiceArea(kept.top)) <= 1e-12 * extent * extent)
        return false;
    ring = std::move(kept);
    return true;
}

// Rings that pass through one point more than once (two lobes meeting at a corner, a hole
// touching its outline) would reach the triangulation as one vertex, whose triangles then name
// only one of the ring points there and leave the walls of the others open. At such a point
// the boundary is relinked so that every corner bounds one wedge of material, and the points
// given to the triangulation are moved a hair into their own wedge; the mesh keeps the true
// positions.
struct SeparatedRings {
    std::vector<ExtrusionRing> rings;
    std::vector<std::vector<p2t::Point>> triangulated;
};

SeparatedRings separateTouchingRings(std::vector<ExtrusionRing> rings, WallWinding winding)
{
    // Angles are taken with the material on the left of every ring.
    const double turn = winding == WallWinding::CounterClockwiseOuter ? 1.0 : -1.0;
    const double fullTurn = 2 * M_PI;

    struct Corner {
        p2t::Point top, bottom;
        int next, prev;
    };
    std::vector<Corner> corners;
    for (const ExtrusionRing &ring : rings) {
        const int first = int(corners.size()), m = int(ring.top.size());
        for (int k = 0; k < m; ++k)
            corners.push_back({ring.top[size_t(k)], ring.bottom[size_t(k)], first + (k + 1) % m, first + (k + m - 1) % m});
    }
    const auto angleTo = [&](int from, int to) {
        return std::atan2(turn * (corners[size_t(to)].top.y - corners[size_t(from)].top.y),
                          corners[size_t(to)].top.x - corners[size_t(from)].top.x);
    };

    std::vector<int> order(corners.size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = int(g);
    const auto lessPoint = [&](int a, int b) {
        const p2t::Point &p = corners[size_t(a)].top, &q = corners[size_t(b)].top;
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    };
    std::sort(order.begin(), order.end(), lessPoint);

    std::vector<int> next(corners.size());
    for (size_t g = 0; g < corners.size(); ++g)
        next[g] = corners[g].next;
    std::vector<bool> touching(corners.size(), false);
    bool relinked = false;
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        while (end < order.size() && !lessPoint(order[start], order[end]))
            ++end;
        if (end - start > 1) {
            // Around the point, each edge leaving it is followed counter-clockwise by the edge
            // arriving that closes its wedge of material.
            struct Spoke {
                double angle;
                bool leaving;
                int corner;
            };
            std::vector<Spoke> spokes;
            for (size_t i = start; i < end; ++i) {
                const int g = order[i];
                spokes.push_back({angleTo(g, corners[size_t(g)].next), true, g});
                spokes.push_back({angleTo(g, corners[size_t(g)].prev), false, g});
            }
            std::sort(spokes.begin(), spokes.end(), [](const Spoke &a, const Spoke &b) {
                return a.angle < b.angle || (a.angle == b.angle && !a.leaving && b.leaving);
            });
            std::vector<int> pairing(corners.size(), -1);
            bool paired = true;
            for (size_t i = 0; i < spokes.size() && paired; ++i) {
                const Spoke &after = spokes[(i + 1) % spokes.size()];
                if (spokes[i].leaving)
                    paired = !after.leaving;
                if (spokes[i].leaving && paired)
                    pairing[size_t(after.corner)] = corners[size_t(spokes[i].corner)].next;
            }
            if (paired) {
                for (size_t i = start; i < end; ++i) {
                    const int g = order[i];
                    next[size_t(g)] = pairing[size_t(g)];
                    touching[size_t(g)] = true;
                }
                relinked = true;
            }
        }
        start = end;
    }

    SeparatedRings out;
    if (!relinked) {
        for (const ExtrusionRing &ring : rings)
            out.triangulated.push_back(ring.top);
        out.rings = std::move(rings);
        return out;
    }

    std::vector<int> prev(corners.size());
    for (size_t g = 0; g < corners.size(); ++g)
        prev[size_t(next[g])] = int(g);
    std::vector<bool> visited(corners.size(), false);
    for (size_t first = 0; first < corners.size(); ++first) {
        if (visited[first])
            continue;
        ExtrusionRing ring;
        std::vector<p2t::Point> triangulated;
        for (int g = int(first); !visited[size_t(g)]; g = next[size_t(g)]) {
            visited[size_t(g)] = true;
            const Corner &c = corners[size_t(g)];
            ring.top.push_back(c.top);
            ring.bottom.push_back(c.bottom);
            p2t::Point moved = c.top;
            if (touching[size_t(g)]) {
                const double leaving = angleTo(g, next[size_t(g)]);
                double wedge = angleTo(g, prev[size_t(g)]) - leaving;
                while (wedge <= 0)
                    wedge += fullTurn;
                const double middle = leaving + wedge / 2;
                const auto length = [&](int to) {
                    return std::hypot(corners[size_t(to)].top.x - c.top.x, corners[size_t(to)].top.y - c.top.y);
                };
                const double hair = 1e-6 * std::min(length(next[size_t(g)]), length(prev[size_t(g)]));
                moved.x += hair * std::cos(middle);
                moved.y += hair * turn * std::sin(middle);
            }
            triangulated.push_back(moved);
        }
        if (ring.top.size() < 3)
            continue;
        out.rings.push_back(std::move(ring));
        out.triangulated.push_back(std::move(triangulated));
    }
    return out;
}

} // namespace

ExtrusionResult extrudeRings(ExtrusionRing outer, std::vector<ExtrusionRing> holes, double scale, float depth,
                             WallWinding winding, std::list<std::vector<float>> &vertexLists,
                             std::list<std::vector<int>> &indexLists)
{
    if (!cleanRing(outer)) {
        qCDebug(lcShapeSmith) << "outline of" << outer.top.size() << "points without area left out";
        return ExtrusionResult::Skipped;
    }
    std::vector<ExtrusionRing> cleaned{std::move(outer)};
    for (ExtrusionRing &hole : holes) {
        if (cleanRing(hole))
            cleaned.push_back(std::move(hole));
        else
            qCDebug(lcShapeSmith) << "hole of" << hole.top.size() << "points without area left out";
    }
    SeparatedRings separated = separateTouchingRings(std::move(cleaned), winding);
    const std::vector<ExtrusionRing> &rings = separated.rings;

    vertexLists.emplace_back();
    indexLists.emplace_back();
    std::vector<float> &xyz = vertexLists.back();
    std::vector<int> &indices = indexLists.back();

    // All top points in one array, so that a triangle corner's index is its offset in it.
    size_t n = 0;
    for (const ExtrusionRing &ring : rings)
        n += ring.top.size();
    std::vector<p2t::Point> points;
    points.reserve(n);
    std::vector<std::vector<p2t::Point *>> polylines;
    for (const std::vector<p2t::Point> &ring : separated.triangulated) {
        std::vector<p2t::Point *> line;
        for (const p2t::Point &p : ring) {
            points.push_back(p);
            line.push_back(&points.back());
        }
        polylines.push_back(std::move(line));
    }

    std::vector<std::array<int, 3>> caps;
    try {
        p2t::CDT cdt(polylines.front());
        for (size_t r = 1; r < polylines.size(); ++r)
            cdt.AddHole(polylines[r]);
        cdt.Triangulate();
        for (const p2t::Triangle *t : cdt.GetTriangles())
            caps.push_back({int(t->GetPoint(0) - points.data()), int(t->GetPoint(1) - points.data()),
                            int(t->GetPoint(2) - points.data())});
    } catch (const std::exception &e) {
        qCWarning(lcShapeSmith) << "文字生成网格失败" << e.what();
        return ExtrusionResult::Failed;
    }

    // The scale is rounded to float first, as the callers' grid scales are stored, the product
    // is taken in double.
    const double unit = double(float(scale));
    xyz.reserve(6 * n);
    const auto writeLayer = [&](const std::vector<p2t::Point> ExtrusionRing::*layer, float z) {
        for (const ExtrusionRing &ring : rings) {
            for (const p2t::Point &p : ring.*layer) {
                xyz.push_back(float(p.x * unit));
                xyz.push_back(float(p.y * unit));
                xyz.push_back(z);
            }
        }
    };
    writeLayer(&ExtrusionRing::top, depth / 2);
    writeLayer(&ExtrusionRing::bottom, -depth / 2);

    const int nn = int(n);
    indices.reserve(6 * caps.size() + 6 * n);
    for (const std::array<int, 3> &t : caps)
        indices.insert(indices.end(), {t[0], t[1], t[2], nn + t[2], nn + t[1], nn + t[0]});
    int s = 0;
    for (const ExtrusionRing &ring : rings) {
        const int m = int(ring.top.size());
        for (int k = 0; k < m; ++k) {
            const int k1 = (k + 1) % m;
            if (winding == WallWinding::ClockwiseOuter)
                indices.insert(indices.end(), {nn + s + k1, s + k, s + k1, nn + s + k1, nn + s + k, s + k});
            else
                indices.insert(indices.end(), {nn + s + k1, s + k1, s + k, nn + s + k1, s + k, nn + s + k});
        }
        s += m;
    }
    return ExtrusionResult::Built;
}

} // namespace detail
} // namespace ShapeSmith
