// Writes the small head model that the build ships for the photofit layer:
//   <data>/csam/3DPrint/Head/02.tri and 02.egm  the head mesh and its morphs
//   <data>/photofit/landmarks.lmm               the same morphs sampled at the 31 landmarks
// The head is an ellipsoid sculpted with a nose, brows, eye sockets, cheekbones, lips, chin and
// ears. Its morphs are smooth random displacement fields made symmetric or antisymmetric across
// the face, freed of every motion that a change of pose or size could explain (so that the fit
// can tell shape from pose), made orthogonal to one another and given decreasing sizes, the way
// the modes of a statistical model fall off. Everything is seeded: every build writes the same.

#include "facemesh.h"
#include "landmarkmodel.h"
#include "landmarktable.h"
#include "morphmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
// Half extents of the head in millimetres: across, up, front to back.
constexpr Vec kRadii{76, 108, 96};
constexpr int kLongitudes = 48;
constexpr int kRings = 31;
constexpr int kCentresAround = 8;
constexpr int kCentresUp = 6;
constexpr double kFieldRadius = 40;

Vec add(const Vec &a, const Vec &b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec scaled(const Vec &a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec &a, const Vec &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double bump(double dt, double wt, double dp, double wp)
{
    return std::exp(-(dt * dt) / (wt * wt) - (dp * dp) / (wp * wp));
}

// Height of the features above the ellipsoid at longitude theta (0 at the face, positive
// towards the subject's left) and latitude phi.
double relief(double theta, double phi)
{
    constexpr double sellion = 0.26;
    constexpr double tip = -0.08;
    const double along = phi >= tip ? std::pow(std::clamp((sellion - phi) / (sellion - tip), 0.0, 1.0), 1.5)
                                    : std::exp(-std::pow((phi - tip) / 0.06, 2));
    double h = 24 * std::exp(-std::pow(theta / 0.13, 2)) * along;
    h += 6 * bump(theta, 0.7, phi - 0.42, 0.07);
    for (double side : {-1.0, 1.0}) {
        h -= 8 * bump(theta - side * 0.38, 0.16, phi - 0.28, 0.09);
        h += 6 * bump(theta - side * 0.85, 0.2, phi - 0.06, 0.12);
        h += 9 * bump(theta - side * kPi / 2, 0.12, phi - 0.12, 0.2);
    }
    h += 5 * bump(theta, 0.35, phi + 0.42, 0.08);
    h += 10 * bump(theta, 0.28, phi + 0.72, 0.12);
    return h;
}

Vec surface(double theta, double phi)
{
    const Vec u{std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta)};
    const Vec e{kRadii[0] * u[0], kRadii[1] * u[1], kRadii[2] * u[2]};
    Vec n{u[0] / kRadii[0], u[1] / kRadii[1], u[2] / kRadii[2]};
    n = scaled(n, 1 / std::sqrt(dot(n, n)));
    return add(e, scaled(n, relief(theta, phi)));
}

// Longitude and latitude of each landmark on the sculpted head.
const std::array<std::array<double, 2>, Fg::LandmarkCount> kLandmarkAngles{{
    {0, 0.40},     {0.42, 0.42},  {-0.42, 0.42}, {0.2, 0.28},  {0.58, 0.28},   {-0.2, 0.28},  {-0.58, 0.28},
    {0.85, 0.06},  {-0.85, 0.06}, {0.17, -0.14}, {-0.17, -0.14}, {0, -0.17},   {0, -0.08},    {0.3, -0.42},
    {-0.3, -0.42}, {0, -0.72},    {0, -1.05},    {0.38, 0.28}, {-0.38, 0.28},  {0.38, 0.33},  {-0.38, 0.33},
    {0.38, 0.23},  {-0.38, 0.23}, {0.85, -0.5},  {-0.85, -0.5}, {0, -0.86},    {0, 0.12},     {0, 0.26},
    {0, -0.48},    {0, -0.36},    {0, -0.58},
}};

// The head's vertices and then its landmarks: the morphs are evaluated on both at once.
struct Points {
    std::vector<Vec> all;
    std::size_t vertexCount = 0;
};

Fg::FaceMesh makeMesh(Points &points)
{
    std::vector<Vec> &p = points.all;
    p.push_back(surface(0, -kPi / 2));
    for (int r = 1; r <= kRings; ++r) {
        const double phi = -kPi / 2 + kPi * r / (kRings + 1);
        for (int j = 0; j < kLongitudes; ++j)
            p.push_back(surface(-kPi + 2 * kPi * j / kLongitudes, phi));
    }
    p.push_back(surface(0, kPi / 2));
    const auto ring = [](int r, int j) { return std::uint32_t(1 + (r - 1) * kLongitudes + (j % kLongitudes)); };
    const std::uint32_t bottom = 0;
    const std::uint32_t top = std::uint32_t(p.size() - 1);

    Fg::FaceSurface head;
    for (int j = 0; j < kLongitudes; ++j) {
        head.triangles.push_back({bottom, ring(1, j + 1), ring(1, j)});
        head.triangles.push_back({ring(kRings, j), ring(kRings, j + 1), top});
        for (int r = 1; r < kRings; ++r)
            head.quads.push_back({ring(r, j), ring(r, j + 1), ring(r + 1, j + 1), ring(r + 1, j)});
    }
    points.vertexCount = p.size();
    for (const auto &angles : kLandmarkAngles)
        p.push_back(surface(angles[0], angles[1]));

    Fg::FaceMesh mesh;
    for (std::size_t i = 0; i < points.vertexCount; ++i)
        mesh.vertices.insert(mesh.vertices.end(), {float(p[i][0]), float(p[i][1]), float(p[i][2])});
    mesh.surfaces.push_back(std::move(head));
    return mesh;
}

using Field = std::vector<Vec>;

class FieldMaker {
public:
    explicit FieldMaker(const Points &points) : m_points(points)
    {
        for (int i = 0; i < kCentresAround; ++i) {
            for (int k = 0; k < kCentresUp; ++k)
                m_centres.push_back(surface(-kPi + 2 * kPi * (i + 0.5) / kCentresAround, -1.2 + 2.4 * k / (kCentresUp - 1)));
        }
    }

    // A smooth random field, made even (sign +1) or odd (sign -1) under the mirror x -> -x.
    Field make(double sign)
    {
        std::vector<Vec> weights;
        for (std::size_t c = 0; c < m_centres.size(); ++c)
            weights.push_back({normal(), normal(), normal()});
        Field field;
        for (const Vec &p : m_points.all) {
            const Vec at = evaluate(weights, p);
            const Vec mirrored = evaluate(weights, {-p[0], p[1], p[2]});
            field.push_back({(at[0] - sign * mirrored[0]) / 2, (at[1] + sign * mirrored[1]) / 2, (at[2] + sign * mirrored[2]) / 2});
        }
        return field;
    }

private:
    Vec evaluate(const std::vector<Vec> &weights, const Vec &p) const
    {
        Vec sum{0, 0, 0};
        for (std::size_t c = 0; c < m_centres.size(); ++c) {
            const Vec d = add(p, scaled(m_centres[c], -1));
            sum = add(sum, scaled(weights[c], std::exp(-dot(d, d) / (2 * kFieldRadius * kFieldRadius))));
        }
        return sum;
    }
    // Box-Muller on the engine's raw output, so that every standard library gives the same numbers.
    double normal()
    {
        const double u1 = (double(m_random() >> 8) + 0.5) / 16777216.0;
        const double u2 = (double(m_random() >> 8) + 0.5) / 16777216.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
    }

    const Points &m_points;
    std::vector<Vec> m_centres;
    std::mt19937 m_random{20240611u};
};

// Orthonormal fields under the inner product over the mesh vertices (landmarks ride along).
class Basis {
public:
    explicit Basis(std::size_t vertexCount) : m_vertices(vertexCount) {}

    // Removes the parts along the fields taken so far; keeps the rest when it is not negligible.
    bool take(Field field)
    {
        const double before = norm(field);
        for (const Field &b : m_fields) {
            const double along = inner(field, b);
            for (std::size_t i = 0; i < field.size(); ++i)
                field[i] = add(field[i], scaled(b[i], -along));
        }
        const double after = norm(field);
        if (after < 1e-6 * before)
            return false;
        for (Vec &v : field)
            v = scaled(v, 1 / after);
        m_fields.push_back(std::move(field));
        return true;
    }
    const Field &last() const { return m_fields.back(); }

private:
    double inner(const Field &a, const Field &b) const
    {
        double s = 0;
        for (std::size_t i = 0; i < m_vertices; ++i)
            s += dot(a[i], b[i]);
        return s;
    }
    double norm(const Field &a) const { return std::sqrt(inner(a, a)); }

    std::size_t m_vertices;
    std::vector<Field> m_fields;
};

// The morphs of one set: `count` fields of the given mirror sign, mode k sized so that its
// vertices move by sizeOfFirst · falloff^k millimetres (root mean square) at one unit.
std::vector<Field> makeMorphs(const Points &points, Basis &basis, FieldMaker &maker, double sign, int count,
                              double sizeOfFirst, double falloff)
{
    std::vector<Field> morphs;
    const double rmsScale = std::sqrt(double(points.vertexCount));
    while (int(morphs.size()) < count) {
        if (!basis.take(maker.make(sign)))
            continue;
        Field morph = basis.last();
        const double size = sizeOfFirst * std::pow(falloff, double(morphs.size())) * rmsScale;
        for (Vec &v : morph)
            v = scaled(v, size);
        morphs.push_back(std::move(morph));
    }
    return morphs;
}

void split(const std::vector<Field> &morphs, std::size_t vertexCount, Fg::MorphSet &onMesh, Fg::MorphSet &atLandmarks)
{
    for (const Field &morph : morphs) {
        std::vector<float> mesh;
        std::vector<float> landmarks;
        for (std::size_t i = 0; i < morph.size(); ++i) {
            auto &to = i < vertexCount ? mesh : landmarks;
            to.insert(to.end(), {float(morph[i][0]), float(morph[i][1]), float(morph[i][2])});
        }
        onMesh.push_back(std::move(mesh));
        atLandmarks.push_back(std::move(landmarks));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    if (!data.mkpath(QStringLiteral("csam/3DPrint/Head")) || !data.mkpath(QStringLiteral("photofit"))) {
        std::fprintf(stderr, "cannot create the folders under %s\n", argv[1]);
        return 1;
    }

    Points points;
    const Fg::FaceMesh mesh = makeMesh(points);

    // Pose and size: the three shifts, the three rotations and the scale about the centre.
    Basis basis(points.vertexCount);
    Vec centre{0, 0, 0};
    for (std::size_t i = 0; i < points.vertexCount; ++i)
        centre = add(centre, scaled(points.all[i], 1.0 / double(points.vertexCount)));
    for (int axis = 0; axis < 3; ++axis) {
        Vec e{0, 0, 0};
        e[std::size_t(axis)] = 1;
        basis.take(Field(points.all.size(), e));
        Field rotation;
        for (const Vec &p : points.all)
            rotation.push_back(cross(e, add(p, scaled(centre, -1))));
        basis.take(rotation);
    }
    Field scale;
    for (const Vec &p : points.all)
        scale.push_back(add(p, scaled(centre, -1)));
    basis.take(scale);

    FieldMaker maker(points);
    const std::vector<Field> symmetric = makeMorphs(points, basis, maker, +1, Fg::kSymmetricModeCount, 7.0, 0.8);
    const std::vector<Field> asymmetric = makeMorphs(points, basis, maker, -1, Fg::kAsymmetricModeCount, 2.5, 0.75);

    Fg::MorphModel head;
    head.base = mesh.vertices;
    Fg::LandmarkModel landmarks;
    for (std::size_t i = points.vertexCount; i < points.all.size(); ++i)
        landmarks.mean.insert(landmarks.mean.end(), {float(points.all[i][0]), float(points.all[i][1]), float(points.all[i][2])});
    split(symmetric, points.vertexCount, head.symmetric, landmarks.symmetric);
    split(asymmetric, points.vertexCount, head.asymmetric, landmarks.asymmetric);

    const std::string base = data.filePath(QStringLiteral("csam/3DPrint/Head/02")).toLocal8Bit().toStdString();
    const std::string model = data.filePath(QStringLiteral("photofit/")).toLocal8Bit().toStdString() + Fg::kLandmarkModelFile;
    if (!Fg::writeTri(base + ".tri", mesh) || !Fg::writeEgm(base + ".egm", head) || !Fg::writeLandmarkModel(model, landmarks)) {
        std::fprintf(stderr, "cannot write the head model under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
