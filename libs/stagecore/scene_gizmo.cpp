// The scene's side of the gizmos: binding the gizmo to a model and running it every frame.

#include "camerainterface.h"
#include "instnode.h"
#include "kelgizmos.h"
#include "object3d.h"
#include "scene.h"

#include <QMatrix3x3>

#include <cmath>

// Static, so every Scene shares one gizmo: InstBindGizmo writes the transform, drawGizmo hands it
// to Im3d and lets the handles edit it in place.
bool Scene::gizmoVisiable = false;
Im3d::Vec3 Scene::gizmo_translation;
Im3d::Mat3 Scene::gizmo_rotation;
Im3d::Vec3 Scene::gizmo_scale{1.0f, 1.0f, 1.0f};

namespace {

// The mirror flags of the model as a diagonal matrix of 1 and -1.
QMatrix3x3 mirrorOf(const InstNode *node)
{
    QMatrix3x3 m;
    const QVector4D flags = node->GetMirror();
    // m starts as the identity, so only its diagonal changes: flags (1, 0, 0) give the diagonal
    // (-1, 1, 1).
    for (int i = 0; i < 3; ++i)
        m(i, i) = flags[i] == 1.0f ? -1.0f : 1.0f;
    return m;
}

} // namespace

void Scene::initGizmos()
{
    if (!mGizmos)
        mGizmos = new KelGizmos();
    mGizmos->Im3d_Init();
    mGizmos->setGizmoLocal(false);
    mGizmos->setGizmoMode(Im3d::GizmoMode_Translation);
}

void Scene::InstBindGizmo(BaseNode *node, Im3d::GizmoMode mode)
{
    // The mode is set before the node is checked, so it changes even when there is no model to
    // bind; the transform then keeps its previous values.
    Im3d::GetContext().m_gizmoMode = mode;
    auto *inst = qobject_cast<InstNode *>(node);
    if (!inst || !inst->GetObject3D())
        return;
    const QMatrix4x4 bind = inst->GetGizmoBindMatrix();
    gizmo_translation = Im3d::Vec3(bind(0, 3), bind(1, 3), bind(2, 3));
    for (int c = 0; c < 3; ++c) {
        const QVector3D column = bind.column(c).toVector3D();
        const float length = column.length();
        gizmo_scale[c] = length;
        // Each column is split into a scale and a unit axis: (0, 3, 4) gives scale 5 and axis (0,
        // 0.6, 0.8). A column of zero length cannot be divided, so the matching coordinate axis
        // takes its place.
        const QVector3D axis = length > 0.0f ? column / length : QVector3D(c == 0, c == 1, c == 2);
        gizmo_rotation.setCol(c, Im3d::Vec3(axis.x(), axis.y(), axis.z()));
    }
}

void Scene::SetGizmoVisiable(bool visible)
{
    gizmoVisiable = visible;
}

void Scene::drawGizmo()
{
    if (!gizmoVisiable || !mGizmos)
        return;
    CameraInterface *camera = mCamera;
    const QSize screen = camera->getViewPort();
    const float ratio = camera->getDeviceRatio() > 0.0f ? camera->getDeviceRatio() : 1.0f;
    // The size is divided by the device ratio, 1921 at 1.5 giving 1281; a ratio of zero or less
    // counts as 1, which keeps the division defined.
    const QVector2D viewport(std::round(float(screen.width()) / ratio), std::round(float(screen.height()) / ratio));
    const QMatrix4x4 &cameraToWorld = camera->getViewMatrixInv();
    mGizmos->Im3d_NewFrame(camera->getViewProjMatrix(), cameraToWorld, camera->getProjMatrix(), viewport,
                           QPointF(mMousePos), cameraToWorld.column(3).toVector3D(), QVector3D(0, 1, 0),
                           camera->getProjAngle() * 0.017453292f, false, mGizmoPressed, false, mHeldKey);
    Im3d::PushMatrix(Im3d::Mat4(gizmo_translation, gizmo_rotation, gizmo_scale));
    if (InstNode *node = GetLastSelectedNode()) {
        switch (Im3d::GetContext().m_gizmoMode) {
        case Im3d::GizmoMode_Translation:
            // A drag writes x, y and z through the pointer; the node is not moved here, only the
            // flag is set.
            if (Im3d::GizmoTranslation("GizmoTranslation", &gizmo_translation.x))
                mGizmoChanged = true;
            break;
        case Im3d::GizmoMode_Rotation:
            if (Im3d::GizmoRotation("GizmoRotation", gizmo_rotation.m)) {
                mGizmoChanged = true;
                // The gizmo turns the model as it shows, mirrored; the orientation is kept
                // before the mirroring, so the turn is mirrored back.
                QMatrix3x3 turned;
                for (int i = 0; i < 9; ++i)
                    turned.data()[i] = gizmo_rotation.m[i];
                // The mirror stands on both sides, so the determinant stays 1 and the product is
                // still a rotation, as fromRotationMatrix needs. With X mirrored, a turn of 30
                // degrees about Z becomes one of -30.
                const QMatrix3x3 mirror = mirrorOf(node);
                node->SetWQuaternion(QQuaternion::fromRotationMatrix(mirror * turned * mirror), false);
            }
            break;
        case Im3d::GizmoMode_Scale:
            if (Im3d::GizmoScale("GizmoScale", &gizmo_scale.x)) {
                mGizmoChanged = true;
                node->SetWScaleBound(QVector3D(gizmo_scale.x, gizmo_scale.y, gizmo_scale.z), false);
            }
            break;
        }
    }
    Im3d::PopMatrix();
    mGizmos->Im3d_EndFrame(camera->getViewProjMatrix());
}
