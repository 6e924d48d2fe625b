#pragma once
// The title strip of FramelessWindow: icon, title and close button. A press drags the frame
// through the window system; where the window system cannot (no window manager, offscreen),
// the strip moves the frame itself while the left button is held.

#include <QLoggingCategory>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

Q_DECLARE_LOGGING_CATEGORY(lcFrameless)

class FramelessTitleStrip : public QWidget {
    Q_OBJECT
public:
    explicit FramelessTitleStrip(QWidget *frame);

    void setTitle(const QString &title);
    void setIcon(const QIcon &icon);
    QString title() const;
    QToolButton *closeButton() const { return m_close; }
    void retranslateUi();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_frame;
    QLabel *m_icon;
    QLabel *m_title;
    QToolButton *m_close;
    bool m_dragging = false;
    // Global press position minus the frame's top-left corner.
    QPoint m_dragOffset;
};

class FramelessWindowPrivate {
public:
    FramelessTitleStrip *strip = nullptr;
    QPointer<QWidget> child;
};
