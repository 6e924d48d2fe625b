#pragma once
// Export switch of the HullKit library.

#include <QtGlobal>

#if defined(HULLKIT_LIBRARY)
#define HULLKIT_EXPORT Q_DECL_EXPORT
#else
#define HULLKIT_EXPORT Q_DECL_IMPORT
#endif
