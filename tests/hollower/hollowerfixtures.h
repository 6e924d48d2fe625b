#pragma once
// Checks on cavity meshes and the settings store shared by the hollowing tests.

#include <QCoreApplication>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVector3D>

#include <map>
#include <utility>
#include <vector>

namespace HollowerCheck {

// Points the native settings store of this process into folder, under a name of its own.
inline void useThrowAwayStore(const QString &folder, const QString &application)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QCoreApplication::setOrganizationName(QStringLiteral("ORLINDESKTEST"));
    QCoreApplication::setApplicationName(application);
}

inline QVector3D vertexAt(const std::vector<float> &v, int base, int index)
{
    const size_t i = size_t(index - base) * 3;
    return QVector3D(v[i], v[i + 1], v[i + 2]);
}

// Empty when every directed edge is used once and its reverse once (a closed, consistently
// wound surface) and every index names a vertex; else what is wrong.
inline QString closedSurfaceFault(const std::vector<float> &vertices, const std::vector<int> &indices, int base)
{
    const int count = int(vertices.size() / 3);
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = indices[t + size_t(k)], b = indices[t + size_t((k + 1) % 3)];
            if (a < base || a >= base + count)
                return QString("index %1 names no vertex").arg(a);
            ++edges[{a, b}];
        }
    }
    for (const auto &edge : edges) {
        if (edge.second != 1)
            return QString("edge %1-%2 is used %3 times").arg(edge.first.first).arg(edge.first.second).arg(edge.second);
        if (!edges.count({edge.first.second, edge.first.first}))
            return QString("edge %1-%2 has no partner").arg(edge.first.first).arg(edge.first.second);
    }
    return QString();
}

// Volume enclosed by the triangles, positive when their normals point outward.
inline double signedVolume(const std::vector<float> &vertices, const std::vector<int> &indices, int base)
{
    double sum = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const QVector3D a = vertexAt(vertices, base, indices[t]);
        const QVector3D b = vertexAt(vertices, base, indices[t + 1]);
        const QVector3D c = vertexAt(vertices, base, indices[t + 2]);
        sum += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c)));
    }
    return sum / 6;
}

} // namespace HollowerCheck
