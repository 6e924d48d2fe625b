#pragma once
// Flat triangle arrays to a VTK poly data and back, so that VTK filters can run on meshes the
// rest of the system keeps as arrays.
//
// Flat arrays: x, y, z per vertex (float or double) and three vertex indices per triangle. The
// counts passed with pointers are numbers of elements, not of vertices or triangles; a trailing
// remainder of fewer than three elements is ignored. Indices are not checked: they must name
// existing vertices.

#include "vtkbridge_global.h"

#include <array>
#include <vector>

class vtkPolyData;

namespace VtkBridge {

// Gives out new single-precision points, one per vertex in order, and one three-point polygon
// cell per triangle in order, (i0, i1, i2) with keepWinding and (i2, i1, i0) without. out
// ends up holding the only references to both; its earlier points and polygons are replaced.
VTKBRIDGE_EXPORT void swapToVtkPolyData(const std::vector<float> &xyz, const std::vector<int> &indices,
                                        vtkPolyData *out, bool keepWinding);
VTKBRIDGE_EXPORT void swapToVtkPolyData(const std::vector<std::array<float, 3>> &vertices,
                                        const std::vector<std::array<int, 3>> &triangles, vtkPolyData *out,
                                        bool keepWinding);
VTKBRIDGE_EXPORT void swapToVtkPolyData(const float *xyz, int nFloats, const int *indices, int nIndices,
                                        vtkPolyData *out, bool keepWinding);
// The doubles are rounded to float by the points' storage.
VTKBRIDGE_EXPORT void swapToVtkPolyData(const double *xyz, int nFloats, const int *indices, int nIndices,
                                        vtkPolyData *out, bool keepWinding);

// Resizes xyz to the points of data and appends the triangles of its polygon cells to indices
// (which is not cleared): triangles as they are, cells of four or more points triangulated,
// cells of fewer than three points dropped. False for null data, data without points or
// polygons, and points stored as neither float nor double (xyz is resized even then).
VTKBRIDGE_EXPORT bool swapToRawData(vtkPolyData *data, std::vector<float> &xyz, std::vector<int> &indices);
VTKBRIDGE_EXPORT bool swapToRawData(vtkPolyData *data, std::vector<double> &xyz, std::vector<int> &indices);

} // namespace VtkBridge
