#pragma once
// Reports a change of the display scale of a native window. Declared for the windowing layers
// that want to forward the change; the library itself creates none.

#include "uiparts_global.h"

#include <QObject>

class UIPARTS_EXPORT NativeWindowHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void scaleFactorChanged(double factor);
};
