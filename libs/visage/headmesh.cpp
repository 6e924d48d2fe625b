/*
 * Evaluates the head model at the fitted coefficients and writes it out as separate triangle
 * corners. build reads the mesh and its morphs, deforms the mesh in place and passes it to
 * flatten.
 */
#include "headmesh.h"
#include "morphmodel.h"

#include <numeric>

namespace HeadMesh {

void flatten(const Fg::FaceMesh &mesh, std::vector<float> &vertices, std::vector<int> &indices)
{
    const auto corner = [&](std::uint32_t v) {
        const float *p = &mesh.vertices[std::size_t(v) * 3];
        vertices.insert(vertices.end(), p, p + 3);
    };
    for (const Fg::FaceSurface &surface : mesh.surfaces) {
        for (const auto &t : surface.triangles) {
            for (std::uint32_t v : t)
                corner(v);
        }
        for (const auto &q : surface.quads) {
            // Splits the quad along its a-c diagonal: corners 4, 5, 6, 7 become 4, 5, 6 and 6, 7,
            // 4.
            for (std::uint32_t v : {q[0], q[1], q[2], q[2], q[3], q[0]})
                corner(v);
        }
    }
    // Three floats make one corner, so a triangle and a quad give 27 floats and indices 0 to 8.
    indices.resize(vertices.size() / 3);
    std::iota(indices.begin(), indices.end(), 0);
}

bool build(const std::string &basePath, const Fg::FaceCoefficients &coefficients, std::vector<float> &vertices,
           std::vector<int> &indices)
{
    // Cleared first, so each failure below returns empty arrays.
    vertices.clear();
    indices.clear();
    Fg::FaceMesh mesh;
    Fg::MorphModel model;
    // Without its morphs the model would give the mean head whatever the fit found.
    if (!Fg::readTri(basePath + ".tri", mesh) || !Fg::loadMorphModel(basePath, model) || model.symmetric.empty()
        || model.vertexCount() != mesh.vertexCount())
        return false;
    Fg::applyCoefficients(model, coefficients, mesh);
    flatten(mesh, vertices, indices);
    return true;
}

} // namespace HeadMesh
