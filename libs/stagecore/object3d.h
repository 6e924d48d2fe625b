#pragma once
// The shared half of a model: one mesh, its GPU buffers, its own bounds, a mesh matrix applied
// before the node transformation, the source path, and the nodes that draw it. Several nodes
// may draw one resource; the last of them to go deletes it. GUI thread, with the owning
// scene's context current for everything that touches GL.

#include "abstructmesh3d.h"
#include "oltrimesh.h"

#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <vector>

class MeshNode;
class QOpenGLFunctions;
class QOpenGLShaderProgram;

class Object3D : public AbstructMesh3D {
public:
    Object3D(QSharedPointer<OlTriMesh> mesh, QString *path);
    Object3D();
    ~Object3D() override;

    void AddNode(MeshNode *node);
    void DelNode(const MeshNode *node);
    const std::vector<MeshNode *> &RefNodes() const;

    void CreateResource();
    // The caller has bound the program. Mode 0 (GL_POINTS) draws every vertex, any other mode
    // draws the faces.
    void Render(QOpenGLShaderProgram *program, unsigned mode, QOpenGLFunctions *f);
    // Every vertex once as primitive mode, for the transform-feedback pass.
    void TransformRender(QOpenGLShaderProgram *program, unsigned mode, QOpenGLFunctions *f);
    // Takes over the lists of mesh (which is left empty) into the held mesh, so every holder
    // of the shared pointer sees them; refreshes the buffers and the nodes' boxes.
    void UpdateMesh(QSharedPointer<OlTriMesh> mesh);

    QSharedPointer<OlTriMesh> GetData() const;
    // Replaces the pointer only: no upload, bounds and nodes untouched.
    void SetData(const QSharedPointer<OlTriMesh> &mesh);
    std::vector<trimesh::Vec<3, float>> *GetVertsPtr();

    QVector3D GetMinBound() const;
    QVector3D GetMaxBound() const;
    void SetBounds(const QVector3D &min, const QVector3D &max);
    QVector3D GetCenter() const;
    QMatrix4x4 GetMatrix() const;
    void SetMatrix(const QMatrix4x4 &matrix);
    QString getFilePath() const;
    void setFilePath(const QString &path);
    // The base name: no folders, nothing from the first dot on.
    QString getFileName() const;

protected:
    void prepareVertexBuffers() override;

private:
    // Lazily makes the GL objects once a context is current.
    bool ensureCreated();
    // Points an optional attribute at its buffer only while the buffer covers every vertex,
    // so the GPU never reads past it.
    void bindOptionalAttribute(int location, QOpenGLBuffer &buffer, int tupleSize, size_t entries);
    void upload(QOpenGLBuffer &buffer, const void *data, size_t bytes);

    QSharedPointer<OlTriMesh> mMesh;
    std::vector<MeshNode *> mNodes;
    QVector3D mMinBound;
    QVector3D mMaxBound;
    QMatrix4x4 mMatrix;
    QString mFilePath;
    QOpenGLBuffer mColorBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer mUvBuffer{QOpenGLBuffer::VertexBuffer};
    bool mCreated = false;
    // What the GPU holds, so draws never index past the uploaded buffers.
    size_t mGpuVertices = 0;
    size_t mGpuFaces = 0;
    size_t mGpuColors = 0;
    size_t mGpuUvs = 0;
};
