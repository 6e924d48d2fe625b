#pragma once
// Diagnostics of the sliced-file converter and voxel generator; switch them on with
// QT_LOGGING_RULES="orl.voxelworks.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVoxelWorks)
