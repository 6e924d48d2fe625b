/*
 * Builds the meshes of the build plate from a machine's resolution, pixel size and blank margins,
 * and draws a node with its own texture. The static mesh functions share one size calculation, so
 * the inner plate fits exactly into the ring around it. Rendering binds shader and texture, sets
 * the uniforms, draws the mesh and then passes on to the children. Copies of a node share one
 * texture, and creating or freeing it needs a current OpenGL context.
 */
#include "machinenode.h"

#include "object3d.h"
#include "scene.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace {

constexpr float kBottom = -0.1f;
constexpr int kTextureUnit = 12;
const trimesh::Vec<4, float> kTopColor(0.79f, 0.79f, 0.79f, 1.0f);
const trimesh::Vec<4, float> kBottomColor(0.89f, 0.89f, 0.89f, 0.08f);

struct PlateSize {
    float W;
    float H;
    float w;
    float h;
};

PlateSize plateSize(const LcdMachine &machine)
{
    PlateSize s;
    // The pixel size is in micrometres, hence the factor 0.001: 3840 pixels of 50 give 192 mm.
    // Multiplying as double keeps rounding to the final conversion.
    s.W = float(double(machine.xRes) * double(machine.xyPixel) * 0.001);
    s.H = float(double(machine.yRes) * double(machine.xyPixel) * 0.001);
    // The blank is the total for both sides. The plate is centred, so a W of 192 with an xBlank of
    // 2 gives a w of 190 and a margin of 1 mm at each end.
    s.w = s.W - machine.xBlank;
    s.h = s.H - machine.yBlank;
    return s;
}

// Textures go with the context they were made in.
void deleteTexture(QOpenGLTexture *texture)
{
    texture->destroy();
    delete texture;
}

}

MachineNode::MachineNode(const LcdMachine &machine, Object3D *mesh) : MeshNode(mesh), mMachine(machine) {}

MachineNode::MachineNode(Object3D *mesh) : MeshNode(mesh) {}

MachineNode::MachineNode(const MachineNode &other) : MeshNode(other), mMachine(other.mMachine), mTexture(other.mTexture)
{
}

MachineNode::~MachineNode() = default;

QSharedPointer<OlTriMesh> MachineNode::PlatInnerMeshData(const LcdMachine &machine)
{
    const PlateSize s = plateSize(machine);
    const float x = s.w / 2;
    const float y = s.h / 2;
    // Texture coordinates run from -w/20 to w/20, so the image repeats every 10 mm, counted from
    // the plate's centre. A width of 190 mm gives -9.5 to 9.5, which is 19 repeats.
    const float u = s.w / 20;
    const float v = s.h / 20;
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0},
                      {-x, -y, kBottom}, {-x, y, kBottom}, {x, -y, kBottom}, {x, y, kBottom}};
    mesh->colors = {kTopColor, kTopColor, kTopColor, kTopColor,
                    kBottomColor, kBottomColor, kBottomColor, kBottomColor};
    mesh->texcoords = {{-u, -v}, {u, -v}, {u, v}, {-u, v}, {-u, -v}, {-u, v}, {u, -v}, {u, v}};
    // The first two triangles wind counterclockwise seen from above, the last two seen from below,
    // so each side faces outwards.
    mesh->faces = {{0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 5, 7}};
    return mesh;
}

QSharedPointer<OlTriMesh> MachineNode::PlatOuterMeshData(const LcdMachine &machine)
{
    const PlateSize s = plateSize(machine);
    // Inner corners come first, then the outer ones in the same order: inner corner i pairs with
    // outer corner i + 4. The face list below depends on this numbering.
    const float corners[8][2] = {{-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {s.w / 2, s.h / 2}, {-s.w / 2, s.h / 2},
                                 {-s.W / 2, -s.H / 2}, {s.W / 2, -s.H / 2}, {s.W / 2, s.H / 2}, {-s.W / 2, s.H / 2}};
    auto mesh = QSharedPointer<OlTriMesh>::create();
    for (float z : {0.0f, kBottom}) {
        for (const auto &c : corners) {
            mesh->vertices.emplace_back(c[0], c[1], z);
            mesh->colors.push_back(z == 0.0f ? kTopColor : kBottomColor);
        }
    }
    // Both windings, so the ring shows from above and below whatever the culling.
    mesh->faces = {{0, 5, 1}, {6, 1, 5}, {2, 1, 6}, {7, 2, 6}, {3, 2, 7}, {4, 3, 7}, {0, 3, 4}, {5, 0, 4},
                   {0, 1, 5}, {6, 5, 1}, {2, 6, 1}, {7, 6, 2}, {3, 7, 2}, {4, 7, 3}, {0, 4, 3}, {5, 4, 0}};
    return mesh;
}

QSharedPointer<OlTriMesh> MachineNode::PlatFrontMeshData(const LcdMachine &)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{-10, -2.5f, 0}, {10, -2.5f, 0}, {-10, 2.5f, 0}, {10, 2.5f, 0},
                      {-10, -2.5f, kBottom}, {-10, 2.5f, kBottom}, {10, -2.5f, kBottom}, {10, 2.5f, kBottom}};
    mesh->colors = {kTopColor, kTopColor, kTopColor, kTopColor,
                    kBottomColor, kBottomColor, kBottomColor, kBottomColor};
    mesh->texcoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}};
    mesh->faces = {{0, 1, 2}, {3, 2, 1}, {4, 5, 6}, {6, 5, 7}};
    return mesh;
}

