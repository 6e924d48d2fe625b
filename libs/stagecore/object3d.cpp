/*
 * Keeps a mesh and its GPU copy together and draws it for the nodes that share it. The GL objects
 * are made lazily by ensureCreated, on the first draw, CreateResource or UpdateMesh that finds a
 * current context. The mGpu counters record what was last uploaded, apart from the list sizes in
 * mMesh, because SetData can change the mesh without an upload. UpdateMesh brings both sides
 * together and then tells the registered nodes.
 */
#include "object3d.h"

#include "meshnode.h"

#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLVertexArrayObject>

#include <algorithm>

namespace {
constexpr int kPositionLocation = 0;
constexpr int kColorLocation = 1;
constexpr int kUvLocation = 2;
}

Object3D::Object3D(QSharedPointer<OlTriMesh> mesh, QString *path) : mMesh(std::move(mesh))
{
    if (path)
        mFilePath = *path;
}

Object3D::Object3D() = default;

Object3D::~Object3D()
{
    mColorBuffer.destroy();
    mUvBuffer.destroy();
}

// Keeps a bare pointer that UpdateMesh calls through, so a node has to be taken out with DelNode
// before it is destroyed.
void Object3D::AddNode(MeshNode *node)
{
    mNodes.push_back(node);
}

// Removes every entry equal to node; a node that is not listed changes nothing.
void Object3D::DelNode(const MeshNode *node)
{
    mNodes.erase(std::remove(mNodes.begin(), mNodes.end(), node), mNodes.end());
}

const std::vector<MeshNode *> &Object3D::RefNodes() const
{
    return mNodes;
}

bool Object3D::ensureCreated()
{
    // Without a context nothing usable can be made; the resource tries again once one is
    // current instead of staying undrawable.
    if (!mCreated) {
        if (!QOpenGLContext::currentContext())
            return false;
        prepareVertexBuffers();
        mCreated = true;
    }
    return true;
}

// Replaces the buffer's whole store, so the list may have grown or shrunk. The index buffer is
// filled elsewhere, since its binding must be made with the vertex array bound.
void Object3D::upload(QOpenGLBuffer &buffer, const void *data, size_t bytes)
{
    buffer.bind();
    buffer.allocate(data, int(bytes));
    buffer.release();
}

// Call it with the vertex array bound, as that array records both the enabled state and the
// pointer.
void Object3D::bindOptionalAttribute(int location, QOpenGLBuffer &buffer, int tupleSize, size_t entries)
{
    QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
    // With 100 vertices on the GPU and 60 colors the attribute is switched off, and the shader
    // then sees one constant value for all vertices.
    if (buffer.isCreated() && entries > 0 && entries >= mGpuVertices) {
        buffer.bind();
        f->glEnableVertexAttribArray(GLuint(location));
        f->glVertexAttribPointer(GLuint(location), tupleSize, GL_FLOAT, GL_FALSE, 0, nullptr);
        buffer.release();
    } else {
        f->glDisableVertexAttribArray(GLuint(location));
    }
}

void Object3D::prepareVertexBuffers()
{
    if (mVertexArray->isCreated() || !QOpenGLContext::currentContext())
        return;
    // Without a mesh the buffers are still made, only empty, so that a later UpdateMesh has
    // something to fill.
    static const OlTriMesh empty;
    const OlTriMesh &mesh = mMesh ? *mMesh : empty;
    QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();

    mVertexArray->create();
    mResourceContext = QOpenGLContext::currentContext();
    mVertexArray->bind();
    mVertexBuffer.create();
    mVertexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    mVertexBuffer.bind();
    mVertexBuffer.allocate(mesh.vertices.data(), int(mesh.vertices.size() * sizeof(mesh.vertices[0])));
    // Set before the optional attributes are handled, because bindOptionalAttribute compares their
    // entries with it.
    mGpuVertices = mesh.vertices.size();
    // Stays bound: the vertex array records it as its element buffer.
    mIndexBuffer.create();
    mIndexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    mIndexBuffer.bind();
    mIndexBuffer.allocate(mesh.faces.data(), int(mesh.faces.size() * sizeof(mesh.faces[0])));
    mGpuFaces = mesh.faces.size();

    // The attribute pointer takes whichever buffer is bound to the array target at the call, so
    // this has to be the vertex buffer.
    mVertexBuffer.bind();
    f->glEnableVertexAttribArray(kPositionLocation);
    f->glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    if (!mesh.colors.empty()) {
        mColorBuffer.create();
        mColorBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
        upload(mColorBuffer, mesh.colors.data(), mesh.colors.size() * sizeof(mesh.colors[0]));
        mGpuColors = mesh.colors.size();
        bindOptionalAttribute(kColorLocation, mColorBuffer, 4, mGpuColors);
    }
    if (!mesh.texcoords.empty()) {
        mUvBuffer.create();
        mUvBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
        upload(mUvBuffer, mesh.texcoords.data(), mesh.texcoords.size() * sizeof(mesh.texcoords[0]));
        mGpuUvs = mesh.texcoords.size();
        bindOptionalAttribute(kUvLocation, mUvBuffer, 2, mGpuUvs);
    }
    // The vertex array is released first and the index buffer is not released before it: doing
    // that with the array bound would clear the element buffer it has recorded.
    mVertexArray->release();
    mVertexBuffer.release();
}

void Object3D::CreateResource()
{
    ensureCreated();
}

