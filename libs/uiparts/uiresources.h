#pragma once

#include <QString>

class QAction;

namespace UIResources {

// A checkable tool action and the base path of its icons: the shell shows base + "_press.png"
// on the checked action and base + ".png" on the others.
struct ActionIconPath {
    QString iconPath;
    QAction* action = nullptr;
};

} // namespace UIResources
