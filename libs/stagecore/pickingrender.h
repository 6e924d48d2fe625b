#pragma once
// What lies under the mouse. Once a frame the scene renders every pickable node into an
// offscreen float buffer whose pixels hold the node's pick id and the index of the face drawn
// there; a pick reads one pixel, finds the node and its face, and meets the mouse ray with
// that face for the exact surface point. The same object turns screen positions into world
// rays, meets rays with planes, and turns the cut tool's screen line into a cut plane.
// GUI thread, with the scene's context current.

#include "pickedmeshinfo.h"

#include <QOpenGLFunctions_3_0>
#include <QPoint>
#include <QVector3D>

#include <memory>

class PickFrameBuffer;
class Scene;

class PickingRender : public QOpenGLFunctions_3_0 {
public:
    explicit PickingRender(Scene *scene);
    ~PickingRender();
    PickingRender(const PickingRender &) = delete;
    PickingRender &operator=(const PickingRender &) = delete;

    // The buffer for a widget of width x height logical pixels at the device ratio.
    void createTexture(int width, int height, float ratio);
    // The picking pass; the frame buffer binding, viewport and clear colour of the view are
    // left as they were.
    void drawScene();
    PickedMeshInfo GetMousePickingInfo(const QPoint &pos);
    // Where the ray at pos meets the plane through point with that normal; false, point
    // unchanged, when the ray runs parallel to it.
    bool ScreenToPlanePoint(QPoint &pos, QVector3D &point, const QVector3D &normal);
    // In the cut tool, turns a finished line into the cut plane (ConStructSplitPlane) and
    // clears its finished flag; always false.
    bool ScreenLineToModelLine(SplitMeshLine &line);
    // The plane through the middle of the line's first and last model point, spanned by the
    // rays at its two ends; handed to the scene. False without model points.
    bool ConStructSplitPlane(const SplitMeshLine &line);
    SplitMeshPlane GetSplitPlane() const;

protected:
    // The world ray under the widget position: from the near plane through the view volume.
    void ScreenPosToWorldRay(int x, int y, QVector3D &origin, QVector3D &dir);

private:
    // The point where the ray meets the face, or the face's centroid when it misses its front.
    static QVector3D facePoint(const QVector3D &origin, const QVector3D &dir, const Triangle3D &face);

    Scene *mScene;
    std::unique_ptr<PickFrameBuffer> mBuffer;
    PickedMeshInfo mLastPick;
    SplitMeshPlane mPlane;
    bool mReady = false;
};
