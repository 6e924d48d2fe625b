#pragma once

#include "graphicsshapes.h"

#include <QBrush>
#include <QGraphicsObject>
#include <QPen>
#include <QScopedPointer>

namespace GraphicsShapes {

class GraphicsShapeItemPrivate;

// Base of the overlay items: a pen (cosmetic by default), a brush, and the cached bounding
// rectangle and hit shape that only updateShape() recomputes.
class CANVASPANE_EXPORT GraphicsShapeItem : public QGraphicsObject {
    Q_OBJECT
public:
    ~GraphicsShapeItem() override;

    QPen pen() const;
    QBrush brush() const;
    void setBrush(const QBrush& brush);
    void setBrushColor(const QColor& color);
    void setPen(const QPen& pen, bool refresh);
    void setPenColor(const QColor& color);
    void setCosmetic(bool cosmetic);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool isObscuredBy(const QGraphicsItem* item) const override;
    QPainterPath opaqueArea() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override = 0;

    // The outline stroked as the hit shape: one scene unit wide for a cosmetic pen.
    static QPainterPath qt_graphicsItem_shapeFromPath(const QGraphicsItem* item, const QPainterPath& path,
                                                      const QPen& pen);
    // The dashed frame drawn around a selected item.
    static void qt_graphicsItem_highlightSelected(QGraphicsItem* item, QPainter* painter,
                                                  const QStyleOptionGraphicsItem* option);

public slots:
    void updateShape();

signals:
    void shapeChanged();

protected:
    GraphicsShapeItem(GraphicsShapeItemPrivate& dd, QGraphicsObject* parent);

    QScopedPointer<GraphicsShapeItemPrivate> d_shape;

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsShapeItem)
    Q_DISABLE_COPY(GraphicsShapeItem)
};

} // namespace GraphicsShapes
