#pragma once
// What the support tests share: a scene with the build's element library and one model on the
// plate, and small readers of the nodes the support generators make.

#include "boxmesh.h"
#include "crosssupportnode.h"
#include "instnode.h"
#include "object3d.h"
#include "orltest.h"
#include "raftsupportnode.h"
#include "scene.h"
#include "supportinstfilter.h"
#include "supportnode.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"
#include "treeinfo.h"
#include "triangle3d.h"
#include "vec.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace SupportTest {

using MV_AutoSupport::Vec3f;

inline QVector3D qt(const Vec3f &p)
{
    return QVector3D(p[0], p[1], p[2]);
}

inline QString text(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

inline bool near(const QVector3D &a, const QVector3D &b, float eps = 1e-4f)
{
    return (a - b).length() <= eps;
}

inline bool near(float a, float b, float eps = 1e-4f)
{
    return std::fabs(a - b) <= eps;
}

// The support children of node named exactly name, in order.
inline QList<SupportNode *> named(BaseNode *node, const QString &name)
{
    QList<SupportNode *> found;
    for (BaseNode *child : node->GetChildren()) {
        auto *support = qobject_cast<SupportNode *>(child);
        if (support && support->GetName() == name)
            found.append(support);
    }
    return found;
}

struct Segment {
    QVector3D from;
    QVector3D to;
    float diameter = 0;
};

// The segment a placed element spans in world coordinates now.
inline Segment segmentOf(InstNode *element)
{
    Segment s;
    SupportNode::GetInstStruct(element, s.from, s.to, s.diameter);
    return s;
}

inline bool sameSegment(const Segment &a, const Segment &b, float eps = 1e-4f)
{
    return near(a.from, b.from, eps) && near(a.to, b.to, eps) && near(a.diameter, b.diameter, eps);
}

inline QString text(const Segment &s)
{
    return text(s.from) + QStringLiteral(" -> ") + text(s.to) + QStringLiteral(" across %1").arg(s.diameter);
}

// Every face of a convex element points away from its centre.
inline bool facesOutward(InstNode *element)
{
    const Segment s = segmentOf(element);
    const QVector3D centre = (s.from + s.to) * 0.5f;
    const int faces = int(element->GetObject3D()->GetData()->faces.size());
    for (int i = 0; i < faces; ++i) {
        Triangle3D face;
        element->GetFace(i, &face);
        const QVector3D middle = (face.v[0] + face.v[1] + face.v[2]) / 3.0f;
        if (QVector3D::dotProduct(face.normal, middle - centre) <= 0)
            return false;
    }
    return true;
}

// The colour a node draws with, which instances keep to themselves.
inline QVector4D colourOf(InstNode *node)
{
    struct Probe : InstNode {
        using InstNode::getColor;
    };
    return (node->*(&Probe::getColor))();
}

// The supports a model raised by 5 mm stands on, under its 10 mm footprint centred at
// (cx, cy): two pins on the plate, a branched tree on a plate base, a tree with a nested joint
// whose foot stands on the model, a cross bar between the two trees and a raft.
struct EverySupport {
    std::vector<std::vector<Vec3f>> pins;
    std::vector<TinyShapePara> pinShapes{{0.6f}, {0.8f}};
    std::vector<std::vector<Vec3f>> bars;
    std::vector<MidSupportShape> barShapes{{QStringLiteral("Cylinder"), 0.8f, 0}};
    std::vector<MV_AutoSupport::TreeInfo::TreeElement> trees;
    std::vector<TreeShapePara> treeShapes;
    std::map<int, std::set<int>> relations{{0, {0}}, {1, {0}}};
    QSharedPointer<OlTriMesh> raft = boxMesh({-6, -6, 0}, {6, 6, 0.5f});
    RaftSupportShape raftShape{QStringLiteral("Cell"), 0.5f, 1, 45};

    explicit EverySupport(float cx = 0, float cy = 0)
    {
        using MV_AutoSupport::TreeNode;
        auto p = [cx, cy](float x, float y, float z) { return Vec3f(cx + x, cy + y, z); };
        pins = {{p(-4, -4, 0), p(-4, -4, 5)}, {p(4, -4, 0), p(4, -4, 5)}};
        bars = {{p(-3, 3, 2), p(3, 3, 2)}};
        auto *branched = new TreeNode(p(-3, 3, 3));
        branched->children = {new TreeNode(p(-3.5f, 3, 5)), new TreeNode(p(-2.5f, 3, 5))};
        auto *nested = new TreeNode(p(3, 3, 3));
        auto *joint = new TreeNode(p(3, 2, 4));
        joint->children = {new TreeNode(p(3, 2, 5))};
        nested->children = {joint};
        trees.resize(2);
        trees[0].root = branched;
        trees[0].trunkTop = p(-3, 3, 3);
        trees[0].trunkPoints = {p(-3, 3, 1), p(-3, 3, 0)};
        trees[1].root = nested;
        trees[1].trunkTop = p(3, 3, 3);
        trees[1].trunkPoints = {p(3, 3, 1.5f), p(3, 4, 0.5f)};
        TreeShapePara shape;
        shape.top = {QStringLiteral("Sphere"), 0.3f, 0.6f, QStringLiteral("Cone"), 0.8f, 2, 72};
        shape.mid = {QStringLiteral("Cylinder"), 1.2f, 0};
        shape.bott = {QStringLiteral("Skate"), 6, 0.5f, QStringLiteral("Sphere"), 0.6f, 0.2f};
        treeShapes = {shape, shape};
        treeShapes[1].mid.shape = QStringLiteral("Prism");
    }
    ~EverySupport()
    {
        for (auto &tree : trees)
            MV_AutoSupport::TreeNode::destroyTreeNode(tree.root);
    }
    EverySupport(const EverySupport &) = delete;
    EverySupport &operator=(const EverySupport &) = delete;

    // Builds the supports under the model, which stands where they expect it.
    void attachTo(InstNode *model)
    {
        TinySupportNode::GenerateTinyPins(model, pins, pinShapes);
        CrossSupportNode::GenerateCrossSupports(model, bars, barShapes);
        TreeElementSupportNode::GenerateTreeElements(model, trees, treeShapes);
        CrossSupportNode::SetCrossRelations(model, relations);
        RaftSupportNode::GenerateRaftSupport(model, raft, raftShape);
    }
};

// The supports of a model as records, extracted on construction; frees the branch trees.
struct SupportRecords {
    MV_AutoSupport::TreeInfo info;
    TreeElementParas paras;
    QSharedPointer<OlTriMesh> raft = QSharedPointer<OlTriMesh>::create();

    explicit SupportRecords(InstNode *model)
    {
        SupportInstFilter::ExtractTreeInfo(model, info, paras);
        SupportInstFilter::ExtractRaftInfo(model, raft, paras);
    }
    ~SupportRecords()
    {
        for (auto &element : info.treeElements)
            MV_AutoSupport::TreeNode::destroyTreeNode(element.root);
    }
    SupportRecords(const SupportRecords &) = delete;
    SupportRecords &operator=(const SupportRecords &) = delete;
};

// A GL context and a scene that has read the element library of the build.
class SupportScene {
public:
    SupportScene()
        : m_folders(std::make_unique<OrlTest::ScratchFolders>()), m_gl(std::make_unique<OrlTest::GlContext>())
    {
        registerOlTriMeshMetaType();
        QLoggingCategory::setFilterRules(QStringLiteral("orl.stagecore.scene.debug=false"));
        if (!m_gl->isValid())
            return;
        m_scene = std::make_unique<Scene>();
        m_scene->setShareContext(m_gl->context());
        // A 120 x 68 mm plate, 150 mm high.
        LcdMachine machine;
        machine.type = QStringLiteral("Test");
        machine.xRes = 1200;
        machine.yRes = 680;
        machine.xyPixel = 100.0f;
        machine.zSize = 150.0f;
        m_scene->setMachine(machine);
    }
    ~SupportScene()
    {
        if (m_gl->isValid())
            m_gl->makeCurrent();
        m_scene.reset();
    }

    // False without OpenGL or without the element library of the build.
    bool isValid() const { return m_scene && SupportNode::FindModelData(QStringLiteral("Sphere")); }
    Scene *scene() const { return m_scene.get(); }
    OrlTest::GlContext *gl() const { return m_gl.get(); }

    // A 10 mm box standing on the plate at (0, 0).
    InstNode *addModel()
    {
        return m_scene->AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), QStringLiteral("InstNode"), 3, nullptr);
    }

private:
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

} // namespace SupportTest
