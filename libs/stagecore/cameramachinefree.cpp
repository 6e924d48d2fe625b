/*
 * Accumulates turns in mRotation, which buildView combines with the pan and distance. The mouse
 * and the presets multiply a turn onto the matrix and add the same degrees to mPitch and mYaw,
 * running totals that the view does not read. centerView clears the totals and the matrix
 * together, so they start again in step.
 */
#include "cameramachinefree.h"

namespace {
constexpr float kMouseStep = 0.6f;
constexpr float kPresetStep = 30.0f;
}

CameraMachineFree::CameraMachineFree()
{
    mRatio = 1.0f;
    mScreenSize = QSize(0, 0);
    mDistance = 300.0f;
    mOrtho = false;
    mProjDirty = true;
}

QMatrix4x4 CameraMachineFree::buildView() const
{
    QMatrix4x4 view;
    view.translate(-mPanX, -mPanY, -mDistance);
    return view * mRotation;
}

void CameraMachineFree::setMouseMovPos(int x, int y)
{
    // A zero previous coordinate gives no step on that axis. Moving from y 100 to y 110 gives a
    // pitch step of -6 degrees.
    const float pitchStep = mPrevY != 0 ? float(mPrevY - y) * kMouseStep : 0.0f;
    const float yawStep = mPrevX != 0 ? float(x - mPrevX) * kMouseStep : 0.0f;
    mPitch += pitchStep;
    mYaw += yawStep;
    mPrevX = x;
    mPrevY = y;
    getRotMatrix(pitchStep, yawStep);
    mViewDirty = true;
}

QMatrix4x4 CameraMachineFree::getRotMatrix(float pitchStep, float yawStep)
{
    // Both axes are copied first because the yaw turn changes the matrix's columns.
    const QVector3D xAxis = mRotation.column(0).toVector3D();
    const QVector3D yAxis = mRotation.column(1).toVector3D();
    mRotation.rotate(yawStep, yAxis);
    mRotation.rotate(pitchStep, xAxis);
    return mRotation;
}

QQuaternion CameraMachineFree::getRotQuater(float degrees) const
{
    return QQuaternion::fromAxisAndAngle(mRotation.column(0).toVector3D(), degrees);
}

void CameraMachineFree::upRotate(bool)
{
    mPitch -= kPresetStep;
    mRotation.rotate(-kPresetStep, mRotation.column(0).toVector3D());
    mViewDirty = true;
}

void CameraMachineFree::downRotate(bool)
{
    mPitch += kPresetStep;
    mRotation.rotate(kPresetStep, mRotation.column(0).toVector3D());
    mViewDirty = true;
}

void CameraMachineFree::leftRotate(bool)
{
    mYaw -= kPresetStep;
    mRotation.rotate(-kPresetStep, QVector3D(0, 0, 1));
    mViewDirty = true;
}

void CameraMachineFree::rightRotate(bool)
{
    mYaw += kPresetStep;
    mRotation.rotate(kPresetStep, QVector3D(0, 0, 1));
    mViewDirty = true;
}

// Both arguments are ignored: the distance goes back to the constructor's 300.
void CameraMachineFree::centerView(float, bool)
{
    mPitch = mYaw = 0.0f;
    mRotation.setToIdentity();
    mPanX = mPanY = 0.0f;
    mDistance = 300.0f;
    mViewDirty = true;
}
