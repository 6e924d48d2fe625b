/*
 * Marks symbols as exported when VISAGE_LIBRARY is defined, as imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(VISAGE_LIBRARY)
#define VISAGE_EXPORT Q_DECL_EXPORT
#else
#define VISAGE_EXPORT Q_DECL_IMPORT
#endif
