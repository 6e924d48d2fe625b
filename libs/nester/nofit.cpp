#include "nofit_p.h"

#include <cstdint>

namespace {

struct Edge {
    NestPoint d;
    int bStart; // start vertex in B of a reversed B edge; -1 for A's edges
};

std::int64_t cross(const NestPoint &a, const NestPoint &b)
{
    return std::int64_t(a.x) * b.y - std::int64_t(a.y) * b.x;
}

std::int64_t dot(const NestPoint &a, const NestPoint &b)
{
    return std::int64_t(a.x) * b.x + std::int64_t(a.y) * b.y;
}

// Angles run clockwise from the reference direction d0, in [0, 2 pi). They are compared
// exactly: by half turn ([0, pi) or [pi, 2 pi)), then by the sign of the cross product, so that
// parallel edges always merge.
class AngleOrder {
public:
    explicit AngleOrder(const NestPoint &d0) : m_d0(d0) {}

    bool before(const NestPoint &a, const NestPoint &b) const
    {
        const int ha = half(a), hb = half(b);
        if (ha != hb)
            return ha < hb;
        return cross(a, b) < 0;
    }
    bool same(const NestPoint &a, const NestPoint &b) const { return half(a) == half(b) && cross(a, b) == 0; }

private:
    int half(const NestPoint &e) const
    {
        const std::int64_t c = cross(m_d0, e);
        return (c < 0 || (c == 0 && dot(m_d0, e) > 0)) ? 0 : 1;
    }

    NestPoint m_d0;
};

} // namespace

void NoFit::predictBounds(const PartOutline &a, const PartOutline &b, int *minX, int *maxX, int *minY,
                          int *maxY)
{
    const NestPoint &ref = b.v[0];
    *minX = a.minX - b.maxX + ref.x;
    *maxX = a.maxX - b.minX + ref.x;
    *minY = a.minY - b.maxY + ref.y;
    *maxY = a.maxY - b.minY + ref.y;
}

void NoFit::build(const PartOutline &a, const PartOutline &b)
{
    // A's top vertex (largest y, then smallest x) closes the reference edge e0, which starts at
    // the vertex before it.
    int top = 0;
    for (int k = 1; k < a.count; ++k) {
        if (a.v[k].y > a.v[top].y || (a.v[k].y == a.v[top].y && a.v[k].x < a.v[top].x))
            top = k;
    }
    const int ref = a.count > 1 ? (top + a.count - 1) % a.count : 0;

    Edge edges[NestLimits::kMaxNoFitVertices];
    int n = 0;
    if (a.count > 1) {
        for (int k = 0; k < a.count; ++k) {
            const NestPoint &p = a.v[(ref + k) % a.count];
            const NestPoint &q = a.v[(ref + k + 1) % a.count];
            edges[n++] = {{q.x - p.x, q.y - p.y}, -1};
        }
    }
    if (b.count > 1) {
        for (int k = 0; k < b.count; ++k) {
            const NestPoint &p = b.v[k];
            const NestPoint &q = b.v[(k + 1) % b.count];
            edges[n++] = {{p.x - q.x, p.y - q.y}, k};
        }
    }
    if (n == 0) {
        count = 1;
        v[0] = a.v[0];
        computeBounds();
        splitSides();
        return;
    }

    // A point A has no edge of its own; B's first edge then gives the reference direction.
    const AngleOrder order(edges[0].d);
    for (int i = 1; i < n; ++i) {
        const Edge e = edges[i];
        int j = i;
        for (; j > 0 && order.before(e.d, edges[j - 1].d); --j)
            edges[j] = edges[j - 1];
        edges[j] = e;
    }
    // The edges of the largest angle are left out: they are the one closing edge of the outline.
    int kept = n;
    while (kept > 1 && order.same(edges[kept - 1].d, edges[n - 1].d))
        --kept;

    count = 0;
    v[count++] = a.v[ref];
    int firstB = -1;
    for (int i = 0; i < kept; ++i) {
        if (firstB < 0 && edges[i].bStart >= 0)
            firstB = edges[i].bStart;
        const NestPoint &last = v[count - 1];
        const NestPoint next{last.x + edges[i].d.x, last.y + edges[i].d.y};
        if (i > 0 && order.same(edges[i].d, edges[i - 1].d))
            v[count - 1] = next;
        else
            v[count++] = next;
    }
    // The outline started at A's reference vertex minus B's vertex firstB; B's own reference is
    // its first vertex.
    if (firstB > 0) {
        const int dx = b.v[0].x - b.v[firstB].x, dy = b.v[0].y - b.v[firstB].y;
        for (int k = 0; k < count; ++k) {
            v[k].x += dx;
            v[k].y += dy;
        }
    }
    computeBounds();
    splitSides();
}

