/*
 * Maintains the outline of what is already placed and finds where the next footprint fits. Row
 * layout treats the outline as an open staircase, centre layout as a closed polygon walked
 * counter-clockwise with y upwards. Candidates come from sortedPoints, a CanLayout method tries
 * one, and the matching add method grows the outline. centerCanLayout leaves the anchor, the free
 * quadrants and the chosen corner for addCenterBBx, so no other test may come between. Candidate
 * indices hold only until the outline changes.
 */
#include "polygonbounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Outline coordinates are sums of float sizes; this is where two of them count as equal.
constexpr double kEpsilon = 0.001;

bool same(double a, double b)
{
    return std::abs(a - b) < kEpsilon;
}

QPointF singlePrecision(const QPointF &p)
{
    return QPointF(float(p.x()), float(p.y()));
}

// Rows along X and columns along Y are one algorithm: "along" is the way a row fills, "across"
// the way the rows follow each other.
struct Axis {
    bool x;
    double along(const QPointF &p) const { return x ? p.x() : p.y(); }
    double across(const QPointF &p) const { return x ? p.y() : p.x(); }
    QPointF point(double along, double across) const { return x ? QPointF(along, across) : QPointF(across, along); }
};

} // namespace

PolygonBounds::PolygonBounds(QPolygonF &outline) : mOutline(outline)
{
    mCandidates.reserve(mOutline.size());
    for (int i = 0; i < mOutline.size(); ++i)
        mCandidates.append({mOutline[i], i});
}

// Mode 0 orders by y, 1 by x, anything else by squared distance from the origin. The list is
// rebuilt so that indices match the present outline, and the next call overwrites it. Equal keys
// come in no fixed order, as std::sort is not stable.
const PointIndexArray &PolygonBounds::sortedPoints(int mode)
{
    mCandidates.clear();
    for (int i = 0; i < mOutline.size(); ++i)
        mCandidates.append({mOutline[i], i});

    auto key = [mode](const PointIndex &p) {
        const double x = p.point.x();
        const double y = p.point.y();
        switch (mode) {
        case 0:
            return float(y);
        case 1:
            return float(x);
        default:
            return float(x * x + y * y);
        }
    };
    std::sort(mCandidates.begin(), mCandidates.end(),
              [&key](const PointIndex &a, const PointIndex &b) { return key(a) < key(b); });
    return mCandidates;
}

bool PolygonBounds::xsideCanLayout(PointIndex p, QPointF far)
{
    return sideCanLayout(p, far, true);
}

bool PolygonBounds::ysideCanLayout(PointIndex p, QPointF far)
{
    return sideCanLayout(p, far, false);
}

void PolygonBounds::addXSideBBx(QPointF min, QPointF max)
{
    addSideBBx(min, max, true);
}

void PolygonBounds::addYSideBBx(QPointF min, QPointF max)
{
    addSideBBx(min, max, false);
}

bool PolygonBounds::sideCanLayout(PointIndex p, QPointF far, bool alongX)
{
    const Axis axis{alongX};
    const int n = mOutline.size();
    const int i = p.index;
    if (i < 0 || i >= n - 1)
        return false;
    // The edge after the anchor must end beyond the footprint: on (0, 0), (100, 0) a far x of 30
    // fits, 100 does not. On (0, 30), (20, 30), (20, 10), (60, 10) the second test lets index 1
    // take a far x of 50, since the next run lies lower and ends at 60.
    bool fits = axis.along(mOutline[i + 1]) > axis.along(far);
    // A short step at the next vertex does not block a model that reaches past the step after
    // it, as long as that one lies nearer the front.
    if (!fits && i < n - 2)
        fits = float(axis.across(p.point)) > axis.across(mOutline[i + 2])
               && axis.along(mOutline[i + 2]) > axis.along(far);
    if (fits)
        mAnchor = i;
    return fits;
}

