#pragma once
// A mouse tool: turns the Qt mouse, wheel and key events of a 3D view into camera moves and
// scene edits for one editing mode. The view window makes one tool per mode for its scene,
// forwards every event to the tool of the scene's current mouse mode and repaints; a tool
// reads the scene's pick of the last frame and never accepts or ignores an event.

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class Scene;

class MouseActionInterface : public QObject {
    Q_OBJECT

public:
    // The scene is not owned; the tool has no Qt parent.
    explicit MouseActionInterface(Scene *scene);
    ~MouseActionInterface() override;

    // Called by the view window when the mode switches to this tool.
    virtual void ResetState() = 0;
    virtual void wheelEvent(QWheelEvent *event) = 0;
    virtual void mousePressEvent(QMouseEvent *event) = 0;
    virtual void mouseMoveEvent(QMouseEvent *event) = 0;
    virtual void mouseReleaseEvent(QMouseEvent *event) = 0;
    virtual void keyPressEvent(QKeyEvent *event) = 0;
    virtual void keyReleaseEvent(QKeyEvent *event) = 0;

protected:
    Scene *mScene = nullptr;
};
