/*
 * Exports or imports marked symbols on Windows; elsewhere keeps them visible even under hidden
 * default visibility.
 */
#pragma once

#if defined(_WIN32)
#if defined(VTKBOOL_LIBRARY)
#define VTKBOOL_EXPORT __declspec(dllexport)
#else
#define VTKBOOL_EXPORT __declspec(dllimport)
#endif
#else
#define VTKBOOL_EXPORT __attribute__((visibility("default")))
#endif
