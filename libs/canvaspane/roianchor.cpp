/*
 * Prepares a region handle to receive hovers and drags and lights a red glow while the pointer is
 * over it; what a drag does is left to derived classes.
 */
#include "roianchor.h"

#include "graphicsroi_p.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>

namespace GraphicsRoi {

RoiAnchor::RoiAnchor(RoiAnchorPrivate& dd, QGraphicsObject* scaleSource, QGraphicsObject* parent)
    : GraphicsItemPoint(dd, parent)
{
    GraphicsItemPoint::init(scaleSource);
    init();
}

void RoiAnchor::init()
{
    Q_D(RoiAnchor);
    setAcceptHoverEvents(true);
    // Movable so that a drag starting on the handle is delivered to it rather than to the picture.
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsFocusable, true);
    setCursor(Qt::ArrowCursor);
    d->shadow = new QGraphicsDropShadowEffect;
    d->shadow->setBlurRadius(15);
    // With no offset the blurred shadow spreads evenly and looks like a glow.
    d->shadow->setOffset(0, 0);
    d->shadow->setColor(Qt::red);
    d->shadow->setEnabled(false);
    // The item now owns the effect. Setting another one would delete the object that the hover
    // handlers use.
    setGraphicsEffect(d->shadow);
}

void RoiAnchor::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    d_func()->shadow->setEnabled(true);
    GraphicsItemPoint::hoverEnterEvent(event);
}

void RoiAnchor::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    d_func()->shadow->setEnabled(false);
    GraphicsItemPoint::hoverLeaveEvent(event);
}

} // namespace GraphicsRoi
