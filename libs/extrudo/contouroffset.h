#pragma once
// From the slicer's contour rings to the engine's integer outlines, and the offset of polygon
// sets that the later stages build their wall loops and regions with.
//
// Coordinates are Clipper integer units, 1 mm = 1,000,000 units.

#include "extrudo_global.h"
#include "layerpaths.h"
#include "stratifier.h"

#include <QList>
#include <QVector>

#include <clipper.hpp>

// Appends one entry per layer, in order, at the layer's plane coordinate: the rings, thinned of
// points that add nothing, made integer and shrunk by half a line width so that the outermost
// wall is laid inside the surface. A positive outerOffset (mm) then widens every island and a
// negative one narrows it; a positive innerOffset widens every hole and a negative one narrows
// it. Ring points must be finite and within the engine's range (the driver checks its meshes).
EXTRUDO_EXPORT void offsetLayerContours(const QVector<Stratifier::LayerContours> &layers, QList<LayerPaths> &out,
                                        double lineWidth, double innerOffset, double outerOffset);

// Offsets closed polygons by delta units (arc tolerance 0.25). An empty in leaves out as it
// was; in and out may be the same set.
EXTRUDO_EXPORT void offsetPaths(const ClipperLib::Paths &in, ClipperLib::Paths &out, double delta,
                                ClipperLib::JoinType joinType, float miterLimit);

EXTRUDO_EXPORT bool isZero(double x);
