/*
 * Exports the client's symbols while building the library and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(PRINTLINK_LIBRARY)
#define PRINTLINK_EXPORT Q_DECL_EXPORT
#else
#define PRINTLINK_EXPORT Q_DECL_IMPORT
#endif
