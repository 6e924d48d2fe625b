#pragma once
// Helpers on flat mesh arrays: x, y, z floats per vertex and three vertex indices per triangle.

#include "stratifier_global.h"

#include <vector>

// Writes the welded copy of the mesh to the two outputs: vertices at exactly equal positions
// become one, numbered in order of first use, and triangles that collapse are dropped. Arrays
// whose counts are not whole triples or whose indices name no vertex are refused with a warning
// and give two empty outputs.
STRATIFIER_EXPORT void simplifyTriangleData(std::vector<float> &outVertices, std::vector<int> &outIndices,
                                            const float *vertices, int nFloats, const int *indices, int nIndices);

// Writes x min, x max, y min, y max, z min, z max of the whole vertices among the first count
// floats of xyz to out[0 .. 5]. Without vertices the minima are +inf and the maxima -inf; NaN
// coordinates are passed over.
STRATIFIER_EXPORT void getBounds(float *out, const float *xyz, int count);
