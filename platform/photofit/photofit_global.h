/*
 * Exports the library's symbols when PHOTOFIT_LIBRARY is defined and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(PHOTOFIT_LIBRARY)
#define PHOTOFIT_EXPORT Q_DECL_EXPORT
#else
#define PHOTOFIT_EXPORT Q_DECL_IMPORT
#endif
