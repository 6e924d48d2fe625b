#pragma once
// What the support tests share: a scene with the build's element library and one model on the
// plate, and small readers of the nodes the support generators make.

#include "boxmesh.h"
#include "instnode.h"
#include "object3d.h"
#include "orltest.h"
#include "scene.h"
#include "supportnode.h"
#include "triangle3d.h"
#include "vec.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <cmath>
#include <memory>

namespace SupportTest {

using MV_AutoSupport::Vec3f;

inline QVector3D qt(const Vec3f &p)
{
    return QVector3D(p[0], p[1], p[2]);
}

inline QString text(const QVector3D &v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

inline bool near(const QVector3D &a, const QVector3D &b, float eps = 1e-4f)
{
    return (a - b).length() <= eps;
}

inline bool near(float a, float b, float eps = 1e-4f)
{
    return std::fabs(a - b) <= eps;
}

// The support children of node named exactly name, in order.
inline QList<SupportNode *> named(BaseNode *node, const QString &name)
{
    QList<SupportNode *> found;
    for (BaseNode *child : node->GetChildren()) {
        auto *support = qobject_cast<SupportNode *>(child);
        if (support && support->GetName() == name)
            found.append(support);
    }
    return found;
}

struct Segment {
    QVector3D from;
    QVector3D to;
    float diameter = 0;
};

// The segment a placed element spans in world coordinates now.
inline Segment segmentOf(InstNode *element)
{
    Segment s;
    SupportNode::GetInstStruct(element, s.from, s.to, s.diameter);
    return s;
}

inline bool sameSegment(const Segment &a, const Segment &b, float eps = 1e-4f)
{
    return near(a.from, b.from, eps) && near(a.to, b.to, eps) && near(a.diameter, b.diameter, eps);
}

inline QString text(const Segment &s)
{
    return text(s.from) + QStringLiteral(" -> ") + text(s.to) + QStringLiteral(" across %1").arg(s.diameter);
}

// Every face of a convex element points away from its centre.
inline bool facesOutward(InstNode *element)
{
    const Segment s = segmentOf(element);
    const QVector3D centre = (s.from + s.to) * 0.5f;
    const int faces = int(element->GetObject3D()->GetData()->faces.size());
    for (int i = 0; i < faces; ++i) {
        Triangle3D face;
        element->GetFace(i, &face);
        const QVector3D middle = (face.v[0] + face.v[1] + face.v[2]) / 3.0f;
        if (QVector3D::dotProduct(face.normal, middle - centre) <= 0)
            return false;
    }
    return true;
}

// The colour a node draws with, which instances keep to themselves.
inline QVector4D colourOf(InstNode *node)
{
    struct Probe : InstNode {
        using InstNode::getColor;
    };
    return (node->*(&Probe::getColor))();
}

// A GL context and a scene that has read the element library of the build.
class SupportScene {
public:
    SupportScene()
        : m_folders(std::make_unique<OrlTest::ScratchFolders>()), m_gl(std::make_unique<OrlTest::GlContext>())
    {
        registerOlTriMeshMetaType();
        QLoggingCategory::setFilterRules(QStringLiteral("orl.stagecore.scene.debug=false"));
        if (!m_gl->isValid())
            return;
        m_scene = std::make_unique<Scene>();
        m_scene->setShareContext(m_gl->context());
        // A 120 x 68 mm plate, 150 mm high.
        LcdMachine machine;
        machine.type = QStringLiteral("Test");
        machine.xRes = 1200;
        machine.yRes = 680;
        machine.xyPixel = 100.0f;
        machine.zSize = 150.0f;
        m_scene->setMachine(machine);
    }
    ~SupportScene()
    {
        if (m_gl->isValid())
            m_gl->makeCurrent();
        m_scene.reset();
    }

    // False without OpenGL or without the element library of the build.
    bool isValid() const { return m_scene && SupportNode::FindModelData(QStringLiteral("Sphere")); }
    Scene *scene() const { return m_scene.get(); }
    OrlTest::GlContext *gl() const { return m_gl.get(); }

    // A 10 mm box standing on the plate at (0, 0).
    InstNode *addModel()
    {
        return m_scene->AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), QStringLiteral("InstNode"), 3, nullptr);
    }

private:
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

} // namespace SupportTest
