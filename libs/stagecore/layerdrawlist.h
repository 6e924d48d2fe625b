#pragma once
// The layer renderer's own GL buffers of the scene's drawn nodes, each node's triangles sorted
// by their highest corner, highest first. Geometry below a layer is clipped away whole, so a
// layer need only draw the triangles that reach up to it: a prefix of every node's list. The
// vertices, matrices and program are those the scene draws with, so the pixels are the same.
// Made, drawn and deleted with the scene's context current.

#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QPointer>

#include <memory>
#include <vector>

class InstNode;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

class LayerDrawList : protected QOpenGLFunctions {
public:
    explicit LayerDrawList(const std::vector<InstNode *> &nodes);
    ~LayerDrawList();
    LayerDrawList(const LayerDrawList &) = delete;
    LayerDrawList &operator=(const LayerDrawList &) = delete;

    // Draws with program, which is bound and holds the camera and the layer height: every
    // node's triangles that reach up to layermm, with the node's matrix and front face.
    void draw(QOpenGLShaderProgram *program, float layermm);
    // Covers the whole viewport with program, which is bound, given no camera and no layer
    // height, so that its clip shift leaves the cover inside the clip volume.
    void cover(QOpenGLShaderProgram *program);

private:
    struct Part {
        QMatrix4x4 matrix;
        bool counterClockwise = true;
        std::unique_ptr<QOpenGLVertexArrayObject> array;
        GLuint buffers[2] = {0, 0};
        // The highest corner of each triangle, in drawing order (falling).
        std::vector<float> tops;
    };
    // Where the buffers live; they are deleted only with it current.
    QPointer<QOpenGLContext> mContext;
    std::vector<Part> mParts;
    QOpenGLVertexArrayObject *mCoverArray = nullptr;
    GLuint mCoverBuffer = 0;
};
