/*
 * Exports the marked symbols when HOLLOWER_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#if defined(HOLLOWER_LIBRARY)
#define HOLLOWER_EXPORT Q_DECL_EXPORT
#else
#define HOLLOWER_EXPORT Q_DECL_IMPORT
#endif
