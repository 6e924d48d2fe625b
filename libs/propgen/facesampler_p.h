#pragma once
// Spreads support points over the overhanging faces and ridges, finds the local minima that
// would print in mid-air, and merges everything into one list without duplicates.

#include "pointkey.h"
#include "treeinfo.h"

#include <set>
#include <vector>

namespace MV_AutoSupport {

class TriMesh;

class FaceSampler {
public:
    void SetMesh(TriMesh *mesh) { m_mesh = mesh; }
    void SetGrid(const GlobalFaceGrid *grid) { m_grid = grid; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    void SetGridCell(float cell) { m_gridCell = cell; }
    float spacing() const { return m_spacing; }

    // Vertices lower than everything around them; `vertices` gets their indices, `points` one
    // downward point each, in ascending vertex order.
    void FindLocalMinima(std::set<int> &vertices, std::vector<SamplePoint> &points);
    void SampleOverhangAreas(const std::vector<int> &overhangFaces, const std::set<int> &minimaVertices,
                             const std::vector<SamplePoint> &minima, std::vector<SamplePoint> &out);
    void SampleRidges(const std::vector<int> &overhangFaces, std::vector<SamplePoint> &out);
    // Appends tips, area and ridge samples whose positions are new (local minima count as
    // present) and turns every normal to at most 45 degrees from straight down.
    static void MergeSamples(const std::vector<SamplePoint> &tips, const std::vector<SamplePoint> &area,
                             const std::vector<SamplePoint> &ridge, const std::vector<SamplePoint> &minima,
                             std::vector<SamplePoint> &out);

private:
    GridKey3i cellOf(const Vec3f &p) const;

    TriMesh *m_mesh = nullptr;
    const GlobalFaceGrid *m_grid = nullptr;
    float m_gridCell = 1.2f;
    float m_spacing = 2.0f;
};

} // namespace MV_AutoSupport