void Object3D::Render(QOpenGLShaderProgram *, unsigned mode, QOpenGLFunctions *f)
{
    if (!ensureCreated() || !mMesh)
        return;
    mVertexArray->bind();
    if (mode == GL_POINTS) {
        // The smaller count wins: if SetData brought a mesh of 500 vertices while the GPU holds
        // 300, 300 are drawn.
        f->glDrawArrays(GL_POINTS, 0, GLsizei(std::min(mMesh->vertices.size(), mGpuVertices)));
    } else {
        const size_t faces = std::min(mMesh->faces.size(), mGpuFaces);
        // Each face is three indices, so 200 faces draw 600; the null pointer means offset 0 in
        // the vertex array's element buffer.
        f->glDrawElements(GLenum(mode), GLsizei(3 * faces), GL_UNSIGNED_INT, nullptr);
    }
    mVertexArray->release();
}

void Object3D::TransformRender(QOpenGLShaderProgram *, unsigned mode, QOpenGLFunctions *f)
{
    if (!ensureCreated() || !mMesh)
        return;
    mVertexArray->bind();
    f->glDrawArrays(GLenum(mode), 0, GLsizei(std::min(mMesh->vertices.size(), mGpuVertices)));
    mVertexArray->release();
}

void Object3D::UpdateMesh(QSharedPointer<OlTriMesh> mesh)
{
    if (!mMesh)
        mMesh = QSharedPointer<OlTriMesh>::create();
    // Passing the held mesh itself is allowed: moving and clearing are skipped, as they would
    // empty it, and lists edited in place are simply uploaded again.
    if (mesh && mesh != mMesh) {
        mMesh->vertices = std::move(mesh->vertices);
        mMesh->faces = std::move(mesh->faces);
        mMesh->colors = std::move(mesh->colors);
        mMesh->texcoords = std::move(mesh->texcoords);
        // A moved-from vector is not guaranteed to be empty, so the clears make it certain.
        mesh->vertices.clear();
        mesh->faces.clear();
        mesh->colors.clear();
        mesh->texcoords.clear();
    }

    if (mCreated && QOpenGLContext::currentContext()) {
        // An empty list keeps what the GPU holds; buffers not made at creation stay unmade.
        const OlTriMesh &m = *mMesh;
        if (!m.vertices.empty()) {
            upload(mVertexBuffer, m.vertices.data(), m.vertices.size() * sizeof(m.vertices[0]));
            mGpuVertices = m.vertices.size();
        }
        if (!m.faces.empty()) {
            // The element buffer binding belongs to the vertex array.
            mVertexArray->bind();
            mIndexBuffer.bind();
            mIndexBuffer.allocate(m.faces.data(), int(m.faces.size() * sizeof(m.faces[0])));
            mVertexArray->release();
            mGpuFaces = m.faces.size();
        }
        if (!m.colors.empty() && mColorBuffer.isCreated()) {
            upload(mColorBuffer, m.colors.data(), m.colors.size() * sizeof(m.colors[0]));
            mGpuColors = m.colors.size();
        }
        if (!m.texcoords.empty() && mUvBuffer.isCreated()) {
            upload(mUvBuffer, m.texcoords.data(), m.texcoords.size() * sizeof(m.texcoords[0]));
            mGpuUvs = m.texcoords.size();
        }
        // Checked again even without new colors or texture coordinates, since the vertex count may
        // have changed: going from 100 to 200 vertices with 100 old colors turns the color
        // attribute off.
        mVertexArray->bind();
        if (mColorBuffer.isCreated())
            bindOptionalAttribute(kColorLocation, mColorBuffer, 4, mGpuColors);
        if (mUvBuffer.isCreated())
            bindOptionalAttribute(kUvLocation, mUvBuffer, 2, mGpuUvs);
        mVertexArray->release();
    } else {
        // If nothing was created yet, this builds the buffers from the lists just taken over;
        // without a context that waits for a later call.
        ensureCreated();
    }

    // Runs whether or not anything was uploaded, because the nodes' transformed data and boxes
    // depend on the mesh lists.
    for (MeshNode *node : mNodes) {
        node->SetTransformBuffDirty(true, true);
        node->UpdateBBox(false);
    }
}

QSharedPointer<OlTriMesh> Object3D::GetData() const
{
    return mMesh;
}

void Object3D::SetData(const QSharedPointer<OlTriMesh> &mesh)
{
    mMesh = mesh;
}

// Points into the held mesh. Once the buffers exist, changes made through it reach the GPU only
// when UpdateMesh is called, for which GetData() can be passed.
std::vector<trimesh::Vec<3, float>> *Object3D::GetVertsPtr()
{
    return mMesh ? &mMesh->vertices : nullptr;
}

QVector3D Object3D::GetMinBound() const
{
    return mMinBound;
}

QVector3D Object3D::GetMaxBound() const
{
    return mMaxBound;
}

void Object3D::SetBounds(const QVector3D &min, const QVector3D &max)
{
    mMinBound = min;
    mMaxBound = max;
}

// Midpoint of the bounds last stored by SetBounds: (0, 0, 0) and (10, 20, 30) give (5, 10, 15).
QVector3D Object3D::GetCenter() const
{
    return (mMinBound + mMaxBound) / 2.0f;
}

QMatrix4x4 Object3D::GetMatrix() const
{
    return mMatrix;
}

void Object3D::SetMatrix(const QMatrix4x4 &matrix)
{
    mMatrix = matrix;
}

QString Object3D::getFilePath() const
{
    return mFilePath;
}

void Object3D::setFilePath(const QString &path)
{
    mFilePath = path;
}

// A path ending in "part.v2.stl" gives "part".
QString Object3D::getFileName() const
{
    return mFilePath.isEmpty() ? QString() : QFileInfo(mFilePath).baseName();
}
