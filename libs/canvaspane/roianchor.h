#pragma once

#include "graphicsitempoint.h"
#include "graphicsroi.h"

namespace GraphicsRoi {

class RoiAnchorPrivate;

// A handle of a region: a point mark that takes the drags starting on it and glows while hovered.
class CANVASPANE_EXPORT RoiAnchor : public GraphicsShapes::GraphicsItemPoint {
    Q_OBJECT
public:
    int type() const override { return Anchor; }

protected:
    RoiAnchor(RoiAnchorPrivate& dd, QGraphicsObject* scaleSource, QGraphicsObject* parent);
    void init();

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    Q_DECLARE_PRIVATE_D(d_shape, RoiAnchor)
};

} // namespace GraphicsRoi
