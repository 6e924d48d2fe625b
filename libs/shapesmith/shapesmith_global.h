/*
 * Exports the library's symbols while it is built, imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(SHAPESMITH_LIBRARY)
#define SHAPESMITH_EXPORT Q_DECL_EXPORT
#else
#define SHAPESMITH_EXPORT Q_DECL_IMPORT
#endif
