#pragma once
// What lies under the mouse, and the cut tool's screen line and plane.

#include "triangle3d.h"

#include <QList>
#include <QPoint>
#include <QVector3D>

class BaseNode;

struct PickedMeshInfo {
    // Not owned; null when nothing is under the mouse.
    BaseNode *node = nullptr;
    // World coordinates; face id -1 when nothing was picked.
    Triangle3D face;
    QVector3D hitPoint{0, 0, 0};
    QVector3D rayDir{0, 0, -1};
    // Where the mouse ray meets z = 0.
    QVector3D platformPoint{0, 0, -1};
};

struct SplitMeshLine {
    bool drawing = false;
    bool finished = false;
    QPoint start;
    QPoint end;
    QList<QVector3D> points;
};

struct SplitMeshPlane {
    bool valid = false;
    QVector3D point{0, 0, 0};
    QVector3D normal{0, 0, 1};
};
