#pragma once
// The support deleting tool ("SupportDel"): a left click marks or unmarks a support (a tip,
// a branch, a pin, all bars between two trees, a whole tree from its base), and Delete or 'D'
// removes the marked ones. 'A' and 'E' ask the support panel for the adding and editing tools.

#include "mouseactionbase.h"

class MouseSupportDel : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseSupportDel(Scene *scene);
    ~MouseSupportDel() override;

    void ResetState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
