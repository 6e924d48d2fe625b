#pragma once

#include <QRect>
#include <QSettings>
#include <QSize>
#include <QWidget>

// Where the frame and the model window go when no saved geometry can be restored: 1055 x 720,
// centred on the available size by integer halves, counted from 0 rather than from the
// available area's origin (so a task bar on the left or top does not shift it).
inline QRect defaultWindowRect(const QSize& available)
{
    return QRect(available.width() / 2 - 1055 / 2, available.height() / 2 - 720 / 2, 1055, 720);
}

// Each top-level window of the program keeps its geometry in the settings group
// "WindowGeometry" under its object name.
inline bool restoreWindowGeometry(QWidget* window)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowGeometry"));
    return window->restoreGeometry(settings.value(window->objectName()).toByteArray());
}

inline void saveWindowGeometry(const QWidget* window)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("WindowGeometry"));
    settings.setValue(window->objectName(), window->saveGeometry());
}
