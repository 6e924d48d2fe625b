#pragma once
// Joining one plane's cuts into rings, the per-plane work of the plane-stack slicer. Its chains
// are runs of single cuts (CutChain); the chain rules themselves are shared with the
// single-plane sectioner.

#include "planeintersection.h"
#include "ringchains.h"
#include "stratifier.h"
#include "stratifier_global.h"

namespace KEL {

// On entry the layer's cuts hold the plane's intersected candidates. Adds the twin cut of every
// cut on its neighbouring facet, sorts the cuts by facet, links and orients them and appends the
// plane's rings to the layer.
STRATIFIER_EXPORT void buildLayerRings(Stratifier::LayerContours &layer, const Mesh3D *mesh, const Plane3D &plane,
                                       int layerIndex, float tolerance);

} // namespace KEL
