/*
 * Turns mouse events into the scene's split line: a left press starts it, left drags move its end
 * and the release marks it finished. Right drags orbit and middle drags pan through the base
 * class. The handlers only write mSplitLine; no geometry is changed here.
 */
#include "mousesplitmeshaction.h"

#include "instnode.h"
#include "scene.h"

#include <QMouseEvent>

MouseSplitMeshAction::MouseSplitMeshAction(Scene *scene) : MouseActionBase(scene) {}

MouseSplitMeshAction::~MouseSplitMeshAction() = default;

void MouseSplitMeshAction::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        StartOrbit(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    SplitMeshLine &line = mScene->mSplitLine;
    line.drawing = true;
    line.finished = false;
    // Both ends start at the press point, so a click without a drag gives a line of zero length.
    line.start = line.end = event->pos();
    InstNode *root = mScene->GetMeshRoot();
    if (auto *split = qobject_cast<InstNode *>(root ? root->HasType(QStringLiteral("splitNode"), false) : nullptr))
        split->SetVisable(true, QStringLiteral("InstAllNode"));
}

void MouseSplitMeshAction::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    // Right is tested first: with both buttons held the view orbits and the line's end waits.
    if (buttons & Qt::RightButton)
        Orbit(event->pos());
    else if (buttons & Qt::LeftButton)
        mScene->mSplitLine.end = event->pos();
    else if (buttons & Qt::MiddleButton)
        Pan(event->pos());
    RememberPosition(event->pos());
}

void MouseSplitMeshAction::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SplitMeshLine &line = mScene->mSplitLine;
    line.drawing = false;
    line.finished = true;
    line.end = event->pos();
}
