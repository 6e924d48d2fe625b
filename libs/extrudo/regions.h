#pragma once
// Which area of every layer is printed solid (the cover near top and bottom surfaces), which
// as sparse infill, and where support is needed under overhangs, computed for all layers at
// once from each layer's outlines and the area inside its innermost wall loops.
//
// Lists run in ascending height, one entry per layer; index i is the same layer in every list
// of one run. Coordinates are Clipper integer units, 1 mm = 1,000,000 units; areas in squared
// units. Every set operation fills by the even-odd rule, so where two objects overlap the
// overlap counts as outside.

#include "extrudo_global.h"
#include "layerpaths.h"
#include "slicedlayer.h"

#include <QList>

#include <clipper.hpp>

// Fills solid, infill and support (emptied first) with one entry per layer. minArea is in
// squared units; lengths are in mm; supportMode is a KelSettings::SupportMode.
EXTRUDO_EXPORT void computeRegions(const QList<LayerPaths> &outlines, const QList<LayerPaths> &fillAreas,
                                   QList<LayerPaths> &solid, QList<LayerPaths> &infill, QList<LayerPaths> &support,
                                   int coverShellSize, double minArea, int supportMode, float lineWidth,
                                   float gapOfSupportMesh, float supportConnect, float supportSizeChange);

// The last non-empty shell of every part, in part order.
EXTRUDO_EXPORT ClipperLib::Paths innermostShellPaths(const QList<LayerPart *> &parts);
// shells[k] of every part that has it, in part order.
EXTRUDO_EXPORT ClipperLib::Paths shellPaths(const QList<LayerPart *> &parts, int k);

// Appends every entry of in, offset by delta units, with its height. True when any result
// holds a path.
EXTRUDO_EXPORT bool offsetLayerPaths(const QList<LayerPaths> &in, QList<LayerPaths> &out, double delta,
                                     ClipperLib::JoinType join, float miterLimit);

// The paths whose absolute area is at least minArea. Path by path: a small hole goes and its
// area becomes filled.
EXTRUDO_EXPORT ClipperLib::Paths dropSmallPaths(const ClipperLib::Paths &in, double minArea);
