#pragma once
// The lay-flat tool ("Rotate"): a left click selects like the select tool and turns the model
// so that the clicked face points straight down, then drops it onto the plate. A model with
// supports is turned only after the user agreed to remove them (SupportGuard).

#include "mouseactionbase.h"

class MouseRotateAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseRotateAction(Scene *scene);
    ~MouseRotateAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    // A left drag that began on a model leaves the camera where it is.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void LayFaceDown();
};
