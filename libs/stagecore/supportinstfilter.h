#pragma once
// Turns the supports under a model's instance node back into the support engine's records
// (in world coordinates of the model's placement now) plus the shape of every support, and
// rebuilds support nodes from such records; the scene file stores a model's supports this way.
// Stateless.
//
// Trees and bars name each other by their positions in their groups; extraction maps those
// positions to positions in the lists it fills, so children that are passed over (of another
// class, or a pin or bar without its body) still count for the positions.

#include "oltrimesh.h"
#include "supportrecords.h"
#include "supportshapepara.h"
#include "treeinfo.h"
#include "vec.h"

#include <QDataStream>
#include <QSharedPointer>

#include <map>
#include <set>
#include <vector>

class CrossSupportNode;
class InstNode;
class TinySupportNode;
class TreeElementSupportNode;
struct SceneNodeHeaderDef;

// The shapes belonging to a TreeInfo, entry i to entry i of the matching list there.
struct TreeElementParas {
    std::vector<TinyShapePara> pinShapes;
    std::vector<MidSupportShape> barShapes;
    std::vector<TreeShapePara> treeShapes;
    RaftSupportShape raftShape;  // a null name and zeros without a raft
};

class SupportInstFilter {
public:
    using Vec = MV_AutoSupport::Vec3f;
    using TreeInfo = MV_AutoSupport::TreeInfo;

    static void ExtractTinyPin(TinySupportNode *pin, std::vector<Vec> &points, TinyShapePara &shape);
    static void ExtractTinyPins(InstNode *instance, std::vector<std::vector<Vec>> &pins,
                                std::vector<TinyShapePara> &shapes);
    static void ExtractCrossBar(CrossSupportNode *bar, std::vector<Vec> &points, MidSupportShape &shape);
    // barIndex: position of a bar carrier in its group -> its position in bars.
    static void ExtractCrossBars(InstNode *instance, std::vector<std::vector<Vec>> &bars, std::map<int, int> &barIndex,
                                 std::vector<MidSupportShape> &shapes);
    // The branch tree the element receives is new and belongs to the caller
    // (TreeNode::destroyTreeNode).
    static void ExtractTreeElement(TreeElementSupportNode *tree, TreeInfo::TreeElement &element, TreeShapePara &shape);
    // elementIndex: position of a tree carrier in its group -> its position in elements.
    static void ExtractTreeElements(InstNode *instance, std::vector<TreeInfo::TreeElement> &elements,
                                    std::map<int, int> &elementIndex, std::vector<TreeShapePara> &shapes);
    // The tree's bars as positions in the extracted bar list; bars not extracted are dropped.
    static void ExtractCrossRelation(TreeElementSupportNode *tree, std::map<int, int> &barIndex, std::set<int> &out);
    // Every extracted tree gets an entry, empty when it has no bars.
    static void ExtractCrossRelations(InstNode *instance, std::map<int, int> &elementIndex,
                                      std::map<int, int> &barIndex, std::map<int, std::set<int>> &relations);
    // Pins, bars, trees and relations with their shapes. The caller frees the branch trees.
    static void ExtractTreeInfo(InstNode *instance, TreeInfo &info, TreeElementParas &paras);
    // Appends the raft's world mesh to mesh (made when null) and copies the raft's shape;
    // nothing changes without a raft.
    static void ExtractRaftInfo(InstNode *instance, QSharedPointer<OlTriMesh> &mesh, TreeElementParas &paras);

    // Pins, bars, trees, then relations, each appended to its group (made when missing); the
    // relations name positions in the groups, which are the list positions when the groups
    // were empty before.
    static void RestoreTreeInfo(InstNode *instance, TreeInfo &info, TreeElementParas &paras);
    static void RestoreRaftInfo(InstNode *instance, QSharedPointer<OlTriMesh> &mesh, TreeElementParas &paras);

    // Sections 3 to 8 of a model in a scene file: the pin, bar and tree shapes, the raft
    // shape, the support geometry and the raft mesh, each recorded in the table entry.
    static QDataStream &StreamOut(QDataStream &stream, InstNode *instance, SceneNodeHeaderDef &header);
    // Reads the six sections, checks that they agree, then rebuilds the supports; on any
    // breach the stream's status is set and nothing is built.
    static QDataStream &StreamIn(QDataStream &stream, InstNode *instance, SceneNodeHeaderDef &header);
};
