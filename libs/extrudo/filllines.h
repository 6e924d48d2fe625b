#pragma once
// Parallel fill lines over the scene, clipped into the parts of every layer at angles that
// turn from layer to layer, and grouped into runs of neighbouring lines whose ends lie close
// together, so that a run prints as one zig-zag.
//
// Coordinates are Clipper integer units, 1 mm = 1,000,000 units. A fill line is a two-point
// open path; a run is a Paths of lines on neighbouring scan lines, in print order.

#include "extrudo_global.h"
#include "slicedlayer.h"

#include <QList>
#include <QMap>

#include <clipper.hpp>

namespace KEL {
class Bbox3D;
}

// Horizontal lines spacing units apart, alternately left to right and right to left, over the
// square that holds the box under any rotation about its centre; the middle line passes
// through the centre. Empty for a spacing of 0 or less or for a box that is not finite.
EXTRUDO_EXPORT ClipperLib::Paths fillLines(const KEL::Bbox3D &bounds, qint64 spacing);

// Fills solidLines and infillLines of every part of every layer: kind 0 (solid) from
// lineSets[0] into solidArea, kind 1 (sparse) from lineSets[1] into infillArea, kind 2 from
// lineSets[2] into shells[0] of support parts. angles holds each kind's angle for the first
// layer and is advanced by angleSteps after every layer.
EXTRUDO_EXPORT void clipFillLines(QMap<int, SlicedLayer> &layers, ClipperLib::IntPoint center, float lineWidth,
                                  const ClipperLib::Paths lineSets[3], const int angleSteps[3], int angles[3]);

// Clips lines into region, shrunk by half a line width, once per pass at baseAngle + 90 degrees
// times the pass, and appends the runs to out. The region is turned back instead of turning the
// larger line set.
EXTRUDO_EXPORT void clipToRegion(QList<ClipperLib::Paths> &out, const ClipperLib::Paths &lines,
                                 const ClipperLib::Paths &region, ClipperLib::IntPoint center, float lineWidth,
                                 int passes, int baseAngle);

// Groups clipped pieces of horizontal scan lines into runs: a piece joins a run when it lies on
// a scan line at most |spacing| from the run's last line and overlaps that line in x; of
// several such pieces on one scan line the one starting nearest to the run's end is taken.
EXTRUDO_EXPORT QList<ClipperLib::Paths> joinScanSegments(const ClipperLib::Paths &segments, qint64 spacing);

// Rotation in place about center, in single precision as the rest of the fill code expects.
EXTRUDO_EXPORT void rotatePaths(ClipperLib::Path &path, ClipperLib::IntPoint center, float degrees);
EXTRUDO_EXPORT void rotatePaths(ClipperLib::Paths &paths, ClipperLib::IntPoint center, float degrees);
EXTRUDO_EXPORT void rotatePaths(QList<ClipperLib::Paths> &runs, ClipperLib::IntPoint center, float degrees);