void PolygonBounds::addSideBBx(QPointF min, QPointF max, bool alongX)
{
    if (mOutline.size() < 2)
        return;
    const Axis axis{alongX};
    const double first = axis.along(mOutline.first());
    const double last = axis.along(mOutline.last());
    // A footprint as long as the row closes it: the next row starts on its far side.
    if (axis.along(max) - axis.along(min) >= last - first) {
        mOutline = QPolygonF(QVector<QPointF>{axis.point(first, axis.across(max)), axis.point(last, axis.across(max))});
        return;
    }
    // The outline is a staircase: along the row, the far edge of what stands there. The
    // footprint and its spacing raise it over their length. Raising only the run at the anchor
    // would fold the staircase back wherever the spacing reaches past the anchor's run, or the
    // footprint stands over a lower step, and later models would be anchored inside others.
    struct Run {
        double start;
        double end;
        double height;
    };
    std::vector<Run> runs;
    for (int k = 0; k + 1 < mOutline.size(); ++k) {
        const double a = axis.along(mOutline[k]);
        const double b = axis.along(mOutline[k + 1]);
        if (b > a)
            runs.push_back({a, b, axis.across(mOutline[k])});
    }
    const double from = std::max(axis.along(min), first);
    const double to = std::min(axis.along(max), last);
    const double top = axis.across(max);
    std::vector<Run> raised;
    for (const Run &run : runs) {
        const double lo = std::max(run.start, from);
        const double hi = std::min(run.end, to);
        if (lo >= hi || run.height >= top) {
            raised.push_back(run);
            continue;
        }
        // A run is cut into up to three parts: 0 to 100 at height 0 under a footprint from 20 to
        // 50 with top 15 becomes 0 to 20 at 0, 20 to 50 at 15 and 50 to 100 at 0.
        if (run.start < lo)
            raised.push_back({run.start, lo, run.height});
        raised.push_back({lo, hi, top});
        if (hi < run.end)
            raised.push_back({hi, run.end, run.height});
    }
    if (raised.empty())
        return;
    QPolygonF outline;
    for (const Run &run : raised) {
        // Neighbours of equal height are joined because sideCanLayout takes the next vertex as the
        // end of the run; a split run would look too short.
        if (!outline.isEmpty() && same(axis.across(outline.last()), run.height)) {
            outline.last() = axis.point(run.end, run.height);
            continue;
        }
        outline << axis.point(run.start, run.height) << axis.point(run.end, run.height);
    }
    mOutline = outline;
}

bool PolygonBounds::centerCanLayout(PointIndex p, QPointF far, float spacing)
{
    // The first footprint has nothing to keep clear of. Its corners are not stored here, and
    // addCenterBBx starts the polygon from its rectangle.
    if (mOutline.size() < 4) {
        mLayoutCorner = LeftTop;
        return true;
    }
    mLayoutCorner = 0;
    mTowards = checkCenterTowards(p);
    // The order is the preference: the first quadrant that fits wins. A try can overwrite the
    // stored corners, so they count only after a true result.
    for (const Quadrant quadrant : {RightTop, LeftTop, RightBottom, LeftBottom}) {
        if ((mTowards & quadrant) && fitInQuadrant(quadrant, p, far, spacing)) {
            mLayoutCorner |= quadrant;
            mAnchor = p.index;
            return true;
        }
    }
    return false;
}

// The four single-quadrant tests store only the footprint's corners, not the anchor, mTowards or
// mLayoutCorner; addCenterBBx relies on centerCanLayout for those.
bool PolygonBounds::centerCanLayoutRightTop(PointIndex p, QPointF far, float spacing)
{
    return fitInQuadrant(RightTop, p, far, spacing);
}

bool PolygonBounds::centerCanLayoutLeftTop(PointIndex p, QPointF far, float spacing)
{
    return fitInQuadrant(LeftTop, p, far, spacing);
}

