/*
 * Walks an instance node and its children to gather boxes, one merged mesh, or a series of meshes
 * for a file. Nothing is kept here between calls: the state lives in the nodes, whose cached boxes
 * and transformed vertices are refreshed on the way. The box walks join their results through
 * unite, while the merging walk lets each part append itself to one mesh through PushTriMesh.
 * Children that are not an InstNode, null slots included, are skipped by the cast.
 */
#include "maininstfilter.h"

#include "instnode.h"
#include "modelfile.h"
#include "object3d.h"

#include <algorithm>

namespace {

// While a is still invalid, b is taken whole, so an invalid box can start a gathering. Otherwise
// only the corners are merged, and everything else in the result comes from a.
ObjectBBox unite(const ObjectBBox &a, const ObjectBBox &b)
{
    if (!a.valid)
        return b;
    ObjectBBox result = a;
    for (int i = 0; i < 3; ++i) {
        result.min[i] = std::min(a.min[i], b.min[i]);
        result.max[i] = std::max(a.max[i], b.max[i]);
    }
    return result;
}

}

ObjectBBox MainInstFilter::GetBBox(InstNode *node, const ObjectBBox &start)
{
    ObjectBBox result = start;
    if (node->GetObject3D()) {
        node->UpdateBBox(true);
        result = node->GetBBox();
    }
    for (BaseNode *child : node->GetChildren()) {
        if (auto *inst = qobject_cast<InstNode *>(child))
            result = unite(result, GetBBox(inst, inst->GetBBox()));
    }
    return result;
}

// The types limit this node and its direct children; below a child that matches, the overload
// without types takes every instance. A child that does not match is left out with its whole
// subtree.
ObjectBBox MainInstFilter::GetBBox(InstNode *node, const ObjectBBox &start, const QStringList &types)
{
    ObjectBBox result = start;
    if (node->GetObject3D() && types.contains(node->GetType())) {
        node->UpdateBBox(true);
        result = node->GetBBox();
    }
    for (BaseNode *child : node->GetChildren()) {
        auto *inst = qobject_cast<InstNode *>(child);
        if (inst && types.contains(inst->GetType()))
            result = unite(result, GetBBox(inst, inst->GetBBox()));
    }
    return result;
}

QSharedPointer<OlTriMesh> MainInstFilter::GetTriMesh(InstNode *node, unsigned flags)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    if (flags & Model)
        node->PushTriMesh(mesh);
    if (flags & Hollow) {
        if (auto *hollow = qobject_cast<InstNode *>(node->HasType(QStringLiteral("hollowNode"), false)))
            hollow->PushTriMesh(mesh);
    }
    if (flags & Texts) {
        for (BaseNode *child : node->GetChildren()) {
            auto *text = qobject_cast<InstNode *>(child);
            if (text && text->GetType() == QLatin1String("textNode"))
                text->PushTriMesh(mesh);
        }
    }
    return mesh;
}

// Picks the same parts as GetTriMesh, flag for flag, so the two must change together.
ObjectBBox MainInstFilter::GetMeshBBox(InstNode *node, unsigned flags)
{
    ObjectBBox box;
    auto add = [&box](InstNode *part) {
        if (!part || !part->GetObject3D())
            return;
        part->UpdateBBox(true);
        box = unite(box, part->GetBBox());
    };
    if (flags & Model)
        add(node);
    if (flags & Hollow)
        add(qobject_cast<InstNode *>(node->HasType(QStringLiteral("hollowNode"), false)));
    if (flags & Texts) {
        for (BaseNode *child : node->GetChildren()) {
            auto *text = qobject_cast<InstNode *>(child);
            if (text && text->GetType() == QLatin1String("textNode"))
                add(text);
        }
    }
    return box;
}

void MainInstFilter::SaveModelFile(InstNode *node, QSharedPointer<ModelFile> &file, bool world)
{
    if (Object3D *resource = node->GetObject3D()) {
        const QSharedPointer<OlTriMesh> own = resource->GetData();
        if (own) {
            auto mesh = QSharedPointer<OlTriMesh>::create();
            if (world) {
                // The flag is set first because UpdateTransformBuffer recomputes only a dirty
                // buffer, and a stale one would put old positions in the file. Both calls leave
                // out the children, since the recursion below reaches each of them.
                node->SetTransformBuffDirty(true, false);
                node->UpdateTransformBuffer(false);
                // Gathered like the slicer's input, which turns the winding of a model mirrored
                // an odd number of times so its triangles still face outwards.
                node->PushTriMesh(mesh);
            } else {
                // Local coordinates are copied into a separate mesh; colours and texture
                // coordinates stay behind.
                mesh->vertices = own->vertices;
                mesh->faces = own->faces;
            }
            file->AddMesh(mesh);
        }
    }
    for (BaseNode *child : node->GetChildren()) {
        if (auto *inst = qobject_cast<InstNode *>(child))
            SaveModelFile(inst, file, world);
    }
}

void MainInstFilter::UpdateBBox(InstNode *node, bool world)
{
    if (!node)
        return;
    node->UpdateBBox(world);
    for (BaseNode *child : node->GetChildren()) {
        if (auto *inst = qobject_cast<InstNode *>(child))
            UpdateBBox(inst, world);
    }
}
