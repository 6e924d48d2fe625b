/*
 * Marks the library's classes for export while building it, for import elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(VIEWCRAFT_LIBRARY)
#define VIEWCRAFT_EXPORT Q_DECL_EXPORT
#else
#define VIEWCRAFT_EXPORT Q_DECL_IMPORT
#endif
