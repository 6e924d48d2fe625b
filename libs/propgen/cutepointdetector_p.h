#pragma once
// Finds where the model needs support before any sampling: overhanging faces and downward tips
// (cute points: sharp points that hang down).

#include "treeinfo.h"

#include <vector>

namespace MV_AutoSupport {

class TriMesh;

class CutePointDetector {
public:
    void SetMesh(TriMesh *mesh) { m_mesh = mesh; }
    void SetOverhangAngle(int degrees) { m_angle = degrees; }
    int overhangAngle() const { return m_angle; }

    // Turns the face normals into unit vectors for good. Runs before the two passes below, so
    // that they can run side by side: afterwards the overhang pass writes only face marks.
    void NormaliseFaceNormals();
    // Marks and lists (ascending) the faces whose normal lies within the angle of straight down,
    // leaving out faces on the plate.
    void FindOverhangFaces(std::vector<int> &faces);
    void FindTipPoints(std::vector<SamplePoint> &tips) const;

private:
    TriMesh *m_mesh = nullptr;
    int m_angle = 45;
};

} // namespace MV_AutoSupport
