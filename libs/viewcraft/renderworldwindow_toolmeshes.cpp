// The previews of the mesh tools: each lives as a temporary node directly under the scene's
// root, found by its type, never pickable there (and never selected: the scene selects models
// only), its mesh replaced in place while the tool runs. Accepting a preview turns it into a
// model of its own or attaches it to the model it belongs to.

#include "renderworldwindow.h"

#include "object3d.h"
#include "scene.h"
#include "splitnode.h"

namespace {

const QString kAllTypes = QStringLiteral("InstAllNode");

} // namespace

InstNode *RenderWorldWindow::temporaryNode(const QString &type)
{
    InstNode *root = scene ? scene->GetMeshRoot() : nullptr;
    return root ? qobject_cast<InstNode *>(root->HasType(type, false)) : nullptr;
}

void RenderWorldWindow::UpdateDynamicMesh(QSharedPointer<OlTriMesh> mesh, const QString &type)
{
    if (!scene || !mesh)
        return;
    makeCurrent();
    InstNode *node = temporaryNode(type);
    if (node && node->GetObject3D()) {
        node->GetObject3D()->UpdateMesh(mesh);
    } else {
        if (node)
            scene->DeleteMainNode(node);
        node = scene->AddTriMesh(mesh, type, 0, nullptr);
        if (node)
            node->SetPickable(false, kAllTypes);
    }
    boundsChanged();
}

void RenderWorldWindow::UpdatePunchingMesh(std::vector<std::array<float, 3>> &points,
                                           std::vector<std::array<int, 3>> &indices)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices.reserve(points.size());
    for (const std::array<float, 3> &p : points)
        mesh->vertices.emplace_back(p[0], p[1], p[2]);
    mesh->faces.reserve(indices.size());
    for (const std::array<int, 3> &f : indices)
        mesh->faces.emplace_back(f[0], f[1], f[2]);
    UpdateDynamicMesh(mesh, QStringLiteral("punchingNode"));
}

void RenderWorldWindow::UpdateSplitGroupFaces(QSharedPointer<OlTriMesh> mainMesh, std::vector<int> &faceIds)
{
    if (!scene)
        return;
    makeCurrent();
    auto *preview = qobject_cast<SplitNode *>(temporaryNode(QStringLiteral("splitNode")));
    if (preview) {
        preview->ResetFaceIds(mainMesh, faceIds);
    } else {
        InstNode *root = scene->GetMeshRoot();
        if (!root)
            return;
        preview = new SplitNode(mainMesh, faceIds);
        root->AddChildNode(preview);
    }
    preview->SetVisable(true, kAllTypes);
    update();
}

void RenderWorldWindow::UpdateSplitReserveMesh(QSharedPointer<OlTriMesh> mainMesh)
{
    if (InstNode *preview = temporaryNode(QStringLiteral("splitNode")))
        preview->SetVisable(false, kAllTypes);
    UpdateDynamicMesh(mainMesh, QStringLiteral("splitResNode"));
}

bool RenderWorldWindow::ChangeDynamicToMainNode(const QString &type, InstNode *propertyNode)
{
    if (!scene || !propertyNode || !scene->GetMeshRoot() || propertyNode->GetParent() != scene->GetMeshRoot())
        return false;
    InstNode *preview = temporaryNode(type);
    if (!preview || preview == propertyNode || !preview->GetObject3D()) {
        boundsChanged();
        return false;
    }
    makeCurrent();
    InstNode *model = scene->AddTriMesh(preview->GetObject3D()->GetData(), QStringLiteral("InstNode"), 3, nullptr);
    if (model) {
        const QVector3D place = propertyNode->GetWPos();
        model->SetWPos(QVector3D(place.x(), place.y(), model->GetWPos().z()));
    }
    scene->DeleteMainNode(preview);
    scene->DeleteMainNode(propertyNode);
    // A pick on a part of either deleted node must not outlive it.
    scene->mPickedInfo = PickedMeshInfo();
    boundsChanged();
    return true;
}

void RenderWorldWindow::MoveDynamicMeshToNode(InstNode *mainNode, const QString &type)
{
    if (!scene || !mainNode)
        return;
    InstNode *preview = temporaryNode(type);
    if (preview && preview != mainNode) {
        mainNode->AddChildNode(preview);
        preview->SetType(type);
        preview->SetPickable(true, kAllTypes);
        const QMatrix4x4 host = mainNode->GetTransformation();
        preview->SetTransformation(host, true);
        preview->SetHostMatrixInv(host.inverted(), true);
        scene->GetMeshRoot()->RemoveChildNode(preview);
    }
    makeCurrent();
    boundsChanged();
}