void NoFit::splitSides()
{
    m_rowY = minY - 1;
    m_leftCount = m_rightCount = 0;
    m_leftAt = m_rightAt = 0;
    if (count < 3)
        return;
    // Clockwise with y up, the outline runs from its top down the right side, then up the left.
    // The sides leave out a horizontal top or bottom edge, whose rows take the edge test.
    int topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
    for (int k = 1; k < count; ++k) {
        const NestPoint &p = v[k];
        if (p.y > v[topLeft].y || (p.y == v[topLeft].y && p.x < v[topLeft].x))
            topLeft = k;
        if (p.y > v[topRight].y || (p.y == v[topRight].y && p.x > v[topRight].x))
            topRight = k;
        if (p.y < v[bottomLeft].y || (p.y == v[bottomLeft].y && p.x < v[bottomLeft].x))
            bottomLeft = k;
        if (p.y < v[bottomRight].y || (p.y == v[bottomRight].y && p.x > v[bottomRight].x))
            bottomRight = k;
    }
    for (int k = bottomLeft;; k = (k + 1) % count) {
        m_left[m_leftCount++] = v[k];
        if (k == topLeft)
            break;
    }
    for (int k = bottomRight;; k = (k + count - 1) % count) {
        m_right[m_rightCount++] = v[k];
        if (k == topRight)
            break;
    }
}

void NoFit::spanRow(int y)
{
    m_rowY = y;
    // Each side's edge from a vertex at or below the row to one above it.
    while (m_left[m_leftAt + 1].y <= y)
        ++m_leftAt;
    while (m_right[m_rightAt + 1].y <= y)
        ++m_rightAt;

    const NestPoint &l0 = m_left[m_leftAt], &l1 = m_left[m_leftAt + 1];
    const std::int64_t ln = std::int64_t(y - l0.y) * (l1.x - l0.x), ld = l1.y - l0.y;
    // ceil(l0.x + ln / ld) with ld > 0
    const std::int64_t lq = ln >= 0 ? (ln + ld - 1) / ld : -((-ln) / ld);
    m_lo = int(l0.x + lq);
    m_loOnOutline = ln % ld == 0;

    // The right side runs downwards in the outline's order: its edge starts at the upper vertex.
    const NestPoint &p = m_right[m_rightAt + 1], &q = m_right[m_rightAt];
    const std::int64_t rn = std::int64_t(y - p.y) * (q.x - p.x), rd = q.y - p.y;
    m_reach = int(rn / rd + p.x + 1);
    // floor(p.x + rn / rd)
    const std::int64_t fn = -rn, fd = -rd; // rn / rd = fn / fd with fd > 0
    const std::int64_t fq = fn >= 0 ? fn / fd : -((-fn + fd - 1) / fd);
    m_hi = int(p.x + fq);
    m_hiOnOutline = fn % fd == 0;
}

int NoFit::collision(int x, int y)
{
    if (x < minX || x > maxX || y < minY || y > maxY)
        return 0;
    if (count < 3 || y == minY || y == maxY)
        return edgeCollision(x, y);
    if (y != m_rowY)
        spanRow(y);
    if (x < m_lo || x > m_hi)
        return 0;
    if ((x == m_lo && m_loOnOutline) || (x == m_hi && m_hiOnOutline))
        return edgeCollision(x, y);
    return m_reach - x;
}

int NoFit::edgeCollision(int x, int y) const
{
    // On the outline: the scan may jump past the next vertex on this row, all of the row between
    // lying on the convex outline too.
    for (int k = 0; k < count; ++k) {
        const NestPoint &p = v[k];
        const NestPoint &q = v[(k + 1) % count];
        const bool onLine = std::int64_t(q.y - y) * (x - p.x) == std::int64_t(y - p.y) * (q.x - x);
        if (onLine && std::int64_t(x - q.x) * (x - p.x) <= 0 && std::int64_t(y - q.y) * (y - p.y) <= 0) {
            for (int i = 0; i < count; ++i) {
                if (v[i].y == y && v[i].x > x)
                    return v[i].x - x + 1;
            }
            return 1;
        }
    }
    // Strictly inside or outside: count the edges crossing the ray to the right, each edge
    // taking the rows from its lower end up to below its upper end, so that a vertex on the ray
    // counts once. Inside the convex outline one edge is crossed; the scan jumps past it.
    int crossings = 0;
    int skip = 0;
    for (int k = 0; k < count; ++k) {
        const NestPoint &p = v[k];
        const NestPoint &q = v[(k + 1) % count];
        if ((p.y > y) == (q.y > y))
            continue;
        const std::int64_t side = std::int64_t(p.x - x) * (q.y - p.y) + std::int64_t(y - p.y) * (q.x - p.x);
        if (q.y > p.y ? side <= 0 : side >= 0)
            continue;
        ++crossings;
        skip = int(std::int64_t(y - p.y) * (q.x - p.x) / (q.y - p.y)) + p.x - x + 1;
    }
    return (crossings % 2) ? skip : 0;
}
