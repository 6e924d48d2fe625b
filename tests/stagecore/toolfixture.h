#pragma once
// What the mouse tool tests share: the synthetic events a view forwards to a tool, the
// modifier state the tools read from the application, and a scene seen from above through a
// pick buffer, so that screen positions meet the plate where a view would put them.

#include "camerainterface.h"
#include "mouseactioninterface.h"
#include "scene.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

namespace ToolTest {

constexpr int kSide = 200;

inline void press(MouseActionInterface &tool, Qt::MouseButton button, const QPoint &at,
                  Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, button, held | button, QGuiApplication::keyboardModifiers());
    tool.mousePressEvent(&event);
}

inline void move(MouseActionInterface &tool, Qt::MouseButtons held, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, held, QGuiApplication::keyboardModifiers());
    tool.mouseMoveEvent(&event);
}

inline void release(MouseActionInterface &tool, Qt::MouseButton button, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at, button, Qt::NoButton, QGuiApplication::keyboardModifiers());
    tool.mouseReleaseEvent(&event);
}

inline void wheel(MouseActionInterface &tool, int delta)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    tool.wheelEvent(&event);
}

inline void keyPress(MouseActionInterface &tool, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, QGuiApplication::keyboardModifiers());
    tool.keyPressEvent(&event);
}

inline void keyRelease(MouseActionInterface &tool, int key)
{
    QKeyEvent event(QEvent::KeyRelease, key, QGuiApplication::keyboardModifiers());
    tool.keyReleaseEvent(&event);
}

// Makes QGuiApplication::keyboardModifiers() report these, as a key event through the window
// system would.
inline void holdModifiers(Qt::KeyboardModifiers modifiers)
{
    static QWindow window;
    QTest::simulateEvent(&window, true, Qt::Key_F35, modifiers, QString(), false);
}

// The scene's camera and pick buffer for a kSide x kSide view looking down on the plate from
// the front and above; clips nothing.
inline void setUpView(Scene *scene)
{
    CameraInterface *camera = scene->getCamera();
    camera->setPerspective(30, 1, 5500);
    camera->setDistance(160);
    camera->addRotate(QVector3D(1, 0, 0), -40);
    camera->setScreenSize(kSide, kSide, 1.0f);
    scene->createPickingRender(kSide, kSide, 1.0f);
    scene->UpdateClipValue(nullptr, nullptr);
}

// Where a world point shows in the view, in widget pixels.
inline QPoint onScreen(Scene *scene, const QVector3D &p)
{
    const QVector4D clip = scene->getCamera()->getViewProjMatrix() * QVector4D(p, 1.0f);
    const QVector3D ndc = clip.toVector3D() / clip.w();
    return QPoint(int(std::lround((ndc.x() + 1.0f) / 2.0f * kSide)), int(std::lround((1.0f - ndc.y()) / 2.0f * kSide)));
}

// The frame a view draws before it hands on an event: the pick under the cursor.
inline void frameAt(Scene *scene, const QPoint &at)
{
    scene->mMousePos = at;
    scene->processPicking();
}

} // namespace ToolTest
