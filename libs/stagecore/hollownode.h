#pragma once
// The cavity of a hollowed model under its instance node (type "hollowNode"), faces turned
// inwards. It is merged into the model's mesh wherever the model is taken as a whole.

#include "instnode.h"

class HollowNode : public InstNode {
    Q_OBJECT

public:
    Q_INVOKABLE HollowNode();
    Q_INVOKABLE explicit HollowNode(Object3D *meshdata, unsigned post = 0);
    HollowNode(const HollowNode &other);

    // Fixed colours whatever the type; drawn in the selected colour until deselected.
    void ResetColors(const QString &type) override;
    BaseNode *clone() const override;
};
