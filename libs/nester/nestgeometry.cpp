#include "nestoutline_p.h"

#include <cmath>
#include <cstdint>

Q_LOGGING_CATEGORY(lcNester, "orl.nester", QtInfoMsg)

namespace NestGeometry {

int shoelaceArea(const QPolygon &polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return 0;
    auto term = [&](int i) {
        const QPoint &before = polygon.at((i + n - 1) % n);
        const QPoint &after = polygon.at((i + 1) % n);
        return double(polygon.at(i).y()) * (double(before.x()) - double(after.x()));
    };
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += term(i);
    return int(float(std::fabs(sum / 2)));
}

namespace {

// Larger extents cannot be placed in any turn; keeping below them keeps every later sum and
// product of coordinates far inside int.
constexpr std::int64_t kMaxExtent = NestLimits::kPlateHeight;

std::int64_t cross(const NestPoint &o, const NestPoint &a, const NestPoint &b)
{
    return std::int64_t(a.x - o.x) * (b.y - o.y) - std::int64_t(a.y - o.y) * (b.x - o.x);
}

} // namespace

bool normalisedHull(const QPolygon &polygon, PartOutline *hull)
{
    const int n = polygon.size();
    if (n == 0 || n > NestLimits::kMaxVertices)
        return false;
    std::int64_t minX = polygon.at(0).x(), maxX = minX, minY = polygon.at(0).y(), maxY = minY;
    for (const QPoint &p : polygon) {
        minX = qMin<std::int64_t>(minX, p.x());
        maxX = qMax<std::int64_t>(maxX, p.x());
        minY = qMin<std::int64_t>(minY, p.y());
        maxY = qMax<std::int64_t>(maxY, p.y());
    }
    if (maxX - minX > kMaxExtent || maxY - minY > kMaxExtent)
        return false;

    // Monotone chain over the points sorted by x, then y; insertion sort keeps it allocation free.
    NestPoint sorted[NestLimits::kMaxVertices];
    for (int i = 0; i < n; ++i) {
        const NestPoint p{int(polygon.at(i).x() - minX), int(polygon.at(i).y() - minY)};
        int j = i;
        for (; j > 0 && (sorted[j - 1].x > p.x || (sorted[j - 1].x == p.x && sorted[j - 1].y > p.y)); --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = p;
    }
    int unique = 0;
    for (int i = 0; i < n; ++i) {
        if (unique == 0 || sorted[i].x != sorted[unique - 1].x || sorted[i].y != sorted[unique - 1].y)
            sorted[unique++] = sorted[i];
    }
    if (unique < 3) {
        hull->count = unique;
        for (int i = 0; i < unique; ++i)
            hull->v[i] = sorted[i];
        hull->computeBounds();
        return true;
    }
    // Lower chain left to right, then upper chain right to left, keeping only left turns: a
    // counter-clockwise hull, reversed below.
    NestPoint chain[2 * NestLimits::kMaxVertices];
    int k = 0;
    for (int i = 0; i < unique; ++i) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], sorted[i]) <= 0)
            --k;
        chain[k++] = sorted[i];
    }
    for (int i = unique - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], sorted[i]) <= 0)
            --k;
        chain[k++] = sorted[i];
    }
    hull->count = k - 1; // the last point repeats the first
    for (int i = 0; i < hull->count; ++i)
        hull->v[i] = chain[hull->count - 1 - i];
    hull->computeBounds();
    return true;
}

void turn(const PartOutline &outline, int turns, PartOutline *turned)
{
    turned->count = outline.count;
    for (int k = 0; k < outline.count; ++k) {
        const NestPoint &p = outline.v[k];
        switch (turns) {
        case 0:
            turned->v[k] = p;
            break;
        case 1:
            turned->v[k] = {p.y, -p.x};
            break;
        case 2:
            turned->v[k] = {-p.x, -p.y};
            break;
        default:
            turned->v[k] = {-p.y, p.x};
            break;
        }
    }
    turned->computeBounds();
}

} // namespace NestGeometry
