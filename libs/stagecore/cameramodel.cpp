/*
 * Turns the model under a fixed line of sight, with drags mapped onto a virtual ball. mRotation is
 * what buildView shows, while mRotationAtPress is the base that turns are composed on. A press
 * must come before its moves, because setMousePrevPos takes the base that setMouseMovPos then
 * works from. The presets write both rotations, so a later turn starts from the preset.
 */
#include "cameramodel.h"

#include <algorithm>
#include <cmath>

CameraModel::CameraModel()
{
    mScreenSize = QSize(0, 0);
    mRatio = 1.0f;
    mOrtho = false;
    mDistance = 300.0f;
    mMirrorX = mMirrorY = mMirrorZ = 1.0f;
}

CameraModel::CameraModel(int width, int height, bool ortho)
{
    mRatio = 1.0f;
    mScreenSize = QSize(width, height);
    sizeArcball(width, height);
    mOrtho = ortho;
    mDistance = 900.0f;
    mMirrorX = mMirrorY = mMirrorZ = 1.0f;
}

QMatrix4x4 CameraModel::buildView() const
{
    QMatrix4x4 view;
    view.translate(-mPanX, -mPanY, -mDistance);
    view.rotate(mRotation);
    // Last in the code, so first on the model: mirroring happens along the model's own axes,
    // before the rotation.
    view.scale(mMirrorX, mMirrorY, mMirrorZ);
    return view;
}

void CameraModel::sizeArcball(int width, int height)
{
    mArcball.radius = float(std::min(width, height)) * 0.5f;
    mArcball.width = width;
    mArcball.height = height;
    mArcball.centerX = float(width) * 0.5f;
    mArcball.centerY = float(height) * 0.5f;
}

void CameraModel::setScreenSize(int width, int height, float ratio)
{
    CameraInterface::setScreenSize(width, height, ratio);
    sizeArcball(width, height);
}

QVector3D CameraModel::arcballPoint(int px, int py) const
{
    if (mArcball.radius == 0.0f || mArcball.width == 0 || mArcball.height == 0)
        return QVector3D(0, 0, 0);
    float x = float(px) - mArcball.centerX;
    float y = mArcball.centerY - float(py);
    const float d2 = x * x + y * y;
    const float r2 = mArcball.radius * mArcball.radius;
    // On a 200 by 200 screen r2 is 10000, so the sphere serves up to about 70.7 pixels from the
    // centre, where both surfaces have z 70.7. At 100 pixels to the right the sheet gives z 50 and
    // length 86.6, which normalizes to (0.866, 0, 0.5).
    if (d2 <= r2 / 2.0f)
        return QVector3D(x, y, std::sqrt(r2 - d2)).normalized();
    // Outside the inner disc the sphere gives way to a hyperbola, so drags stay smooth.
    const float z = (r2 / 2.0f) / std::sqrt(d2);
    const float length = std::sqrt(r2 - z * z);
    if (x == 0.0f) {
        y = std::copysign(length, y);
    } else {
        const float scale = length / std::sqrt(d2);
        x *= scale;
        y *= scale;
    }
    return QVector3D(x, y, z).normalized();
}

void CameraModel::setMousePrevPos(int x, int y)
{
    CameraInterface::setMousePrevPos(x, y);
    mRotationAtPress = mRotation;
}

void CameraModel::setMouseMovPos(int x, int y)
{
    // Measured from the press rather than from the last move, so rounding does not build up and
    // returning to the press position undoes the drag.
    const QQuaternion q = QQuaternion::rotationTo(arcballPoint(mPrevX, mPrevY), arcballPoint(x, y));
    mRotation = q * mRotationAtPress;
    mViewDirty = true;
}

void CameraModel::setMirror(float x, float y, float z)
{
    mMirrorX = x;
    mMirrorY = y;
    mMirrorZ = z;
    mViewDirty = true;
}

void CameraModel::addRotate(QVector3D axis, float degrees)
{
    // Multiplied from the left, so the axis is one of the screen's and not the turned model's.
    mRotationAtPress = QQuaternion::fromAxisAndAngle(axis, degrees) * mRotationAtPress;
    mRotation = mRotationAtPress;
    mViewDirty = true;
}

void CameraModel::addQuaternion(QQuaternion &q)
{
    // The base stays as it was, so repeated calls replace one another instead of adding up.
    mRotation = q * mRotationAtPress;
    mViewDirty = true;
}

void CameraModel::leftRotate(bool)
{
    addRotate(QVector3D(0, 1, 0), -90.0f);
}

void CameraModel::rightRotate(bool)
{
    addRotate(QVector3D(0, 1, 0), 90.0f);
}

void CameraModel::upRotate(bool)
{
    addRotate(QVector3D(1, 0, 0), -90.0f);
}

void CameraModel::downRotate(bool)
{
    addRotate(QVector3D(1, 0, 0), 90.0f);
}

QQuaternion CameraModel::baseRotation(bool xLonger)
{
    // A longer x side already lies across the screen; otherwise -90 degrees about z brings the y
    // side there.
    return xLonger ? QQuaternion() : QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), -90.0f);
}

void CameraModel::centerView(float distance, bool xLonger)
{
    mRotation = mRotationAtPress = baseRotation(xLonger);
    mDistance = distance;
    mPanX = mPanY = 0.0f;
    mViewDirty = true;
}

void CameraModel::centerFactoryView(QVector3D min, QVector3D max, bool xLonger)
{
    mRotation = mRotationAtPress =
        QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), -90.0f) * baseRotation(xLonger);
    frameBox(min, max);
}

void CameraModel::centerHomeView(QVector3D min, QVector3D max, float)
{
    max.setZ(std::min(max.z(), 30.0f));
    centerFactoryView(min, max, (max.x() - min.x()) > (max.y() - min.y()));
    // The factory view looks level with z up the screen. Adding 42.5 to its -90 leaves -47.5
    // degrees about x, which looks down on the plate from an elevation of 42.5.
    addRotate(QVector3D(1, 0, 0), 42.5f);
}
