/*
 * Prepares sorted triangle buffers once so that each layer can be drawn with one short call per
 * node. The constructor computes world heights on the CPU, sorts every node's faces by them and
 * uploads the result; draw() then finds by binary search how many leading triangles a layer needs.
 * Matrices, windings and heights are copied at construction, so a node that is moved, mirrored or
 * given another mesh needs a new list. cover() overwrites the program's camera and layer height,
 * which must be set again before the next draw().
 */
#include "layerdrawlist.h"

#include "instnode.h"
#include "layersections.h"
#include "object3d.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <algorithm>
#include <numeric>

namespace {
// How far below a layer a triangle's highest corner, as computed here, may lie while the GPU
// might still keep a corner of it: far above the rounding of either, far below a layer.
constexpr float kMargin = 1e-3f;
}

// Every node must have a mesh, as the pointers are followed unchecked.
LayerDrawList::LayerDrawList(const std::vector<InstNode *> &nodes) : mContext(QOpenGLContext::currentContext())
{
    initializeOpenGLFunctions();
    mParts.reserve(nodes.size());
    for (InstNode *inst : nodes) {
        const QSharedPointer<OlTriMesh> mesh = inst->GetObject3D()->GetData();
        Part part;
        part.matrix = LayerSections::drawMatrix(inst);
        part.counterClockwise = inst->MirrorParity() % 2 == 0;
        const size_t vertexCount = mesh->vertices.size();
        // World heights, as the layer cut sees them.
        std::vector<float> z(vertexCount);
        // The matrix is stored by columns, so indices 2, 6, 10, 14 form the z row and 3, 7, 11, 15
        // the w row. Sums run in double and are rounded once at the end; a w of 0 is replaced by 1
        // to avoid the division.
        const float *m = part.matrix.constData();
        for (size_t i = 0; i < vertexCount; ++i) {
            const auto &v = mesh->vertices[i];
            const double w = double(m[3]) * v[0] + double(m[7]) * v[1] + double(m[11]) * v[2] + double(m[15]);
            z[i] = float((double(m[2]) * v[0] + double(m[6]) * v[1] + double(m[10]) * v[2] + double(m[14]))
                         / (w != 0.0 ? w : 1.0));
        }
        std::vector<trimesh::TriMesh::Face> faces;
        faces.reserve(mesh->faces.size());
        for (const trimesh::TriMesh::Face &f : mesh->faces) {
            // Faces with an index outside the vertices are dropped, since the index would reach
            // past z here and past the vertex buffer on the GPU.
            if (f[0] >= 0 && f[1] >= 0 && f[2] >= 0 && size_t(f[0]) < vertexCount && size_t(f[1]) < vertexCount
                && size_t(f[2]) < vertexCount)
                faces.push_back(f);
        }
        std::vector<float> tops(faces.size());
        for (size_t i = 0; i < faces.size(); ++i)
            tops[i] = std::max({z[size_t(faces[i][0])], z[size_t(faces[i][1])], z[size_t(faces[i][2])]});
        // Sorts indices instead of faces, so that faces and tops can be reordered alike: tops 2,
        // 9, 5 give the order 1, 2, 0 and part.tops 9, 5, 2.
        std::vector<uint32_t> order(faces.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&tops](uint32_t a, uint32_t b) { return tops[a] > tops[b]; });
        std::vector<trimesh::TriMesh::Face> sorted(faces.size());
        part.tops.resize(faces.size());
        for (size_t i = 0; i < order.size(); ++i) {
            sorted[i] = faces[order[i]];
            part.tops[i] = tops[order[i]];
        }

        part.array = std::make_unique<QOpenGLVertexArrayObject>();
        part.array->create();
        part.array->bind();
        glGenBuffers(2, part.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, part.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(mesh->vertices[0])), mesh->vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // The vertex array records the element buffer bound while it is bound itself. It is
        // therefore released before that binding is cleared below; the other way round it would
        // lose its indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sorted.size() * sizeof(sorted[0])), sorted.data(),
                     GL_STATIC_DRAW);
        part.array->release();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Part has no destructor for its buffer names, so moving it is harmless and the list's
        // destructor deletes them.
        mParts.push_back(std::move(part));
    }
}

LayerDrawList::~LayerDrawList()
{
    // The vertex arrays look after their own context; the buffers go with theirs when it is
    // gone, and must not be deleted by their names in another.
    delete mCoverArray;
    if (!mContext || QOpenGLContext::currentContext() != mContext)
        return;
    for (Part &part : mParts)
        glDeleteBuffers(2, part.buffers);
    // The name is still 0 if cover() never ran, and GL ignores 0.
    glDeleteBuffers(1, &mCoverBuffer);
}

void LayerDrawList::draw(QOpenGLShaderProgram *program, float layermm)
{
    const float lowest = layermm - kMargin;
    for (Part &part : mParts) {
        // Relies on tops falling. For tops 9, 5, 2 and a layer at 5, lowest is 4.999, so two
        // triangles reach it and 6 indices are drawn.
        const auto reaching = std::partition_point(part.tops.begin(), part.tops.end(),
                                                   [lowest](float top) { return top >= lowest; });
        const auto count = GLsizei(reaching - part.tops.begin());
        if (count == 0)
            continue;
        program->setUniformValue("qt_ModelMatrix", part.matrix);
        // Not restored afterwards: the last node's winding stays in force.
        glFrontFace(part.counterClockwise ? GL_CCW : GL_CW);
        part.array->bind();
        glDrawElements(GL_TRIANGLES, 3 * count, GL_UNSIGNED_INT, nullptr);
        part.array->release();
    }
}

void LayerDrawList::cover(QOpenGLShaderProgram *program)
{
    // Built on first use, so the context must be current here as well.
    if (!mCoverArray) {
        const GLfloat corners[] = {-1, -1, -0.5f, 1, -1, -0.5f, -1, 1, -0.5f, 1, 1, -0.5f};
        mCoverArray = new QOpenGLVertexArrayObject;
        mCoverArray->create();
        mCoverArray->bind();
        glGenBuffers(1, &mCoverBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mCoverBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        mCoverArray->release();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // With identity matrices the corners are already clip coordinates, and the strip of four spans
    // -1..1 in x and y.
    const QMatrix4x4 identity;
    program->setUniformValue("qt_ModelMatrix", identity);
    program->setUniformValue("qt_ViewMatrix", identity);
    program->setUniformValue("qt_ProjectMatrix", identity);
    program->setUniformValue("layermm", 0.0f);
    mCoverArray->bind();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    mCoverArray->release();
}
