#pragma once
// The workspace of one 3D view. This part holds the process-wide state every node relies on:
// the pick-id counter and the one transform-feedback pass.

#include <QObject>

class GpuTransform;
class QOpenGLContext;

class Scene : public QObject {
    Q_OBJECT

public:
    explicit Scene(QObject *parent = nullptr);
    ~Scene() override;

    // The view's context; the first scene to get one creates the process's transform pass.
    void setShareContext(QOpenGLContext *context);
    QOpenGLContext *getShareContext() const;

    // The next pick id; process-wide and never reset, so ids are never reused.
    static int pickId;
    static GpuTransform *mGpuTransfPtr;

private:
    QOpenGLContext *mShareContext = nullptr;
};
