/*
 * Settles the order of printing from integer outlines: it ranks parts by distance, matches a part
 * to one in the layer below, maps wall steps to shell indices, finds the nearest end of a fill run
 * and builds the skirt loops. The functions keep no state between calls, so none has to be called
 * before another, except that nearestRunEntry works on the ends runEnds takes from each run. Parts
 * come back as the pointers that were passed in, and their ownership does not change.
 */
#include "printorder.h"
#include "extrudo_p.h"
#include "kelsettings.h"
#include "loopgeometry.h"
#include "pathops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
constexpr double kMiterLimit = 2;
constexpr double kArcTolerance = 0.25;

// The pointer leads into the part's own shells, so it holds only while they stay unchanged. Null
// covers both a part without shells and one whose first shell has no loops.
const Paths *outlineOf(const LayerPart &part)
{
    return part.shells.isEmpty() || part.shells.first().empty() ? nullptr : &part.shells.first();
}

double distanceTo(const LayerPart &part, const IntPoint &p)
{
    // Infinity remains when there is no outline to measure, which is what sorts such a part behind
    // the others.
    double nearest = std::numeric_limits<double>::infinity();
    if (const Paths *outline = outlineOf(part)) {
        for (const Path &loop : *outline)
            nearest = std::min(nearest, nearestPointOnLoop(p, loop).distance);
    }
    return nearest;
}

// Within a metre of each other squared distances are exact in 64 bits, much faster than the
// long double needed beyond; a part's runs are searched once for each of them. False when an
// end lies farther away.
bool nearestNearEntry(const QVector<RunEnds> &runs, const IntPoint &p, RunEntry &nearest)
{
    // With both differences under 2^30 in size, each square is under 2^60 and their sum under
    // 2^61, which fits a signed 64-bit integer.
    constexpr cInt kNear = cInt(1) << 30;
    cInt best = 0;
    for (int r = 0; r < runs.size(); ++r) {
        for (int entry = 0; entry < 4; ++entry) {
            const IntPoint &q = runs.at(r)[size_t(entry)];
            const cInt dx = q.X - p.X;
            const cInt dy = q.Y - p.Y;
            // nearest may already hold a partial result here; the caller drops it and searches
            // again with nearestFarEntry.
            if (dx <= -kNear || dx >= kNear || dy <= -kNear || dy >= kNear)
                return false;
            const cInt d = dx * dx + dy * dy;
            if (nearest.run < 0 || d < best) {
                nearest.run = r;
                nearest.entry = entry;
                best = d;
            }
        }
    }
    return true;
}

RunEntry nearestFarEntry(const QVector<RunEnds> &runs, const IntPoint &p)
{
    RunEntry nearest;
    long double best = 0;
    for (int r = 0; r < runs.size(); ++r) {
        for (int entry = 0; entry < 4; ++entry) {
            const long double d = distanceSquared(p, runs.at(r)[size_t(entry)]);
            if (nearest.run < 0 || d < best) {
                nearest.run = r;
                nearest.entry = entry;
                best = d;
            }
        }
    }
    return nearest;
}

} // namespace

QList<LayerPart *> orderParts(const QList<LayerPart *> &parts, const IntPoint &p)
{
    std::vector<std::pair<double, LayerPart *>> ranked;
    ranked.reserve(size_t(parts.size()));
    // Each distance is measured once, before the sort, because it walks every loop of the outline
    // and the comparison would otherwise repeat that.
    for (LayerPart *part : parts)
        ranked.emplace_back(distanceTo(*part, p), part);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<LayerPart *> order;
    order.reserve(parts.size());
    for (const auto &entry : ranked)
        order << entry.second;
    return order;
}