bool PolygonBounds::centerCanLayoutRightBottom(PointIndex p, QPointF far, float spacing)
{
    return fitInQuadrant(RightBottom, p, far, spacing);
}

bool PolygonBounds::centerCanLayoutLeftBottom(PointIndex p, QPointF far, float spacing)
{
    return fitInQuadrant(LeftBottom, p, far, spacing);
}

// The footprint's corner nearest the anchor steps a spacing away from it along x, along y or
// both, as the free-quadrant code says: a footprint against an edge of the outline keeps the
// spacing from that edge, one in an inner corner from both, one at a convex corner lines up
// with it. A code a quadrant does not list places nothing there.
bool PolygonBounds::fitInQuadrant(Quadrant quadrant, PointIndex p, QPointF far, float spacing)
{
    struct Step {
        unsigned code;
        int x;
        int y;
    };
    struct Rule {
        int sx;  // +1: the footprint extends to the right of its corner
        int sy;  // +1: the footprint extends to the back of its corner
        Step steps[5];
    };
    // A step is a code and the number of spacings to move in x and y. Codes add 1 for a free right
    // top, 2 for left top, 4 for right bottom and 8 for left bottom. Code 5, a wall on the left,
    // moves rightTop in x only; 3, a floor below, in y only; 1 in both. Code 7 is not listed here
    // although its right top is free: the footprint would face the outline only corner to corner.
    static const Rule rightTop = {1, 1, {{1, 1, 1}, {5, 1, 0}, {13, 1, 0}, {3, 0, 1}, {11, 0, 1}}};
    static const Rule leftTop = {-1, 1, {{2, 1, 1}, {10, 1, 0}, {14, 1, 0}, {3, 0, 1}, {7, 0, 1}}};
    static const Rule rightBottom = {1, -1, {{4, 1, 1}, {5, 1, 0}, {7, 1, 0}, {12, 0, 1}, {14, 0, 1}}};
    static const Rule leftBottom = {-1, -1, {{8, 1, 1}, {3, 1, 0}, {10, 1, 0}, {12, 0, 1}, {13, 0, 1}}};
    const Rule *chosen = &leftBottom;
    switch (quadrant) {
    case RightTop:
        chosen = &rightTop;
        break;
    case LeftTop:
        chosen = &leftTop;
        break;
    case RightBottom:
        chosen = &rightBottom;
        break;
    case LeftBottom:
        break;
    }
    const Rule &rule = *chosen;
    const unsigned code = checkCenterTowards(p);
    const Step *step = std::find_if(std::begin(rule.steps), std::end(rule.steps),
                                    [code](const Step &s) { return s.code == code; });
    if (step == std::end(rule.steps))
        return false;

    const float w = float(far.x() - p.point.x());
    const float d = float(far.y() - p.point.y());
    // On the square (0, 0) to (10, 10) the vertex (10, 0) has code 13. With spacing 2 and size 4 x
    // 3, rightTop puts the footprint at (12, 0) to (16, 3), level with the square's lower edge.
    const float cx = float(p.point.x()) + float(rule.sx * step->x) * spacing;
    const float cy = float(p.point.y()) + float(rule.sy * step->y) * spacing;
    const float x0 = rule.sx > 0 ? cx : cx - w;
    const float y0 = rule.sy > 0 ? cy : cy - d;
    return storeIfFree(QPointF(x0, y0), QPointF(x0 + w, y0 + d), spacing);
}

// The footprint is tested together with the clearance it must keep, short of the outline by a
// hair: it may then stand exactly a spacing from any part of the outline (touching it at a
// spacing of 0), but no closer.
bool PolygonBounds::storeIfFree(QPointF min, QPointF max, float spacing)
{
    mLayoutMin = min;
    mLayoutMax = max;
    const double clearance = double(spacing) - kEpsilon;
    return !checkCenterCollision(min - QPointF(clearance, clearance), max + QPointF(clearance, clearance));
}

