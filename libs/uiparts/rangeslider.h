#pragma once
// The vertical two-handle slider at the right edge of the 3D view: the lowest and the highest
// layer that are drawn, the maximum at the top. Arrow keys move the handle pressed last.

#include "uiparts_global.h"

#include <QWidget>

class RangeSliderPrivate;
class QHelpEvent;

class UIPARTS_EXPORT RangeSlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int upvalue READ upValue WRITE setUpValue NOTIFY upValueChanged)
    Q_PROPERTY(int lowervalue READ lowerValue WRITE setLowerValue NOTIFY lowerValueChanged)
public:
    explicit RangeSlider(QWidget* parent = nullptr);
    ~RangeSlider() override;

    int minimum() const;
    int maximum() const;
    int lowerValue() const;
    int upValue() const;

    void setLowerValue(int value);
    void setUpValue(int value);
    // Both values go to the ends of the new range; nothing is emitted.
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);

    void FitWorldView(const QSize& viewSize);
    QSize minimumSizeHint() const override;

signals:
    void lowerValueChanged(int aLowerValue);
    void upValueChanged(int aUpperValue);
    void rangeChanged(int aMin, int aMax);
    void mouseReleased(int value, bool firstHandlerPressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    QRectF backgroundRect() const;
    QRectF firstHandleRect() const;
    QRectF secondHandleRect() const;
    QRectF handleRect(int y) const;
    int point2LowerValue(const QPoint& point) const;
    int point2UpValue(const QPoint& point) const;
    void showToolTips(QHelpEvent* event);

private:
    int validHeight() const;

    RangeSliderPrivate* d;
};
