/*
 * Exports marked classes when LAYERVIEW_LIBRARY is defined, imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(LAYERVIEW_LIBRARY)
#define LAYERVIEW_EXPORT Q_DECL_EXPORT
#else
#define LAYERVIEW_EXPORT Q_DECL_IMPORT
#endif
