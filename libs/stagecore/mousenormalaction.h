#pragma once
// The select and move tool ("Normal"): a click selects (Ctrl adds or, on release, takes a
// selected model out), a left drag on a selected model slides the selection over the plate
// without changing its height, a drag on a gizmo handle goes to the gizmo, and a drag on
// empty space pans.

#include "mouseactionbase.h"

class MouseNormalAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseNormalAction(Scene *scene);
    ~MouseNormalAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void DragSelection(const QPoint &position);

    bool mMoved = false;
    bool mWasSelected = false;
    // The press landed on a gizmo handle: the drag is the gizmo's alone, and the models
    // under the handle keep their selection.
    bool mOnGizmo = false;
};
