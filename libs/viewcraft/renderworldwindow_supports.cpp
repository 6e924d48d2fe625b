// Automatic supports: the selected model's world triangles go to the support engine with the
// scene's shape and settings, and the engine's pins, bars, trees and raft become support nodes
// under the model, in place of the supports it had.

#include "renderworldwindow.h"
#include "renderworldwindow_p.h"

#include "crosssupportnode.h"
#include "loadingbar.h"
#include "maininstfilter.h"
#include "prgcallback.h"
#include "raftsupportnode.h"
#include "scene.h"
#include "supportengine_p.h"
#include "supportguard.h"
#include "supportrecords.h"
#include "tinysupportnode.h"
#include "treeelementsupportnode.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace WorldWindow {

// Converts the scene's records into the engine's, then drives one engine from input to finished
// nodes. The WorldWindow functions keep no state and touch no nodes; AutoSupportGenerate does the
// rest in a fixed order: old supports removed, model, shape and settings handed over, pins, bars
// and trees read back, and the raft last. The engine lives for a single run, and its results are
// turned into nodes before it is released.
MV_AutoSupport::SupportShape engineShape(const SupportShapePara &shape)
{
    MV_AutoSupport::SupportShape out;
    out.shapeType = shape.shapeType;
    out.shapeName = shape.typeName.toStdString();
    out.contactShape = shape.top.contactShape.toStdString();
    out.topPenetrate = shape.top.contactDepth;
    out.contactDiameter = shape.top.contactDiameter;
    out.topShape = shape.top.shape.toStdString();
    out.topDiameter = shape.top.diameter;
    out.topLength = shape.top.length;
    out.topAngle = shape.top.angle;
    out.midShape = shape.mid.shape.toStdString();
    out.midDiameter = shape.mid.diameter;
    out.midLength = shape.mid.length;
    out.bottShape = shape.bott.shape.toStdString();
    out.bottDiameter = shape.bott.diameter;
    out.bottThickness = shape.bott.thickness;
    out.bottPenetrate = shape.bott.contactDepth;
    out.reserved = 90.0f;
    out.raftShape = shape.raft.shape.toStdString();
    out.raftHeight = shape.raft.thickness;
    out.raftInner = shape.raft.inner;
    out.raftAngle = shape.raft.angle;
    return out;
}

MV_AutoSupport::AutoSupportPara engineSettings(const AutoSupportParameter &para)
{
    MV_AutoSupport::AutoSupportPara out;
    out.angle = para.angle;
    out.distance = para.distance;
    out.density = para.density;
    // Only the low byte counts: 1 turns filling on, while 256 leaves it off.
    out.fill = (para.fill & 0xff) != 0;
    out.style = para.style;
    return out;
}

MV_AutoSupport::RaftBuilder::RaftType raftType(const QString &name)
{
    static const QStringList kinds{QStringLiteral("None"), QStringLiteral("Hull"), QStringLiteral("Cell"),
                                   QStringLiteral("Outline")};
    // A name outside the list builds no raft, as "None" does.
    return MV_AutoSupport::RaftBuilder::RaftType(std::max(0, int(kinds.indexOf(name))));
}

unsigned supportMeshFlags(const AutoSupportParameter &para)
{
    return para.hollow ? MainInstFilter::Model | MainInstFilter::Hollow | MainInstFilter::Texts
                       : MainInstFilter::Model | MainInstFilter::Texts;
}

} // namespace WorldWindow

