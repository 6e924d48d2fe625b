#pragma once
// Splitting a layer's outlines into parts (islands) with their wall loops, handing the solid
// and sparse fill regions to the parts they lie in, and making support islands.
//
// Coordinates are Clipper integer units, 1 mm = 1,000,000 units.

#include "extrudo_global.h"
#include "slicedlayer.h"

#include <QList>

#include <clipper.hpp>

// One outer ring of a polygon tree followed by those of its children that are holes.
EXTRUDO_EXPORT ClipperLib::Paths groupPath(const ClipperLib::PolyNode &node);

// One part per outer ring of outlines (holes go with their ring, islands inside a hole are
// parts of their own, after it), each with shellsSize wall loops lineWidth mm apart. Where an
// island is too thin for the next loop to be worth printing, that loop and all further ones
// stay empty.
EXTRUDO_EXPORT QList<LayerPart> modelParts(const ClipperLib::Paths &outlines, float lineWidth, int shellsSize);

// Appends one support part per outer ring of region, with its holes as its only shell.
EXTRUDO_EXPORT void addSupportParts(SlicedLayer &layer, const ClipperLib::Paths &region);

// Hands every outer ring of region, with its holes, to the first part of the layer whose
// outline it overlaps: kind 0 to its solidArea, kind 1 to its infillArea. A ring that meets no
// part is dropped.
EXTRUDO_EXPORT void distributeRegion(SlicedLayer &layer, const ClipperLib::Paths &region, int kind);

// Units between the fill lines of a density: about lineWidth / density, lineWidth for a
// density of 1 or more; 0 (no lines) for a density that is not above 0.
EXTRUDO_EXPORT qint64 fillSpacing(float lineWidth, float density);
