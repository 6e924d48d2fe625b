#pragma once
// Export switch of the Embosser library.

#include <QtGlobal>

#if defined(EMBOSSER_LIBRARY)
#define EMBOSSER_EXPORT Q_DECL_EXPORT
#else
#define EMBOSSER_EXPORT Q_DECL_IMPORT
#endif