void RenderWorldWindow::AutoSupportGenerate()
{
    if (!scene)
        return;
    // Without a selected node the run ends here, before any existing support is removed.
    InstNode *node = scene->GetLastSelectedNode();
    if (!node)
        return;
    scene->SelectedOnly(node, QStringLiteral("InstAllNode"));
    // Deletes with the context current and leaves no empty child slots.
    SupportGuard::RemoveSupports(scene, node);

    // Declared before the engine, which is given a raw pointer to it: locals are destroyed in
    // reverse order, so the engine goes first even if an exception leaves the function early.
    auto relay = std::make_unique<prgCallback>();
    std::unique_ptr<SupportEngine> engine = SupportEngine::create();
    auto progress = std::make_unique<LoadingBar>(0, 100, true);
    progress->useCancelButton(false);
    progress->setDescription(tr("Generating Supports ..."));
    connect(relay.get(), SIGNAL(UpdatePercentive(int)), progress.get(), SLOT(setValue(int)));
    engine->RegisterCallbacks(relay.get());

    // Local copies, so the engine's input and the nodes built from its results use the same shape
    // even if events handled in between change the scene's settings.
    const SupportShapePara shape = scene->getSupportShape();
    const AutoSupportParameter settings = scene->getAutoSupportPara();

    // The relay lets paint events run, which leave no context current: make it current again
    // before each step that touches nodes.
    makeCurrent();
    const QSharedPointer<OlTriMesh> mesh = MainInstFilter::GetTriMesh(node, WorldWindow::supportMeshFlags(settings));
    // Vertex i fills places 3i to 3i+2, in mesh order, so the face indices, which count vertices
    // and not floats, carry over unchanged. Two triangles sharing an edge give 4 vertices, 12
    // floats and 6 indices.
    std::vector<float> xyz;
    xyz.reserve(mesh->vertices.size() * 3);
    for (const auto &v : mesh->vertices)
        xyz.insert(xyz.end(), {v[0], v[1], v[2]});
    std::vector<int> indices;
    indices.reserve(mesh->faces.size() * 3);
    for (const auto &f : mesh->faces)
        indices.insert(indices.end(), {f[0], f[1], f[2]});
    engine->setModelInfo(xyz, indices, true);

    MV_AutoSupport::SupportShape engineShape = WorldWindow::engineShape(shape);
    MV_AutoSupport::AutoSupportPara engineSettings = WorldWindow::engineSettings(settings);
    // Model, shape and settings must all be set before getSupportValues asks for the results.
    engine->setSupportShapeParas(engineShape);
    engine->setAutoSupportParas(engineSettings);

    // The nodes are built from the scene's own records, not from the converted ones the engine
    // received, so a field added for the engine in engineShape does not reach them by itself.
    const TreeShapePara treeShape{shape.top, shape.mid, shape.bott};
    const MidSupportShape barShape = shape.mid;
    RaftSupportShape raftShape = shape.raft;
    MV_AutoSupport::TreeInfo info;
    engine->getSupportValues(info);

    makeCurrent();
    TinySupportNode::GenerateTinyPins(node, info.tinyPins);
    CrossSupportNode::GenerateCrossSupports(node, info.crossBars, barShape);
    TreeElementSupportNode::GenerateTreeElements(node, info.treeElements, treeShape);
    // Comes after the bars have been generated under the node, as this call gets the relations
    // alone and no bar records.
    CrossSupportNode::SetCrossRelations(node, info.relatedBars);

    SupportEngine::VertexArrays raftVertices;
    SupportEngine::IndexArrays raftIndices;
    engine->getSupportRaft(raftVertices, raftIndices, WorldWindow::raftType(shape.raft.shape));
    // A raft is built from exactly one vertex array with one index array; any other count adds no
    // raft node, and the check also keeps front() from being called on an empty list.
    if (raftVertices.size() == 1 && raftIndices.size() == 1) {
        makeCurrent();
        RaftSupportNode::GenerateRaftSupport(node, raftVertices.front().get(), raftIndices.front().get(), raftShape);
    }
    // The arrays are let go while the engine that filled them still exists, so this stays ahead of
    // its reset.
    raftVertices.clear();
    raftIndices.clear();

    progress->setValue(90);
    // Pending events run here, paints among them, so the context is made current once more before
    // boundsChanged.
    QCoreApplication::processEvents();
    // The trees of the result belong to the engine; the relay goes once nothing calls it.
    engine.reset();
    relay.reset();

    makeCurrent();
    boundsChanged();
}
