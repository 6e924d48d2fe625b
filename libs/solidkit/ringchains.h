#pragma once
// The chain half of ring building, shared by the plane-stack slicer and the single-plane
// sectioner: facet links are strung into chains across neighbouring facets, and chains left
// open by mesh defects are joined end to end.
//
// The slicer's chain element is a single cut (CutChain), the sectioner's a whole facet link
// (LinkChain); the rules are the same for both. A chain is closed when its first entry cut and
// its last exit cut lie on the same mesh edge, so a closed ring repeats its first point at the
// end. The join tolerance bounds the squared distance of two chain ends.

#include "segisc.h"
#include "solidkit_global.h"

#include <QVector>

#include <list>

namespace KEL {

using CutChain = std::list<const SegIsc *>;
using LinkChain = std::list<FacetLink>;

// Sorts by the facet of each cut's half-segment; cuts of one facet keep their list order.
SOLIDKIT_EXPORT void sortCutsByFacet(QVector<SegIsc> &cuts);
// Links every facet of a cut list sorted by facet. The links point into cuts.
SOLIDKIT_EXPORT FacetLinkMap linkSortedCuts(const QVector<SegIsc> &cuts);

// Grows a seeded chain at both ends through the links of neighbouring facets, taking each link
// it uses out of the map.
SOLIDKIT_EXPORT void growChain(CutChain &chain, FacetLinkMap &links);
SOLIDKIT_EXPORT void growChain(LinkChain &chain, FacetLinkMap &links);

// Empties the map into grown chains, each seeded with the link of the lowest facet left, in
// creation order.
SOLIDKIT_EXPORT void growChains(FacetLinkMap &links, std::list<CutChain> &chains);
SOLIDKIT_EXPORT void growChains(FacetLinkMap &links, std::list<LinkChain> &chains);

SOLIDKIT_EXPORT bool isClosedChain(const CutChain &chain);
SOLIDKIT_EXPORT bool isClosedChain(const LinkChain &chain);

// Appends or prepends the open chains whose ends lie nearest to the chain's ends, while they
// are nearer than the tolerance; the chains used leave openChains. Of the two cuts that meet,
// a chain of cuts keeps one; a chain of links keeps both links.
SOLIDKIT_EXPORT void joinOpenChain(CutChain &chain, std::list<CutChain> &openChains, float tolerance);
SOLIDKIT_EXPORT void joinOpenChain(LinkChain &chain, std::list<LinkChain> &openChains, float tolerance);

} // namespace KEL
