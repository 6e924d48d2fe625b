#pragma once

#include "graphicsitemrect.h"
#include "graphicsroi.h"

namespace GraphicsRoi {

class GraphicsRoiRectPrivate;

// A movable, resizable and rotatable rectangle on a picture. With auto-hide on, the resize and
// rotate handles show while the pointer is over the region and hide 300 ms after it leaves.
class CANVASPANE_EXPORT GraphicsRoiRect : public GraphicsShapes::GraphicsItemRect, public IRoi {
    Q_OBJECT
    Q_INTERFACES(GraphicsRoi::IRoi)
public:
    // `parent` is normally the picture; it is also the scale source of every handle.
    GraphicsRoiRect(const QRectF& rect, QGraphicsObject* parent, AnchorMoveMode mode);
    GraphicsRoiRect(double x, double y, double w, double h, QGraphicsObject* parent, AnchorMoveMode mode);
    GraphicsRoiRect(const QPointF& centre, const QSizeF& size, QGraphicsObject* parent, AnchorMoveMode mode);

    void setAnchorBordeColor(const QColor& color) override;
    void setAnchorFillColor(const QColor& color) override;
    void setResizeAnchorVisible(bool visible) override;
    void setRotateAnchorVisible(bool visible) override;
    void setRotatable(bool rotatable) override;
    void setResizable(bool resizable) override;
    void setMovable(bool movable) override;
    void setCentreVisible(bool visible) override;
    void setAnchorAutoHide(bool autoHide) override;

    int type() const override { return RectRoi; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void pressed();

protected:
    GraphicsRoiRect(GraphicsRoiRectPrivate& dd, QGraphicsObject* parent);
    void init(QGraphicsObject* parent, AnchorMoveMode mode);

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void hideAnchors();

    Q_DECLARE_PRIVATE_D(d_shape, GraphicsRoiRect)
};

} // namespace GraphicsRoi
