#pragma once
// The one extruder behind the text and outline-tree builders: an outer ring and its holes become
// a closed prism mesh, the top layer being the rings as triangulated, the bottom layer the same
// rings (or their tapered copies) one depth lower.

#include <poly2tri.h>

#include <list>
#include <vector>

namespace ShapeSmith {
namespace detail {

// One ring of a mesh: top are the points handed to the triangulation, bottom the points of the
// bottom layer, one for each top point. Neither repeats its first point at the end.
struct ExtrusionRing {
    std::vector<p2t::Point> top;
    std::vector<p2t::Point> bottom;
};

// The builders wind their walls differently because their outer rings run differently: the text
// rings clockwise (glyph outlines with y turned up), the Clipper tree's counter-clockwise.
enum class WallWinding { ClockwiseOuter, CounterClockwiseOuter };

enum class ExtrusionResult { Built, Skipped, Failed };

// Cleans the rings first: a point equal to the one before it (and a last point equal to the
// first) is dropped, and a ring left with fewer than three points or no area is left out, so
// that the triangulation only ever sees rings it can close. Without a usable outer ring nothing
// is appended and the result is Skipped. Otherwise one vertex and one index vector are appended
// to the lists and filled; when the triangulation throws they stay empty, the warning of the
// builders is written and the result is Failed. Coordinates are multiplied by scale.
ExtrusionResult extrudeRings(ExtrusionRing outer, std::vector<ExtrusionRing> holes, double scale, float depth,
                             WallWinding winding, std::list<std::vector<float>> &vertexLists,
                             std::list<std::vector<int>> &indexLists);

} // namespace detail
} // namespace ShapeSmith
