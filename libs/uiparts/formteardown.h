#pragma once
// Closing a form while one of its fields holds an edit: ~QWidget hides the window and takes
// the focus away, and the field answers with editingFinished (a spin box also with the value it
// was holding back). By then the form's own destructor has run, so a slot of the form would
// work on a half-destroyed object. A form calls this first in its destructor: from there on
// neither the form nor anything inside it emits a signal (destroyed() still goes out).

#include "uiparts_global.h"

class QWidget;

UIPARTS_EXPORT void silenceForTeardown(QWidget* form);
