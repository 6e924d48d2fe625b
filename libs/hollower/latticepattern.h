#pragma once
// The lattice of the hollowing infill: regular polygon cells in staggered rows over the face of
// a box, with walls of a given width between neighbouring cells.
//
// Coordinates are Clipper integers in voxel units times the integer scale (L mm becomes
// L / voxelSize * scale), the unit of the slice paths, so the pattern is subtracted from them
// as it is. Not reversed, the pattern is the walls (the box face minus the cells), which stay
// material while the cells become cavity; reversed, it is the cells, which stay solid pillars.

#include "bbox3d.h"
#include "hollower_global.h"

#include <clipper.hpp>

// Appends the corners of one regular polygon of circumradius radius (mm) centred on the origin,
// at whole-degree steps of 360 / nEdge (at least 1) starting at 0 degrees; with close the first
// corner is appended again at the end. Nothing for nEdge 0.
HOLLOWER_EXPORT void regularPolygonPath(ClipperLib::Path &out, float radius, int nEdge, int scale, float invVoxel,
                                        bool close);

// Fills out with the pattern over the box face perpendicular to axis (0 X, 1 Y, 2 Z). diameter
// is twice a cell's circumradius and lineWidth the wall width, both in mm. A pattern whose
// pitches are not positive (diameter and width both 0) or a box that is not finite gives no
// pattern.
HOLLOWER_EXPORT void latticePaths(ClipperLib::Paths &out, const KEL::Bbox3D &box, int axis, int nEdge,
                                  bool isReverseFilling, float diameter, float lineWidth, int scale, float voxelSize);
