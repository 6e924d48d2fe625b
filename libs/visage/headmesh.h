#pragma once
// The head handed to the host: the head model evaluated at the fitted coefficients, as a
// list of unshared triangle corners.

#include "facecoefficients.h"
#include "facemesh.h"

#include <string>
#include <vector>

namespace HeadMesh {

// Appends x, y, z of each corner: per surface its triangles (a, b, c), then its quads as
// (a, b, c) and (c, d, a). indices becomes 0, 1, 2, ... one per corner.
void flatten(const Fg::FaceMesh &mesh, std::vector<float> &vertices, std::vector<int> &indices);

// Reads "<basePath>.tri" and "<basePath>.egm" (local 8-bit encoding), applies the coefficients
// and flattens the result. False, with both arrays empty, when either file is missing or damaged.
bool build(const std::string &basePath, const Fg::FaceCoefficients &coefficients, std::vector<float> &vertices,
           std::vector<int> &indices);

} // namespace HeadMesh
