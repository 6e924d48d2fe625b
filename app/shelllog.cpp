/*
 * Defines the shell's logging category, which drops debug messages by default.
 */
#include "shelllog_p.h"

Q_LOGGING_CATEGORY(lcShell, "orl.shell", QtInfoMsg)
