#pragma once
// The hull of a point cloud as qhull computes it, in double precision from the same floats.

#include <QSet>
#include <QVector>

struct OracleHull {
    bool ok = false;
    double volume = 0;
    double area = 0;
    // Input positions of the hull's vertices.
    QSet<int> vertices;
};

OracleHull qhullOf(const QVector<float> &xyz);
