/*
 * Defines the island scan's logging category, with debug output off by default.
 */
#include "islandscanlog_p.h"

Q_LOGGING_CATEGORY(lcIslandScan, "orl.islandscan", QtInfoMsg)