unsigned PolygonBounds::checkCenterTowards(PointIndex p)
{
    if (p.index < 0 || p.index >= mOutline.size())
        return 0;
    // The tests assume counter-clockwise order, with the inside to the left of an edge; a reversed
    // outline would report occupied quadrants as free. On the square (0, 0) to (10, 10), vertex
    // (10, 10) comes after (10, 0) and before (0, 10), which gives 7: all but left bottom.
    const Neighbours v = neighbours(p.index);
    const QPointF &P = v.before;
    const QPointF &A = v.anchor;
    const QPointF &N = v.after;
    // Convex corners (three free quadrants) first, then straight runs, then inner corners.
    if (P.y() < A.y() && A.x() > N.x())
        return 7;
    if (A.y() > N.y() && P.x() > A.x())
        return 11;
    if (P.y() > A.y() && A.x() < N.x())
        return 14;
    if (A.y() < N.y() && P.x() < A.x())
        return 13;
    if (same(A.y(), P.y()) && same(N.y(), A.y()))
        return P.x() < A.x() ? 12 : 3;
    if (same(A.x(), P.x()) && same(N.x(), A.x()))
        return A.y() > P.y() ? 5 : 10;
    if (P.x() > A.x() && A.y() < N.y())
        return 1;
    if (A.x() > N.x() && P.y() > A.y())
        return 2;
    if (P.x() < A.x() && A.y() > N.y())
        return 8;
    if (A.x() < N.x() && P.y() < A.y())
        return 4;
    return 0;
}

bool PolygonBounds::checkCenterCollision(QPointF min, QPointF max)
{
    // One corner is enough: a rectangle that overlaps the outline without this corner inside
    // either holds an outline vertex or is crossed by an edge, and the loop finds both. This
    // relies on edges parallel to the axes.
    if (mOutline.containsPoint(min, Qt::OddEvenFill))
        return true;
    const int n = mOutline.size();
    for (int i = 0; i < n; ++i) {
        const QPointF &v = mOutline[i];
        const QPointF &w = mOutline[(i + 1) % n];
        if (v.x() >= min.x() && v.x() <= max.x() && v.y() >= min.y() && v.y() <= max.y())
            return true;
        // An edge that crosses the whole rectangle has no end inside it.
        if (same(w.x(), v.x()) && min.x() <= v.x() && v.x() <= max.x() && std::min(v.y(), w.y()) < min.y()
            && std::max(v.y(), w.y()) > max.y())
            return true;
        if (same(w.y(), v.y()) && min.y() <= v.y() && v.y() <= max.y() && std::min(v.x(), w.x()) < min.x()
            && std::max(v.x(), w.x()) > max.x())
            return true;
    }
    return false;
}

void PolygonBounds::addCenterBBx(QPointF min, QPointF max, float spacing)
{
    if (mOutline.size() <= 3) {
        mOutline << min << QPointF(max.x(), min.y()) << max << QPointF(min.x(), max.y());
    } else if (mLayoutCorner & LeftTop) {
        // With just this quadrant free the anchor is an inner corner and gets replaced; on a
        // straight run or convex corner it stays and vertices are added beside it.
        if (mTowards == LeftTop)
            addCenterBBxLeftTopCorner(min, max);
        else
            addCenterBBxLeftTopEdge(min, max);
    } else if (mLayoutCorner & RightTop) {
        if (mTowards == RightTop)
            addCenterBBxRightTopCorner(min, max);
        else
            addCenterBBxRightTopEdge(min, max);
    } else if (mLayoutCorner & RightBottom) {
        if (mTowards == RightBottom)
            addCenterBBxRightBottomCorner(min, max);
        else
            addCenterBBxRightBottomEdge(min, max);
    } else if (mLayoutCorner & LeftBottom) {
        if (mTowards == LeftBottom)
            addCenterBBxLeftBottomCorner(min, max);
        else
            addCenterBBxLeftBottomEdge(min, max);
    }
    // Gaps come first, since closing one can leave vertices in a line, which the second call can
    // drop.
    simplifyPolygonGap(spacing);
    simplifyPolygonCollinear(spacing);
}

