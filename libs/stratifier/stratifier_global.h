#pragma once
// Export switch of the Stratifier library.

#include <QtGlobal>

#if defined(STRATIFIER_LIBRARY)
#define STRATIFIER_EXPORT Q_DECL_EXPORT
#else
#define STRATIFIER_EXPORT Q_DECL_IMPORT
#endif
