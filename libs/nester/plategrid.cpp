#include "plategrid_p.h"

#include <algorithm>
#include <cmath>

using namespace NestLimits;

void PlateGrid::reset()
{
    std::fill(m_cells, m_cells + kCells, std::uint16_t(0));
    m_stamp = 1;
}

void PlateGrid::nextRun()
{
    if (m_stamp == kLastStamp)
        reset();
    else
        ++m_stamp;
}

// Rounding toward zero puts a step of an edge that runs toward smaller coordinates up to one
// cell past its end; covered cells stay inside the part's bounding box, where the runs are kept.
void PlateGrid::mark(const PartOutline &outline, int x, int y)
{
    if (x >= outline.minX && x <= outline.maxX && y >= outline.minY && y <= outline.maxY)
        setCovered(cell(x, y), 0);
}

void PlateGrid::rasterise(const PartOutline &outline, const NestPoint &from, const NestPoint &to)
{
    mark(outline, from.x, from.y);
    mark(outline, to.x, to.y);
    const int steps = qMax(1, qMax(std::abs(to.x - from.x), std::abs(to.y - from.y)));
    const double dx = double(to.x - from.x) / steps;
    const double dy = double(to.y - from.y) / steps;
    auto sign = [](double d) { return d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0); };
    double x = from.x + 0.5 * sign(dx);
    double y = from.y + 0.5 * sign(dy);
    for (int s = 0; s < steps; ++s) {
        mark(outline, int(x), int(y));
        x += dx;
        y += dy;
    }
}

void PlateGrid::fill(const PartOutline &outline)
{
    int sumX = 0, sumY = 0;
    for (int k = 0; k < outline.count; ++k) {
        sumX += outline.v[k].x;
        sumY += outline.v[k].y;
    }
    const int seedX = sumX / outline.count, seedY = sumY / outline.count;
    // A seed on the edges means a part a cell or two thin, whose inside the edges already cover;
    // filling from there would flood the free plate around it. The fill also never leaves the
    // part's bounding box, whatever the rasterised edges let through.
    if (covered(seedX, seedY))
        return;
    int head = 0, tail = 0;
    setCovered(cell(seedX, seedY), 0);
    m_queue[tail++] = cell(seedX, seedY);
    while (head < tail) {
        const int c = m_queue[head++];
        const int x = c % kGridColumns, y = c / kGridColumns;
        const NestPoint next[4] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
        for (const NestPoint &p : next) {
            if (p.x < outline.minX || p.x > outline.maxX || p.y < outline.minY || p.y > outline.maxY)
                continue;
            const int n = cell(p.x, p.y);
            if (covered(p.x, p.y))
                continue;
            setCovered(n, 0);
            m_queue[tail++] = n;
        }
    }
}

void PlateGrid::updateRuns(const PartOutline &outline)
{
    // Only runs ending in the part's rows and reaching into it change: walk each row from the
    // part's right end leftwards until the first free cell left of the part.
    for (int y = outline.minY; y <= outline.maxY; ++y) {
        int run = outline.maxX + 1 < kGridColumns && covered(outline.maxX + 1, y) ? coveredRun(outline.maxX + 1, y) : 0;
        for (int x = outline.maxX; x >= 0; --x) {
            if (!covered(x, y)) {
                if (x < outline.minX)
                    break;
                run = 0;
                continue;
            }
            setCovered(cell(x, y), ++run);
        }
    }
}

void PlateGrid::cover(const PartOutline &outline)
{
    for (int k = 0; k < outline.count; ++k)
        rasterise(outline, outline.v[k], outline.v[(k + 1) % outline.count]);
    fill(outline);
    updateRuns(outline);
}
