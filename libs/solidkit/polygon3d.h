#pragma once
// A planar ring in a plane perpendicular to one coordinate axis, kept as 2D points in that
// plane's own frame, with cached orientation and 3D bounds.
//
// Orientation: with v pointing up, a counter-clockwise ring is an outer boundary and a clockwise
// ring a hole. The caches are filled by the const queries; a caller that edits the points of a
// ring whose caches were filled clears them with setIsBboxCalc(false) and setIsHoleCalc(false).

#include "bbox3d.h"
#include "solidkit_global.h"

#include <QPolygonF>
#include <QVector>
#include <QVector2D>
#include <QVector3D>

namespace KEL {

enum PolygonNormalAxis : qint32 { AxisX = 0, AxisY = 1, AxisZ = 2 };

// True for a clockwise ring (v up). A closing duplicate of the first point is ignored. Fewer
// than three points, or a zero turn at the extreme point, set *degenerate (when given).
SOLIDKIT_EXPORT bool isClockwise(const QVector<QVector2D> &ring, bool *degenerate = nullptr);
// The same for a ring in double precision whose closing point may differ from the first by up
// to 1e-12; fewer than three points are not clockwise.
SOLIDKIT_EXPORT bool isClockwise(const QPolygonF &ring);
// True exactly when the ring is neither degenerate nor clockwise.
SOLIDKIT_EXPORT bool isCounterclockwise(const QVector<QVector2D> &ring, bool *degenerate = nullptr);

class SOLIDKIT_EXPORT Polygon3D : public QVector<QVector2D> {
public:
    Polygon3D();
    Polygon3D(const QVector<QVector2D> &points, PolygonNormalAxis axis, float axisValue);
    // Stores hole but leaves the marker clear: the flag is recomputed on the first query unless
    // the caller also calls setIsHoleCalc(true).
    Polygon3D(const QVector<QVector2D> &points, PolygonNormalAxis axis, float axisValue, bool hole);
    // The axis value is taken from the first point.
    Polygon3D(const QVector<QVector3D> &points, PolygonNormalAxis axis);
    // Fills the source's hole cache first, so that the copy carries a computed flag.
    Polygon3D(const Polygon3D &other);
    Polygon3D &operator=(const Polygon3D &other);

    using QVector<QVector2D>::operator<<;
    Polygon3D &operator<<(const QVector3D &p);

    // Point i lifted into 3D.
    QVector3D at(int i) const;

    PolygonNormalAxis axis() const { return m_axis; }
    float axisValue() const { return m_axisValue; }
    void setAxis(PolygonNormalAxis axis) { m_axis = axis; }
    void setAxisValue(float value) { m_axisValue = value; }

    Bbox3D bbox() const;
    void calcBoundingRect() const;
    bool isHole() const;
    void calcIsHole() const;
    void setIsBboxCalc(bool calc) { m_isBboxCalc = calc; }
    void setIsHoleCalc(bool calc) { m_isHoleCalc = calc; }

    bool isClosed() const;
    void reverse();

private:
    PolygonNormalAxis m_axis = AxisZ;
    float m_axisValue = 0;
    mutable bool m_hole = false;
    mutable Bbox3D m_bbox;
    mutable bool m_isBboxCalc = false;
    mutable bool m_isHoleCalc = false;
};

} // namespace KEL
