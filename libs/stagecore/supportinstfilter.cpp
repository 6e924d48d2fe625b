/*
 * Converts between the support nodes of a model and flat lists of records, and stores those lists
 * as six sections of a scene file. Extraction walks the pin, bar and tree groups, fills the lists
 * and notes where each kept bar and tree landed, so that tree-to-bar relations can be renumbered
 * afterwards. StreamOut extracts everything and then writes section by section; StreamIn parses
 * the sections into the same records, checks them against each other and only then rebuilds the
 * nodes. Branch trees are raw pointers inside the records, and both stream functions free them
 * through a scope guard.
 */
#include "supportinstfilter.h"

#include "crosssupportnode.h"
#include "maininstfilter.h"
#include "raftsupportnode.h"
#include "scenenodeheaderdef.h"
#include "scenestream_p.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QIODevice>

using MV_AutoSupport::TreeNode;

namespace {

// The values index the offset and length tables of the header, so they are part of the file format
// and must not be renumbered.
enum Section { PinShapes = 3, BarShapes = 4, TreeShapes = 5, RaftShape = 6, Geometry = 7, RaftMesh = 8 };

// The instance's group of that type, when it is of the class that holds such supports.
template <class Group>
Group *groupOf(InstNode *instance, const QString &type)
{
    // The cast gives null for a group of another class, so callers have a single null test for no
    // instance, no group and the wrong class.
    return instance ? qobject_cast<Group *>(instance->HasType(type, false)) : nullptr;
}

// Calls visit(position, node) for each child of the instance's group of that type that is of
// the group's class; the position counts every child, as the relations between groups do.
template <class Node, class Visit>
void eachInGroup(InstNode *instance, const QString &type, Visit visit)
{
    // The group is cast to the same class as its children: a group node is itself a Node.
    auto *group = groupOf<Node>(instance, type);
    if (!group)
        return;
    const std::vector<BaseNode *> &children = group->GetChildren();
    for (int i = 0; i < int(children.size()); ++i) {
        if (auto *node = qobject_cast<Node *>(children[size_t(i)]))
            visit(i, node);
    }
}

// Frees the branch trees of a TreeInfo once they have been used.
struct BranchTrees {
    MV_AutoSupport::TreeInfo &info;
    // Runs on each way out of the stream functions, a failed read included. The guard must be
    // declared after its info, so that it is destroyed first and the elements still exist here.
    ~BranchTrees()
    {
        for (MV_AutoSupport::TreeInfo::TreeElement &element : info.treeElements) {
            TreeNode::destroyTreeNode(element.root);
            element.root = nullptr;
        }
    }
};

// Writes one section and records where it lies.
template <class Write>
void section(QDataStream &stream, SceneNodeHeaderDef &header, int index, Write write)
{
    // The offset is the device's absolute position, not one relative to the model. Offset and
    // length are kept in 32 bits.
    const qint64 start = stream.device()->pos();
    header.sectionOffset[index] = quint32(start);
    write();
    header.sectionLength[index] = quint32(stream.device()->pos() - start);
}

bool readPinShapes(QDataStream &stream, std::vector<TinyShapePara> &shapes)
{
    // 4 is the size in bytes of a pin entry, which is one float.
    return SceneStream::readList(stream, shapes, 4, [](QDataStream &s, TinyShapePara &shape) {
        return SceneStream::readFloat(s, shape.diameter);
    });
}

// 12 is the smallest bar entry: 4 bytes for the length of an empty string and 4 for each of the
// two floats.
bool readBarShapes(QDataStream &stream, std::vector<MidSupportShape> &shapes)
{
    // An empty name and two floats at the least.
    return SceneStream::readList(stream, shapes, 12, [](QDataStream &s, MidSupportShape &shape) {
        return SceneStream::readString(s, shape.shape) && SceneStream::readFloat(s, shape.diameter)
               && SceneStream::readFloat(s, shape.length);
    });
}

bool readTreeShapes(QDataStream &stream, std::vector<TreeShapePara> &shapes)
{
    return SceneStream::readList(stream, shapes, SceneStream::kTreeShapeBytes, [](QDataStream &s, TreeShapePara &shape) {
        s >> shape;
        return SceneStream::ok(s);
    });
}

bool readRaftShape(QDataStream &stream, RaftSupportShape &shape)
{
    // The fields follow the order in which StreamOut writes them; the chain stops at the first one
    // that fails.
    return SceneStream::readString(stream, shape.shape) && SceneStream::readFloat(stream, shape.thickness)
           && SceneStream::readFloat(stream, shape.inner) && SceneStream::readFloat(stream, shape.angle);
}

// The lists must run parallel to their shapes, and relations may only name what is there.
bool agrees(const MV_AutoSupport::TreeInfo &info, const TreeElementParas &paras)
{
    // The lists and their shapes come from different sections, yet the rebuild pairs them by
    // index, so a difference in length has to be caught here.
    if (info.tinyPins.size() != paras.pinShapes.size() || info.crossBars.size() != paras.barShapes.size()
        || info.treeElements.size() != paras.treeShapes.size())
        return false;
    const int trees = int(info.treeElements.size());
    const int bars = int(info.crossBars.size());
    for (const auto &[tree, related] : info.relatedBars) {
        if (tree < 0 || tree >= trees)
            return false;
        // A set is sorted, so testing its first and last entry covers those between. With 3 bars,
        // {0, 2} passes and {1, 3} fails because 3 is not below 3.
        if (!related.empty() && (*related.begin() < 0 || *related.rbegin() >= bars))
            return false;
    }
    return true;
}

} // namespace

