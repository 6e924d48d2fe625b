/*
 * Turns a Clipper polygon tree into prism meshes. processPolyTree hands the root to
 * processPolyNode, which walks down the tree and, for an outer contour, gathers the holes directly
 * below it and passes all the rings to extrudeRings. convertContour prepares each ring twice, raw
 * and tapered, both still in grid units; unitScale is handed on to extrudeRings. The first failure
 * ends the whole walk.
 */
#include "outlineextrusion.h"

#include "outlineextrusion_p.h"
#include "ringextrusion_p.h"
#include "shapesmithlog_p.h"

#include <pathops.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcShapeSmith, "orl.shapesmith", QtInfoMsg)

namespace ShapeSmith {

namespace {

bool countsAsOutline(const ClipperLib::Path &contour, const ClipperLib::Paths *outlines)
{
    if (!outlines)
        return true;
    return std::any_of(outlines->cbegin(), outlines->cend(), [&](const ClipperLib::Path &outline) {
        // The size test comes first because std::equal reads as many contour points as the outline
        // has. The same corners listed from another starting point do not match.
        return contour.size() >= outline.size() && std::equal(outline.cbegin(), outline.cend(), contour.cbegin());
    });
}

// The raw points go to the triangulation; the tapered ones are c + (p - c) * f, worked out in
// single precision as an offset plus a scaled point.
detail::ExtrusionRing convertContour(const ClipperLib::Path &contour, float factor)
{
    ClipperLib::Path points = contour;
    // A repeated first point would add a wall edge of zero length.
    if (points.size() > 1 && points.back() == points.front())
        points.pop_back();

    const ClipperLib::BBox box = ClipperLib::GetPathBound(contour);
    const ClipperLib::cInt cx = (box.minPt.X + box.maxPt.X) / 2;
    const ClipperLib::cInt cy = (box.minPt.Y + box.maxPt.Y) / 2;
    // With a box from 100 to 300 and a factor of 0.5, cx is 200 and ox 100, so 100 goes to 150 and
    // 300 to 250.
    const ClipperLib::cInt ox = cx - ClipperLib::cInt(float(cx) * factor);
    const ClipperLib::cInt oy = cy - ClipperLib::cInt(float(cy) * factor);

    detail::ExtrusionRing ring;
    ring.top.reserve(points.size());
    ring.bottom.reserve(points.size());
    for (const ClipperLib::IntPoint &p : points) {
        ring.top.emplace_back(double(p.X), double(p.Y));
        ring.bottom.emplace_back(double(float(p.X) * factor + float(ox)), double(float(p.Y) * factor + float(oy)));
    }
    return ring;
}

} // namespace

namespace detail {

bool processPolyNode(const ClipperLib::PolyNode &node, double unitScale, std::list<std::vector<float>> &vertexLists,
                     std::list<std::vector<int>> &indexLists, float depth, float taper, bool taperAll,
                     const ClipperLib::Paths *outlines)
{
    const auto factorOf = [&](const ClipperLib::Path &contour) {
        return taperAll || !countsAsOutline(contour, outlines) ? taper : 1.0f;
    };
    // The tree's root has an empty contour, so it yields no mesh and only leads on to its
    // children.
    if (!node.Contour.empty() && !node.IsHole()) {
        std::vector<ExtrusionRing> holes;
        for (const ClipperLib::PolyNode *child : node.Childs) {
            if (child->IsHole())
                holes.push_back(convertContour(child->Contour, factorOf(child->Contour)));
        }
        const ExtrusionResult result =
            extrudeRings(convertContour(node.Contour, factorOf(node.Contour)), std::move(holes), unitScale, depth,
                         WallWinding::CounterClockwiseOuter, vertexLists, indexLists);
        if (result == ExtrusionResult::Failed)
            return false;
    }
    // Holes are visited too: they give no mesh themselves, but islands hang below them.
    for (const ClipperLib::PolyNode *child : node.Childs) {
        if (!processPolyNode(*child, unitScale, vertexLists, indexLists, depth, taper, taperAll, outlines))
            return false;
    }
    return true;
}

} // namespace detail

bool processPolyTree(ClipperLib::PolyTree &tree, double unitScale, std::list<std::vector<float>> &vertexLists,
                     std::list<std::vector<int>> &indexLists, float depth, float taper, bool taperAll,
                     const ClipperLib::Paths *outlines)
{
    // Collected apart because processPolyNode appends as it goes, so a late failure leaves earlier
    // meshes behind.
    std::list<std::vector<float>> meshVertices;
    std::list<std::vector<int>> meshIndices;
    if (!detail::processPolyNode(tree, unitScale, meshVertices, meshIndices, depth, taper, taperAll, outlines))
        return false;
    vertexLists = std::move(meshVertices);
    indexLists = std::move(meshIndices);
    return true;
}

} // namespace ShapeSmith
