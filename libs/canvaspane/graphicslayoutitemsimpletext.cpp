/*
 * Lets a graphics layout position a text item. A text change first updates the bounds, then calls
 * updateGeometry() so that the layout asks for the new size.
 */
#include "graphicslayoutitemsimpletext.h"

namespace GraphicsShapes {

GraphicsLayoutItemSimpleText::GraphicsLayoutItemSimpleText(QGraphicsObject* parent)
    : GraphicsItemSimpleText(parent), QGraphicsLayoutItem(nullptr, false)
{
    initLayoutItem();
}

GraphicsLayoutItemSimpleText::GraphicsLayoutItemSimpleText(const QString& text, QGraphicsObject* parent)
    : GraphicsItemSimpleText(parent), QGraphicsLayoutItem(nullptr, false)
{
    initLayoutItem();
    GraphicsItemSimpleText::setText(text);
    updateGeometry();
}

void GraphicsLayoutItemSimpleText::initLayoutItem()
{
    setGraphicsItem(this);
    // Leaves deletion to the layout that holds the item.
    setOwnedByLayout(true);
}

void GraphicsLayoutItemSimpleText::setText(const QString& text)
{
    GraphicsItemSimpleText::setText(text);
    updateGeometry();
}

void GraphicsLayoutItemSimpleText::setGeometry(const QRectF& rect)
{
    setPos(rect.topLeft());
}

// Minimum, preferred and maximum size are all the text's size, and the constraint is ignored.
QSizeF GraphicsLayoutItemSimpleText::sizeHint(Qt::SizeHint, const QSizeF&) const
{
    return boundingRect().size();
}

} // namespace GraphicsShapes
