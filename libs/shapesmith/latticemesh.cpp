#include "latticemesh.h"

#include "outlineextrusion.h"
#include "primitives.h"
#include "shapesmithlog_p.h"

#include <pathops.h>

#include <algorithm>
#include <cmath>

namespace ShapeSmith {

namespace {

// Cells and outlines are laid on a grid of int(10^power) units: powers past 9 would not fit.
bool gridFits(int power)
{
    return power >= 0 && power <= 9;
}

// Grid units by which a result is opened when Clipper's rounding left it crossing itself.
constexpr double kOpening = 2;

struct LatticeSteps {
    float column = 0;
    float row = 0;
    float shift = 0;
};

LatticeSteps latticeSteps(int N, float radius, float wall)
{
    const double root3 = std::sqrt(3.0);
    float A = 0, row = 0;
    if (N == 4) {
        A = radius + wall * std::sqrt(2.0f) / 2;
        row = A;
    } else if (N == 6) {
        const float apothem = float(radius * root3 / 2);
        A = float((2 * apothem + wall) * root3 / 2);
        row = apothem + wall / 2;
    } else {
        A = float((2 * radius + wall) * root3 / 2);
        row = radius + wall / 2;
    }
    return {2 * A, row, A};
}

} // namespace

void createLayoutShapePaths(ClipperLib::Paths &result, ClipperLib::Paths &shape, int N, float cellDiameter,
                            float borderWidth, float wallWidth, bool keepCells, double minAreaRatio, int power)
{
    result.clear();
    const double S = std::pow(10.0, power);
    const float radius = cellDiameter / 2;
    if (!gridFits(power)) {
        qCDebug(lcShapeSmith) << "no lattice on a grid of 10 ^" << power;
        return;
    }
    const std::vector<QPointF> corners = createPolygon(radius, {}, N, false);
    const ClipperLib::Path cell = polygonListToPaths({QPolygonF(QVector<QPointF>(corners.begin(), corners.end()))}, int(S)).front();

    ClipperLib::BBox box;
    for (const ClipperLib::Path &path : shape)
        box.unite(ClipperLib::GetPathBound(path));

    LatticeSteps steps = latticeSteps(N, radius, wallWidth);
    const float scale = float(S);
    steps.column *= scale;
    steps.row *= scale;
    steps.shift *= scale;

    const float minX = float(box.minPt.X), maxX = float(box.maxPt.X);
    const float minY = float(box.minPt.Y), maxY = float(box.maxPt.Y);
    // A step that does not move the single-precision accumulators would never end the rows.
    const auto advances = [](float from, float step) { return step > 0 && from + step > from; };
    if (cell.empty() || box.minPt.X > box.maxPt.X || !advances(maxX, steps.column) || !advances(maxY, steps.row)
        || !advances(std::abs(minX), steps.column) || !advances(std::abs(minY), steps.row)) {
        qCDebug(lcShapeSmith) << "no lattice of" << N << "sides, diameter" << cellDiameter << "and wall" << wallWidth;
        return;
    }

    ClipperLib::Paths cells;
    int rowIndex = 0;
    float y = minY;
    do {
        float x = minX + (rowIndex % 2 ? steps.shift : 0);
        do {
            ClipperLib::Path placed;
            ClipperLib::TranslatePath(cell, placed, ClipperLib::IntPoint(ClipperLib::cInt(x), ClipperLib::cInt(y)));
            cells.push_back(std::move(placed));
            x += steps.column;
        } while (x < maxX + steps.column);
        y += steps.row;
        ++rowIndex;
    } while (y < maxY + steps.row);

    using ClipperLib::operator&;
    using ClipperLib::operator-;
    if (keepCells) {
        result = cells & shape;
    } else {
        ClipperLib::ClipperOffset offset(2, 0.25);
        offset.AddPaths(shape, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths shrunk;
        offset.Execute(shrunk, double(-scale * borderWidth));
        result = cells & shrunk;
    }

    // Holes count by their size as much as outlines do.
    if (minAreaRatio != 0) {
        const double whole = std::abs(ClipperLib::Area(cell));
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](const ClipperLib::Path &p) {
                                        return std::abs(ClipperLib::Area(p)) / whole - minAreaRatio < -1e-12;
                                    }),
                     result.end());
    }
    if (!keepCells)
        result = shape - result;
}

void createPattenPolyhedronData(std::list<std::vector<float>> &vertexLists, std::list<std::vector<int>> &indexLists,
                                int height, float taper, const QList<QPolygonF> &outline, int N, float cellDiameter,
                                float borderWidth, float wallWidth, bool keepCells, double minAreaRatio, int power)
{
    if (!gridFits(power)) {
        vertexLists.clear();
        indexLists.clear();
        return;
    }
    const double S = std::pow(10.0, power);
    ClipperLib::PolyTree shapeTree;
    ClipperLib::toPolyTree(polygonListToPaths(outline, int(S)), shapeTree);
    ClipperLib::Paths shape;
    ClipperLib::PolyTreeToPaths(shapeTree, shape);

    ClipperLib::Paths result;
    createLayoutShapePaths(result, shape, N, cellDiameter, borderWidth, wallWidth, keepCells, minAreaRatio, power);

    // A fresh tree: refilling the outline's tree with an empty result would leave the outline
    // in it and extrude the bare outline.
    ClipperLib::PolyTree tree;
    ClipperLib::toPolyTree(result, tree);
    if (ShapeSmith::processPolyTree(tree, 1.0 / S, vertexLists, indexLists, float(height), taper, keepCells, &shape))
        return;

    // Clipper rounds the crossings of cells and outline to whole units; where cells meet the
    // outline (no border), a cut-out cell may then stay a hole a fraction of a unit inside the
    // outline, crossing it, instead of notching it. Opening the result by a few units (shrink,
    // then grow back) merges such holes into the outline; the lattice itself is unchanged.
    ClipperLib::Paths opened;
    for (double delta : {-kOpening, kOpening}) {
        ClipperLib::ClipperOffset offset(2, 0.25);
        offset.AddPaths(delta < 0 ? result : opened, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offset.Execute(opened, delta);
    }
    qCDebug(lcShapeSmith) << "lattice meshes failed, once more with the result opened by" << kOpening << "units";
    ClipperLib::PolyTree openedTree;
    ClipperLib::toPolyTree(opened, openedTree);
    ShapeSmith::processPolyTree(openedTree, 1.0 / S, vertexLists, indexLists, float(height), taper, keepCells, &shape);
}

} // namespace ShapeSmith
