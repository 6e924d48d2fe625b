#pragma once
// A camera turns the workspace (millimetres, z up, plate at z = 0) into view and projection
// matrices for one view, and mouse drags into camera motion. Matrices are cached and
// recomputed only when a setter marked them dirty. GUI thread only.

#include <QMatrix4x4>
#include <QSize>
#include <QVector3D>

class CameraInterface {
public:
    CameraInterface();
    virtual ~CameraInterface() = default;

    // Widget size and device pixel ratio; the screen size is kept in device pixels.
    virtual void setScreenSize(int width, int height, float ratio);
    virtual void setMousePrevPos(int x, int y);
    virtual void setMouseMovPos(int x, int y) = 0;
    virtual void setMousePanDeltaPos(int dx, int dy);
    virtual void setOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // Vertical field of view in degrees.
    virtual void setPerspective(float fov, float nearPlane, float farPlane);
    virtual void setDistance(float distance);
    // Pan in eye-space millimetres and the distance, clamped to [5, 900] unless orthographic.
    virtual void setTransPos(float x, float y, float distance);
    virtual void setMirror(float x, float y, float z);
    virtual QMatrix4x4 getViewMatrix();
    virtual const QMatrix4x4 &getViewMatrixInv();
    virtual QMatrix4x4 getViewProjMatrix();
    virtual void addRotate(QVector3D axis, float degrees);
    virtual void leftRotate(bool xLonger) = 0;
    virtual void upRotate(bool xLonger) = 0;
    virtual void downRotate(bool xLonger) = 0;
    virtual void rightRotate(bool xLonger) = 0;
    virtual void centerView(float distance, bool xLonger) = 0;
    virtual void centerFactoryView(QVector3D min, QVector3D max, bool xLonger);
    virtual void centerHomeView(QVector3D min, QVector3D max, float unused);

    QMatrix4x4 getProjMatrix();
    // The eye in world coordinates.
    QVector3D getPosition();
    QVector3D getRotateUpVec();
    // Screen size in device pixels.
    QSize getViewPort() const;
    // Screen size in widget pixels.
    QSize getWindowSize() const;
    float getDeviceRatio() const;
    float getProjAngle() const;
    float getDistance() const;

protected:
    // The view matrix from the camera's own state.
    virtual QMatrix4x4 buildView() const = 0;
    void markViewDirty() { mViewDirty = true; }
    // Moves the view so that the box is centred on the view axis three half-diagonals away;
    // the rotation must already be set.
    void frameBox(QVector3D min, QVector3D max);

    float mPanX = 0.0f;
    float mPanY = 0.0f;
    float mDistance = 0.0f;
    float mMirrorX = 0.0f;
    float mMirrorY = 0.0f;
    float mMirrorZ = 0.0f;
    bool mOrtho = false;
    QMatrix4x4 mViewMatrix;
    QMatrix4x4 mViewMatrixInv;
    QMatrix4x4 mProjMatrix;
    QMatrix4x4 mViewProjMatrix;
    int mPrevX = 0;
    int mPrevY = 0;
    bool mProjDirty = true;
    bool mViewDirty = true;
    float mRatio = 1.0f;
    float mFov = 0.0f;
    float mLeft = 0.0f;
    float mRight = 0.0f;
    float mBottom = 0.0f;
    float mTop = 0.0f;
    float mNear = 0.0f;
    float mFar = 0.0f;
    QSize mScreenSize;

private:
    void updateView();
    void updateProjection();
};
