/*
 * Exports or imports the symbols on Windows and gives them default visibility elsewhere.
 */
#pragma once

#if defined(_WIN32)
#if defined(VTKBRIDGE_LIBRARY)
#define VTKBRIDGE_EXPORT __declspec(dllexport)
#else
#define VTKBRIDGE_EXPORT __declspec(dllimport)
#endif
#else
#define VTKBRIDGE_EXPORT __attribute__((visibility("default")))
#endif
