#pragma once
// A push button of the rotate panel that carries its rotation: an angle in degrees about an axis.

#include "uiparts_global.h"

#include <QPushButton>
#include <QVector3D>

class UIPARTS_EXPORT RotateButton : public QPushButton {
    Q_OBJECT
public:
    explicit RotateButton(QWidget* parent = nullptr);
    explicit RotateButton(const QString& text, QWidget* parent = nullptr);
    RotateButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    void setAxisRotate(float angle, QVector3D axis);
    float getAngle() const;
    QVector3D getAxis() const;

protected:
    RotateButton(QPushButtonPrivate& dd, QWidget* parent = nullptr);

private:
    float m_angle = 0;
    QVector3D m_axis;
};
