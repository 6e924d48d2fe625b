/*
 * Keeps one pixmap item for the current layer image and places it inside a rectangle passed by the
 * caller. The first loadedImage creates the item, so the placing methods return early until then.
 * Both view modes set the scale before centring, because centerOn reads it.
 */
#include "slicedimagescene.h"

#include "slicedimageitem.h"

#include <QPixmap>

namespace {

QBrush plainColourTile()
{
    QImage tile(50, 50, QImage::Format_RGB888);
    tile.fill(QColor(129, 131, 130));
    return QBrush(tile);
}

} // namespace

SlicedImageScene::SlicedImageScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(plainColourTile());
}

void SlicedImageScene::loadedImage(const QImage &image, bool resetView)
{
    mImage = image;
    if (!mItem) {
        mItem = new SlicedImageItem();
        addItem(mItem);
    }
    mItem->setPixmap(QPixmap::fromImage(image));
    if (resetView) {
        mItem->setPos(0, 0);
        mItem->setScale(1);
    }
}

QImage SlicedImageScene::getImage()
{
    return mImage;
}

QRectF SlicedImageScene::workingRect(const QRectF &rect) const
{
    // With the margin 6 and allowance 8, a 200 by 100 rectangle shrinks to 188 by 80.
    return rect.adjusted(mMargin, mMargin, -mMargin, -(mMargin + mBottomAllowance));
}

void SlicedImageScene::viewFitImage(const QRectF &rect)
{
    if (!mItem)
        return;
    const QRectF r = workingRect(rect);
    const QRectF bounds = mItem->boundingRect();
    if (bounds.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    // The smaller ratio keeps the whole image visible: 1000 by 500 in 188 by 80 gives min(0.188,
    // 0.16) = 0.16.
    mItem->setScale(qMin(r.width() / bounds.width(), r.height() / bounds.height()));
    centerOn(r.center());
}

void SlicedImageScene::viewOriginImage(const QRectF &rect)
{
    if (!mItem)
        return;
    mItem->setScale(1);
    centerOn(workingRect(rect).center());
}

void SlicedImageScene::changeImageViewType(const QRectF &rect)
{
    if (!mItem)
        return;
    if (mShowActualSizeNext)
        viewOriginImage(rect);
    else
        viewFitImage(rect);
    mShowActualSizeNext = !mShowActualSizeNext;
}

void SlicedImageScene::centerOn(const QPointF &point)
{
    if (!mItem)
        return;
    const QRectF bounds = mItem->boundingRect();
    // Offset from the item's position to its scaled centre: a 100 by 60 image at scale 2 gives
    // (100, 60).
    const QPointF centre = QTransform(mItem->transform()).scale(mItem->scale(), mItem->scale()).map(bounds.center());
    mItem->setPos(point - centre);
}
