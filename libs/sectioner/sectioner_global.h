#pragma once
// Export switch of the Sectioner library.

#include <QtGlobal>

#if defined(SECTIONER_LIBRARY)
#define SECTIONER_EXPORT Q_DECL_EXPORT
#else
#define SECTIONER_EXPORT Q_DECL_IMPORT
#endif