const LayerPart *referencePart(const QList<LayerPart *> &previousLayerParts, const LayerPart &part,
                               const LayerPart *fallback)
{
    if (previousLayerParts.isEmpty())
        return nullptr;
    const Paths *outline = outlineOf(part);
    if (!outline)
        return fallback;
    const BBox box = GetPathsBound(*outline);
    QList<const LayerPart *> candidates;
    for (const LayerPart *below : previousLayerParts) {
        // Parts without an outline never become candidates, so the code further down dereferences
        // outlineOf of a candidate without a check.
        const Paths *belowOutline = outlineOf(*below);
        if (belowOutline && GetPathsBound(*belowOutline).overlap(box))
            candidates << below;
    }
    if (candidates.isEmpty())
        return fallback;
    // A single candidate is taken on its box alone, even if the outlines themselves share no area.
    if (candidates.size() == 1)
        return candidates.first();
    // Bounds on the area a candidate shares with the part: at most either outline's area and
    // the area their boxes share; at least the two areas less the box around both. Candidates
    // whose upper bound is below the best area found cannot win, not even on a tie, and one
    // whose lower bound beats every other upper bound wins without any intersection. For a
    // part standing on its own continuation below, the usual case, no Clipper run is needed.
    struct Candidate {
        int index;
        double upper;
        double lower;
    };
    const double partArea = std::abs(Area(*outline));
    std::vector<Candidate> bounded;
    for (int i = 0; i < candidates.size(); ++i) {
        const BBox other = GetPathsBound(*outlineOf(*candidates.at(i)));
        const double otherArea = std::abs(Area(*outlineOf(*candidates.at(i))));
        // For boxes that do not meet, hi - lo is negative; without the clamp, two negative sides
        // would multiply to a positive area.
        const auto boxArea = [](const IntPoint &lo, const IntPoint &hi) {
            return std::max(0.0, double(hi.X - lo.X)) * std::max(0.0, double(hi.Y - lo.Y));
        };
        const double common =
            boxArea(IntPoint(std::max(box.minPt.X, other.minPt.X), std::max(box.minPt.Y, other.minPt.Y)),
                    IntPoint(std::min(box.maxPt.X, other.maxPt.X), std::min(box.maxPt.Y, other.maxPt.Y)));
        const double around =
            boxArea(IntPoint(std::min(box.minPt.X, other.minPt.X), std::min(box.minPt.Y, other.minPt.Y)),
                    IntPoint(std::max(box.maxPt.X, other.maxPt.X), std::max(box.maxPt.Y, other.maxPt.Y)));
        // With a part of 100, a candidate of 80, common 90 and around 120, upper is min(100, 80,
        // 90) = 80 and lower is 100 + 80 - 120 = 60. A negative lower bound says nothing.
        bounded.push_back({i, std::min({partArea, otherArea, common}), partArea + otherArea - around});
    }
    std::stable_sort(bounded.begin(), bounded.end(),
                     [](const Candidate &a, const Candidate &b) { return a.upper > b.upper; });
    // Two or more candidates are left at this point, so bounded[1] exists, and after the sort it
    // has the highest upper bound of the rest.
    if (bounded[0].lower > 0 && bounded[0].lower > bounded[1].upper)
        return candidates.at(bounded[0].index);
    int best = -1;
    double bestArea = 0;
    for (const Candidate &c : bounded) {
        // Upper bounds fall along the list, so the first candidate that cannot win rules out the
        // ones after it too.
        if (best >= 0 && c.upper < bestArea)
            break;
        const double area = std::abs(Area(*outlineOf(*candidates.at(c.index)) & *outline));
        // Of equal areas the later candidate in the layer's order.
        if (best < 0 || area > bestArea || (area == bestArea && c.index > best)) {
            best = c.index;
            bestArea = area;
        }
    }
    // Boxes can overlap where outlines do not; a best area of zero therefore counts as no match.
    return bestArea > 0 ? candidates.at(best) : fallback;
}

int shellCount(const LayerPart &part)
{
    int n = 0;
    while (n < part.shells.size() && !part.shells.at(n).empty())
        ++n;
    return n;
}

// For j from 0 to n - 1 each order visits every shell once. With n = 4 the cases give, from the
// top, 3 2 1 0, then 3 0 1 2, then 1 2 3 0, then 1 2 0 3, then 0 3 2 1, and the default 0 1 2 3.
int shellPrintOrder(int n, int j, int order)
{
    switch (order) {
    case KelSettings::Inner_Inter_Outer:
        return n - 1 - j;
    case KelSettings::Inner_Outer_Inter:
        return j == 0 ? n - 1 : j - 1;
    case KelSettings::Inter_Inner_Outer:
        return j == n - 1 ? 0 : j == n - 2 ? n - 1 : j + 1;
    case KelSettings::Inter_Outer_Inner:
        return j == n - 1 ? n - 1 : j == n - 2 ? 0 : j + 1;
    case KelSettings::Outer_Inner_Inter:
        return j == 0 ? 0 : n - j;
    default:
        return j;
    }
}

RunEnds runEnds(const Paths &run)
{
    return {run.front().front(), run.front().back(), run.back().front(), run.back().back()};
}

RunEntry nearestRunEntry(const QVector<RunEnds> &runs, const IntPoint &p)
{
    RunEntry nearest;
    // Without runs the near search succeeds at once and leaves run at -1.
    return nearestNearEntry(runs, p, nearest) ? nearest : nearestFarEntry(runs, p);
}

Paths skirtPaths(const QMap<int, SlicedLayer> &layers, float skirtDistance)
{
    Paths skirt;
    if (layers.isEmpty())
        return skirt;
    Paths loops;
    // The lowest key is the first layer. Support parts are not skipped, so the skirt goes around
    // them as well.
    for (const LayerPart *part : layers.first().layerParts) {
        if (!part->shells.isEmpty())
            loops.insert(loops.end(), part->shells.first().begin(), part->shells.first().end());
    }
    if (loops.empty())
        return skirt;
    const IntPoint size = GetPathsBound(loops).size();
    const double a = double(std::max(size.X, size.Y));
    try {
        ClipperOffset offsetter(kMiterLimit, kArcTolerance);
        offsetter.AddPaths(loops, jtSquare, etClosedPolygon);
        Paths grown;
        offsetter.Execute(grown, a);
        // The offsetter still holds the original loops; without clearing, the second pass would
        // offset them along with the grown ones.
        offsetter.Clear();
        offsetter.AddPaths(grown, jtSquare, etClosedPolygon);
        // The two passes add up to skirtDistance: for a layer 50 mm across and a distance of 5 mm,
        // the loops move out by 50 mm and then by 5 - 50 = -45 mm. Gaps that closed on the way out
        // stay closed.
        offsetter.Execute(skirt, double(skirtDistance * kUnitsPerMm) - a);
    } catch (const clipperException &e) {
        qCWarning(lcExtrudo) << "skirt offset failed:" << e.what();
        skirt.clear();
    }
    return skirt;
}
