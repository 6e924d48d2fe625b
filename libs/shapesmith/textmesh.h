#pragma once
// Text set in a font as closed, extruded letter solids: one mesh for every outer outline of the
// glyphs, with the holes directly inside it cut out. x and y are the units of Qt's text
// outline with y turned up, the text centred on the origin; the solids span z from -depth/2 to
// +depth/2. Each mesh is laid out as the outline-tree extrusion lays out its meshes.
//
// Each builder comes with flat arrays (x, y, z floats; three indices per triangle) or with
// triples; both give the same meshes.

#include "shapesmith_global.h"

#include <QFont>
#include <QString>

#include <array>
#include <list>
#include <vector>

namespace ShapeSmith {

// Clears the lists and fills them with the text's solids, centred by the text's bounding
// rectangle. With outline the letters are hollow: bands of outlineWidth along their outlines.
// A triangulation that fails ends the build with a warning, the meshes made so far kept and
// the failing outline's pair left empty.
SHAPESMITH_EXPORT void createTextPolyhedronData2(std::list<std::vector<float>> &vertices,
                                                 std::list<std::vector<int>> &indices, const QString &text,
                                                 const QFont &font, float depth, bool outline, float outlineWidth);
SHAPESMITH_EXPORT void createTextPolyhedronData2(std::list<std::vector<std::array<float, 3>>> &vertices,
                                                 std::list<std::vector<std::array<int, 3>>> &indices,
                                                 const QString &text, const QFont &font, float depth, bool outline,
                                                 float outlineWidth);

// Appends the text's solids to the lists, centred by the text's tight bounding rectangle, the
// outlines first united on a grid of a millionth of a unit.
SHAPESMITH_EXPORT void createTextPolyhedronData(std::list<std::vector<float>> &vertices,
                                                std::list<std::vector<int>> &indices, const QString &text,
                                                const QFont &font, float depth);
SHAPESMITH_EXPORT void createTextPolyhedronData(std::list<std::vector<std::array<float, 3>>> &vertices,
                                                std::list<std::vector<std::array<int, 3>>> &indices,
                                                const QString &text, const QFont &font, float depth);

} // namespace ShapeSmith
