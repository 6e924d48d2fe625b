/*
 * Defines the logging category lcTunepanel, which logging rules address as "orl.tunepanel".
 */
#include "tunepanellog_p.h"

Q_LOGGING_CATEGORY(lcTunepanel, "orl.tunepanel")
