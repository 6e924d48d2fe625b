/*
 * Checks flat triangle arrays for closedness and winding by counting directed edges, and measures
 * the enclosed volume. The edge checks return text for the first fault in index or edge order, and
 * an empty string when there is none.
 */
#include "meshchecks.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace OrlTest {

QVector3D vertexAt(const std::vector<float> &vertices, int base, int index)
{
    const size_t i = size_t(index - base) * 3;
    return QVector3D(vertices[i], vertices[i + 1], vertices[i + 2]);
}

QString closedSurfaceFault(const std::vector<float> &vertices, const std::vector<int> &indices, int base)
{
    const int count = int(vertices.size() / 3);
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = indices[t + size_t(k)], b = indices[t + size_t((k + 1) % 3)];
            // Testing a is enough, because b becomes a at the next corner of the same triangle.
            if (a < base || a >= base + count)
                return QString("index %1 names no vertex").arg(a);
            ++edges[{a, b}];
        }
    }
    for (const auto &edge : edges) {
        // A second use in the same direction means that two facets disagree in winding or that
        // more than two share the edge.
        if (edge.second != 1)
            return QString("edge %1-%2 is used %3 times").arg(edge.first.first).arg(edge.first.second).arg(edge.second);
        if (!edges.count({edge.first.second, edge.first.first}))
            return QString("edge %1-%2 has no partner").arg(edge.first.first).arg(edge.first.second);
    }
    return QString();
}

QString unbalancedEdgeFault(const std::vector<int> &indices)
{
    std::map<std::pair<int, int>, int> net;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = indices[t + size_t(k)], b = indices[t + size_t((k + 1) % 3)];
            // Both directions share one key: 2-5 adds 1 and 5-2 takes 1 away, so four facets that
            // run +1, -1, +1, -1 balance to 0.
            net[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
        }
    }
    for (const auto &edge : net) {
        if (edge.second != 0)
            return QString("edge %1-%2 runs %3 more times one way than the other")
                .arg(edge.first.first)
                .arg(edge.first.second)
                .arg(std::abs(edge.second));
    }
    return QString();
}

double signedVolume(const std::vector<float> &vertices, const std::vector<int> &indices, int base)
{
    double sum = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const QVector3D a = vertexAt(vertices, base, indices[t]);
        const QVector3D b = vertexAt(vertices, base, indices[t + 1]);
        const QVector3D c = vertexAt(vertices, base, indices[t + 2]);
        // Six times the signed volume of the tetrahedron from the origin to this triangle. Over a
        // closed surface the parts outside the solid cancel.
        sum += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c)));
    }
    return sum / 6;
}

} // namespace OrlTest
