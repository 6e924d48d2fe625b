#include "slicedimageitem.h"

#include "layerviewlog_p.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneWheelEvent>

namespace {

// The zoom step is the single-precision 1.2, applied in double precision.
const qreal kZoomStep = qreal(1.2f);
constexpr qreal kMaxZoom = 32;
constexpr qreal kMinZoom = 0.1;

} // namespace

SlicedImageItem::SlicedImageItem(const QPixmap &pixmap, QGraphicsItem *parent) : QGraphicsPixmapItem(pixmap, parent)
{
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

SlicedImageItem::SlicedImageItem(QGraphicsItem *parent) : SlicedImageItem(QPixmap(), parent) {}

void SlicedImageItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    qCDebug(lcLayerView) << "hoverMoveEvent" << event->pos();
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void SlicedImageItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    event->accept();
    qreal factor = scale();
    if (event->delta() > 0) {
        if (factor > kMaxZoom)
            return;
        factor *= kZoomStep;
    } else {
        if (factor < kMinZoom)
            return;
        factor /= kZoomStep;
    }
    // The image point under the cursor stays under the cursor.
    const QPointF underCursor = event->pos();
    setScale(factor);
    moveBy(event->scenePos().x() - mapToScene(underCursor).x(), event->scenePos().y() - mapToScene(underCursor).y());
}

QVariant SlicedImageItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Shrunk, a layer's thin walls and dots would drop out between sampled pixels; enlarged,
    // the user wants to see the pixels themselves.
    if (change == ItemScaleHasChanged)
        setTransformationMode(value.toReal() < 1 ? Qt::SmoothTransformation : Qt::FastTransformation);
    return QGraphicsPixmapItem::itemChange(change, value);
}
