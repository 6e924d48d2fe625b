#pragma once
// The carrier of one contact tip of a tree: the "top" segment from its joint to the model and
// the "contact" ball where it touches. Its point is the contact point as generated.

#include "treebranchsupportnode.h"

class TopSupportNode : public TreeBranchSupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE TopSupportNode();
    TopSupportNode(const TopSupportNode &other);
    ~TopSupportNode() override;

    BaseNode *clone() const override;

    static void GenerateTopNode(SupportNode *parent, QVector3D joint, QVector3D tip, const TopSupportShape &shape);
    // Stores tip as the contact point and moves it the contact depth into the model; adds the
    // ball unless the contact shape is "None" and returns it (null then or without the mesh).
    SupportNode *SetContactPara(QVector3D &tip, QVector3D &joint, const TopSupportShape &shape);
    // Adds the "top" from joint to tip; null without the shape's mesh.
    SupportNode *SetTopPara(QVector3D &tip, QVector3D &joint, const TopSupportShape &shape);
    // Rebuilds the tip in the new shape from the stored contact point; made receives the new
    // "top". Without a "top" only the ball is removed and made is not written.
    void ChangeContactPara(const TopSupportShape &shape, SupportNode *&made);
};