void SupportInstFilter::ExtractTinyPin(TinySupportNode *pin, std::vector<Vec> &points, TinyShapePara &shape)
{
    pin->GetTinyBar(points);
    shape = pin->GetShapePara();
}

void SupportInstFilter::ExtractTinyPins(InstNode *instance, std::vector<std::vector<Vec>> &pins,
                                        std::vector<TinyShapePara> &shapes)
{
    eachInGroup<TinySupportNode>(instance, QStringLiteral("TinySupportNode"), [&](int, TinySupportNode *pin) {
        std::vector<Vec> points;
        TinyShapePara shape;
        ExtractTinyPin(pin, points, shape);
        // A pin without its body has no ends to rebuild it from.
        if (points.size() != 2)
            return;
        // Points and shape are added together, and only for pins that are kept, so both lists stay
        // parallel.
        pins.push_back(points);
        shapes.push_back(shape);
    });
}

void SupportInstFilter::ExtractCrossBar(CrossSupportNode *bar, std::vector<Vec> &points, MidSupportShape &shape)
{
    bar->GetCrossBar(points);
    shape = bar->GetShapePara();
}

void SupportInstFilter::ExtractCrossBars(InstNode *instance, std::vector<std::vector<Vec>> &bars,
                                         std::map<int, int> &barIndex, std::vector<MidSupportShape> &shapes)
{
    eachInGroup<CrossSupportNode>(instance, QStringLiteral("CrossSupportNode"), [&](int i, CrossSupportNode *bar) {
        std::vector<Vec> points;
        MidSupportShape shape;
        ExtractCrossBar(bar, points, shape);
        // A bar passed over here gets no entry in barIndex, which is how relations to it are
        // dropped later.
        if (points.size() != 2)
            return;
        // The size before the push is the position the bar is about to take. For three children of
        // which the middle one has no body, barIndex becomes 0 to 0 and 2 to 1.
        barIndex[i] = int(bars.size());
        bars.push_back(points);
        shapes.push_back(shape);
    });
}

void SupportInstFilter::ExtractTreeElement(TreeElementSupportNode *tree, TreeInfo::TreeElement &element,
                                           TreeShapePara &shape)
{
    tree->GetElementMid(element);
    tree->GetElementBott(element);
    tree->GetElementTop(element);
    shape = tree->GetTreePara();
}

