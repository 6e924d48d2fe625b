#pragma once
// The embossing tool ("EmbosserAdd"): tells the text panel where on the model the cursor is
// and where the user clicked, as the point and the face normal there.

#include "mouseactionbase.h"

class MouseEmbosserAddAction : public MouseActionBase {
    Q_OBJECT

public:
    explicit MouseEmbosserAddAction(Scene *scene);
    ~MouseEmbosserAddAction() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
