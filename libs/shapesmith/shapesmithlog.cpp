/*
 * Defines the builders' log category, whose debug messages start switched off.
 */
#include "shapesmithlog_p.h"

Q_LOGGING_CATEGORY(lcShapeSmith, "orl.shapesmith", QtInfoMsg)