void SupportInstFilter::ExtractTreeElements(InstNode *instance, std::vector<TreeInfo::TreeElement> &elements,
                                            std::map<int, int> &elementIndex, std::vector<TreeShapePara> &shapes)
{
    eachInGroup<TreeElementSupportNode>(instance, QStringLiteral("ArborNode"), [&](int i, TreeElementSupportNode *tree) {
        TreeInfo::TreeElement element;
        TreeShapePara shape;
        ExtractTreeElement(tree, element, shape);
        elementIndex[i] = int(elements.size());
        // The copy in the list carries the same branch tree pointer, so whoever holds the list
        // frees the tree, and this local element must not.
        elements.push_back(element);
        shapes.push_back(shape);
    });
}

void SupportInstFilter::ExtractCrossRelation(TreeElementSupportNode *tree, std::map<int, int> &barIndex,
                                             std::set<int> &out)
{
    // Translates group positions to list positions. With barIndex 0 to 0 and 2 to 1, a tree that
    // names bars 1 and 2 yields just {1}: bar 1 was not extracted, and bar 2 is now entry 1.
    for (int bar : tree->GetCrossBars()) {
        const auto it = barIndex.find(bar);
        if (it != barIndex.end())
            out.insert(it->second);
    }
}

void SupportInstFilter::ExtractCrossRelations(InstNode *instance, std::map<int, int> &elementIndex,
                                              std::map<int, int> &barIndex, std::map<int, std::set<int>> &relations)
{
    auto *group = groupOf<TreeElementSupportNode>(instance, QStringLiteral("ArborNode"));
    if (!group)
        return;
    const std::vector<BaseNode *> &children = group->GetChildren();
    // Must count children the way eachInGroup does, skipped ones included, since elementIndex is
    // keyed by that position.
    for (int i = 0; i < int(children.size()); ++i) {
        auto *tree = qobject_cast<TreeElementSupportNode *>(children[size_t(i)]);
        const auto index = elementIndex.find(i);
        if (!tree || index == elementIndex.end())
            continue;
        std::set<int> bars;
        ExtractCrossRelation(tree, barIndex, bars);
        relations[index->second] = bars;
    }
}

void SupportInstFilter::ExtractTreeInfo(InstNode *instance, TreeInfo &info, TreeElementParas &paras)
{
    // Both maps have to be filled before the relations are extracted; with an empty map the
    // relations would be lost without any error.
    std::map<int, int> barIndex;
    std::map<int, int> elementIndex;
    ExtractTinyPins(instance, info.tinyPins, paras.pinShapes);
    ExtractCrossBars(instance, info.crossBars, barIndex, paras.barShapes);
    ExtractTreeElements(instance, info.treeElements, elementIndex, paras.treeShapes);
    ExtractCrossRelations(instance, elementIndex, barIndex, info.relatedBars);
}

void SupportInstFilter::ExtractRaftInfo(InstNode *instance, QSharedPointer<OlTriMesh> &mesh, TreeElementParas &paras)
{
    auto *group = groupOf<RaftSupportNode>(instance, QStringLiteral("RaftSupportNode"));
    if (!group)
        return;
    // Comes after the group test, so a null mesh stays null for a model without a raft.
    if (!mesh)
        mesh = QSharedPointer<OlTriMesh>::create();
    // The meshes of all raft children are appended to one mesh, so the division into several nodes
    // is not kept.
    for (BaseNode *child : group->GetChildren()) {
        if (auto *raft = qobject_cast<RaftSupportNode *>(child))
            raft->PushTriMesh(mesh);
    }
    // The shape is read from the group node, not from its children.
    paras.raftShape = group->GetRaftPara();
}

void SupportInstFilter::RestoreTreeInfo(InstNode *instance, TreeInfo &info, TreeElementParas &paras)
{
    // Empty lists make no groups: a model without supports stays without children.
    if (!info.tinyPins.empty())
        TinySupportNode::GenerateTinyPins(instance, info.tinyPins, paras.pinShapes);
    if (!info.crossBars.empty())
        CrossSupportNode::GenerateCrossSupports(instance, info.crossBars, paras.barShapes);
    if (!info.treeElements.empty())
        TreeElementSupportNode::GenerateTreeElements(instance, info.treeElements, paras.treeShapes);
    // Comes last because it links trees and bars by position, and those nodes must exist by then.
    CrossSupportNode::SetCrossRelations(instance, info.relatedBars);
}

