/*
 * Defines the default support settings and registers their type for queued signals.
 */
#include "autosupportparameter.h"

const AutoSupportParameter autoArborPara = {30, 5, 30, 1, 0, false};

static void registerAutoSupportMetaType()
{
    qRegisterMetaType<AutoSupportParameter>("AutoSupportParameter");
}
Q_CONSTRUCTOR_FUNCTION(registerAutoSupportMetaType)
