#pragma once
// The carrier of a tree's base on the plate ("bottground") or of one foot on the model ("bott"
// with a "contact" ball). Its contact point is the foot as generated, before the contact
// offset; (0, 0, 0) for a base on the plate.

#include "supportnode.h"

#include "treeinfo.h"

#include <vector>

class BottomSupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE BottomSupportNode();
    // Copies the contact point.
    BottomSupportNode(const BottomSupportNode &other);
    ~BottomSupportNode() override;

    BaseNode *clone() const override;

    // One plate base when the only foot stands on the plate (z at most 0.001), else one
    // carrier per foot on the model.
    static void GenerateBottNode(SupportNode *parent, MV_AutoSupport::Vec3f trunkLower,
                                 const std::vector<MV_AutoSupport::Vec3f> &feet, const TreeShapePara &shape);
    SupportNode *SetBottGround(QVector3D ground, QVector3D trunkLower, const BottSupportShape &shape);
    // The foot has the form and width of a tip.
    SupportNode *SetBottPara(QVector3D &foot, QVector3D &trunkLower, const TreeShapePara &shape);
    // Stores foot as the contact point and moves it the contact depth into the model; adds the
    // ball unless the contact shape is "None" and returns it (null then or without the mesh).
    SupportNode *SetContactPara(QVector3D &foot, QVector3D &trunkLower, const BottSupportShape &shape);
    // Rebuilds the base or foot in the new shape; made receives the new element.
    void ChangeBottPara(const TreeShapePara &shape, SupportNode *&made);
    // Appends the trunk's lower end and the foot, in world coordinates now. A foot on the
    // model is the stored contact point: the end of the "bott" lies the contact offset beyond
    // it, and reading that back would push the foot further on every save and load.
    void GetElement(MV_AutoSupport::TreeInfo::TreeElement &out);

private:
    QVector3D mContactPoint;
};
