#include "containerfilestate.h"

#include <QFileInfo>

ContainerFileState::ContainerFileState(QObject *owner) : QObject(owner) {}

QString ContainerFileState::baseName() const
{
    return QFileInfo(path).baseName();
}

void ContainerFileState::release()
{
    // A save file that was never committed leaves nothing under the target name.
    file.reset();
}

void ContainerFileState::UpdateSteps(int layer)
{
    if (stepCallback)
        stepCallback(layer);
}
