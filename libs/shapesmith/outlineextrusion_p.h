#pragma once
// The recursive step of the tree extrusion, for the builders that append to their caller's
// lists directly.

#include <clipper.hpp>

#include <list>
#include <vector>

namespace ShapeSmith {
namespace detail {

// Appends one mesh per outer contour at or below node; stops at the first contour whose
// triangulation fails and returns false, its mesh pair left empty in the lists.
bool processPolyNode(const ClipperLib::PolyNode &node, double unitScale, std::list<std::vector<float>> &vertexLists,
                     std::list<std::vector<int>> &indexLists, float depth, float taper, bool taperAll,
                     const ClipperLib::Paths *outlines);

} // namespace detail
} // namespace ShapeSmith
