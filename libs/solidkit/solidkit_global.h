#pragma once
// Export switch of the solidkit library: its classes cross library boundaries whole.

#include <QtGlobal>

#if defined(SOLIDKIT_LIBRARY)
#define SOLIDKIT_EXPORT Q_DECL_EXPORT
#else
#define SOLIDKIT_EXPORT Q_DECL_IMPORT
#endif
