/*
 * Keeps pan, distance and projection settings and turns them into cached matrices. Setters store
 * values and raise a dirty flag; the matrix getters call updateView or updateProjection only when
 * the matching flag is up. The view itself comes from the subclass through buildView, so a
 * subclass that changes its own state must mark the view dirty as well. frameBox computes pan and
 * distance from a box by using the view matrix halfway through its own changes.
 */
#include "camerainterface.h"

#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

// Framing figures, for following the camera by hand; off unless asked for.
Q_LOGGING_CATEGORY(lcCamera, "orl.stagecore.camera", QtInfoMsg)

namespace {
constexpr float kMinDistance = 5.0f;
constexpr float kMaxDistance = 900.0f;
}

CameraInterface::CameraInterface() = default;

void CameraInterface::setScreenSize(int width, int height, float ratio)
{
    mRatio = ratio;
    mScreenSize = QSize(int(width * ratio), int(height * ratio));
    mProjDirty = true;
}

void CameraInterface::setMousePrevPos(int x, int y)
{
    mPrevX = x;
    mPrevY = y;
}

void CameraInterface::setMousePanDeltaPos(int dx, int dy)
{
    // Divides by the projection's scale entries, so a drag of 10 at scale 2 moves the pan by 5.
    // The cached matrix is read as it is, so the projection must have been computed beforehand.
    mPanX -= float(dx) / mProjMatrix(0, 0);
    mPanY -= float(dy) / mProjMatrix(1, 1);
    mViewDirty = true;
}

void CameraInterface::setOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    mLeft = left;
    mRight = right;
    mBottom = bottom;
    mTop = top;
    mNear = nearPlane;
    mFar = farPlane;
    mOrtho = true;
    mProjDirty = true;
}

void CameraInterface::setPerspective(float fov, float nearPlane, float farPlane)
{
    mFov = fov;
    mNear = nearPlane;
    mFar = farPlane;
    mProjDirty = true;
}

void CameraInterface::setDistance(float distance)
{
    setTransPos(mPanX, mPanY, distance);
}

void CameraInterface::setTransPos(float x, float y, float distance)
{
    mPanX = x;
    mPanY = y;
    mDistance = mOrtho ? distance : std::clamp(distance, kMinDistance, kMaxDistance);
    mViewDirty = true;
}

// This and the next three do nothing by default; a camera that supports the motion overrides them.
void CameraInterface::setMirror(float, float, float) {}

void CameraInterface::addRotate(QVector3D, float) {}

void CameraInterface::centerFactoryView(QVector3D, QVector3D, bool) {}

void CameraInterface::centerHomeView(QVector3D, QVector3D, float) {}

void CameraInterface::updateView()
{
    mViewMatrix = buildView();
    mViewMatrixInv = mViewMatrix.inverted();
    mViewProjMatrix = mProjMatrix * mViewMatrix;
    mViewDirty = false;
}

void CameraInterface::updateProjection()
{
    // ortho() and perspective() multiply onto the existing matrix, so without the reset each
    // update would pile up on the last.
    mProjMatrix.setToIdentity();
    if (mOrtho) {
        mProjMatrix.ortho(mLeft, mRight, mBottom, mTop, mNear, mFar);
    } else {
        const QSize window = getWindowSize();
        // An empty window has no aspect ratio; the projection stays identity until it is sized.
        if (window.width() > 0 && window.height() > 0)
            mProjMatrix.perspective(mFov, float(window.width()) / float(window.height()), mNear, mFar);
    }
    mViewProjMatrix = mProjMatrix * mViewMatrix;
    mProjDirty = false;
}

QMatrix4x4 CameraInterface::getViewMatrix()
{
    if (mViewDirty)
        updateView();
    return mViewMatrix;
}

const QMatrix4x4 &CameraInterface::getViewMatrixInv()
{
    if (mViewDirty)
        updateView();
    return mViewMatrixInv;
}

QMatrix4x4 CameraInterface::getViewProjMatrix()
{
    // Each update multiplies in the other cached matrix, so once both checks are through, the
    // product comes from two current ones.
    if (mProjDirty)
        updateProjection();
    if (mViewDirty)
        updateView();
    return mViewProjMatrix;
}

QMatrix4x4 CameraInterface::getProjMatrix()
{
    if (mProjDirty)
        updateProjection();
    return mProjMatrix;
}

QVector3D CameraInterface::getPosition()
{
    // The last column of the inverse view is where the eye-space origin lies in the world.
    return getViewMatrixInv().column(3).toVector3D();
}

QVector3D CameraInterface::getRotateUpVec()
{
    return getViewMatrix().column(1).toVector3D();
}

QSize CameraInterface::getViewPort() const
{
    return mScreenSize;
}

QSize CameraInterface::getWindowSize() const
{
    // Before setScreenSize the size is Qt's invalid default, which is passed on instead of being
    // scaled.
    if (!mScreenSize.isValid())
        return QSize();
    // Rounding undoes the truncation in setScreenSize: a width of 333 at ratio 1.5 is stored as
    // 499, and 499 / 1.5 = 332.67 gives 333 again.
    return QSize(int(std::lround(mScreenSize.width() / mRatio)), int(std::lround(mScreenSize.height() / mRatio)));
}

float CameraInterface::getDeviceRatio() const
{
    return mRatio;
}

float CameraInterface::getProjAngle() const
{
    return mFov;
}

float CameraInterface::getDistance() const
{
    return mDistance;
}

void CameraInterface::frameBox(QVector3D min, QVector3D max)
{
    // Cleared so that the old pan and distance do not enter the matrix used to map the centre
    // below.
    mPanX = 0.0f;
    mPanY = 0.0f;
    mDistance = 0.0f;
    mViewDirty = true;
    // A box without extent is framed as a 40 x 40 x 20 box standing on the origin.
    if ((max - min).length() < 0.001f) {
        max = QVector3D(20, 20, 20);
        min = QVector3D(-20, -20, 0);
    }
    const QVector3D center = (min + max) / 2.0f;
    const QVector3D eye = getViewMatrix().map(center);
    const float radius = (center - min).length();
    mPanX = eye.x();
    mPanY = eye.y();
    // Written directly, without the clamp of setTransPos. For the 40 x 40 x 20 box the centre is
    // (0, 0, 10) and the radius 30, so with no rotation eye.z is 10 and the distance 10 + 90 =
    // 100.
    mDistance = eye.z() + 3.0f * radius;
    // Needed again, because getViewMatrix above rebuilt the view with zero pan and distance and
    // cleared the flag.
    mViewDirty = true;
    qCDebug(lcCamera) << "center:" << center;
    qCDebug(lcCamera) << "center_eye:" << eye;
    qCDebug(lcCamera) << "camera position:" << getPosition();
    qCDebug(lcCamera) << "transpos: " << mPanX << mPanY << mDistance;
}
