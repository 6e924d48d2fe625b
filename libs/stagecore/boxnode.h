#pragma once
// An axis-aligned box drawn like a model in a fixed red, not pickable.

#include "Box.h"
#include "meshnode.h"

class BoxNode : public MeshNode {
    Q_OBJECT

public:
    explicit BoxNode(const trimesh::Box<3, float> &box);
    explicit BoxNode(Object3D *mesh);
    BoxNode(const BoxNode &other);

    void SetBox(const trimesh::Box<3, float> &box);
    // The box mesh from min to max, counter-clockwise seen from outside.
    static QSharedPointer<OlTriMesh> BoxMeshData(const trimesh::Box<3, float> &box);

    void Render(Scene *scene, const ShaderSpace::RenderOptional &opt) override;
    BaseNode *clone() const override;

private:
    void setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt);
};
