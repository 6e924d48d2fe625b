#pragma once

#include "graphicsitemsimpletext.h"

#include <QGraphicsLayoutItem>

namespace GraphicsShapes {

// The text item as a member of a graphics layout: its size hint is its text's size, and the
// layout only places it.
class CANVASPANE_EXPORT GraphicsLayoutItemSimpleText : public GraphicsItemSimpleText, public QGraphicsLayoutItem {
    Q_OBJECT
    Q_INTERFACES(QGraphicsLayoutItem)
public:
    explicit GraphicsLayoutItemSimpleText(QGraphicsObject* parent = nullptr);
    explicit GraphicsLayoutItemSimpleText(const QString& text, QGraphicsObject* parent = nullptr);

    void setText(const QString& text);

    void setGeometry(const QRectF& rect) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;

private:
    void initLayoutItem();
};

} // namespace GraphicsShapes
