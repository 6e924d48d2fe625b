/*
 * Draws a sunken horizontal line, fixed to the height its creator passes.
 */
#include "frameline_p.h"

FrameLine::FrameLine(int height, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameLine"));
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setFixedHeight(height);
}