PolygonBounds::Neighbours PolygonBounds::neighbours(int index) const
{
    const int n = mOutline.size();
    return {mOutline[(index - 1 + n) % n], mOutline[index], mOutline[(index + 1) % n]};
}

// The points must follow the outline's counter-clockwise order. Inserting them shifts later
// vertices, so mAnchor and earlier candidates may no longer name the same ones.
void PolygonBounds::placeAtAnchor(Place place, const QVector<QPointF> &points)
{
    switch (place) {
    case Place::ReplaceAnchor:
        mOutline.remove(mAnchor);
        for (int k = 0; k < points.size(); ++k)
            mOutline.insert(mAnchor + k, points[k]);
        break;
    case Place::BeforeAnchor:
        // The outline is cyclic: before the first vertex is after the last.
        if (mAnchor == 0) {
            mOutline << points;
        } else {
            for (int k = 0; k < points.size(); ++k)
                mOutline.insert(mAnchor + k, points[k]);
        }
        break;
    case Place::AfterAnchor:
        for (int k = 0; k < points.size(); ++k)
            mOutline.insert(mAnchor + 1 + k, points[k]);
        break;
    }
}

// The footprint hangs below a ceiling and left of a wall. Five vertices replace the inner corner,
// so the spacing on both sides becomes part of the outline's inside. Between (0, 10), (10, 10) and
// (10, 0), a footprint (4, 5) to (8, 8) gives (4, 10), (4, 8), (4, 5), (8, 5), (10, 5).
void PolygonBounds::addCenterBBxLeftBottomCorner(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    // A footprint that reaches past the end of a neighbouring edge joins at that end instead: with
    // x0 = -4 the outline first drops from (0, 10) to (0, 8).
    QPointF start = v.before.x() > x0 ? QPointF(v.before.x(), y1) : QPointF(x0, v.before.y());
    QPointF end = v.after.y() > y0 ? QPointF(x1, v.after.y()) : QPointF(v.after.x(), y0);
    // When neither side reaches past by more than kEpsilon, the plain form is kept, so rounding
    // adds no sliver.
    if (v.before.x() <= x0 + kEpsilon && v.after.y() <= y0 + kEpsilon) {
        start = QPointF(x0, v.before.y());
        end = QPointF(v.after.x(), y0);
    }
    placeAtAnchor(Place::ReplaceAnchor, {start, QPointF(x0, y1), QPointF(x0, y0), QPointF(x1, y0), end});
}

// The anchor stays and the footprint's loop comes before it. Below the anchor (10, 0) of a square
// from (0, 0), a footprint (6, -5) to (10, -2) adds (6, 0), (6, -2), (6, -5), (10, -5), (10, -2),
// and the outline goes on up to the anchor.
void PolygonBounds::addCenterBBxLeftBottomEdge(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    const QPointF q = v.before.x() > x0 ? QPointF(v.before.x(), y1) : QPointF(x0, v.anchor.y());
    placeAtAnchor(Place::BeforeAnchor, {q, QPointF(x0, y1), QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1)});
}

// Here the footprint stands above a floor and left of a wall: around (10, 10) with neighbours (10,
// 20) and (0, 10), one from (4, 12) to (8, 15) starts at (10, 15) and ends at (4, 10).
void PolygonBounds::addCenterBBxLeftTopCorner(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    QPointF start = v.before.y() < y1 ? QPointF(x1, v.before.y()) : QPointF(v.before.x(), y1);
    QPointF end = v.after.x() > x0 ? QPointF(v.after.x(), y0) : QPointF(x0, v.after.y());
    if (v.after.x() <= x0 + kEpsilon && y1 <= v.before.y() + kEpsilon) {
        start = QPointF(v.before.x(), y1);
        end = QPointF(x0, v.after.y());
    }
    placeAtAnchor(Place::ReplaceAnchor, {start, QPointF(x1, y1), QPointF(x0, y1), QPointF(x0, y0), end});
}

