#pragma once
// Extrusion of a Clipper polygon tree: every outer contour with the holes directly inside it
// becomes one closed prism, its top at +depth/2 and its bottom at -depth/2, the bottom
// optionally scaled about the centre of each contour's bounding box (the taper).
//
// Mesh layout: the rings (outer contour first, then its holes in child order) without closing
// points form the top layer, the same rings, tapered, the bottom layer; then for each cap
// triangle the top triangle followed by its bottom mirror, then two wall triangles per ring
// edge. Islands inside holes are meshes of their own, after the contour around their hole.

#include "shapesmith_global.h"

#include <clipper.hpp>

#include <list>
#include <vector>

namespace ShapeSmith {

// Extrudes the tree with coordinates times unitScale (the reciprocal of the grid's scale). The
// bottom ring of a contour is scaled by taper when taperAll is set or when the contour is not
// one of outlines (a contour counts as an outline when its first points are all of an
// outline's points; no list means every contour counts, an empty list that none does). When
// every contour triangulates, the meshes replace the lists' contents and the result is true;
// otherwise the lists are left as they were and the result is false.
SHAPESMITH_EXPORT bool processPolyTree(ClipperLib::PolyTree &tree, double unitScale,
                                       std::list<std::vector<float>> &vertexLists,
                                       std::list<std::vector<int>> &indexLists, float depth, float taper,
                                       bool taperAll, const ClipperLib::Paths *outlines);

} // namespace ShapeSmith
