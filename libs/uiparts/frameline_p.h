#pragma once
// The one-pixel line between the frameless window's title bar and its content.

#include "uiparts_global.h"

#include <QFrame>

class UIPARTS_EXPORT FrameLine : public QFrame {
public:
    FrameLine(int height, QWidget* parent);
};
