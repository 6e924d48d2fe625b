/*
 * Allocates only the vertex array wrapper up front and leaves making the GL objects to derived
 * classes; the destructor frees the GL objects behind all three wrappers.
 */
#include "abstructmesh3d.h"

#include <QOpenGLVertexArrayObject>

AbstructMesh3D::AbstructMesh3D() : mVertexArray(new QOpenGLVertexArrayObject()) {}

AbstructMesh3D::~AbstructMesh3D()
{
    delete mVertexArray;
    mVertexBuffer.destroy();
    mIndexBuffer.destroy();
}

QOpenGLContext *AbstructMesh3D::resourceContext() const
{
    return mResourceContext;
}

std::array<GLuint, 3> AbstructMesh3D::glObjectNames() const
{
    return {mVertexArray->objectId(), mVertexBuffer.bufferId(), mIndexBuffer.bufferId()};
}
