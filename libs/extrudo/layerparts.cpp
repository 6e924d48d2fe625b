#include "layerparts.h"
#include "contouroffset.h"
#include "extrudo_p.h"
#include "pathops.h"

#include <algorithm>
#include <cmath>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
constexpr double kSquareUnitsPerSquareMm = 1e12;

double squareMm(const Paths &paths)
{
    return Area(paths) / kSquareUnitsPerSquareMm;
}

// Entry k is entry k - 1 moved inward by one line width. A loop squeezed into a strip much
// thinner than the island it lies in fills nothing worth printing, so it is left out and so
// is every loop inside it. Entries after the first empty one would all be empty: they are not
// stored, which no reader can tell apart and which keeps an absurd loop count from filling
// the memory.
void addInnerShells(LayerPart &part, float lineWidth, int shellsSize)
{
    const double delta = double(lineWidth * -kUnitsPerMm);
    double previousArea = squareMm(part.shells.first());
    for (int k = 1; k < shellsSize && !part.shells.last().empty(); ++k) {
        Paths shell;
        offsetPaths(part.shells.last(), shell, delta, jtMiter, 3);
        const double area = squareMm(shell);
        if (std::sqrt(previousArea) > 2 * (lineWidth + std::sqrt(area)))
            shell.clear();
        part.shells << shell;
        previousArea = area;
    }
}

template <typename Visit>
void forEachOuterNode(const Paths &paths, Visit visit)
{
    if (paths.empty())
        return;
    PolyTree tree;
    toPolyTree(paths, tree);
    for (const PolyNode *node : GetAllTreeNodes(tree)) {
        if (!node->IsHole())
            visit(*node);
    }
}

// Whether region g shares area with outline. A vertex of g strictly inside the outline (even-odd
// over its loops) settles it at once, which is the usual case: the regions are cut from the
// outlines. Otherwise disjoint boxes say no, and Clipper decides the rest.
bool overlaps(const Paths &outline, const Paths &g)
{
    const IntPoint &probe = g.front().front();
    int inside = 0;
    bool onBoundary = false;
    for (const Path &loop : outline) {
        const int answer = PointInPolygon(probe, loop);
        onBoundary = onBoundary || answer < 0;
        inside += answer > 0 ? 1 : 0;
    }
    if (!onBoundary && inside % 2 == 1)
        return true;
    return GetPathsBound(outline).overlap(GetPathsBound(g)) && !(outline & g).empty();
}

} // namespace

Paths groupPath(const PolyNode &node)
{
    Paths group{node.Contour};
    for (const PolyNode *child : node.Childs) {
        if (child->IsHole())
            group.push_back(child->Contour);
    }
    return group;
}

QList<LayerPart> modelParts(const Paths &outlines, float lineWidth, int shellsSize)
{
    QList<LayerPart> parts;
    forEachOuterNode(outlines, [&](const PolyNode &node) {
        LayerPart part;
        part.shells << groupPath(node);
        addInnerShells(part, lineWidth, shellsSize);
        parts << part;
    });
    return parts;
}

void addSupportParts(SlicedLayer &layer, const Paths &region)
{
    forEachOuterNode(region, [&](const PolyNode &node) {
        if (node.Contour.empty())
            return;
        Paths island{node.Contour};
        for (const PolyNode *child : node.Childs) {
            if (child->IsHole() && !child->Contour.empty())
                island.push_back(child->Contour);
        }
        auto *part = new LayerPart;
        part->shells << island;
        part->isSupport = 1;
        layer.layerParts << part;
    });
}

void distributeRegion(SlicedLayer &layer, const Paths &region, int kind)
{
    forEachOuterNode(region, [&](const PolyNode &node) {
        const Paths group = groupPath(node);
        const auto receives = [&group](const LayerPart *part) {
            if (part->shells.isEmpty() || part->shells.first().empty())
                return false;
            return overlaps(part->shells.first(), group);
        };
        const auto found = std::find_if(layer.layerParts.cbegin(), layer.layerParts.cend(), receives);
        if (found == layer.layerParts.cend()) {
            qCDebug(lcExtrudo) << "height" << layer.height << "not Find part, area" << Area(group)
                               << "layerParts.size()" << layer.layerParts.size() << "groupPath.size()" << group.size();
            return;
        }
        Paths &area = kind == 0 ? (*found)->solidArea : (*found)->infillArea;
        area.insert(area.end(), group.begin(), group.end());
    });
}

qint64 fillSpacing(float lineWidth, float density)
{
    if (!(density > 0))
        return 0;
    // Above full density the lines would overlap; a mistyped percentage would make millions.
    const float d = std::min(density, 1.0f);
    const float spacing = (float(double(lineWidth * (1 - d)) / d) + lineWidth) * kUnitsPerMm;
    // A spacing beyond 64 bits is no pattern at all.
    return spacing < 9e18f ? qint64(spacing) : 0;
}
