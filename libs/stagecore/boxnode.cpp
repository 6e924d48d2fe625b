/*
 * Turns an axis-aligned box into a twelve-triangle mesh and draws it in one fixed colour. The
 * constructor and SetBox both take their geometry from BoxMeshData, so a resize replaces the mesh
 * data and keeps the node. Render picks a shader from the scene's display mode, sets the polygon
 * mode, lets setRenderOptional upload the material, draws, and then hands the same options to the
 * children. It changes global OpenGL state, so the order of setting, drawing and restoring
 * matters.
 */
#include "boxnode.h"

#include "object3d.h"
#include "scene.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLShaderProgram>

namespace {
const QVector4D kBoxColor(0.559f, 0.203f, 0.227f, 1.0f);
}

// BoxMeshData has to be static, as it runs before the base class is constructed.
BoxNode::BoxNode(const trimesh::Box<3, float> &box) : MeshNode(new Object3D(BoxMeshData(box), nullptr))
{
    SetType(QStringLiteral("BoxNode"));
}

BoxNode::BoxNode(Object3D *mesh) : MeshNode(mesh) {}

BoxNode::BoxNode(const BoxNode &other) : MeshNode(other) {}

QSharedPointer<OlTriMesh> BoxNode::BoxMeshData(const trimesh::Box<3, float> &box)
{
    const float x0 = box.min[0], y0 = box.min[1], z0 = box.min[2];
    const float x1 = box.max[0], y1 = box.max[1], z1 = box.max[2];
    auto mesh = QSharedPointer<OlTriMesh>::create();
    // Corners 0 to 3 run round the bottom and 4 to 7 round the top in the same order, so corner i
    // + 4 lies above corner i.
    mesh->vertices = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                      {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Two triangles per side: bottom, top, low y, high y, low x, high x. The outward winding
    // relies on min being below max on each axis; swapping one axis would turn the faces inward.
    mesh->faces = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                   {2, 3, 6}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    return mesh;
}

void BoxNode::SetBox(const trimesh::Box<3, float> &box)
{
    if (mObject)
        mObject->UpdateMesh(BoxMeshData(box));
}

BaseNode *BoxNode::clone() const
{
    return new BoxNode(*this);
}

void BoxNode::setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt)
{
    program->setUniformValue("qt_ModelMatrix", DrawMatrix());
    program->setUniformValue("material.ambient", QVector3D(0.19225f, 0.19225f, 0.19225f));
    program->setUniformValue("material.diffuse", QVector3D(0.85164f, 0.85164f, 0.85164f));
    program->setUniformValue("material.specular", QVector3D(0.508273f, 0.508273f, 0.508273f));
    program->setUniformValue("material.shininess", 0.4f);
    program->setUniformValue("qt_objectColor", kBoxColor);
    program->setUniformValue("qt_Mirror", 0);
    // Needs a current OpenGL context, as the pointer is used without a check.
    QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
    // The colour's alpha is 1, so opt.depthTest alone decides here.
    if (kBoxColor.w() > 0.1f && opt.depthTest)
        f->glEnable(GL_DEPTH_TEST);
    else
        f->glDisable(GL_DEPTH_TEST);
    f->glFrontFace(GL_CCW);
}

void BoxNode::Render(Scene *scene, const ShaderSpace::RenderOptional &opt)
{
    // BoxMeshData fills in no colours, so this applies to a mesh that brings its own and is drawn
    // with the plain solid shader.
    const bool coloured =
        opt.shaderName == "mesh_solid" && mObject && mObject->GetData() && !mObject->GetData()->colors.empty();
    const int mode = scene->mDisplayMode;
    // Slot 0 is never read: the array is indexed only when mode is 1 or 2.
    const char *names[3] = {nullptr, "mesh_wire", "mesh_point"};
    QOpenGLShaderProgram *program = (mode == 1 || mode == 2) ? scene->getShader(names[mode])
                                                             : scene->getShader(coloured ? "meshcolorsolid" : opt.shaderName);
    const GLenum polygonModes[3] = {GL_FILL, GL_LINE, GL_POINT};
    // Without a context gl stays null, and the polygon mode is neither set nor restored.
    QOpenGLFunctions_3_0 *gl = opt.context ? opt.context->versionFunctions<QOpenGLFunctions_3_0>() : nullptr;
    if (gl && gl->initializeOpenGLFunctions()) {
        gl->glPolygonMode(GL_FRONT_AND_BACK, polygonModes[(mode == 1 || mode == 2) ? mode : 0]);
        gl->glPointSize(3.0f);
    }
    if (program && program->isLinked()) {
        if (opt.sceneUniforms) {
            scene->setRenderOptional(program, nullptr);
            scene->setClipBox(program);
        }
        if (mObject && mVisable && opt.context) {
            program->bind();
            setRenderOptional(program, opt);
            mObject->Render(program, opt.primitive, opt.context->functions());
            program->release();
        }
    }
    // Back to filled polygons before the children draw, so that line or point mode does not leak
    // into them or into later drawing.
    if (gl && (mode == 1 || mode == 2))
        gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Children are rendered even if this box is hidden or its shader failed to link.
    for (BaseNode *child : mChildren) {
        if (child)
            child->Render(scene, opt);
    }
}
