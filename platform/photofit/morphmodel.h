#pragma once
// The head as a linear model: a base shape plus two sets of morphs (symmetric and asymmetric
// departures from it), each morph a displacement of every vertex for one unit of its coefficient.

#include "facecoefficients.h"
#include "facemesh.h"
#include "photofit_global.h"

#include <string>
#include <vector>

namespace Fg {

using MorphSet = std::vector<std::vector<float>>;

struct MorphModel {
    std::vector<float> base;
    MorphSet symmetric;
    MorphSet asymmetric;

    std::size_t vertexCount() const { return base.size() / 3; }
};

// Loads the base shape from "<basePath>.tri" and the morph sets from "<basePath>.egm", each only
// when its file exists. A file that exists but cannot be read, or morphs of another vertex count
// than the base, give false and an empty model.
PHOTOFIT_EXPORT bool loadMorphModel(const std::string &basePath, MorphModel &model);
// Reads and writes the morph file (".egm"); reading needs the base's vertex count to check it.
PHOTOFIT_EXPORT bool readEgm(const std::string &path, std::size_t vertexCount, MorphSet &symmetric, MorphSet &asymmetric);
PHOTOFIT_EXPORT bool writeEgm(const std::string &path, const MorphModel &model);

// Writes base + symmetric * c.symmetricShape + asymmetric * c.asymmetricShape into the mesh's
// vertex list. A coefficient vector longer than its morph set uses the morphs there are; an
// empty vector or morph set adds nothing.
PHOTOFIT_EXPORT void applyCoefficients(const MorphModel &model, const FaceCoefficients &coefficients, FaceMesh &mesh);

} // namespace Fg
