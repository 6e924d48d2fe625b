#pragma once
// An embossed text under a model's instance node (type "textNode"). It is merged into the
// model's mesh wherever the model is taken as a whole (export, scene file).

#include "instnode.h"

class TextStrNode : public InstNode {
    Q_OBJECT

public:
    Q_INVOKABLE TextStrNode();
    Q_INVOKABLE explicit TextStrNode(Object3D *meshdata, unsigned post = 0);
    TextStrNode(const TextStrNode &other);

    // Fixed colours whatever the type; drawn in the selected colour until deselected.
    void ResetColors(const QString &type) override;
    BaseNode *clone() const override;
};
