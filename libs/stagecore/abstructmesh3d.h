#pragma once
// Base of the GPU mesh resources: a vertex array with a vertex and an index buffer. The GL
// objects are made lazily by prepareVertexBuffers() with a context current.

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QPointer>

#include <array>

class QOpenGLVertexArrayObject;

class AbstructMesh3D {
public:
    AbstructMesh3D();
    // Frees the GL objects; the context they were made in must be current.
    virtual ~AbstructMesh3D();
    AbstructMesh3D(const AbstructMesh3D &) = delete;
    AbstructMesh3D &operator=(const AbstructMesh3D &) = delete;

    // The context the GL objects were made in: null before they exist and once it is gone.
    // Vertex arrays are not shared between contexts, so an owner freeing resources made
    // elsewhere makes this one current first.
    QOpenGLContext *resourceContext() const;
    // The names of the vertex array, the vertex buffer and the index buffer; 0 for any not made.
    std::array<GLuint, 3> glObjectNames() const;

protected:
    virtual void prepareVertexBuffers() = 0;

    QOpenGLVertexArrayObject *mVertexArray;
    QOpenGLBuffer mVertexBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer mIndexBuffer{QOpenGLBuffer::IndexBuffer};
    QPointer<QOpenGLContext> mResourceContext;
};
