#include "abstructmesh3d.h"

#include <QOpenGLVertexArrayObject>

AbstructMesh3D::AbstructMesh3D() : mVertexArray(new QOpenGLVertexArrayObject()) {}

AbstructMesh3D::~AbstructMesh3D()
{
    delete mVertexArray;
    mVertexBuffer.destroy();
    mIndexBuffer.destroy();
}
