#pragma once
// An orbit camera around the plate origin, turned by elevation and azimuth in degrees.

#include "camerainterface.h"

class CameraMachine : public CameraInterface {
public:
    CameraMachine();

    // Incremental: each move turns by half a degree per pixel since the last move.
    void setMouseMovPos(int x, int y) override;
    void leftRotate(bool xLonger) override;
    void upRotate(bool xLonger) override;
    void downRotate(bool xLonger) override;
    void rightRotate(bool xLonger) override;
    void centerView(float distance, bool xLonger) override;
    void centerFactoryView(QVector3D min, QVector3D max, bool xLonger) override;
    void centerHomeView(QVector3D min, QVector3D max, float unused) override;

    QVector3D moveEye(float azimuth, float elevation, float distance) const;
    float getElevation() const { return mElevation; }
    float getAzimuth() const { return mAzimuth; }

protected:
    QMatrix4x4 buildView() const override;

private:
    void setView(float panX, float panY, float distance, float elevation, float azimuth);

    float mElevation = 41.5f;
    float mAzimuth = 0.0f;
};
