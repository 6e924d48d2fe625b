/*
 * Keeps an angle and an axis with a push button and hands both back as they were set, without
 * normalising the axis; the constructors only forward to QPushButton.
 */
#include "rotatebutton.h"

RotateButton::RotateButton(QWidget* parent)
    : QPushButton(parent)
{
}

RotateButton::RotateButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

RotateButton::RotateButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
}

RotateButton::RotateButton(QPushButtonPrivate& dd, QWidget* parent)
    : QPushButton(dd, parent)
{
}

void RotateButton::setAxisRotate(float angle, QVector3D axis)
{
    m_angle = angle;
    m_axis = axis;
}

float RotateButton::getAngle() const { return m_angle; }

QVector3D RotateButton::getAxis() const { return m_axis; }