QMatrix4x4 MachineNode::PlatFrontTransform(const LcdMachine &machine)
{
    const PlateSize s = plateSize(machine);
    QMatrix4x4 t;
    QMatrix4x4 r;
    if (s.H > s.W) {
        // The turn lays the panel's long side along y, with the lower edge of its picture pointing
        // away from the plate.
        r.rotate(90.0f, 0, 0, 1);
        t.translate(s.W / 2 + 2, 0, 0);
    } else {
        // The distance goes to the panel's centre line: an H of 120 puts it at y = -62.
        t.translate(0, -(s.H / 2 + 2), 0);
    }
    QMatrix4x4 m;
    // Texture row 0 holds the top of the image but sits at the mesh's lower edge. Mirroring y
    // brings it to the upper edge, so the picture stands upright. The product applies the mirror
    // first, then the turn, then the shift.
    m(1, 1) = -1.0f;
    return t * r * m;
}

void MachineNode::CreateTexture(const QString &imagePath)
{
    // Gives up this node's share only; copies made earlier keep the old texture.
    mTexture.reset();
    auto *texture = new QOpenGLTexture(QImage(imagePath), QOpenGLTexture::GenerateMipMaps);
    texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    // The whole path is searched, folder names included. Clamping keeps the picture's opposite
    // edges from blending into each other.
    texture->setWrapMode(imagePath.contains(QLatin1String("front")) ? QOpenGLTexture::ClampToBorder
                                                                     : QOpenGLTexture::Repeat);
    mTexture = QSharedPointer<QOpenGLTexture>(texture, &deleteTexture);
}

QOpenGLTexture *MachineNode::GetTexture() const
{
    return mTexture.data();
}

const LcdMachine &MachineNode::GetMachine() const
{
    return mMachine;
}

void MachineNode::SetMachine(const LcdMachine &machine)
{
    mMachine = machine;
}

BaseNode *MachineNode::clone() const
{
    return new MachineNode(*this);
}

void MachineNode::setRenderOptional(QOpenGLShaderProgram *program, const ShaderSpace::RenderOptional &opt)
{
    // Uniforms go to the bound program, so Render binds it before calling this.
    program->setUniformValue("qt_ModelMatrix", DrawMatrix());
    program->setUniformValue("qt_Mirror", 0);
    QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
    if (opt.depthTest)
        f->glEnable(GL_DEPTH_TEST);
    else
        f->glDisable(GL_DEPTH_TEST);
}

void MachineNode::Render(Scene *scene, const ShaderSpace::RenderOptional &opt)
{
    // A node without a mesh skips its own drawing but still reaches the loop over its children,
    // which lets it serve as a plain carrier.
    QOpenGLShaderProgram *program = mObject ? scene->getShader(opt.shaderName) : nullptr;
    if (program && program->isLinked() && opt.context && QOpenGLContext::currentContext()) {
        QOpenGLFunctions *f = opt.context->functions();
        program->bind();
        GLint previousUnit = 0;
        if (mTexture) {
            // Binding and releasing on a given unit leave that unit active, so the previous one is
            // saved here and restored after the draw. The value read is already the enum that
            // glActiveTexture takes.
            f->glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
            mTexture->bind(kTextureUnit);
        }
        program->setUniformValue("qt_Texture0", kTextureUnit);
        // glPolygonMode is not part of QOpenGLFunctions. A context that cannot supply the 3.0
        // functions gives null, and the polygon mode then stays as it was.
        if (QOpenGLFunctions_3_0 *gl = opt.context->versionFunctions<QOpenGLFunctions_3_0>()) {
            if (gl->initializeOpenGLFunctions())
                gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        setRenderOptional(program, opt);
        mObject->Render(program, opt.primitive, f);
        program->release();
        if (mTexture) {
            mTexture->release(kTextureUnit);
            f->glActiveTexture(GLenum(previousUnit));
        }
    }
    for (BaseNode *child : mChildren) {
        if (child)
            child->Render(scene, opt);
    }
}
