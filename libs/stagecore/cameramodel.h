#pragma once
// The arcball camera turned by a quaternion: the scene's default and the offscreen renderers'.

#include "camerainterface.h"

#include <QQuaternion>

class CameraModel : public CameraInterface {
public:
    CameraModel();
    CameraModel(int width, int height, bool ortho);

    void setScreenSize(int width, int height, float ratio) override;
    void setMousePrevPos(int x, int y) override;
    // Rotation from the press position to (x, y), applied to the rotation at press.
    void setMouseMovPos(int x, int y) override;
    void setMirror(float x, float y, float z) override;
    void addRotate(QVector3D axis, float degrees) override;
    void leftRotate(bool xLonger) override;
    void upRotate(bool xLonger) override;
    void downRotate(bool xLonger) override;
    void rightRotate(bool xLonger) override;
    void centerView(float distance, bool xLonger) override;
    void centerFactoryView(QVector3D min, QVector3D max, bool xLonger) override;
    void centerHomeView(QVector3D min, QVector3D max, float unused) override;

    void addQuaternion(QQuaternion &q);
    QQuaternion getRotation() const { return mRotation; }

protected:
    QMatrix4x4 buildView() const override;

private:
    struct Arcball {
        float radius = 0.0f;
        int width = 0;
        int height = 0;
        float centerX = 0.0f;
        float centerY = 0.0f;
        int mode = 1;
    };

    void sizeArcball(int width, int height);
    // The unit vector of the sphere (or the hyperbolic sheet outside it) under a pixel.
    QVector3D arcballPoint(int px, int py) const;
    static QQuaternion baseRotation(bool xLonger);

    Arcball mArcball;
    QQuaternion mRotation;
    QQuaternion mRotationAtPress;
};