// Beside a wall that runs down to the anchor (0, 0), a footprint (-6, 0) to (-2, 3) leaves the
// wall at (0, 3) and returns to the anchor along y = 0. One taller than the wall joins at the
// height of the wall's top.
void PolygonBounds::addCenterBBxLeftTopEdge(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    const QPointF q = y1 > v.before.y() ? QPointF(x1, v.before.y()) : QPointF(v.anchor.x(), y1);
    placeAtAnchor(Place::BeforeAnchor, {q, QPointF(x1, y1), QPointF(x0, y1), QPointF(x0, y0), QPointF(x1, y0)});
}

// Below a ceiling and right of a wall: around (0, 10) with neighbours (0, 0) and (10, 10), a
// footprint (2, 5) to (6, 8) starts at (0, 5) and ends at (6, 10).
void PolygonBounds::addCenterBBxRightBottomCorner(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    QPointF start = v.before.y() > y0 ? QPointF(x0, v.before.y()) : QPointF(v.before.x(), y0);
    QPointF end = v.after.x() < x1 ? QPointF(v.after.x(), y1) : QPointF(x1, v.after.y());
    if (v.before.y() <= y0 + kEpsilon && x1 <= v.after.x() + kEpsilon) {
        start = QPointF(v.before.x(), y0);
        end = QPointF(x1, v.after.y());
    }
    placeAtAnchor(Place::ReplaceAnchor, {start, QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), end});
}

// The loop follows the anchor, as the edge it hangs from comes after it. From (0, 0) to (10, 0), a
// footprint (0, -5) to (4, -2) rejoins the edge at (4, 0); one 12 wide passes the edge's end and q
// becomes (10, -2).
void PolygonBounds::addCenterBBxRightBottomEdge(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    const QPointF q = x1 > v.after.x() ? QPointF(v.after.x(), y1) : QPointF(x1, v.anchor.y());
    placeAtAnchor(Place::AfterAnchor, {QPointF(x0, y1), QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), q});
}

void PolygonBounds::addCenterBBxRightTopCorner(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    QPointF start = v.before.x() < x1 ? QPointF(v.before.x(), y0) : QPointF(x1, v.anchor.y());
    QPointF end = v.after.y() < y1 ? QPointF(x0, v.after.y()) : QPointF(v.anchor.x(), y1);
    if (x1 <= v.before.x() + kEpsilon && y1 <= v.after.y() + kEpsilon) {
        start = QPointF(x1, v.before.y());
        end = QPointF(v.anchor.x(), y1);
    }
    placeAtAnchor(Place::ReplaceAnchor, {start, QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1), end});
}

// For a footprint (12, 0) to (16, 3) at the anchor (10, 0), q is (10, 3) on the side that runs up
// to (10, 10). A top at 12 would pass the end of that side, and q would be (12, 10).
void PolygonBounds::addCenterBBxRightTopEdge(QPointF min, QPointF max)
{
    if (mAnchor >= mOutline.size())
        return;
    const Neighbours v = neighbours(mAnchor);
    const double x0 = min.x(), y0 = min.y(), x1 = max.x(), y1 = max.y();
    const QPointF q = y1 > v.after.y() ? QPointF(x0, v.after.y()) : QPointF(v.anchor.x(), y1);
    placeAtAnchor(Place::AfterAnchor, {QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1), q});
}

