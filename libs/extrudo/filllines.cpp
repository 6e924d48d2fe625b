/*
 * Lays horizontal lines over the scene, cuts them to the fill regions of the layer parts and
 * groups the pieces into runs. clipFillLines hands the layers to the thread pool and calls
 * clipToRegion for the regions that need fill. There the region is shrunk and turned back by the
 * fill angle, the lines are clipped to it, the pieces are joined, and the finished runs are turned
 * forward. Joining has to come before that last turn, because it compares scan lines by the y of a
 * piece's first point.
 */
#include "filllines.h"
#include "bbox3d.h"
#include "contouroffset.h"
#include "extrudo_p.h"
#include "pathops.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr double kRegionMiterLimit = 3;
// Indexed by kind: solid fill gets one direction, sparse and support fill a second one at 90
// degrees, which makes a grid.
constexpr int kPasses[3] = {1, 2, 2};

// Stands for the whole line as long as the line is horizontal; p must not be empty.
cInt firstY(const Path &p)
{
    return p.front().Y;
}

// Touching ranges overlap.
bool overlapInX(const Path &a, const Path &b)
{
    // Neither path may be empty, since the iterators found here are dereferenced.
    const auto byX = [](const IntPoint &p, const IntPoint &q) { return p.X < q.X; };
    const auto [aMin, aMax] = std::minmax_element(a.begin(), a.end(), byX);
    const auto [bMin, bMax] = std::minmax_element(b.begin(), b.end(), byX);
    return !(aMax->X < bMin->X || bMax->X < aMin->X);
}

// The open lines inside the closed region, in the order Clipper gives them.
Paths clipOpenLines(const Paths &lines, const Paths &region)
{
    Paths pieces;
    try {
        Clipper clipper;
        clipper.AddPaths(lines, ptSubject, false);
        clipper.AddPaths(region, ptClip, true);
        // Clipper returns open paths through a PolyTree; its Execute overload for plain Paths
        // throws when a subject is open.
        PolyTree tree;
        clipper.Execute(ctIntersection, tree, pftEvenOdd, pftEvenOdd);
        PolyTreeToPaths(tree, pieces);
    } catch (const clipperException &e) {
        qCWarning(lcExtrudo) << "fill line clipping failed:" << e.what();
        // A failed clip yields no pieces instead of a partial set, and the exception does not
        // leave the worker thread.
        pieces.clear();
    }
    return pieces;
}

// The lines whose y range meets the region's: the others give Clipper work and no pieces.
Paths linesAcross(const Paths &lines, const Paths &region)
{
    const BBox box = GetPathsBound(region);
    Paths across;
    for (const Path &line : lines) {
        if (line.empty())
            continue;
        const auto byY = [](const IntPoint &p, const IntPoint &q) { return p.Y < q.Y; };
        const auto [low, high] = std::minmax_element(line.begin(), line.end(), byY);
        if (high->Y >= box.minPt.Y && low->Y <= box.maxPt.Y)
            across.push_back(line);
    }
    return across;
}

// The pointer leads into part, so it holds while the part's areas and shells stay unchanged; null
// means there is no shell to fill.
const Paths *regionOf(const LayerPart &part, int kind)
{
    switch (kind) {
    case 0:
        return &part.solidArea;
    case 1:
        return &part.infillArea;
    default:
        return part.shells.isEmpty() ? nullptr : &part.shells.first();
    }
}

} // namespace

Paths fillLines(const KEL::Bbox3D &bounds, qint64 spacing)
{
    Paths lines;
    // Half the side of the square, in mm. For a box of 100 by 60 it is 100, while the corners lie
    // only 58.3 from the centre, so a turned box still fits.
    const float e = std::ceil(std::max(bounds.ylen(), bounds.xlen()));
    // A spacing of 0 would keep the loop below from advancing, and a value that is not finite has
    // no defined conversion to cInt.
    if (spacing <= 0 || !std::isfinite(e) || !std::isfinite(bounds.xcenter()) || !std::isfinite(bounds.ycenter()))
        return lines;
    const cInt bottom = cInt((bounds.ycenter() - e) * kUnitsPerMm);
    const cInt top = cInt((bounds.ycenter() + e) * kUnitsPerMm);
    const cInt left = cInt((bounds.xcenter() - e) * kUnitsPerMm);
    const cInt right = cInt((bounds.xcenter() + e) * kUnitsPerMm);
    for (cInt y = bottom + spacing / 2; y < top; y += spacing) {
        if (lines.size() % 2 == 0)
            lines.push_back({IntPoint(left, y), IntPoint(right, y)});
        else
            lines.push_back({IntPoint(right, y), IntPoint(left, y)});
    }
    if (lines.empty())
        return lines;
    const cInt middle = GetPathBound(lines[lines.size() / 2]).center().Y;
    const cInt shift = cInt(bounds.ycenter() * kUnitsPerMm - float(middle));
    for (Path &line : lines) {
        for (IntPoint &p : line)
            p.Y += shift;
    }
    return lines;
}

