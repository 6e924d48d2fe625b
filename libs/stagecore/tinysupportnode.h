#pragma once
// Tiny pins: thin straight supports half as wide as the middle segments of trees. One class
// serves the instance's pin group, each pin's carrier and the pin's elements (a "mid" body, a
// "pivot" ball at the upper end, and at the lower end a ball or, on the plate, a
// "tinyground" base).

#include "supportnode.h"

#include "vec.h"

#include <vector>

class TinySupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE TinySupportNode();
    explicit TinySupportNode(Object3D *object, unsigned flags = 0);
    // A pin's elements from lower to upper; neither type nor name is set.
    TinySupportNode(MV_AutoSupport::Vec3f lower, MV_AutoSupport::Vec3f upper, const TinyShapePara &shape);
    TinySupportNode(const TinySupportNode &other);
    ~TinySupportNode() override;

    BaseNode *clone() const override;

    // One pin per two-point entry (others are passed over), half the middle diameter of the
    // current support shape across.
    static void GenerateTinyPins(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins);
    // Pin i takes shapes[i]; stops at the end of the shorter list.
    static void GenerateTinyPins(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins,
                                 const std::vector<TinyShapePara> &shapes);

    // Builds one pin's elements under this carrier.
    void SetPara(QVector3D lower, QVector3D upper, const TinyShapePara &shape);
    void SetPivotPara(QVector3D &centre);
    void SetBottPara(QVector3D &foot);
    // Appends the two ends of this carrier's pin, in world coordinates now.
    void GetTinyBar(std::vector<MV_AutoSupport::Vec3f> &out);
    const TinyShapePara &GetShapePara() const;

private:
    static void generate(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &pins,
                         const std::vector<TinyShapePara> *shapes, float diameter);

    TinyShapePara mShape;
};
