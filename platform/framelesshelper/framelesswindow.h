#pragma once
// A frameless top-level dialog that hosts one widget (usually a tool's dialog) under a title
// strip of its own. The strip shows the hosted widget's title and icon, drags the frame, and
// has a close button that reports clickedClose() and then closes the frame. As a QDialog the
// frame can be modal, and with Qt::WA_DeleteOnClose accept(), reject() and close() delete it
// together with the hosted widget.

#include "framelesshelper_global.h"

#include <QDialog>

class FramelessWindowPrivate;

class FRAMELESSHELPER_EXPORT FramelessWindow : public QDialog {
    Q_OBJECT
public:
    explicit FramelessWindow(QWidget *parent = nullptr);
    ~FramelessWindow() override;

    // Takes child into the frame below the title strip; the frame owns it from now on. A child
    // hosted earlier is deleted. The frame takes the child's size when the child was resized.
    void initChild(QWidget *child);
    QWidget *child() const;

signals:
    // The close button of the title strip was clicked; the frame closes right after.
    void clickedClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QScopedPointer<FramelessWindowPrivate> d_ptr;
    Q_DECLARE_PRIVATE(FramelessWindow)
};
