/*
 * Orbits the eye on a sphere around the origin. Mouse moves and presets change the stored angles,
 * distance and pan and mark the view dirty, and buildView turns that state into a matrix. The
 * presets go through setView, which overwrites the whole pose. Angles are kept in degrees and
 * become radians only in buildView.
 */
#include "cameramachine.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegree = 0.017453292f;
// At 90 degrees the line of sight would be parallel to the z up vector, and lookAt could not
// derive a sideways axis.
constexpr float kMaxElevation = 89.0f;
}

CameraMachine::CameraMachine()
{
    mRatio = 1.0f;
    mScreenSize = QSize(0, 0);
    mDistance = 300.0f;
    mOrtho = false;
    mProjDirty = true;
}

QVector3D CameraMachine::moveEye(float azimuth, float elevation, float distance) const
{
    return QVector3D(distance * std::cos(elevation) * std::cos(azimuth),
                     distance * std::cos(elevation) * std::sin(azimuth), distance * std::sin(elevation));
}

QMatrix4x4 CameraMachine::buildView() const
{
    const QVector3D eye = moveEye(-mAzimuth * kDegree, mElevation * kDegree, mDistance);
    QMatrix4x4 view;
    // Written before lookAt, so it applies after it: the pan shifts the picture along the screen's
    // axes whatever the orbit angles are.
    view.translate(-mPanX, -mPanY, 0.0f);
    view.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
    return view;
}

void CameraMachine::setMouseMovPos(int x, int y)
{
    // A zero previous coordinate counts as no previous position on that axis.
    if (mPrevY != 0)
        mElevation += float(y - mPrevY) * 0.5f;
    mElevation = std::clamp(mElevation, -kMaxElevation, kMaxElevation);
    if (mPrevX != 0)
        mAzimuth += float(x - mPrevX) * 0.5f;
    mPrevX = x;
    mPrevY = y;
    // fmod keeps the sign, so -10 stays -10 here and the next step makes it 350.
    mAzimuth = std::fmod(mAzimuth, 360.0f);
    if (mAzimuth < 0.0f)
        mAzimuth += 360.0f;
    mViewDirty = true;
}

void CameraMachine::setView(float panX, float panY, float distance, float elevation, float azimuth)
{
    mPanX = panX;
    mPanY = panY;
    mDistance = distance;
    mElevation = elevation;
    mAzimuth = azimuth;
    mViewDirty = true;
}

void CameraMachine::centerView(float distance, bool xLonger)
{
    // With azimuth 90 the eye stands on the negative y side, so a longer x side runs across the
    // screen.
    setView(0.0f, 0.0f, distance, 42.5f, xLonger ? 90.0f : 0.0f);
}

void CameraMachine::upRotate(bool xLonger)
{
    setView(0.0f, 10.0f, 350.0f, kMaxElevation, xLonger ? 90.0f : 0.0f);
}

void CameraMachine::downRotate(bool xLonger)
{
    setView(0.0f, 10.0f, 350.0f, -kMaxElevation, xLonger ? 90.0f : 0.0f);
}

void CameraMachine::leftRotate(bool xLonger)
{
    setView(0.0f, 20.0f, 350.0f, 0.0f, (xLonger ? 90.0f : 0.0f) + 90.0f);
}

void CameraMachine::rightRotate(bool xLonger)
{
    setView(0.0f, 20.0f, 350.0f, 0.0f, (xLonger ? 90.0f : 0.0f) - 90.0f);
}

void CameraMachine::centerFactoryView(QVector3D min, QVector3D max, bool xLonger)
{
    centerView(mDistance, xLonger);
    frameBox(min, max);
}

void CameraMachine::centerHomeView(QVector3D min, QVector3D max, float)
{
    max.setZ(std::min(max.z(), 30.0f));
    centerFactoryView(min, max, (max.x() - min.x()) > (max.y() - min.y()));
}
