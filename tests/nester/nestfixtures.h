#pragma once
// Part outlines for the nesting tests and benchmark, made from a seeded generator so that every
// run sees the same parts.

#include <QList>
#include <QPolygon>

#include <cmath>
#include <random>

namespace NestFixtures {

// vertices points on an ellipse of the given extent, at sorted random angles, clockwise (y up)
// and rounded to the grid: convex up to the rounding.
inline QPolygon convexOutline(std::mt19937 &rng, int vertices, int width, int height)
{
    std::uniform_real_distribution<double> turn(0, 2 * M_PI);
    QVector<double> angles;
    for (int k = 0; k < vertices; ++k)
        angles << turn(rng);
    std::sort(angles.begin(), angles.end(), std::greater<double>());
    QPolygon outline;
    for (double a : angles)
        outline << QPoint(int(std::lround(width / 2.0 * (1 + std::cos(a)))), int(std::lround(height / 2.0 * (1 + std::sin(a)))));
    return outline;
}

// count outlines of 8 to 20 vertices, 40 to 150 units wide and high.
inline QList<QPolygon> randomConvexOutlines(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> vertices(8, 20);
    std::uniform_int_distribution<int> extent(40, 150);
    QList<QPolygon> outlines;
    for (int i = 0; i < count; ++i) {
        const int n = vertices(rng);
        const int w = extent(rng);
        outlines << convexOutline(rng, n, w, extent(rng));
    }
    return outlines;
}

} // namespace NestFixtures
