#pragma once
// Cross bars: braces between two trees. One class serves the instance's bar group, each bar's
// carrier and the bar's elements (a "mid" body and a "pivot" ball at each end).
//
// Trees and bars name each other by position: a tree by its carrier's index in the tree
// group (its vertical id), a bar by its carrier's index in the bar group. Each bar carrier
// keeps the vertical ids of the trees it joins, each tree carrier the indices of its bars.
// When carriers leave a group the positions of those after them change, and the group
// renumbers both sides.

#include "supportnode.h"

#include "vec.h"

#include <map>
#include <set>
#include <vector>

class ElementSupportNode;

class CrossSupportNode : public SupportNode {
    Q_OBJECT

public:
    Q_INVOKABLE CrossSupportNode();
    explicit CrossSupportNode(Object3D *object, unsigned flags = 0);
    // A bar's elements from one end to the other; neither type nor name is set.
    CrossSupportNode(MV_AutoSupport::Vec3f from, MV_AutoSupport::Vec3f to, const MidSupportShape &shape);
    CrossSupportNode(const CrossSupportNode &other);
    ~CrossSupportNode() override;

    BaseNode *clone() const override;

    // One bar per two-point entry (others are passed over).
    static void GenerateCrossSupports(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                                      const MidSupportShape &shape);
    // Bar i takes shapes[i]; stops at the end of the shorter list.
    static void GenerateCrossSupports(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                                      const std::vector<MidSupportShape> &shapes);
    // Gives every listed vertical id the indices that bars will take in the bar group; an id
    // that is already a key keeps its set. Called before GenerateCrossSupports adds them.
    static void GenerateCrossRelations(InstNode *instance, std::vector<int> &verticalIds,
                                       std::map<int, std::set<int>> &relations,
                                       const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars);
    // Records each tree's bars on both sides; ids and indices outside their groups are
    // passed over.
    static void SetCrossRelations(InstNode *instance, std::map<int, std::set<int>> &relations);
    // The tree carrier at that position of the instance's tree group; null outside it.
    static ElementSupportNode *GetVerticalId(InstNode *instance, int verticalId);

    void SetPara(QVector3D from, QVector3D to, const MidSupportShape &shape);
    void SetRelatedVid(int verticalId);
    bool HasRelatedVid(int verticalId) const;
    const std::vector<int> &GetRelatedVids() const;
    // Selects or clears every bar that joins the same two trees as this one.
    void SetSelectedBars(bool selected);
    // Appends the two ends of this carrier's bar, in world coordinates now.
    void GetCrossBar(std::vector<MV_AutoSupport::Vec3f> &out);
    const MidSupportShape &GetShapePara() const;

    // Moves the related ids of every bar of the instance from the old to the new positions
    // of the trees (a position mapped to -1 is dropped); called by the tree group.
    static void RenumberTrees(InstNode *instance, const std::map<int, int> &positions);

protected:
    // In the bar group: the trees' bar indices follow the bars.
    void CarriersMoved(const std::map<int, int> &moved) override;

private:
    static void generate(InstNode *instance, const std::vector<std::vector<MV_AutoSupport::Vec3f>> &bars,
                         const MidSupportShape *shape, const std::vector<MidSupportShape> *shapes);

    std::vector<int> mRelatedVids;
    MidSupportShape mShape;
};
