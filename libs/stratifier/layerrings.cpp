/*
 * Turns one plane's cuts into rings: each usable cut gets a twin on the neighbouring facet, the
 * list is sorted, and links between cuts grow into chains. Closed chains are taken out as rings
 * first, so only the open ones go through end joining. Rings hold pointers into layer.cuts, so the
 * list must have its final size and order before it is linked.
 */
#include "layerrings.h"
#include "stratifier_p.h"

namespace KEL {

void buildLayerRings(Stratifier::LayerContours &layer, const Mesh3D *mesh, const Plane3D &plane, int layerIndex,
                     float tolerance)
{
    QVector<SegIsc> &cuts = layer.cuts;
    // Fixed before the loop appends, so twins get no twins of their own: 4 cuts with neighbours
    // become 8.
    const int entries = cuts.size();
    cuts.reserve(2 * entries);
    for (int i = 0; i < entries; ++i) {
        const SegIsc c = cuts.at(i);
        if (!c.hasIsc || !c.seg->opp) {
            qCDebug(lcStratifier) << "layer" << layerIndex << "! hasIsc";
            continue;
        }
        cuts.append(SegIsc(c.seg->opp, true, c.point));
    }
    sortCutsByFacet(cuts);

    // From here on the list is only read: links and rings point into it.
    FacetLinkMap links = linkSortedCuts(cuts);
    orientFacetLinks(mesh, links, plane);

    qCDebug(lcStratifier) << "连接 start" << layer.position;
    std::list<CutChain> chains;
    growChains(links, chains);
    qCDebug(lcStratifier) << "连接 finished" << layer.position;

    const auto toRing = [](const CutChain &chain) { return QVector<const SegIsc *>(chain.cbegin(), chain.cend()); };
    for (auto it = chains.begin(); it != chains.end();) {
        if (isClosedChain(*it)) {
            layer.rings.append(toRing(*it));
            it = chains.erase(it);
        } else {
            ++it;
        }
    }
    while (!chains.empty()) {
        CutChain chain = std::move(chains.front());
        chains.pop_front();
        qCDebug(lcStratifier) << "findConnected start";
        joinOpenChain(chain, chains, tolerance);
        qCDebug(lcStratifier) << "findConnected finished";
        layer.rings.append(toRing(chain));
    }
}

} // namespace KEL
