/*
 * Lays out text line by line without wrapping, measures it, and draws it at the item's origin.
 * setupTextLayout() serves both updateShapePath() and paint(), so the measured bounds and the
 * drawn lines come from the same steps. A change of text or font is measured again before its
 * signal is sent.
 */
#include "graphicsitemsimpletext.h"

#include "graphicsshapes_p.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>

namespace GraphicsShapes {

GraphicsItemSimpleTextPrivate::GraphicsItemSimpleTextPrivate()
{
    // With no pen the glyphs are only filled, which lets paint() take its plain path.
    pen.setStyle(Qt::NoPen);
}

QRectF GraphicsItemSimpleTextPrivate::setupTextLayout(QTextLayout* layout) const
{
    QString lines = text;
    // QTextLayout breaks lines at the Unicode line separator and not at a newline. The swap is one
    // character for one, so the text's length stays the same.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout->setText(lines);
    layout->setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal width = 0;
    qreal y = 0;
    // createLine() returns an invalid line once the text is used up. Lines of height 15 with
    // widths 40 and 60 land at y 0 and 15 and give a result of 60 by 30.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The zero width does no harm under NoWrap: a line runs to the next separator, and its
        // real extent is read from naturalTextWidth().
        line.setLineWidth(0);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = qMax(width, line.naturalTextWidth());
    }
    layout->endLayout();
    return QRectF(0, 0, width, y);
}

void GraphicsItemSimpleTextPrivate::updateShapePath()
{
    if (text.isEmpty()) {
        boundingRect = QRectF();
    } else {
        QTextLayout layout;
        boundingRect = setupTextLayout(&layout);
    }
    // The shape is the whole text rectangle, so gaps between and inside glyphs count as part of
    // the item.
    shapePath = QPainterPath();
    shapePath.addRect(boundingRect);
}

GraphicsItemSimpleText::GraphicsItemSimpleText(QGraphicsObject* parent)
    : GraphicsShapeItem(*new GraphicsItemSimpleTextPrivate, parent)
{
}

GraphicsItemSimpleText::GraphicsItemSimpleText(const QString& text, QGraphicsObject* parent)
    : GraphicsItemSimpleText(parent)
{
    setText(text);
}

GraphicsItemSimpleText::GraphicsItemSimpleText(GraphicsItemSimpleTextPrivate& dd, QGraphicsObject* parent)
    : GraphicsShapeItem(dd, parent)
{
}

QString GraphicsItemSimpleText::text() const
{
    return d_func()->text;
}

void GraphicsItemSimpleText::setText(const QString& text)
{
    Q_D(GraphicsItemSimpleText);
    if (d->text == text)
        return;
    d->text = text;
    updateShape();
    emit textChanged(text);
}

QFont GraphicsItemSimpleText::font() const
{
    return d_func()->font;
}

// Unlike setText(), this has no equality check, so each call measures again and signals.
void GraphicsItemSimpleText::setFont(const QFont& font)
{
    Q_D(GraphicsItemSimpleText);
    d->font = font;
    updateShape();
    emit fontChanged(font);
}

void GraphicsItemSimpleText::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    Q_D(GraphicsItemSimpleText);
    painter->setFont(d->font);
    // QPainter colours text with its pen, so the item's brush is put into a pen here.
    QPen textPen;
    textPen.setBrush(d->brush);
    painter->setPen(textPen);
    QTextLayout layout;
    d->setupTextLayout(&layout);
    if (d->pen.style() == Qt::NoPen && d->brush.style() == Qt::SolidPattern) {
        painter->setBrush(Qt::NoBrush);
    } else {
        // An outline or a brush that isn't solid needs a text format, set over the full length so
        // that it covers every line.
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = layout.text().length();
        range.format.setTextOutline(d->pen);
        layout.setFormats({range});
    }
    layout.draw(painter, QPointF(0, 0));
    if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus))
        qt_graphicsItem_highlightSelected(this, painter, option);
}

} // namespace GraphicsShapes
