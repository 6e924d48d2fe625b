/*
 * Exports marked classes when LAYERTUNE_LIBRARY is defined, imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(LAYERTUNE_LIBRARY)
#define LAYERTUNE_EXPORT Q_DECL_EXPORT
#else
#define LAYERTUNE_EXPORT Q_DECL_IMPORT
#endif
