#pragma once
// The horizontal slider of the sliced-file player. Behind the handle it draws how far the
// layers have been loaded (the buffered value). A value of minimum - 1 means "no layer shown".

#include "uiparts_global.h"

#include <QWidget>

class PlaySliderPrivate;
class QHelpEvent;

class UIPARTS_EXPORT PlaySlider : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int buffvalue READ buffvalue WRITE setBuffValue)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit PlaySlider(QWidget* parent = nullptr);
    ~PlaySlider() override;

    int minimum() const;
    int maximum() const;
    int value() const;
    int buffvalue() const;

signals:
    void valueChanged(int value);

public slots:
    void reset();
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);
    void setBuffValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    QRectF backgroundRect() const;
    QRectF buffRect() const;
    QRectF valuedRect() const;
    QRectF handleRect() const;
    int validWidth() const;
    void showToolTips(QHelpEvent* event);

private:
    int point2Value(const QPoint& point) const;

    PlaySliderPrivate* d;
};
