/*
 * Declares an item that shows any QPainterPath, with the path held in a private class behind the
 * base item's d_shape pointer. Setting a different path emits pathChanged.
 */
#pragma once

#include "graphicsshapeitem.h"

#include <QPainterPath>

namespace GraphicsShapes {

class GraphicsItemPathPrivate;

class CANVASPANE_EXPORT GraphicsItemPath : public GraphicsShapeItem {
    Q_OBJECT
public:
    explicit GraphicsItemPath(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemPath(const QPainterPath& path, QGraphicsObject* parent = nullptr);

    QPainterPath path() const;
    // With refresh false the new path is stored and announced, but the outline and bounds still
    // describe the old one.
    void setPath(const QPainterPath& path, bool refresh);

    int type() const override { return ShapePath; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void pathChanged(QPainterPath path);

protected:
    GraphicsItemPath(GraphicsItemPathPrivate& dd, QGraphicsObject* parent);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemPath)
};

} // namespace GraphicsShapes
