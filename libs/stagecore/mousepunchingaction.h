#pragma once
// The drain hole tool ("PunchingMesh"): like the embossing tool, and a click makes the
// clicked model the only selection first.

#include "mouseactionbase.h"

class MousePunchingAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MousePunchingAction(Scene *scene);
    ~MousePunchingAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
