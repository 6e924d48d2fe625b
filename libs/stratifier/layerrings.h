#pragma once
// Joining one plane's cuts into rings, the per-plane work of the plane-stack slicer.
//
// A chain is an ordered run of cuts across neighbouring facets. It is closed when its first and
// last cuts lie on the same mesh edge; a closed ring therefore repeats its first point at the
// end. Chains that stay open (mesh defects) are joined end to end when their ends lie within
// the tolerance, a bound on the squared distance.

#include "planeintersection.h"
#include "stratifier.h"
#include "stratifier_global.h"

#include <list>

namespace KEL {

using CutChain = std::list<const SegIsc *>;

// Grows a seeded chain at both ends through the links of neighbouring facets, taking each link
// it uses out of the map.
STRATIFIER_EXPORT void growChain(CutChain &chain, FacetLinkMap &links);

// Appends or prepends the open chains whose ends lie nearest to the chain's ends, while they
// are nearer than the tolerance; the chains used leave openChains.
STRATIFIER_EXPORT void joinOpenChain(CutChain &chain, std::list<CutChain> &openChains, float tolerance);

// On entry the layer's cuts hold the plane's intersected candidates. Adds the twin cut of every
// cut on its neighbouring facet, sorts the cuts by facet, links and orients them and appends the
// plane's rings to the layer.
STRATIFIER_EXPORT void buildLayerRings(Stratifier::LayerContours &layer, const Mesh3D *mesh, const Plane3D &plane,
                                       int layerIndex, float tolerance);

} // namespace KEL
