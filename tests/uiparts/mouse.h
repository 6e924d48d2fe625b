#pragma once
// Mouse input with explicit global positions, delivered the way the application delivers it
// (through QApplication::notify, so unhandled events travel up to the parents).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace TestMouse {

inline void send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A left-button drag: the widget under the press receives the whole drag, as under a grab.
class Drag {
public:
    Drag(QWidget* window, const QPoint& local)
    {
        m_target = window->childAt(local);
        if (!m_target)
            m_target = window;
        send(m_target, QEvent::MouseButtonPress, window->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton);
    }
    void moveTo(const QPoint& global) { send(m_target, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint& global) { send(m_target, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton); }

private:
    QWidget* m_target = nullptr;
};

} // namespace TestMouse
