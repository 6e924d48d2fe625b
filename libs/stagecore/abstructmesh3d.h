#pragma once
// Base of the GPU mesh resources: a vertex array with a vertex and an index buffer. The GL
// objects are made lazily by prepareVertexBuffers() with a context current.

#include <QOpenGLBuffer>

class QOpenGLVertexArrayObject;

class AbstructMesh3D {
public:
    AbstructMesh3D();
    // Frees the GL objects; the context they were made in must be current.
    virtual ~AbstructMesh3D();
    AbstructMesh3D(const AbstructMesh3D &) = delete;
    AbstructMesh3D &operator=(const AbstructMesh3D &) = delete;

protected:
    virtual void prepareVertexBuffers() = 0;

    QOpenGLVertexArrayObject *mVertexArray;
    QOpenGLBuffer mVertexBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer mIndexBuffer{QOpenGLBuffer::IndexBuffer};
};
