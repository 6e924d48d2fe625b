/*
 * Holds the text, picture and progress of one list entry and draws them into the row rectangle the
 * caller passes. The setters store a value and, except for the box size, emit requirRepaint so
 * that the row can be redrawn. fitImage turns picture and box size into m_imageSize, which both
 * sizeHint and paint use, so the room asked for matches the room drawn on.
 */
#include "imageprogressbar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>

namespace {

const QColor kBarColour(56, 184, 195);

// Gives the listed roles the bar colour in the three colour groups, so the bar looks the same
// whichever of them the style reads.
QPalette barPalette()
{
    static const QPalette::ColorRole roles[] = {
        QPalette::WindowText, QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Dark,
        QPalette::Mid, QPalette::Text, QPalette::BrightText, QPalette::Base, QPalette::Window,
        QPalette::Shadow, QPalette::Highlight, QPalette::HighlightedText, QPalette::Link,
        QPalette::LinkVisited, QPalette::AlternateBase,
    };
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : roles)
            palette.setColor(group, role, kBarColour);
    }
    return palette;
}

} // namespace

ImageProgressBar::ImageProgressBar(QObject *parent)
    : QObject(parent)
{
}

void ImageProgressBar::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    emit requirRepaint();
}

void ImageProgressBar::setProgress(int progress)
{
    m_progress = progress;
    emit requirRepaint();
}

void ImageProgressBar::setText(const QString &text)
{
    m_text = text;
    emit requirRepaint();
}

void ImageProgressBar::setImage(const QImage &image)
{
    m_image = image;
    fitImage();
    emit requirRepaint();
}

// Emits no requirRepaint, so a new box size shows at the next repaint.
void ImageProgressBar::setImageBoxSize(int size)
{
    m_imageBoxSize = size;
    fitImage();
}

void ImageProgressBar::fitImage()
{
    // Without a picture m_imageSize keeps its last value, at first 32 by 32, and sizeHint still
    // counts it.
    if (m_image.isNull())
        return;
    // The longer side fills the box; the aspect ratio stays.
    if (m_image.width() > m_image.height()) {
        // A 64 by 32 picture in a box of 32 has the ratio 2 and becomes 32 by 16.
        const float ratio = float(m_image.width()) / float(m_image.height());
        m_imageSize = QSizeF(m_imageBoxSize, m_imageBoxSize / ratio);
    } else {
        const float ratio = float(m_image.height()) / float(m_image.width());
        m_imageSize = QSizeF(m_imageBoxSize / ratio, m_imageBoxSize);
    }
}

QSize ImageProgressBar::sizeHint() const
{
    // Measured with the application's default font, not the view's.
    const int textWidth = QFontMetrics(QFont()).horizontalAdvance(m_text);
    // A 32 by 32 picture and a text 100 pixels wide give 32 + 100 + 4 + 2 + 4 = 142 by 32 + 4 + 4
    // = 40.
    return QSize(int(m_imageSize.width() + textWidth + 2 * m_margin + m_spacing + 4.0),
                 int(m_imageSize.height()) + 2 * m_margin + 4);
}

void ImageProgressBar::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRect &r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF imageRect = m_image.isNull()
        ? QRectF()
        : QRectF(r.right() - m_margin - m_imageSize.width(), r.top() + m_margin, m_imageSize.width(),
                 m_imageSize.height());
    // Without a picture imageRect is 0 wide, so the text gets that room as well.
    const QRect textRect = r.adjusted(m_margin, m_margin, -int(m_spacing + imageRect.width() + m_margin), -m_margin);
    QPen textPen = painter->pen();
    textPen.setColor(option.palette.color(QPalette::Text));
    QStyle *style = QApplication::style();

    // With the default range of 0 to 100, progress 0 to 99 draws the bar, while -1 and 100 hide
    // it. An empty range fails the first test, which also keeps the division below from dividing
    // by zero.
    if (m_min < m_max && m_min <= m_progress && m_progress < m_max) {
        painter->fillRect(r, kBarColour);
        QStyleOptionProgressBar bar;
        bar.rect = r;
        bar.minimum = m_min;
        bar.maximum = m_max;
        bar.progress = m_progress;
        bar.textVisible = false;
        bar.palette = barPalette();
        style->drawControl(QStyle::CE_ProgressBarContents, &bar, painter, nullptr);

        const int percent = int(float(m_progress) / float(m_max - m_min) * 100.0f);
        painter->save();
        painter->setPen(textPen);
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent));
        painter->restore();
    }

    painter->save();
    painter->setPen(textPen);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter->restore();

    if (!m_image.isNull())
        painter->drawImage(imageRect, m_image);

    // No item background and no highlight: a selected entry shows only the focus frame.
    if (option.state & QStyle::State_Selected) {
        QStyleOptionFocusRect focus;
        focus.rect = r;
        focus.backgroundColor = option.palette.color(QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}
