#pragma once

// Hidden state of the overlay items. Each private class extends the one of its item's base,
// and updateShapePath() recomputes the cached bounding rectangle and hit shape.

#include "graphicsitemellipse.h"
#include "graphicsitemline.h"
#include "graphicsitempath.h"
#include "graphicsitempoint.h"
#include "graphicsitempolygon.h"
#include "graphicsitemrect.h"
#include "graphicsitemsimpletext.h"

#include <QFont>
#include <QPainterPath>

class QTextLayout;

namespace GraphicsShapes {

class GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsShapeItem)
public:
    GraphicsShapeItemPrivate();
    virtual ~GraphicsShapeItemPrivate();
    virtual void updateShapePath() = 0;

    // The pen is drawn: neither Qt::NoPen nor zero width.
    bool penDrawn() const { return pen.style() != Qt::NoPen && pen.widthF() != 0; }
    // The pen widens the bounding rectangle: neither Qt::NoPen nor a width of 0 or less.
    bool penWidens() const { return pen.style() != Qt::NoPen && pen.widthF() > 0; }
    QPainterPath stroke(const QPainterPath& outline) const;

    GraphicsShapeItem* q_ptr = nullptr;
    QBrush brush;
    QPen pen;
    QRectF boundingRect;
    QPainterPath shapePath;
};

class GraphicsItemRectPrivate : public GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemRect)
public:
    void updateShapePath() override;

    QRectF rect;
};

class GraphicsItemEllipsePrivate : public GraphicsItemRectPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemEllipse)
public:
    void updateShapePath() override;

    int startAngle = 0;
    int spanAngle = 5760;
};

class GraphicsItemPointPrivate : public GraphicsItemRectPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemPoint)
public:
    void updateShapePath() override;

    QPointF position;
    QSizeF size;
    GraphicsItemPoint::ShapeStyle shapeStyle = GraphicsItemPoint::Rectangle;
};

class GraphicsItemLinePrivate : public GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemLine)
public:
    void updateShapePath() override;

    QLineF line;
};

class GraphicsItemPathPrivate : public GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemPath)
public:
    void updateShapePath() override;

    QPainterPath path;
};

class GraphicsItemPolygonPrivate : public GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemPolygon)
public:
    void updateShapePath() override;

    QPolygonF polygon;
    Qt::FillRule fillRule = Qt::OddEvenFill;
};

class GraphicsItemSimpleTextPrivate : public GraphicsShapeItemPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemSimpleText)
public:
    GraphicsItemSimpleTextPrivate();
    void updateShapePath() override;
    // Lays the text out as unwrapped lines stacked from y 0 and returns their rectangle.
    QRectF setupTextLayout(QTextLayout* layout) const;

    QString text;
    QFont font;
};

// Points compare equal when both coordinates differ by at most 1e-12.
inline bool samePoint(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) <= 1e-12 && qAbs(a.y() - b.y()) <= 1e-12;
}

} // namespace GraphicsShapes
