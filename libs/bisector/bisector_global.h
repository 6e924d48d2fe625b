#pragma once
// Export switch of the Bisector library.

#include <QtGlobal>

#if defined(BISECTOR_LIBRARY)
#define BISECTOR_EXPORT Q_DECL_EXPORT
#else
#define BISECTOR_EXPORT Q_DECL_IMPORT
#endif
