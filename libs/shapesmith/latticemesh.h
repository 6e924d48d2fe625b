#pragma once
// Lattices of regular polygon cells inside an outline: the cells themselves, clipped to the
// outline, or the outline as a plate perforated by the cells behind a solid border; as Clipper
// paths and as extruded meshes.
//
// Cells are the regular polygons of createPolygon (circumradius half the cell diameter, first
// corner on +x). They sit in rows from the outline's lower left corner, every other row shifted
// by half a column step, w (the wall width) apart: for 4 sides a diamond lattice w apart along
// the diagonals, for 6 a hexagonal lattice w apart, for any other count the cells'
// circumcircles packed hexagonally w apart.

#include "shapesmith_global.h"

#include <QList>
#include <QPolygonF>

#include <clipper.hpp>

#include <list>
#include <vector>

namespace ShapeSmith {

// Replaces result with the lattice of shape, in grid units at scale 10^power: with keepCells
// the cells clipped to shape, otherwise shape minus the cells that lie inside it shrunk by
// borderWidth. A minAreaRatio other than 0 first drops every piece smaller than that part of a
// whole cell. Side counts outside 3..360, powers outside 0..9, and diameters or wall widths
// that leave no room between cells give an empty result.
SHAPESMITH_EXPORT void createLayoutShapePaths(ClipperLib::Paths &result, ClipperLib::Paths &shape, int N,
                                              float cellDiameter, float borderWidth, float wallWidth, bool keepCells,
                                              double minAreaRatio, int power);

// The lattice of outline (in caller units) as meshes of the given height, replacing the lists'
// contents: with keepCells every cell tapered, otherwise the plate with tapered holes and
// straight outer walls.
SHAPESMITH_EXPORT void createPattenPolyhedronData(std::list<std::vector<float>> &vertexLists,
                                                  std::list<std::vector<int>> &indexLists, int height, float taper,
                                                  const QList<QPolygonF> &outline, int N, float cellDiameter,
                                                  float borderWidth, float wallWidth, bool keepCells,
                                                  double minAreaRatio, int power);

} // namespace ShapeSmith
