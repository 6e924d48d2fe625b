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

} // namespace

ExtrusionResult extrudeRings(ExtrusionRing outer, std::vector<ExtrusionRing> holes, double scale, float depth,
                             WallWinding winding, std::list<std::vector<float>> &vertexLists,
                             std::list<std::vector<int>> &indexLists)
{
    if (!cleanRing(outer)) {
        qCDebug(lcShapeSmith) << "outline of" << outer.top.size() << "points without area left out";
        return ExtrusionResult::Skipped;
    }
    std::vector<ExtrusionRing> rings{std::move(outer)};
    for (ExtrusionRing &hole : holes) {
        if (cleanRing(hole))
            rings.push_back(std::move(hole));
        else
            qCDebug(lcShapeSmith) << "hole of" << hole.top.size() << "points without area left out";
    }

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
    for (const ExtrusionRing &ring : rings) {
        std::vector<p2t::Point *> line;
        for (const p2t::Point &p : ring.top) {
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
