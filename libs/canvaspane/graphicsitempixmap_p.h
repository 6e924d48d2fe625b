#pragma once

#include "graphicsitempixmap.h"

#include <QPainterPath>

namespace GraphicsShapes {

class GraphicsItemPixmapPrivate {
    Q_DECLARE_PUBLIC(GraphicsItemPixmap)
public:
    virtual ~GraphicsItemPixmapPrivate();
    virtual void updateShape();

    GraphicsItemPixmap* q_ptr = nullptr;
    QPixmap pixmap;
    Qt::TransformationMode transformationMode = Qt::FastTransformation;
    QPointF offset;
    GraphicsItemPixmap::ShapeMode shapeMode = GraphicsItemPixmap::ShapeFromMask;
    // Built lazily: a region from a mask is costly and hit tests are rarer than picture changes.
    QPainterPath shapePath;
    bool hasShape = false;
};

} // namespace GraphicsShapes
