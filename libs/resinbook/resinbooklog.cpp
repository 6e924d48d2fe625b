/*
 * Defines the logging category that carries the name orl.resinbook.
 */
#include "resinbooklog_p.h"

Q_LOGGING_CATEGORY(lcResinbook, "orl.resinbook")
