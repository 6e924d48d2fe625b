#pragma once
// The text deleting tool ("EmbosserDel"): a click on an embossed text toggles its mark; Delete
// then removes the marked texts.

#include "mouseactionbase.h"

class MouseEmbosserDelAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseEmbosserDelAction(Scene *scene);
    ~MouseEmbosserDelAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
