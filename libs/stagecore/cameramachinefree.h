#pragma once
// A camera turned by an accumulated rotation matrix (pitch about its own x axis, yaw about its
// own y axis).

#include "camerainterface.h"

#include <QQuaternion>

class CameraMachineFree : public CameraInterface {
public:
    CameraMachineFree();

    void setMouseMovPos(int x, int y) override;
    void leftRotate(bool xLonger) override;
    void upRotate(bool xLonger) override;
    void downRotate(bool xLonger) override;
    void rightRotate(bool xLonger) override;
    void centerView(float distance, bool xLonger) override;

    // Turns the matrix by the yaw step about its y column, then the pitch step about its
    // x column as it was before.
    QMatrix4x4 getRotMatrix(float pitchStep, float yawStep);
    QQuaternion getRotQuater(float degrees) const;
    float getPitch() const { return mPitch; }
    float getYaw() const { return mYaw; }

protected:
    QMatrix4x4 buildView() const override;

private:
    float mPitch = 0.0f;
    float mYaw = 0.0f;
    QMatrix4x4 mRotation;
};
