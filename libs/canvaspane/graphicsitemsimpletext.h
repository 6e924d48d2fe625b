/*
 * Declares a text item whose bounds follow from its text and font, so there is no setter for a
 * size.
 */
#pragma once

#include "graphicsshapeitem.h"

#include <QFont>

namespace GraphicsShapes {

class GraphicsItemSimpleTextPrivate;

// Unwrapped text filled with the brush; a pen other than Qt::NoPen outlines the glyphs.
class CANVASPANE_EXPORT GraphicsItemSimpleText : public GraphicsShapeItem {
    Q_OBJECT
public:
    explicit GraphicsItemSimpleText(QGraphicsObject* parent = nullptr);
    explicit GraphicsItemSimpleText(const QString& text, QGraphicsObject* parent = nullptr);

    QString text() const;
    // Not virtual: a subclass can only hide it, as GraphicsLayoutItemSimpleText does to refresh
    // its layout as well. A call through this type runs only this version.
    void setText(const QString& text);
    QFont font() const;
    void setFont(const QFont& font);

    int type() const override { return ShapeSimpleText; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void textChanged(QString text);
    void fontChanged(QFont font);

protected:
    GraphicsItemSimpleText(GraphicsItemSimpleTextPrivate& dd, QGraphicsObject* parent);

private:
    Q_DECLARE_PRIVATE_D(d_shape, GraphicsItemSimpleText)
};

} // namespace GraphicsShapes
