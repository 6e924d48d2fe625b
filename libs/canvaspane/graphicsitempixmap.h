/*
 * Declares a scene item that shows one pixmap at an offset and announces a new picture through
 * pixmapChanged(). Drawing, hit testing and covering are answered by the overridden QGraphicsItem
 * methods, while the picture, offset, transformation mode and shape mode are held in a separate
 * private object reached through d_pixmap.
 */
#pragma once

#include "graphicsshapes.h"

#include <QGraphicsObject>
#include <QPixmap>
#include <QScopedPointer>

namespace GraphicsShapes {

class GraphicsItemPixmapPrivate;

// The picture layer: a pixmap item that is a QObject, so overlay items can take it as parent
// and scale source.
class CANVASPANE_EXPORT GraphicsItemPixmap : public QGraphicsObject {
    Q_OBJECT
public:
    // The values match QGraphicsPixmapItem::ShapeMode number for number; a fresh item starts with
    // ShapeFromMask.
    enum ShapeMode { ShapeFromMask = 0, ShapeFromBoundingRect = 1, ShapeFromHeuristicMask = 2 };

    explicit GraphicsItemPixmap(QGraphicsObject* parent = nullptr);
    GraphicsItemPixmap(const QPixmap& pixmap, QGraphicsObject* parent);
    ~GraphicsItemPixmap() override;

    QPixmap pixmap() const;
    void setPixmap(const QPixmap& pixmap);
    QPointF offset() const;
    void setOffset(const QPointF& pos);
    void setOffset(double x, double y);
    ShapeMode shapeMode() const;
    void setShapeMode(ShapeMode mode);
    Qt::TransformationMode transformationMode() const;
    void setTransformationMode(Qt::TransformationMode mode);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    bool isObscuredBy(const QGraphicsItem* item) const override;
    QPainterPath opaqueArea() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return ShapePixmap; }

signals:
    void pixmapChanged(QPixmap pixmap);

protected:
    GraphicsItemPixmap(GraphicsItemPixmapPrivate& dd, QGraphicsObject* parent);

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    bool supportsExtension(Extension extension) const override;
    void setExtension(Extension extension, const QVariant& variant) override;
    QVariant extension(const QVariant& variant) const override;

    // QScopedPointer needs the complete private class to delete it, so the destructor is declared
    // above and must be defined where that class is known.
    QScopedPointer<GraphicsItemPixmapPrivate> d_pixmap;

private:
    // Makes d_func() read d_pixmap instead of the d_ptr that QObject and QGraphicsItem already
    // have.
    Q_DECLARE_PRIVATE_D(d_pixmap, GraphicsItemPixmap)
    Q_DISABLE_COPY(GraphicsItemPixmap)
};

} // namespace GraphicsShapes
