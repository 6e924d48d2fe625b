#pragma once

#include "bbox3d.h"
#include "segment3d.h"
#include "solidkit_global.h"

#include <QVector>

namespace KEL {

class SOLIDKIT_EXPORT Mesh3DPrivate {
public:
    // Gives this object records of its own when they are shared with another mesh and moves
    // every opp and representative pointer onto them, so no pointer leads into another mesh.
    void detachTables();

    QVector<float> srcVertices;
    QVector<int> srcIndices;
    Bbox3D bound;
    bool boundValid = false;
    QVector<Segment3D> segments;
    // Point into segments; ascending by key.
    QVector<Segment3D *> halfSegments;
};

} // namespace KEL