void SupportInstFilter::RestoreRaftInfo(InstNode *instance, QSharedPointer<OlTriMesh> &mesh, TreeElementParas &paras)
{
    RaftSupportNode::GenerateRaftSupport(instance, mesh, paras.raftShape);
}

QDataStream &SupportInstFilter::StreamOut(QDataStream &stream, InstNode *instance, SceneNodeHeaderDef &header)
{
    TreeInfo info;
    const BranchTrees trees{info};
    TreeElementParas paras;
    // Created up front so that a model without a raft still has an empty mesh to write, and the
    // last section is present in each model.
    auto raft = QSharedPointer<OlTriMesh>::create();
    ExtractTreeInfo(instance, info, paras);
    ExtractRaftInfo(instance, raft, paras);

    // The list sections begin with a 32-bit count followed by the entries. The readers above take
    // the fields in the same order, so a change here needs the matching change there.
    section(stream, header, PinShapes, [&] {
        stream << qint32(paras.pinShapes.size());
        for (const TinyShapePara &shape : paras.pinShapes)
            stream << shape.diameter;
    });
    section(stream, header, BarShapes, [&] {
        stream << qint32(paras.barShapes.size());
        for (const MidSupportShape &shape : paras.barShapes)
            stream << shape.shape << shape.diameter << shape.length;
    });
    section(stream, header, TreeShapes, [&] {
        stream << qint32(paras.treeShapes.size());
        for (const TreeShapePara &shape : paras.treeShapes)
            stream << shape;
    });
    section(stream, header, RaftShape, [&] {
        const RaftSupportShape &shape = paras.raftShape;
        stream << shape.shape << shape.thickness << shape.inner << shape.angle;
    });
    section(stream, header, Geometry, [&] { stream << info; });
    section(stream, header, RaftMesh, [&] { MainInstFilter::StreamOut(stream, raft); });
    return stream;
}

QDataStream &SupportInstFilter::StreamIn(QDataStream &stream, InstNode *instance, SceneNodeHeaderDef &header)
{
    // Each section is read from its own bytes, so no reader can run into the next one.
    auto read = [&](int index, auto parse) {
        // The section is copied out by the offset and length from the header, so sections are
        // found by the table and not by where the previous read stopped.
        QByteArray bytes = SceneStream::readSection(stream, header.sectionOffset[index], header.sectionLength[index]);
        if (!SceneStream::ok(stream))
            return false;
        QDataStream part(&bytes, QIODevice::ReadOnly);
        // A new QDataStream starts with Qt's defaults, so it has to be set up before anything is
        // parsed from it.
        SceneStream::setup(part);
        return parse(part) && SceneStream::ok(part);
    };
    TreeInfo info;
    const BranchTrees trees{info};
    TreeElementParas paras;
    QSharedPointer<OlTriMesh> raft;
    // The chain stops at the first section that fails. Everything goes into local records, so the
    // instance is untouched up to the check below.
    const bool whole =
        read(PinShapes, [&](QDataStream &s) { return readPinShapes(s, paras.pinShapes); })
        && read(BarShapes, [&](QDataStream &s) { return readBarShapes(s, paras.barShapes); })
        && read(TreeShapes, [&](QDataStream &s) { return readTreeShapes(s, paras.treeShapes); })
        && read(RaftShape, [&](QDataStream &s) { return readRaftShape(s, paras.raftShape); })
        && read(Geometry, [&](QDataStream &s) { return SceneStream::ok(s >> info); })
        && read(RaftMesh, [&](QDataStream &s) { return SceneStream::ok(MainInstFilter::StreamIn(s, raft)); });
    // The comparison has to wait until all sections are in, because the shapes and the geometry
    // they belong to are stored apart.
    if (!whole || !agrees(info, paras)) {
        SceneStream::fail(stream);
        return stream;
    }
    // The guard frees the branch trees when this function returns, so the nodes built here must
    // not keep pointers into info.
    RestoreTreeInfo(instance, info, paras);
    RestoreRaftInfo(instance, raft, paras);
    return stream;
}
