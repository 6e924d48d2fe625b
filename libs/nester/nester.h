#pragma once
// Nests flat part outlines on a strip-shaped plate so that the strip's used height is as small
// as possible.
//
// Terms:
// - plate: a grid of integer positions, x from 0 to 600 (the strip's width) and y from 0 to
//   3000 (the direction in which the used height is minimised);
// - part: one input outline in grid units; it is laid in one of four quarter turns so that no
//   two parts overlap or touch (a gap of at least one grid unit stays between them);
// - order: a permutation of the parts. A small genetic search over orders keeps the one whose
//   bottom-left placement ends lowest; the placement tries each part's four turns in turn and
//   puts it at the lowest, then leftmost, free position.
//
// Parts are nested as their convex hulls, so a result rectangle is the bounding rectangle of the
// input outline itself, turned by the result's angle.

#include "nester_global.h"

#include <QList>
#include <QObject>
#include <QPolygon>
#include <QRectF>

struct PolygonInfo {
    int index = 0; // position of the part in the list given to start
    int angle = 0; // quarter turn in degrees (0, 90, 180 or 270): (x, y) -> (y, -x) for 90
    QRectF rect;   // bounding rectangle of the placed, turned outline: (min x, min y) to (max x, max y)
};

class NESTER_EXPORT Nester : public QObject {
    Q_OBJECT
public:
    // The largest problem the working storage holds; larger input is refused as a whole.
    static constexpr int kMaxParts = 500;
    static constexpr int kMaxVertices = 20;
    static constexpr int kPlateWidth = 600;
    static constexpr int kPlateHeight = 3000;

    explicit Nester(QObject *parent = nullptr);
    ~Nester() override;

    // Nests the parts synchronously on the calling thread, then emits finished(). Input with
    // more than kMaxParts parts or more than kMaxVertices vertices in a part gives an empty
    // result. The working storage is process-wide and allocated once: concurrent calls, from
    // any Nester, run one after the other.
    Q_INVOKABLE void start(const QList<QPolygon> &polyInfos);

    // The placed parts of the last start in the process, in placement order (index gives the
    // input position), at most as many as this object's last start received. A part that fits
    // nowhere on the plate in any turn (an empty outline, or one too large) is left out.
    QList<PolygonInfo> getBestInfo();

signals:
    void finished();

private:
    int m_polygonCount = 0;
};
