#pragma once
// The area already used while models are arranged on the plate, as one outline, and the fit
// tests that anchor the next footprint at a vertex of it. Plate coordinates in mm, origin at
// the plate centre, y towards the back.
//
// Side layouts (rows along X, columns along Y) keep an open polyline: the upper (or right) edge
// of what has been placed, with steps where a row is still short. The centre layout keeps a
// closed counter-clockwise outline around everything placed so far; a vertex's free-quadrant
// code (checkCenterTowards) names the quadrants around it that lie outside the outline, and a
// footprint is tried in those quadrants, kept `spacing` away from the outline's edges.

#include <QPointF>
#include <QPolygonF>
#include <QVector>

struct PointIndex {
    QPointF point;
    int index = 0;  // position of the vertex in the outline
};

using PointIndexArray = QVector<PointIndex>;

class PolygonBounds {
public:
    // Quadrant bits of a free-quadrant code and of the layout corner.
    enum Quadrant : unsigned { RightTop = 1, LeftTop = 2, RightBottom = 4, LeftBottom = 8 };

    explicit PolygonBounds(QPolygonF &outline);
    PolygonBounds(const PolygonBounds &) = default;
    PolygonBounds(PolygonBounds &&) = default;
    PolygonBounds &operator=(const PolygonBounds &) = default;
    PolygonBounds &operator=(PolygonBounds &&) = default;

    // Rebuilds the candidates from the outline: mode 0 by ascending y, 1 by ascending x, 2 by
    // distance from the plate centre. Keys of equal value come in no defined order.
    const PointIndexArray &sortedPoints(int mode);

    // far = p + (width, depth) of the footprint standing on p.
    bool xsideCanLayout(PointIndex p, QPointF far);
    bool ysideCanLayout(PointIndex p, QPointF far);
    void addXSideBBx(QPointF min, QPointF max);
    void addYSideBBx(QPointF min, QPointF max);

    // On success the layout rectangle holds the place found and the layout corner its quadrant.
    // A place is free when the footprint keeps at least the spacing from every part of the
    // outline, not only from the edges at its anchor.
    bool centerCanLayout(PointIndex p, QPointF far, float spacing);
    bool centerCanLayoutRightTop(PointIndex p, QPointF far, float spacing);
    bool centerCanLayoutLeftTop(PointIndex p, QPointF far, float spacing);
    bool centerCanLayoutRightBottom(PointIndex p, QPointF far, float spacing);
    bool centerCanLayoutLeftBottom(PointIndex p, QPointF far, float spacing);
    unsigned checkCenterTowards(PointIndex p);
    bool checkCenterCollision(QPointF min, QPointF max);

    void addCenterBBx(QPointF min, QPointF max, float spacing);
    // Edge members keep the anchor and wrap the footprint around it; Corner members fill an
    // inner corner and replace the anchor.
    void addCenterBBxLeftBottomCorner(QPointF min, QPointF max);
    void addCenterBBxLeftBottomEdge(QPointF min, QPointF max);
    void addCenterBBxLeftTopCorner(QPointF min, QPointF max);
    void addCenterBBxLeftTopEdge(QPointF min, QPointF max);
    void addCenterBBxRightBottomCorner(QPointF min, QPointF max);
    void addCenterBBxRightBottomEdge(QPointF min, QPointF max);
    void addCenterBBxRightTopCorner(QPointF min, QPointF max);
    void addCenterBBxRightTopEdge(QPointF min, QPointF max);

    // Closes slots between footprints no wider than the spacing, so nothing is anchored in them.
    void simplifyPolygonGap(float spacing);
    // Drops vertices that lie on a straight run less than a spacing from their neighbour.
    void simplifyPolygonCollinear(float spacing);

    unsigned getLayoutCorner() const;
    void getCenterLayoutVector(QPointF &min, QPointF &max);
    const QPolygonF &bound() const;

private:
    // The anchor, the vertex before it and the one after it, cyclic.
    struct Neighbours {
        QPointF before;
        QPointF anchor;
        QPointF after;
    };
    Neighbours neighbours(int index) const;
    bool sideCanLayout(PointIndex p, QPointF far, bool alongX);
    void addSideBBx(QPointF min, QPointF max, bool alongX);
    bool fitInQuadrant(Quadrant quadrant, PointIndex p, QPointF far, float spacing);
    // Replaces the anchor by points (a Corner member) or inserts them before or after it.
    enum class Place { ReplaceAnchor, BeforeAnchor, AfterAnchor };
    void placeAtAnchor(Place place, const QVector<QPointF> &points);
    bool storeIfFree(QPointF min, QPointF max, float spacing);

    QPolygonF mOutline;
    PointIndexArray mCandidates;
    int mAnchor = 0;
    unsigned mLayoutCorner = 0;
    unsigned mTowards = 0;
    QPointF mLayoutMin;
    QPointF mLayoutMax;
};
