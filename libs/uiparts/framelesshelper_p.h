#pragma once
// Gives a frameless top-level widget what the system frame would: moving by its title band,
// resizing by a 5-pixel border with matching cursors, and a snap to the full available height
// when it is dragged against the top of the screen. One helper can watch several widgets.

#include "uiparts_global.h"

#include <QObject>

class FramelessHelperPrivate;
class QWidget;

class UIPARTS_EXPORT FramelessHelper : public QObject {
    Q_OBJECT
public:
    explicit FramelessHelper(QObject* parent);
    ~FramelessHelper() override;

    void watchWidget(QWidget* widget);
    void setMoveEnabled(bool enabled);
    void setResizeEnabled(bool enabled);
    // The band is shared by every helper of the process; 0 leaves it as it is.
    void setTitleBandHeight(int height);

    static int borderWidth();
    static int titleBandHeight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FramelessHelperPrivate* d;
};
