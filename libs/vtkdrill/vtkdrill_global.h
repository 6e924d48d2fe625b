/*
 * Marks symbols as exported when VTKDRILL_LIBRARY is defined, as imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(VTKDRILL_LIBRARY)
#define VTKDRILL_EXPORT Q_DECL_EXPORT
#else
#define VTKDRILL_EXPORT Q_DECL_IMPORT
#endif
