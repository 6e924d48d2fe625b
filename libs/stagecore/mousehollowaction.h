#pragma once
// The cavity deleting tool ("Hollow"): a click on a hollowing cavity toggles its mark; Delete
// then removes the marked cavities.

#include "mouseactionbase.h"

class MouseHollowAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseHollowAction(Scene *scene);
    ~MouseHollowAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
