/*
 * Turns each layer's contour rings into integer outlines shrunk by half a line width, then shifts
 * outer boundaries and holes by separate amounts if asked to. In offsetLayerContours a ring
 * becomes a polygon in its layer's plane and is thinned, scaled and rounded; the rings of the
 * layer are then shrunk together into a tree that tells holes from outer rings. offsetBoundaries
 * needs that tree and runs only when one of the two extra offsets is not zero. An engine exception
 * is logged and leaves an empty result, so the remaining layers still get done.
 */
#include "contouroffset.h"
#include "extrudo_p.h"
#include "pathops.h"
#include "polygon3d.h"

#include <cmath>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
// A point this close to its successor (mm) is a repeat.
constexpr double kRepeatDistanceSquared = 1e-5 * 1e-5;
// Twice the area (mm²) of the triangle a point spans with its neighbours below which the point
// lies on the line between them.
constexpr double kCollinearCross = 0.001;
// Measured in offset distances: a corner sharper than 60 degrees would need a mitre longer than
// twice the offset and is squared off instead.
constexpr double kMiterLimit = 2;
constexpr double kArcTolerance = 0.25;

KEL::PolygonNormalAxis normalAxis(Stratifier::SlicerDir dir)
{
    switch (dir) {
    case Stratifier::DirX:
        return KEL::AxisX;
    case Stratifier::DirY:
        return KEL::AxisY;
    default:
        return KEL::AxisZ;
    }
}

KEL::Polygon3D toPolygon(const QVector<const SegIsc *> &ring, const Stratifier::LayerContours &layer)
{
    KEL::Polygon3D polygon;
    polygon.setAxis(normalAxis(layer.dir));
    polygon.setAxisValue(layer.position);
    for (const SegIsc *cut : ring)
        polygon << cut->point;
    return polygon;
}

// One forward pass over the closed ring: repeats and points on the line between their
// neighbours go, and each removal makes the next point's predecessor the one before it.
void thin(QVector<QVector2D> &ring)
{
    int i = 0;
    while (i < ring.size()) {
        // Read anew each time because removals shorten the ring. With two points left, predecessor
        // and successor coincide and the cross product is 0; a single point is its own successor.
        // Such rings therefore end up empty, and the loop stops before a modulo by zero.
        const int n = ring.size();
        const QVector2D p = ring.at(i);
        const QVector2D succ = ring.at((i + 1) % n);
        const QVector2D pred = ring.at((i + n - 1) % n);
        const double sx = double(succ.x()) - p.x();
        const double sy = double(succ.y()) - p.y();
        const double ax = double(p.x()) - pred.x();
        const double ay = double(p.y()) - pred.y();
        const double bx = double(succ.x()) - pred.x();
        const double by = double(succ.y()) - pred.y();
        // For (0,0), (5,0), (10,0) the cross product at the middle point is 5*0 - 0*10 = 0, so it
        // goes. The test measures area, not angle: a right-angled corner with 0.02 mm sides gives
        // 0.0004 and goes too. After a removal i stays, as the next point has moved into its
        // place.
        if (sx * sx + sy * sy <= kRepeatDistanceSquared || std::fabs(ax * by - ay * bx) < kCollinearCross)
            ring.remove(i);
        else
            ++i;
    }
}

Path toPath(QVector<QVector2D> ring)
{
    thin(ring);
    Path path;
    path.reserve(size_t(ring.size()));
    // The product is a float, so large coordinates land on a coarser grid than one unit: near 100
    // mm the step is 8 units, or 0.000008 mm.
    for (const QVector2D &p : ring)
        path.emplace_back(cInt(std::roundf(p.x() * kUnitsPerMm)), cInt(std::roundf(p.y() * kUnitsPerMm)));
    return path;
}