void clipFillLines(QMap<int, SlicedLayer> &layers, IntPoint center, float lineWidth, const Paths lineSets[3],
                   const int angleSteps[3], int angles[3])
{
    // The workers need access by position, which a QMap does not give; its key order makes j the
    // layer's place from the lowest key up.
    std::vector<SlicedLayer *> ordered;
    ordered.reserve(size_t(layers.size()));
    for (SlicedLayer &layer : layers)
        ordered.push_back(&layer);
    const int count = int(ordered.size());
    // Layer j's angles follow from its position, so the layers are independent of each other.
    forEachIndex(count, [&](int j) {
        for (LayerPart *part : qAsConst(ordered[size_t(j)]->layerParts)) {
            for (int kind = 0; kind < 3; ++kind) {
                const Paths *region = regionOf(*part, kind);
                // In support parts kind 2 is added to infillLines after kind 1; in other parts the
                // first shell is not filled as a whole.
                if (!region || region->empty() || lineSets[kind].empty() || (kind == 2 && !part->isSupport))
                    continue;
                QList<Paths> &runs = kind == 0 ? part->solidLines : part->infillLines;
                clipToRegion(runs, lineSets[kind], *region, center, lineWidth, kPasses[kind],
                             angles[kind] + j * angleSteps[kind]);
            }
        }
    });
    // Comes after the parallel loop, because the workers read angles as the values of the first
    // layer.
    for (int kind = 0; kind < 3; ++kind)
        angles[kind] += count * angleSteps[kind];
}

void clipToRegion(QList<Paths> &out, const Paths &lines, const Paths &region, IntPoint center, float lineWidth,
                  int passes, int baseAngle)
{
    // Assumes evenly spaced lines. With fewer than two the spacing is 0, and joinScanSegments then
    // puts every piece in a run of its own.
    const qint64 spacing = lines.size() >= 2 ? firstY(lines[1]) - firstY(lines[0]) : 0;
    Paths shrunk;
    // The lines are centre lines: at a width of 0.4 mm the border moves in by 200,000 units, so
    // the material's edge meets it. A region too narrow for that vanishes and gets no fill.
    offsetPaths(region, shrunk, double(lineWidth * -kUnitsPerMm * 0.5f), jtMiter, kRegionMiterLimit);
    if (shrunk.empty())
        return;
    for (int pass = 0; pass < passes; ++pass) {
        // The remainder of a negative angle is negative in C++: -30 becomes 330 after adding 360,
        // and the second pass gives 60.
        const int degrees = ((baseAngle + 90 * pass) % 360 + 360) % 360;
        // A fresh copy per pass keeps the rounding of one rotation out of the next.
        Paths turnedBack = shrunk;
        rotatePaths(turnedBack, center, float(360 - degrees));
        QList<Paths> runs = joinScanSegments(clipOpenLines(linesAcross(lines, turnedBack), turnedBack), spacing);
        rotatePaths(runs, center, float(degrees));
        out << runs;
    }
}

QList<Paths> joinScanSegments(const Paths &segments, qint64 spacing)
{
    const cInt reach = std::abs(spacing);
    std::list<Path> pending;
    const auto hasPoints = [](const Path &p) { return !p.empty(); };
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(pending), hasPoints);
    QList<Paths> runs;
    while (!pending.empty()) {
        Paths run;
        run.push_back(std::move(pending.front()));
        pending.pop_front();
        auto it = pending.begin();
        while (it != pending.end()) {
            // Fetched anew in each round, since push_back may move the run's elements.
            const Path &last = run.back();
            const cInt y = firstY(*it);
            // A second piece on the run's current scan line stays pending and is left for a later
            // run.
            if (y == firstY(last)) {
                ++it;
                continue;
            }
            // The piece that fails here ends the run but stays pending, so it can open or join a
            // later one.
            if (std::abs(y - firstY(last)) > reach || !overlapInX(*it, last))
                break;
            // Of the pieces on this scan line that follow directly, the one starting nearest to
            // where the run ends.
            const cInt endX = last.back().X;
            auto best = it;
            for (auto next = std::next(it); next != pending.end() && firstY(*next) == y; ++next) {
                if (std::abs(next->front().X - endX) < std::abs(best->front().X - endX))
                    best = next;
            }
            run.push_back(std::move(*best));
            // Pieces passed over on this scan line stay in the list; those after best are skipped
            // in the next rounds, as their y now equals the run's.
            it = pending.erase(best);
        }
        runs << run;
    }
    return runs;
}

// The conversion to radians happens here alone; the other overloads pass degrees down to this one.
void rotatePaths(Path &path, IntPoint center, float degrees)
{
    RotatePath(path, path, center, degrees * kRadiansPerDegree);
}

void rotatePaths(Paths &paths, IntPoint center, float degrees)
{
    for (Path &path : paths)
        rotatePaths(path, center, degrees);
}

void rotatePaths(QList<Paths> &runs, IntPoint center, float degrees)
{
    for (Paths &run : runs)
        rotatePaths(run, center, degrees);
}
