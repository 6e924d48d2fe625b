/*
 * Exports the library's classes when CANVASPANE_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(CANVASPANE_LIBRARY)
#define CANVASPANE_EXPORT Q_DECL_EXPORT
#else
#define CANVASPANE_EXPORT Q_DECL_IMPORT
#endif