// Moves the outer boundaries and the holes of the shrunk outlines apart from each other.
Paths offsetBoundaries(const PolyTree &tree, const Paths &shrunk, double innerOffset, double outerOffset)
{
    Paths paths = shrunk;
    Paths holes;
    Paths outers;
    for (const PolyNode *node : GetAllTreeNodes(tree)) {
        if (!node->IsOpen())
            (node->IsHole() ? holes : outers).push_back(node->Contour);
    }
    const auto concatenated = [](Paths a, const Paths &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    if (!isZero(outerOffset)) {
        offsetPaths(outers, outers, outerOffset * 1000000, jtMiter, kMiterLimit);
        // Narrowed outer rings clip the shrunk outline, which can open a hole at the new edge or
        // drop it altogether. The hole list is therefore read again from the clipped result before
        // the holes are offset.
        if (outerOffset < 0) {
            paths = outers & paths;
            if (!isZero(innerOffset)) {
                PolyTree narrowed;
                toPolyTree(paths, narrowed);
                holes.clear();
                for (const PolyNode *node : GetAllTreeNodes(narrowed)) {
                    if (!node->IsOpen() && node->IsHole())
                        holes.push_back(node->Contour);
                }
            }
        } else {
            paths = concatenated(outers, holes);
        }
    }
    if (!isZero(innerOffset)) {
        // Offset alone, the holes count as outer rings, so a positive value enlarges them.
        offsetPaths(holes, holes, innerOffset * 1000000, jtMiter, kMiterLimit);
        // Enlarged holes can cross an outer boundary or each other, so they are subtracted.
        // Narrowed holes stay within their former outlines and are simply listed beside the outer
        // rings.
        paths = innerOffset > 0 ? paths - holes : concatenated(outers, holes);
    }
    return paths;
}

} // namespace

bool isZero(double x)
{
    return std::fabs(x) <= 1e-12;
}

void offsetPaths(const Paths &in, Paths &out, double delta, JoinType joinType, float miterLimit)
{
    if (in.empty())
        return;
    Paths result;
    try {
        ClipperOffset offsetter(miterLimit, kArcTolerance);
        offsetter.AddPaths(in, joinType, etClosedPolygon);
        offsetter.Execute(result, delta);
    } catch (const clipperException &e) {
        qCWarning(lcExtrudo) << "polygon offset failed:" << e.what();
        // A failed offset empties out instead of leaving its former paths there.
        result.clear();
    }
    out = std::move(result);
}

void offsetLayerContours(const QVector<Stratifier::LayerContours> &layers, QList<LayerPaths> &out, double lineWidth,
                         double innerOffset, double outerOffset)
{
    for (const Stratifier::LayerContours &layer : layers) {
        LayerPaths result;
        result.height = layer.position;
        // A layer without rings still gets its entry: buildLayers takes the first element of the
        // result without checking for one.
        if (layer.rings.isEmpty()) {
            out << result;
            continue;
        }
        Paths paths;
        paths.reserve(size_t(layer.rings.size()));
        for (const QVector<const SegIsc *> &ring : layer.rings)
            paths.push_back(toPath(toPolygon(ring, layer)));
        PolyTree tree;
        try {
            // Even-odd filling lets nesting alone decide what is a hole, whichever way the rings
            // run.
            SimplifyPolygons(paths, pftEvenOdd);
            ClipperOffset offsetter(kMiterLimit, kArcTolerance);
            offsetter.AddPaths(paths, jtMiter, etClosedPolygon);
            // A line width of 0.4 mm gives a delta of -200,000 units: outer rings move in by 0.2
            // mm and holes grow by 0.2 mm on each side.
            offsetter.Execute(tree, -lineWidth * 1000000 * 0.5);
        } catch (const clipperException &e) {
            qCWarning(lcExtrudo) << "outline offset failed at height" << layer.position << ":" << e.what();
            tree.Clear();
        }
        paths = toPaths(tree);
        if (!isZero(innerOffset) || !isZero(outerOffset)) {
            qCDebug(lcExtrudo) << " tree.ChildCount" << tree.ChildCount();
            paths = offsetBoundaries(tree, paths, innerOffset, outerOffset);
        }
        qCDebug(lcExtrudo) << "height" << layer.position << "c Size " << layer.rings.size() << "output" << paths.size();
        result.paths = std::move(paths);
        out << result;
    }
}
