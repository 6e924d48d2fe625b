/*
 * Exports the marked classes when VOXELWORKS_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(VOXELWORKS_LIBRARY)
#define VOXELWORKS_EXPORT Q_DECL_EXPORT
#else
#define VOXELWORKS_EXPORT Q_DECL_IMPORT
#endif
