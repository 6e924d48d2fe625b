/*
 * Defines the library's log category, with debug output off by default.
 */
#include "viewcraftlog_p.h"

Q_LOGGING_CATEGORY(lcViewcraft, "orl.viewcraft", QtInfoMsg)
