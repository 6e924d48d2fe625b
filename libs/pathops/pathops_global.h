#pragma once
// Export switch of the pathops library.

#include <QtGlobal>

#if defined(PATHOPS_LIBRARY)
#define PATHOPS_EXPORT Q_DECL_EXPORT
#else
#define PATHOPS_EXPORT Q_DECL_IMPORT
#endif
