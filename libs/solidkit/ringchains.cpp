#include "ringchains.h"
#include "planeintersection.h"

#include <algorithm>

namespace KEL {

namespace {

// What a chain of Element reads at its ends and adds there; the links are oriented alike, so a
// neighbour's entry continues the front of a chain and its exit the back.
template <typename Element>
struct ChainEnds;

// Two chain ends joined are the same crossing seen from two facets. A chain of cuts drops one
// of the two points, which repeat each other; a chain of links keeps both links, since each
// stands for a facet the plane crosses.
template <>
struct ChainEnds<const SegIsc *> {
    static constexpr bool dropsJoinedEnd = true;
    static const SegIsc *entry(const SegIsc *e) { return e; }
    static const SegIsc *exit(const SegIsc *e) { return e; }
    static const SegIsc *beforeFront(const FacetLink &link) { return link.first; }
    static const SegIsc *afterBack(const FacetLink &link) { return link.second; }
    static CutChain seed(const FacetLink &link) { return CutChain{link.first, link.second}; }
};

template <>
struct ChainEnds<FacetLink> {
    static constexpr bool dropsJoinedEnd = false;
    static const SegIsc *entry(const FacetLink &e) { return e.first; }
    static const SegIsc *exit(const FacetLink &e) { return e.second; }
    static const FacetLink &beforeFront(const FacetLink &link) { return link; }
    static const FacetLink &afterBack(const FacetLink &link) { return link; }
    static LinkChain seed(const FacetLink &link) { return LinkChain{link}; }
};

// The link of the facet across the edge of cut c; end() at an open edge or an already used facet.
FacetLinkMap::iterator neighbourLink(const SegIsc *c, FacetLinkMap &links)
{
    return c && c->seg->opp ? links.find(int(c->seg->opp->facet)) : links.end();
}

float distanceSquared(const SegIsc *a, const SegIsc *b)
{
    return (a->point - b->point).lengthSquared();
}

template <typename Element>
void growChainOf(std::list<Element> &chain, FacetLinkMap &links)
{
    // The neighbour's link is taken without checking that its other cut lies on the shared edge.
    using Ends = ChainEnds<Element>;
    bool frontOpen = true;
    bool backOpen = true;
    while ((frontOpen || backOpen) && !links.isEmpty()) {
        if (frontOpen) {
            const auto found = neighbourLink(chain.empty() ? nullptr : Ends::entry(chain.front()), links);
            frontOpen = found != links.end();
            if (frontOpen) {
                chain.push_front(Ends::beforeFront(*found));
                links.erase(found);
            }
        }
        if (backOpen && !links.isEmpty()) {
            const auto found = neighbourLink(chain.empty() ? nullptr : Ends::exit(chain.back()), links);
            backOpen = found != links.end();
            if (backOpen) {
                chain.push_back(Ends::afterBack(*found));
                links.erase(found);
            }
        }
    }
}

template <typename Element>
void growChainsOf(FacetLinkMap &links, std::list<std::list<Element>> &chains)
{
    while (!links.isEmpty()) {
        const auto seed = links.begin();
        chains.push_back(ChainEnds<Element>::seed(*seed));
        links.erase(seed);
        growChainOf(chains.back(), links);
    }
}

template <typename Element>
bool isClosedChainOf(const std::list<Element> &chain)
{
    using Ends = ChainEnds<Element>;
    return !chain.empty() && Ends::entry(chain.front())->seg->key == Ends::exit(chain.back())->seg->key;
}

template <typename Element>
void joinOpenChainOf(std::list<Element> &chain, std::list<std::list<Element>> &openChains, float tolerance)
{
    using Ends = ChainEnds<Element>;
    while (!chain.empty()) {
        const SegIsc *first = Ends::entry(chain.front());
        const SegIsc *last = Ends::exit(chain.back());
        float best = distanceSquared(first, last);
        auto candidate = openChains.end();
        bool atBack = false;
        for (auto it = openChains.begin(); it != openChains.end() && best != 0; ++it) {
            if (it->empty())
                continue;
            const float front = distanceSquared(first, Ends::exit(it->back()));
            if (front < best) {
                best = front;
                candidate = it;
                atBack = false;
            }
            const float back = distanceSquared(last, Ends::entry(it->front()));
            if (back < best) {
                best = back;
                candidate = it;
                atBack = true;
            }
        }
        if (candidate == openChains.end() || !(best < tolerance))
            return;
        if (atBack) {
            if (Ends::dropsJoinedEnd)
                chain.pop_back();
            chain.splice(chain.end(), *candidate);
        } else {
            if (Ends::dropsJoinedEnd)
                chain.pop_front();
            chain.splice(chain.begin(), *candidate);
        }
        openChains.erase(candidate);
        if (openChains.empty())
            return;
    }
}

} // namespace

void sortCutsByFacet(QVector<SegIsc> &cuts)
{
    // Sorts on packed (facet, position) keys: plain integers sort fast whatever the pattern of
    // the list, and cuts of one facet keep their list order.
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

FacetLinkMap linkSortedCuts(const QVector<SegIsc> &cuts)
{
    FacetLinkMap links;
    for (int start = 0; start < cuts.size();) {
        const std::uint32_t facet = cuts[start].seg->facet;
        int end = start + 1;
        while (end < cuts.size() && cuts[end].seg->facet == facet)
            ++end;
        linkFacetCuts(links, int(facet), start, end - start, cuts);
        start = end;
    }
    return links;
}

void growChain(CutChain &chain, FacetLinkMap &links)
{
    growChainOf(chain, links);
}

void growChain(LinkChain &chain, FacetLinkMap &links)
{
    growChainOf(chain, links);
}

void growChains(FacetLinkMap &links, std::list<CutChain> &chains)
{
    growChainsOf(links, chains);
}

void growChains(FacetLinkMap &links, std::list<LinkChain> &chains)
{
    growChainsOf(links, chains);
}

bool isClosedChain(const CutChain &chain)
{
    return isClosedChainOf(chain);
}

bool isClosedChain(const LinkChain &chain)
{
    return isClosedChainOf(chain);
}

void joinOpenChain(CutChain &chain, std::list<CutChain> &openChains, float tolerance)
{
    joinOpenChainOf(chain, openChains, tolerance);
}

void joinOpenChain(LinkChain &chain, std::list<LinkChain> &openChains, float tolerance)
{
    joinOpenChainOf(chain, openChains, tolerance);
}

} // namespace KEL
