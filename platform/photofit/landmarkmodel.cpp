/*
 * Loads, saves and evaluates the landmark positions and their morphs. Reader and writer have to
 * keep the same field order, since the header counts determine how many values follow. evaluate()
 * works on a copy of the mean, so the model itself stays unchanged between faces.
 */
#include "landmarkmodel.h"
#include "binaryio_p.h"
#include "landmarktable.h"
#include "morphs_p.h"
#include "photofitlog_p.h"

namespace Fg {

namespace {
// "PFLM", version, landmark count, symmetric and asymmetric morph counts, the mean landmarks
// and then each morph, all as x, y, z floats per landmark.
constexpr char kLmmTag[] = "PFLM";
constexpr quint32 kLmmVersion = 1;
} // namespace

const char *const kLandmarkModelFile = "landmarks.lmm";

std::vector<float> LandmarkModel::evaluate(const FaceCoefficients &coefficients) const
{
    std::vector<float> points = mean;
    addMorphs(points, symmetric, coefficients.symmetricShape);
    addMorphs(points, asymmetric, coefficients.asymmetricShape);
    return points;
}

bool readLandmarkModel(const std::string &path, LandmarkModel &model)
{
    model = {};
    BinaryReader in;
    quint32 landmarks = 0;
    quint32 symmetricCount = 0;
    quint32 asymmetricCount = 0;
    // 31 landmarks of three coordinates make 93 values, for the mean and for each morph alike.
    const std::size_t values = std::size_t(LandmarkCount) * 3;
    if (!in.open(path, kLmmTag, kLmmVersion))
        return false;
    // The checks short-circuit in file order, so a wrong landmark count stops before the values
    // are read. The count must match exactly because the solver uses Landmark values directly as
    // offsets into these arrays.
    const bool ok = in.readCount(landmarks) && landmarks == LandmarkCount
                    && in.readCount(symmetricCount) && in.readCount(asymmetricCount) && in.readFloats(values, model.mean)
                    && in.readFloatMorphs(symmetricCount, values, model.symmetric)
                    && in.readFloatMorphs(asymmetricCount, values, model.asymmetric) && in.atCleanEnd();
    if (!ok) {
        qCWarning(lcPhotofit) << "landmark model" << localPath(path) << "is damaged";
        // A late failure can leave the mean and some morphs filled in, so all of it is dropped.
        model = {};
    }
    return ok;
}

bool writeLandmarkModel(const std::string &path, const LandmarkModel &model)
{
    BinaryWriter out(kLmmTag, kLmmVersion);
    // The landmark count is the constant, not taken from the mean, so the mean must hold 93 floats
    // for the file to be read back.
    out.stream() << quint32(LandmarkCount) << quint32(model.symmetric.size()) << quint32(model.asymmetric.size());
    out.writeFloats(model.mean);
    out.writeFloatMorphs(model.symmetric);
    out.writeFloatMorphs(model.asymmetric);
    return out.save(path);
}

} // namespace Fg
