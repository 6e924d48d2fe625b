#pragma once
// The frame of the shell's tool dialogs: modeless, frameless and on top, deleted on close,
// with the title strip of the dialogs, dragged by its body, styled by a sheet named after its
// object name, and its geometry kept under "WindowGeometry" by that name.

#include <QDialog>
#include <QPoint>

class QLayout;

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    ToolDialog(const QString& objectName, QWidget* parent);
    // Stores the geometry.
    ~ToolDialog() override;

protected:
    // After the form is built: the frameless and stays-on-top flags, the title strip of height
    // 48 in titleLayout, the stored geometry and the style sheets ":/ToolDialog.qss" (the dark
    // body, the title strip) and ":/<object name>.qss"; a sheet that cannot be read is left out.
    void decorate(QLayout* titleLayout, const QString& title);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_pressPos;
};
