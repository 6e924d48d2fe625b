/*
 * Keeps a floating label in step with the slider's value. A press shows the label and rescales the
 * range to the current layer count, moves refresh the text, and the release hides it. The text and
 * position both come from showLayerInfo, which setValue also calls.
 */
#include "layerslider.h"

#include <QLabel>
#include <QMouseEvent>

// The label is a sibling of the slider, not a child, so it can be drawn outside the slider's own
// rectangle.
LayerSlider::LayerSlider(QWidget* parent)
    : QSlider(parent)
    , m_label(new QLabel(parent))
{
    m_label->setFixedSize(50, 48);
    m_label->setAutoFillBackground(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_label->setPalette(palette);
    m_label->setAlignment(Qt::AlignLeft);
    m_label->hide();
    setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical{background: rgb(18, 237, 237); position: absolute; left: 6px; right: 6px;}"
        "QSlider::handle:vertical{height: 32px; margin: 0 -6px; border-radius: 5px;"
        " image: url(:/Platform/Icon/slider_handler.png); background: rgb(18, 237, 237);}"
        "QSlider::handle:horizontal{width: 12px; background: rgb(18, 237, 237);}"
        "QSlider::add-page:vertical{background: rgb(18, 237, 237);}"
        "QSlider::sub-page:vertical{background: rgb(161, 162, 161);}"));
}

LayerSlider::~LayerSlider() { delete m_label; }

void LayerSlider::setLabelVisible(bool visible) { m_label->setVisible(visible); }

void LayerSlider::setZLayer(float thickness) { zLayer = thickness; }

float LayerSlider::getZLayer() const { return zLayer; }

void LayerSlider::setZLayers(int layers) { zLayers = layers; }

int LayerSlider::getZLayers() const { return zLayers; }

// Hides the base slot, which is not virtual, so a call through a QSlider pointer does not refresh
// the label. The value is read back because the base class clamps it to the range.
void LayerSlider::setValue(int value)
{
    QSlider::setValue(value);
    showLayerInfo(QSlider::value());
}

void LayerSlider::mousePressEvent(QMouseEvent* event)
{
    if (m_label->isHidden())
        m_label->show();
    // The layer count may have changed since the last press; the handle keeps its place.
    const int oldMaximum = maximum();
    // Read before setMaximum, which may clamp the value. With value 25 of 100 and 200 layers now,
    // the new value is 50; a handle at the end stays at the end.
    const int oldValue = value();
    int newValue = 0;
    if (oldValue == oldMaximum)
        newValue = zLayers;
    else if (oldMaximum != 0)
        newValue = int(float(oldValue) / float(oldMaximum) * float(zLayers));
    setMaximum(zLayers);
    setValue(newValue);
    QSlider::mousePressEvent(event);
}

void LayerSlider::mouseMoveEvent(QMouseEvent* event)
{
    showLayerInfo(value());
    QSlider::mouseMoveEvent(event);
}

void LayerSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_label->hide();
    QSlider::mouseReleaseEvent(event);
}

void LayerSlider::showLayerInfo(int layer)
{
    // The second line is the middle of the layer: layer 10 at thickness 0.2 gives 2.0 + 0.1, shown
    // as 2.100.
    m_label->setText(QStringLiteral("%1\r\n%2").arg(layer).arg(layer * zLayer + zLayer * 0.5, 0, 'f', 3));
    // The share runs from the top, as the maximum is at the upper end: layer 150 of 200 gives
    // 0.25, so a slider 400 high at y 100 puts the label at y 200.
    const float share = maximum() != 0 ? 1.0f - float(layer) / float(maximum()) : 1.0f;
    const int y = int(float(this->y()) + float(height()) * share);
    m_label->setGeometry(x() - m_label->width(), y, m_label->width(), m_label->height());
}
