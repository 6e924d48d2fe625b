#pragma once
// Finds where the model needs support before any sampling: overhanging faces and downward tips.

namespace MV_AutoSupport {

class TriMesh;

class CutePointDetector {
public:
    void SetMesh(TriMesh *mesh) { m_mesh = mesh; }
    void SetOverhangAngle(int degrees) { m_angle = degrees; }
    int overhangAngle() const { return m_angle; }

private:
    TriMesh *m_mesh = nullptr;
    int m_angle = 45;
};

} // namespace MV_AutoSupport
