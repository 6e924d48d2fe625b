#pragma once
// Spreads support points over the overhanging faces and ridges and merges them into one list.

#include "pointkey.h"

namespace MV_AutoSupport {

class TriMesh;

class FaceSampler {
public:
    void SetMesh(TriMesh *mesh) { m_mesh = mesh; }
    void SetGrid(const GlobalFaceGrid *grid) { m_grid = grid; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    void SetGridCell(float cell) { m_gridCell = cell; }
    float spacing() const { return m_spacing; }
    float gridCell() const { return m_gridCell; }

private:
    TriMesh *m_mesh = nullptr;
    const GlobalFaceGrid *m_grid = nullptr;
    float m_gridCell = 1.2f;
    float m_spacing = 2.0f;
};

} // namespace MV_AutoSupport
