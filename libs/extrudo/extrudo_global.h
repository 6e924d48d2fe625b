#pragma once
// Export switch of the Extrudo library.

#include <QtGlobal>

#if defined(EXTRUDO_LIBRARY)
#define EXTRUDO_EXPORT Q_DECL_EXPORT
#else
#define EXTRUDO_EXPORT Q_DECL_IMPORT
#endif
