#pragma once
// The cut tool ("SplitMesh"): a left drag draws the cut line on the screen, which the next
// picking pass turns into the cut plane; a press shows the cut preview node again.

#include "mouseactionbase.h"

class MouseSplitMeshAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseSplitMeshAction(Scene *scene);
    ~MouseSplitMeshAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
