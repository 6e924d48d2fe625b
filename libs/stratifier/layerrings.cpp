#include "layerrings.h"
#include "stratifier_p.h"

#include <algorithm>

namespace KEL {

namespace {

// The link of the facet across the edge of cut c; end() at an open edge or an already used facet.
FacetLinkMap::iterator neighbourLink(const SegIsc *c, FacetLinkMap &links)
{
    return c && c->seg->opp ? links.find(int(c->seg->opp->facet)) : links.end();
}

} // namespace

void growChain(CutChain &chain, FacetLinkMap &links)
{
    // The neighbour's link is taken without checking that its other cut lies on the shared
    // edge: the links were oriented alike, so its entry continues the front and its exit the back.
    bool frontOpen = true;
    bool backOpen = true;
    while ((frontOpen || backOpen) && !links.isEmpty()) {
        if (frontOpen) {
            const auto found = neighbourLink(chain.empty() ? nullptr : chain.front(), links);
            frontOpen = found != links.end();
            if (frontOpen) {
                chain.push_front(found->first);
                links.erase(found);
            }
        }
        if (backOpen && !links.isEmpty()) {
            const auto found = neighbourLink(chain.empty() ? nullptr : chain.back(), links);
            backOpen = found != links.end();
            if (backOpen) {
                chain.push_back(found->second);
                links.erase(found);
            }
        }
    }
}

namespace {

float distanceSquared(const SegIsc *a, const SegIsc *b)
{
    return (a->point - b->point).lengthSquared();
}

// Sorts on packed (facet, position) keys: plain integers sort fast whatever the pattern of the
// list, and cuts of one facet keep their list order.
void sortByFacet(QVector<SegIsc> &cuts)
{
    const int n = cuts.size();
    QVector<std::uint64_t> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = (std::uint64_t(cuts.at(i).seg->facet) << 32) | std::uint32_t(i);
    std::sort(keys.begin(), keys.end());
    QVector<SegIsc> sorted;
    sorted.reserve(n);
    for (std::uint64_t key : qAsConst(keys))
        sorted.append(cuts.at(int(key & 0xffffffffu)));
    cuts.swap(sorted);
}

bool isClosedChain(const CutChain &chain)
{
    return !chain.empty() && chain.front()->seg->key == chain.back()->seg->key;
}

} // namespace

void joinOpenChain(CutChain &chain, std::list<CutChain> &openChains, float tolerance)
{
    while (!chain.empty()) {
        float best = distanceSquared(chain.front(), chain.back());
        auto candidate = openChains.end();
        bool atBack = false;
        for (auto it = openChains.begin(); it != openChains.end() && best != 0; ++it) {
            if (it->empty())
                continue;
            const float front = distanceSquared(chain.front(), it->back());
            if (front < best) {
                best = front;
                candidate = it;
                atBack = false;
            }
            const float back = distanceSquared(chain.back(), it->front());
            if (back < best) {
                best = back;
                candidate = it;
                atBack = true;
            }
        }
        if (candidate == openChains.end() || !(best < tolerance))
            return;
        // The two ends near each other are the same crossing seen from two chains; one is
        // dropped so the point appears once.
        if (atBack) {
            chain.pop_back();
            chain.splice(chain.end(), *candidate);
        } else {
            chain.pop_front();
            chain.splice(chain.begin(), *candidate);
        }
        openChains.erase(candidate);
        if (openChains.empty())
            return;
    }
}

void buildLayerRings(Stratifier::LayerContours &layer, const Mesh3D *mesh, const Plane3D &plane, int layerIndex,
                     float tolerance)
{
    QVector<SegIsc> &cuts = layer.cuts;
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
    sortByFacet(cuts);

    // From here on the list is only read: links and rings point into it.
    const QVector<SegIsc> &fixed = cuts;
    FacetLinkMap links;
    for (int start = 0; start < fixed.size();) {
        const std::uint32_t facet = fixed[start].seg->facet;
        int end = start + 1;
        while (end < fixed.size() && fixed[end].seg->facet == facet)
            ++end;
        linkFacetCuts(links, int(facet), start, end - start, fixed);
        start = end;
    }
    orientFacetLinks(mesh, links, plane);

    qCDebug(lcStratifier) << "连接 start" << layer.position;
    std::list<CutChain> chains;
    while (!links.isEmpty()) {
        const auto seed = links.begin();
        chains.push_back(CutChain{seed->first, seed->second});
        links.erase(seed);
        growChain(chains.back(), links);
    }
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
