/*
 * Blocks signals on the form and its whole subtree of children.
 */
#include "formteardown.h"

#include <QWidget>

void silenceForTeardown(QWidget* form)
{
    form->blockSignals(true);
    for (QObject* child : form->findChildren<QObject*>())
        child->blockSignals(true);
}
