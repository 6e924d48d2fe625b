/*
 * Defines the log category once, with debug messages off by default.
 */
#include "voxelworkslog_p.h"

Q_LOGGING_CATEGORY(lcVoxelWorks, "orl.voxelworks", QtInfoMsg)
