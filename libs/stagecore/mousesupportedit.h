#pragma once
// The support editing tool ("SupportEdit"): a left click on a part of a support makes that
// support the one selected support of its model and the part the one a later change of the
// support shape rebuilds. 'A' and 'D' ask the support panel for the adding and deleting tools.

#include "mouseactionbase.h"

class MouseSupportEdit : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseSupportEdit(Scene *scene);
    ~MouseSupportEdit() override;

    // As the other support tools; no part is under edit any more.
    void ResetState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
