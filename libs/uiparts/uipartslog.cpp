/*
 * Defines the logging category that filter rules address as orl.uiparts.
 */
#include "uipartslog_p.h"

Q_LOGGING_CATEGORY(lcUiparts, "orl.uiparts")
