/*
 * Loads, saves and applies the head's linear shape model. loadMorphModel reads the base first,
 * because its vertex count is what readEgm checks the morph file against. addMorphs does the
 * summing for whole heads here and for the landmarks in LandmarkModel::evaluate, so both react to
 * coefficients alike.
 */
#include "morphmodel.h"
#include "binaryio_p.h"
#include "morphs_p.h"
#include "photofitlog_p.h"

#include <QFileInfo>

#include <algorithm>

namespace Fg {

namespace {
// "PFMR", version, vertex count, symmetric and asymmetric morph counts, then each morph as a
// float step and x, y, z of every vertex as 16-bit multiples of it.
constexpr char kEgmTag[] = "PFMR";
constexpr quint32 kEgmVersion = 1;
} // namespace

void addMorphs(std::vector<float> &values, const MorphSet &morphs, const FloatMatrix &coefficients)
{
    // With 50 coefficients and 30 morphs, only the first 30 of each are paired.
    const std::size_t used = std::min(morphs.size(), coefficients.data.size());
    for (std::size_t k = 0; k < used; ++k) {
        const float c = coefficients.data[k];
        if (c == 0.0f)
            continue;
        const std::vector<float> &morph = morphs[k];
        const std::size_t n = std::min(morph.size(), values.size());
        // A coefficient of 2 on a displacement of 0.5 moves the value by 1. Adding in place lets
        // the caller stack the symmetric and asymmetric sets.
        for (std::size_t i = 0; i < n; ++i)
            values[i] += c * morph[i];
    }
}

bool readEgm(const std::string &path, std::size_t vertexCount, MorphSet &symmetric, MorphSet &asymmetric)
{
    symmetric.clear();
    asymmetric.clear();
    BinaryReader in;
    quint32 vertices = 0;
    quint32 symmetricCount = 0;
    quint32 asymmetricCount = 0;
    if (!in.open(path, kEgmTag, kEgmVersion))
        return false;
    // The vertex count is compared before the morphs are read, because each one is read as
    // vertexCount * 3 values and would otherwise be split at the wrong places.
    const bool ok = in.readCount(vertices) && vertices == vertexCount
                    && in.readCount(symmetricCount) && in.readCount(asymmetricCount)
                    && in.readQuantisedMorphs(symmetricCount, vertexCount * 3, symmetric)
                    && in.readQuantisedMorphs(asymmetricCount, vertexCount * 3, asymmetric) && in.atCleanEnd();
    if (!ok) {
        qCWarning(lcPhotofit) << "morph file" << localPath(path) << "is damaged or does not match its mesh of"
                              << vertexCount << "vertices";
        symmetric.clear();
        asymmetric.clear();
    }
    return ok;
}

bool writeEgm(const std::string &path, const MorphModel &model)
{
    BinaryWriter out(kEgmTag, kEgmVersion);
    // The count comes from the base, so each morph needs three values per base vertex for readEgm
    // to accept the file.
    out.stream() << quint32(model.vertexCount()) << quint32(model.symmetric.size()) << quint32(model.asymmetric.size());
    out.writeQuantisedMorphs(model.symmetric);
    out.writeQuantisedMorphs(model.asymmetric);
    return out.save(path);
}

bool loadMorphModel(const std::string &basePath, MorphModel &model)
{
    model = {};
    const std::string triPath = basePath + ".tri";
    const std::string egmPath = basePath + ".egm";
    if (QFileInfo::exists(localPath(triPath))) {
        FaceMesh mesh;
        // The model needs no clearing here: it was emptied on entry and the base is assigned only
        // after a successful read.
        if (!readTri(triPath, mesh))
            return false;
        model.base = std::move(mesh.vertices);
    }
    // Without a mesh file the vertex count is 0, so only a morph file that also states 0 vertices
    // passes.
    if (QFileInfo::exists(localPath(egmPath)) && !readEgm(egmPath, model.vertexCount(), model.symmetric, model.asymmetric)) {
        model = {};
        return false;
    }
    // Also reached when neither file exists; the result is then true with an empty model.
    return true;
}

void applyCoefficients(const MorphModel &model, const FaceCoefficients &coefficients, FaceMesh &mesh)
{
    // Starting again from the base keeps repeated calls from adding up. The mesh's surfaces are
    // left as they are, so they must belong to this base.
    mesh.vertices = model.base;
    addMorphs(mesh.vertices, model.symmetric, coefficients.symmetricShape);
    addMorphs(mesh.vertices, model.asymmetric, coefficients.asymmetricShape);
}

} // namespace Fg