// Closes slots no wider than the spacing, where no footprint could stand with its clearance. C and
// D are the slot's inner corners, P and Q the outer ends of its walls.
void PolygonBounds::simplifyPolygonGap(float spacing)
{
    const double g = double(spacing) + kEpsilon;
    int i = 0;
    // A pair that wraps past the end (the last vertex and the first) is never merged.
    while (i + 2 <= mOutline.size()) {
        const int n = mOutline.size();
        const QPointF P = mOutline[(i - 1 + n) % n];
        const QPointF C = mOutline[i];
        const QPointF D = mOutline[i + 1];
        const QPointF Q = mOutline[(i + 2) % n];
        const unsigned e = checkCenterTowards({C, i});
        const unsigned f = checkCenterTowards({D, i + 1});
        bool merge = false;
        QPointF p;
        // Codes 4 then 8 open downwards, 1 then 4 to the right, 2 then 1 upwards, 8 then 2 to the
        // left.
        if (e == 4 && f == 8 && std::abs(P.x() - Q.x()) <= g) {
            merge = true;
            p = P.y() < Q.y() ? QPointF(Q.x(), P.y()) : QPointF(P.x(), Q.y());
        } else if (e == 1 && f == 4 && std::abs(Q.y() - P.y()) <= g) {
            merge = true;
            p = Q.x() > P.x() ? QPointF(P.x(), Q.y()) : QPointF(Q.x(), P.y());
        } else if (e == 2 && f == 1 && std::abs(P.x() - Q.x()) <= g) {
            merge = true;
            // The lower wall sets the fill: P (10, 8), C (10, 3), D (8, 3), Q (8, 6) become (10,
            // 8), (10, 6), (8, 6).
            p = P.y() < Q.y() ? QPointF(Q.x(), P.y()) : QPointF(P.x(), Q.y());
        } else if (e == 8 && f == 2 && std::abs(P.y() - Q.y()) <= g) {
            merge = true;
            p = Q.x() < P.x() ? QPointF(P.x(), Q.y()) : QPointF(Q.x(), P.y());
        }
        if (merge) {
            mOutline.remove(i, 2);
            mOutline.insert(i, singlePrecision(p));
            // The new corner is at i and Q at i + 1, so the scan goes on after Q in an outline one
            // vertex shorter.
            i += 2;
        } else {
            i += 1;
        }
    }
}

void PolygonBounds::simplifyPolygonCollinear(float spacing)
{
    const float limit = spacing + float(kEpsilon);
    const int n = mOutline.size();
    QPolygonF kept;
    kept.reserve(n);
    int i = 0;
    while (i < n) {
        const QPointF a = singlePrecision(mOutline[i]);
        const QPointF b = singlePrecision(mOutline[(i + 1) % n]);
        const QPointF c = singlePrecision(mOutline[(i + 2) % n]);
        kept << mOutline[i];
        const float ax = float(a.x()), ay = float(a.y());
        const float bx = float(b.x()), by = float(b.y());
        const float cx = float(c.x()), cy = float(c.y());
        // Twice the area of the triangle a, b, c, which is zero for three points in a line.
        const bool collinear = std::abs((cy - ay) * bx + (by - cy) * ax + (ay - by) * cx) < float(kEpsilon);
        const bool shortRun = std::abs(bx - ax) + std::abs(by - ay) <= limit
                              || std::abs(cx - bx) + std::abs(cy - by) <= limit;
        // A step of 2 drops b and goes on with c. With spacing 2, (10, 0) goes from (0, 0), (10,
        // 0), (12, 0), as one run is just 2 long; between two longer runs it would stay and remain
        // a candidate.
        i += collinear && shortRun ? 2 : 1;
    }
    mOutline = kept;
}

unsigned PolygonBounds::getLayoutCorner() const
{
    return mLayoutCorner;
}

// After a failed test these are the corners last tried, not a place to use.
void PolygonBounds::getCenterLayoutVector(QPointF &min, QPointF &max)
{
    min = mLayoutMin;
    max = mLayoutMax;
}

const QPolygonF &PolygonBounds::bound() const
{
    return mOutline;
}
