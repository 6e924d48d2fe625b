#pragma once
// Export switch of the Nester library.

#include <QtGlobal>

#if defined(NESTER_LIBRARY)
#define NESTER_EXPORT Q_DECL_EXPORT
#else
#define NESTER_EXPORT Q_DECL_IMPORT
#endif
