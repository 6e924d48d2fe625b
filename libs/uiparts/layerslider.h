#pragma once
// A vertical layer slider that, while pressed, shows the layer number and the height of the
// layer's middle in a label floating beside its handle (in the slider's parent).

#include "uiparts_global.h"

#include <QPointer>
#include <QSlider>

class QLabel;

class UIPARTS_EXPORT LayerSlider : public QSlider {
    Q_OBJECT
public:
    explicit LayerSlider(QWidget* parent = nullptr);
    ~LayerSlider() override;

    void setLabelVisible(bool visible);
    void setZLayer(float thickness);
    float getZLayer() const;
    // The layer count the slider's maximum is set to on the next press.
    void setZLayers(int layers);
    int getZLayers() const;

public slots:
    void setValue(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showLayerInfo(int layer);

    // The label belongs to the slider's parent, which may delete it first.
    QPointer<QLabel> m_label;
    float zLayer = 0;
    int zLayers = 0;
};
