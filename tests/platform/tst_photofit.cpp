// The photofit layer without a window: landmark tables, the mesh, morph and landmark model
// files, the shipped head, and the fit on marks projected from the head with known coefficients.

#include "facemesh.h"
#include "landmarkmodel.h"
#include "landmarktable.h"
#include "morphmodel.h"
#include "photofit.h"
#include "photofitfixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <random>

using namespace Fg;

namespace {

using Ids = QVector<int>;

// The model functions take narrow strings, so the path is converted to the local 8-bit encoding
// first.
std::string local(const QString &path)
{
    return path.toLocal8Bit().toStdString();
}

// Two surfaces: one of two triangles, one of a quad and a triangle, over six vertices.
FaceMesh smallMesh()
{
    FaceMesh mesh;
    // Flat x, y, z triples: 18 floats for six vertices, so valid indices run from 0 to 5.
    mesh.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 0.5f, 1, -2.25f, 3.5f, 7};
    mesh.surfaces.resize(2);
    mesh.surfaces[0].triangles = {{0, 1, 2}, {2, 3, 0}};
    mesh.surfaces[1].quads = {{0, 1, 4, 5}};
    mesh.surfaces[1].triangles = {{3, 4, 5}};
    return mesh;
}

// Compares exactly, without a tolerance, as a round trip through the file must not change a bit.
// The surface counts are compared first, which keeps the loop's index valid for both meshes.
bool sameMesh(const FaceMesh &a, const FaceMesh &b)
{
    if (a.vertices != b.vertices || a.surfaces.size() != b.surfaces.size())
        return false;
    for (std::size_t s = 0; s < a.surfaces.size(); ++s) {
        if (a.surfaces[s].triangles != b.surfaces[s].triangles || a.surfaces[s].quads != b.surfaces[s].quads)
            return false;
    }
    return true;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file, and counts a short write as a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Overwrites four bytes in place, lowest byte first: 0x7fffffff becomes ff ff ff 7f. The offset
// and the three bytes after it must lie inside the array.
void putU32(QByteArray &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

using View = OrlTest::FaceView;

// Marks where the landmarks of a head with these coefficients fall in a photograph of the
// view, truncated to whole pixels like the wizard's marks, with optional noise in pixels.
PhotofitImage photograph(const LandmarkModel &model, const FaceCoefficients &c, View view, const OrlTest::FacePose &pose,
                         double noise = 0, unsigned seed = 1)
{
    // Static because the returned records only point to the pixels, which must outlive this call.
    // All photographs share the one zeroed buffer of 16,000,000 bytes.
    static const std::vector<std::uint8_t> pixels(std::size_t(4) * 2000 * 2000);
    PhotofitImage image;
    image.width = image.height = image.rowStride = 2000;
    image.pixels = pixels.data();
    const QList<QPointF> marks = OrlTest::projectedMarks(model, c, view, pose);
    // A fixed seed gives the same noise on every run; callers pass different seeds to move the
    // marks of each photograph differently.
    std::mt19937 random(seed);
    // The distribution requires a deviation above zero, so 1 stands in when no noise is wanted; it
    // is then never drawn from.
    std::normal_distribution<double> jitter(0, noise > 0 ? noise : 1);
    image.pointCount = marks.size();
    for (int k = 0; k < marks.size(); ++k) {
        image.x[k] = int(marks[k].x() + (noise > 0 ? jitter(random) : 0));
        image.y[k] = int(marks[k].y() + (noise > 0 ? jitter(random) : 0));
    }
    return image;
}

// Chosen by the photograph's place in the list, not by its side: when the profiles are swapped,
// the left one takes the second pose.
const std::array<OrlTest::FacePose, 3> kPoses{{{5, 1000, 1000}, {4, 900, 1100}, {6, 1000, 900}}};

} // namespace

using Coefficients = std::map<int, float>;
// The alias keeps the comma of std::map<int, float> out of the macro's argument.
Q_DECLARE_METATYPE(Coefficients)
Q_DECLARE_METATYPE(Ids)

class TestPhotofit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void landmarkTable_data();
    void landmarkTable();

    void triRoundTrip();
    void damagedTri_data();
    void damagedTri();
    void morphModelFiles_data();
    void morphModelFiles();
    void applyCoefficients_data();
    void applyCoefficients();
    void landmarkModelRoundTrip();
    void shippedHead();

    void fitRecoversCoefficients_data();
    void fitRecoversCoefficients();
    void fitResults_data();
    void fitResults();
    void refusedImages_data();
    void refusedImages();
    void cancel();

private:
    // Loaded once in initTestCase; the other slots only read it, so their order does not matter.
    LandmarkModel m_model;
    // Shared by several slots, which keep apart by using different file names.
    QTemporaryDir m_dir;
};

void TestPhotofit::initTestCase()
{
    // A failure here makes QtTest skip the remaining slots, since the projected marks all depend
    // on this model.
    QVERIFY2(readLandmarkModel(local(OrlTest::photofitModelFolder()) + kLandmarkModelFile, m_model),
             "the build writes the landmark model beside the test");
    QVERIFY(m_dir.isValid());
}

void TestPhotofit::landmarkTable_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("kind");
    // The landmark of each point, in point order; for a profile both eye corners take point 1.
    QTest::addColumn<Ids>("ids");

    // The position is the point's number, the value its landmark slot: front point 0 fills slot
    // 18. The shorter tables below are prefixes of these lists.
    const Ids front{18, 17, 10, 9, 14, 13, 25, 24, 23, 8, 7};
    const Ids profile{27, 6, 26, 12, 11, 29, 28, 15, 16};
    QTest::newRow("eleven make a front table") << 11 << true << int(ViewKind::Front) << front;
    QTest::newRow("six make the start of one") << 6 << true << int(ViewKind::Front) << front.mid(0, 6);
    QTest::newRow("nine make a profile table") << 9 << true << int(ViewKind::Profile) << profile;
    QTest::newRow("five make the start of one") << 5 << true << int(ViewKind::Profile) << profile.mid(0, 5);
    // 7 and 10 lie between accepted counts, so a mere range check would not pass.
    for (int count : {0, 1, 7, 10, 12, 31})
        QTest::addRow("%d are refused", count) << count << false << int(ViewKind::None) << Ids();
}

void TestPhotofit::landmarkTable()
{
    QFETCH(int, count);
    QFETCH(bool, accepted);
    QFETCH(int, kind);
    QFETCH(Ids, ids);

    std::vector<Point2i> points;
    // Point 4 becomes (43, 29). The steps of 10 and 7 make each x and y distinct, so a swapped
    // point or axis shows up.
    for (int k = 0; k < count; ++k)
        points.push_back({10 * k + 3, 7 * k + 1});
    LandmarkTable table;
    QCOMPARE(table.build(points), accepted);
    QCOMPARE(int(table.kind()), kind);

    // Turns the list round, from point to landmark into landmark to point, for the walk over the
    // slots.
    std::map<int, int> pointOf;
    for (int k = 0; k < ids.size(); ++k)
        pointOf[ids[k]] = k;
    // The ids column names one landmark per point, so the second eye corner sharing point 1 has to
    // be added here.
    if (int(table.kind()) == int(ViewKind::Profile))
        pointOf[EYE_LEFT_OUTER] = 1;
    // Visits every slot, not only the expected ones, so that a slot filled by mistake fails too.
    // For a refused count no slot may be valid.
    for (int id = 0; id < LandmarkCount; ++id) {
        const auto it = pointOf.find(id);
        QVERIFY2(table.isValid(id) == (it != pointOf.end()), qPrintable(QString("slot %1").arg(id)));
        if (it != pointOf.end()) {
            QCOMPARE(table.point(id).x, 10 * it->second + 3);
            QCOMPARE(table.point(id).y, 7 * it->second + 1);
        }
    }
    // Ids just before and just after the range must be answered with false.
    QVERIFY(!table.isValid(-1) && !table.isValid(LandmarkCount));
}

void TestPhotofit::triRoundTrip()
{
    const QString path = m_dir.filePath("small.tri");
    QVERIFY(writeTri(local(path), smallMesh()));
    FaceMesh back;
    QVERIFY(readTri(local(path), back));
    QVERIFY(sameMesh(back, smallMesh()));

    // A mesh without vertices or surfaces is a valid file. The target still holds the small mesh
    // at this point, so the read also has to replace old contents.
    QVERIFY(writeTri(local(path), FaceMesh()));
    QVERIFY(readTri(local(path), back));
    QVERIFY(back.vertices.empty() && back.surfaces.empty());
}

void TestPhotofit::damagedTri_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString path = m_dir.filePath("valid.tri");
    // The damaged rows are all derived from this one valid file, so each fails for its own change
    // alone.
    QVERIFY(writeTri(local(path), smallMesh()));
    const QByteArray valid = fileBytes(path);
    // Tag, version, vertex count, surface count, 6 × 3 floats, then the first surface's counts.
    constexpr int kVertexCount = 8;
    // Comes to byte 96, the first index of the first triangle.
    constexpr int kFirstFace = 16 + 18 * 4 + 8;

    QByteArray bytes = valid;
    bytes[0] = 'X';
    QTest::newRow("another tag") << bytes;
    bytes = valid;
    putU32(bytes, 4, 2);
    QTest::newRow("another version") << bytes;
    QTest::newRow("empty file") << QByteArray();
    // 40 bytes hold the 16-byte header and six of the 18 floats.
    QTest::newRow("cut inside the vertices") << valid.left(40);
    QTest::newRow("cut inside the faces") << valid.left(valid.size() - 6);
    QTest::newRow("bytes after the end") << valid + QByteArray(4, '\0');
    bytes = valid;
    // The six vertices are numbered 0 to 5, so 6 is the first index past the end.
    putU32(bytes, kFirstFace, 6);
    QTest::newRow("a face naming a vertex past the end") << bytes;
    bytes = valid;
    // At 12 bytes per vertex this count asks for about 24 GiB, and the product no longer fits into
    // 32 bits.
    putU32(bytes, kVertexCount, 0x7fffffff);
    QTest::newRow("a vertex count the file cannot hold") << bytes;
    bytes = valid;
    // The surface count follows the vertex count at byte 12; read as a signed number, this value
    // would be -1.
    putU32(bytes, kVertexCount + 4, 0xffffffff);
    QTest::newRow("a surface count the file cannot hold") << bytes;
}

void TestPhotofit::damagedTri()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("damaged.tri");
    QVERIFY(writeBytes(path, bytes));
    // Filled beforehand, so that a reader which fails without clearing its target is caught below.
    FaceMesh mesh = smallMesh();
    QVERIFY(!readTri(local(path), mesh));
    QVERIFY2(mesh.vertices.empty() && mesh.surfaces.empty(), "a failed read leaves no half mesh");
}

void TestPhotofit::morphModelFiles_data()
{
    QTest::addColumn<bool>("withTri");
    QTest::addColumn<int>("egm"); // 0 none, 1 matching, 2 of another vertex count, 3 cut short
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("morphs");

    QTest::newRow("mesh and morphs") << true << 1 << true << 6 << 3;
    QTest::newRow("mesh without morphs") << true << 0 << true << 6 << 0;
    // Missing files are no error: the load succeeds with an empty model, so success alone does not
    // mean that there is a head.
    QTest::newRow("neither file") << false << 0 << true << 0 << 0;
    // The mesh file is valid here, yet the failed load must not leave its six vertices in the
    // model.
    QTest::newRow("morphs of another mesh") << true << 2 << false << 0 << 0;
    QTest::newRow("morphs cut short") << true << 3 << false << 0 << 0;
}

void TestPhotofit::morphModelFiles()
{
    QFETCH(bool, withTri);
    QFETCH(int, egm);
    QFETCH(bool, loads);
    QFETCH(int, vertices);
    QFETCH(int, morphs);

    // A fresh folder for each row; files left by an earlier row would otherwise be found by the
    // row that expects neither.
    QTemporaryDir dir;
    const std::string base = local(dir.filePath("head"));
    if (withTri)
        QVERIFY(writeTri(base + ".tri", smallMesh()));
    MorphModel written;
    // 15 floats make five vertices, one fewer than the mesh written beside it.
    written.base.assign(egm == 2 ? 5 * 3 : 6 * 3, 0.0f);
    // Two symmetric morphs and the asymmetric one below add up to the 3 in the morphs column.
    written.symmetric.assign(2, std::vector<float>(written.base.size(), 0.5f));
    written.asymmetric.assign(1, std::vector<float>(written.base.size(), -1.0f));
    if (egm != 0)
        QVERIFY(writeEgm(base + ".egm", written));
    if (egm == 3) {
        const QString path = dir.filePath("head.egm");
        // The old bytes are read completely before the file is opened for writing, as the argument
        // is evaluated before the call.
        QVERIFY(writeBytes(path, fileBytes(path).chopped(2)));
    }

    MorphModel model;
    QCOMPARE(loadMorphModel(base, model), loads);
    // The counts are checked after failed loads as well, where both must be zero.
    QCOMPARE(int(model.vertexCount()), vertices);
    QCOMPARE(int(model.symmetric.size() + model.asymmetric.size()), morphs);
}

void TestPhotofit::applyCoefficients_data()
{
    // Maps a mode's index to its weight; modes not named stay at zero.
    QTest::addColumn<Coefficients>("symmetric");
    QTest::addColumn<Coefficients>("asymmetric");
    QTest::addColumn<bool>("emptyAsymmetric"); // the asymmetric vector as 0 × 0
    QTest::addColumn<QVector<float>>("shift"); // added to every coordinate of the base

    QTest::newRow("zeros give the base") << Coefficients{} << Coefficients{} << false << QVector<float>{0, 0, 0};
    QTest::newRow("one symmetric unit") << Coefficients{{0, 1}} << Coefficients{} << false << QVector<float>{1, 2, 3};
    // In x, 2 * -4 - 0.5 * 10 gives -13; in y nothing moves; in z, 2 * 0.25 gives 0.5.
    QTest::newRow("both sets weighted") << Coefficients{{1, 2}} << Coefficients{{0, -0.5f}} << false
                                        << QVector<float>{2 * -4 - 0.5f * 10, 0, 2 * 0.25f};
    // The model has two symmetric morphs and one asymmetric, so indices 10, 49 and 5 have nothing
    // to act on and only the first unit shows.
    QTest::newRow("coefficients past the morphs do nothing")
        << Coefficients{{0, 1}, {10, 3}, {49, 9}} << Coefficients{{5, 7}} << false << QVector<float>{1, 2, 3};
    QTest::newRow("an empty vector adds nothing") << Coefficients{{0, 1}} << Coefficients{} << true
                                                  << QVector<float>{1, 2, 3};
}

void TestPhotofit::applyCoefficients()
{
    QFETCH(Coefficients, symmetric);
    QFETCH(Coefficients, asymmetric);
    QFETCH(bool, emptyAsymmetric);
    QFETCH(QVector<float>, shift);

    // Every vertex moves alike under each morph: (1, 2, 3), (-4, 0, 0.25) and (10, 0, 0).
    const FaceMesh mesh = smallMesh();
    MorphModel model;
    model.base = mesh.vertices;
    // Repeats one offset for each vertex, so the expected shift depends only on the axis.
    const auto uniform = [&](float x, float y, float z) {
        std::vector<float> morph;
        for (std::size_t i = 0; i < mesh.vertexCount(); ++i)
            morph.insert(morph.end(), {x, y, z});
        return morph;
    };
    model.symmetric = {uniform(1, 2, 3), uniform(-4, 0, 0.25f)};
    model.asymmetric = {uniform(10, 0, 0)};
    // Through the file, so that its 16-bit steps are part of what is checked.
    const std::string base = local(m_dir.filePath("apply"));
    QVERIFY(writeTri(base + ".tri", mesh) && writeEgm(base + ".egm", model));
    MorphModel loaded;
    QVERIFY(loadMorphModel(base, loaded));

    FaceCoefficients c = OrlTest::faceCoefficients(symmetric, asymmetric);
    if (emptyAsymmetric)
        c.asymmetricShape = FloatMatrix();
    // Keeps the surfaces but drops the vertices, so the call has to size and fill the vertex list
    // itself.
    FaceMesh out = mesh;
    out.vertices.clear();
    // The qualification is needed: inside this class the plain name finds the test slot, which
    // hides the library function.
    Fg::applyCoefficients(loaded, c, out);
    QCOMPARE(out.vertices.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < out.vertices.size(); ++i) {
        // The remainder picks the axis: value 7 is the y of vertex 2, so shift[1] applies.
        const float expected = mesh.vertices[i] + shift[int(i % 3)];
        // The tolerance leaves room for the rounding of the morphs to 16-bit steps.
        QVERIFY2(qAbs(out.vertices[i] - expected) < 1e-3f,
                 qPrintable(QString("value %1: %2 instead of %3").arg(i).arg(out.vertices[i]).arg(expected)));
    }
}

void TestPhotofit::landmarkModelRoundTrip()
{
    LandmarkModel model;
    // Each value is different, so reordered numbers show up, and multiples of one half are exact
    // in a float, so == is a fair comparison.
    for (int i = 0; i < LandmarkCount * 3; ++i)
        model.mean.push_back(float(i) * 0.5f - 7);
    // Two symmetric modes against one asymmetric: sets swapped in the file could not compare
    // equal.
    model.symmetric = {std::vector<float>(LandmarkCount * 3, 0.125f), std::vector<float>(LandmarkCount * 3, -3)};
    model.asymmetric = {std::vector<float>(LandmarkCount * 3, 2)};
    const std::string path = local(m_dir.filePath("round.lmm"));
    QVERIFY(writeLandmarkModel(path, model));
    LandmarkModel back;
    QVERIFY(readLandmarkModel(path, back));
    QVERIFY(back.mean == model.mean && back.symmetric == model.symmetric && back.asymmetric == model.asymmetric);

    const QString file = QString::fromStdString(path);
    // The shortened file is read into the model that was just filled, so the failed read also has
    // to clear it.
    QVERIFY(writeBytes(file, fileBytes(file).left(200)));
    QVERIFY(!readLandmarkModel(path, back));
    QVERIFY(back.mean.empty());
}

void TestPhotofit::shippedHead()
{
    FaceMesh mesh;
    // Read separately for its faces, which the checks below walk through; the morph model must
    // agree on the vertex count.
    QVERIFY(readTri(local(OrlTest::headModelBase()) + ".tri", mesh));
    MorphModel model;
    QVERIFY(loadMorphModel(local(OrlTest::headModelBase()), model));
    QCOMPARE(model.vertexCount(), mesh.vertexCount());
    QCOMPARE(int(model.symmetric.size()), kSymmetricModeCount);
    QCOMPARE(int(model.asymmetric.size()), kAsymmetricModeCount);
    QCOMPARE(int(m_model.mean.size()), LandmarkCount * 3);
    QCOMPARE(int(m_model.symmetric.size()), kSymmetricModeCount);
    QCOMPARE(int(m_model.asymmetric.size()), kAsymmetricModeCount);

    // Printable: closed, every edge used once in each direction, faces turned outwards.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    // Sums the signed volumes of tetrahedra between the origin and each triangle. For a closed
    // surface the sum is the enclosed volume wherever the origin lies, and it is positive when the
    // faces turn outwards.
    double volume = 0;
    const auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const float *p = &mesh.vertices[3 * a];
        const float *q = &mesh.vertices[3 * b];
        const float *r = &mesh.vertices[3 * c];
        // The determinant of the three corners over 6: corners at 1 on the x, y and z axes, in
        // this order, give 1/6, and the reverse order gives -1/6.
        volume += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0])
                   + p[2] * (q[0] * r[1] - q[1] * r[0])) / 6.0;
    };
    for (const FaceSurface &surface : mesh.surfaces) {
        for (const auto &t : surface.triangles) {
            triangle(t[0], t[1], t[2]);
            // Edges are counted with their direction: triangle (0, 1, 2) adds 0-1, 1-2 and 2-0,
            // and the neighbour across the first must add 1-0.
            for (int i = 0; i < 3; ++i)
                ++edges[{t[i], t[(i + 1) % 3]}];
        }
        for (const auto &q : surface.quads) {
            // The quad is split along the diagonal from corner 0 to corner 2 for the volume only.
            // The loop below counts just its four sides, as the diagonal is no edge of the mesh.
            triangle(q[0], q[1], q[2]);
            triangle(q[2], q[3], q[0]);
            for (int i = 0; i < 4; ++i)
                ++edges[{q[i], q[(i + 1) % 4]}];
        }
    }
    for (const auto &[edge, uses] : edges) {
        // A count above 1 means a doubled face or a neighbour turned the wrong way; a missing
        // reverse edge means a hole.
        QVERIFY2(uses == 1 && edges.count({edge.second, edge.first}) == 1,
                 qPrintable(QString("edge %1-%2").arg(edge.first).arg(edge.second)));
    }
    // Two to six litres. A head turned inside out would give a negative volume and fail the lower
    // bound.
    QVERIFY2(volume > 2.0e6 && volume < 6.0e6, qPrintable(QString("volume %1 mm³").arg(volume)));

    // The landmarks lie on the head and the model's face points forwards (+z), eyes above the mouth.
    for (int id = 0; id < LandmarkCount; ++id) {
        // Measures to the nearest vertex, not to the surface, so a landmark in the middle of a
        // large face counts as farther away than it is.
        double nearest = 1e9;
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            double d = 0;
            for (int a = 0; a < 3; ++a)
                d += std::pow(double(mesh.vertices[3 * v + a]) - m_model.mean[std::size_t(3 * id + a)], 2);
            nearest = std::min(nearest, std::sqrt(d));
        }
        QVERIFY2(nearest < 12, qPrintable(QString("landmark %1 lies %2 mm from the mesh").arg(id).arg(nearest)));
    }
    // Axis 0 is x, 1 is y and 2 is z, in the model's flat list of triples.
    const auto at = [&](int id, int axis) { return m_model.mean[std::size_t(3 * id + axis)]; };
    QVERIFY(at(NOSE_TIP, 2) > at(SELLION, 2) && at(EYE_RIGHT_CENTRE, 1) > at(MOUTH_RIGHT, 1));
    // The head's own right side lies at negative x.
    QVERIFY(at(EYE_RIGHT_CENTRE, 0) < 0 && at(EYE_LEFT_CENTRE, 0) > 0);
}

void TestPhotofit::fitRecoversCoefficients_data()
{
    QTest::addColumn<Coefficients>("symmetric");
    QTest::addColumn<Coefficients>("asymmetric");
    QTest::addColumn<bool>("profilesSwapped");

    QTest::newRow("the mean head") << Coefficients{} << Coefficients{} << false;
    QTest::newRow("one symmetric mode") << Coefficients{{0, 1.5f}} << Coefficients{} << false;
    QTest::newRow("a later symmetric mode") << Coefficients{{4, -1.2f}} << Coefficients{} << false;
    QTest::newRow("one asymmetric mode") << Coefficients{} << Coefficients{{0, 1.8f}} << false;
    // Uses the highest indices that the fit below may move: symmetric modes 0 to 5 and asymmetric
    // modes 0 to 2. A row with a higher mode could not be recovered.
    QTest::newRow("several of both") << Coefficients{{0, 1.5f}, {1, -1}, {3, 0.7f}, {5, 0.4f}}
                                     << Coefficients{{0, 1.2f}, {1, -0.8f}, {2, 0.5f}} << false;
    // The side of a profile follows from the marks, not from the photograph's place in the list.
    QTest::newRow("left profile before the right") << Coefficients{{0, -1}, {2, 0.8f}} << Coefficients{{1, 1}} << true;
}

void TestPhotofit::fitRecoversCoefficients()
{
    QFETCH(Coefficients, symmetric);
    QFETCH(Coefficients, asymmetric);
    QFETCH(bool, profilesSwapped);

    const FaceCoefficients truth = OrlTest::faceCoefficients(symmetric, asymmetric);
    // Swaps only the order of the two profiles; the front photograph stays first.
    const View second = profilesSwapped ? View::Left : View::Right;
    const View third = profilesSwapped ? View::Right : View::Left;
    const PhotofitImage images[3] = {photograph(m_model, truth, View::Front, kPoses[0]),
                                     photograph(m_model, truth, second, kPoses[1]),
                                     photograph(m_model, truth, third, kPoses[2])};
    Photofit fit;
    QVERIFY(fit.loadModel(local(OrlTest::photofitModelFolder()).c_str()));
    QVERIFY(fit.setImages(3, images));
    // Six symmetric and three asymmetric morphs: as many as three photographs determine well.
    QCOMPARE(fit.fit(0.1f, nullptr, 6, 3), int(FitOk));
    // The first argument asks for the fitted values; with false, as at the end of this slot, the
    // mean head comes back even after a successful fit.
    const FaceCoefficients c = fit.coefficients(true, false, 0, 0);
    QCOMPARE(int(c.symmetricShape.rows), kSymmetricModeCount);
    QCOMPARE(int(c.asymmetricShape.rows), kAsymmetricModeCount);
    // Runs over all modes, so those beyond the six that were fitted must have stayed near zero.
    for (int k = 0; k < kSymmetricModeCount; ++k) {
        const float want = truth.symmetricShape.data[std::size_t(k)];
        const float got = c.symmetricShape.data[std::size_t(k)];
        // The marks were cut to whole pixels, so the coefficients can only come back
        // approximately.
        QVERIFY2(qAbs(got - want) < 0.05f, qPrintable(QString("symmetric %1: %2 instead of %3").arg(k).arg(got).arg(want)));
    }
    for (int k = 0; k < kAsymmetricModeCount; ++k) {
        const float want = truth.asymmetricShape.data[std::size_t(k)];
        const float got = c.asymmetricShape.data[std::size_t(k)];
        QVERIFY2(qAbs(got - want) < 0.05f, qPrintable(QString("asymmetric %1: %2 instead of %3").arg(k).arg(got).arg(want)));
    }
    QVERIFY(fit.relativeResidual() < 0.01);
    QVERIFY(fit.coefficients(false, false, 0, 0).symmetricShape.data == FaceCoefficients().symmetricShape.data);
}

void TestPhotofit::fitResults_data()
{
    QTest::addColumn<int>("marks"); // 0 projected, 1 with noise, 2 scattered, 3 front and profiles mixed up
    QTest::addColumn<bool>("loadModel");
    QTest::addColumn<bool>("setImages");
    QTest::addColumn<int>("code");

    QTest::newRow("marks where the head puts them") << 0 << true << true << int(FitOk);
    QTest::newRow("marks a few millimetres off") << 1 << true << true << int(FitOk);
    QTest::newRow("marks scattered over the photographs") << 2 << true << true << int(FitMarksDoNotFit);
    QTest::newRow("profile marks upside down") << 3 << true << true << int(FitMarksDoNotFit);
    // Images are accepted before a model is loaded; only the fit itself reports that the model is
    // missing.
    QTest::newRow("no model") << 0 << false << true << int(FitNoModel);
    QTest::newRow("no images") << 0 << true << false << int(FitNoImages);
}

void TestPhotofit::fitResults()
{
    QFETCH(int, marks);
    QFETCH(bool, loadModel);
    QFETCH(bool, setImages);
    QFETCH(int, code);

    // The first symmetric coefficient must not be zero here, because the last check of fitResults
    // takes it as the sign of a fit.
    const FaceCoefficients truth = OrlTest::faceCoefficients({{0, 1}, {2, -0.5f}}, {{0, 0.7f}});
    // A standard deviation of 12 pixels; the seeds 1 to 3 below give each photograph its own
    // offsets.
    const double noise = marks == 1 ? 12 : 0;
    PhotofitImage images[3] = {photograph(m_model, truth, View::Front, kPoses[0], noise, 1),
                               photograph(m_model, truth, View::Right, kPoses[1], noise, 2),
                               photograph(m_model, truth, View::Left, kPoses[2], noise, 3)};
    std::mt19937 random(7);
    // Both limits are included and lie well inside the 2000 pixels, so setImages accepts the
    // scattered marks and the refusal has to come from the fit.
    std::uniform_int_distribution<int> anywhere(100, 1900);
    for (PhotofitImage &image : images) {
        for (int k = 0; k < image.pointCount; ++k) {
            if (marks == 2) {
                image.x[k] = anywhere(random);
                image.y[k] = anywhere(random);
            } else if (marks == 3 && &image != &images[0]) {
                // Mirrors the height, so a mark at 800 moves to 1200, while the front marks stay
                // upright. A mark at 0 would land on 2000, which setImages refuses.
                image.y[k] = 2000 - image.y[k];
            }
        }
    }

    Photofit fit;
    if (loadModel)
        QVERIFY(fit.loadModel(local(OrlTest::photofitModelFolder()).c_str()));
    if (setImages)
        QVERIFY(fit.setImages(3, images));
    QList<int> steps;
    // Returning false lets the fit go on; cancel covers the answer true.
    const int result = fit.fit(53.0f, [&](int step) { steps << step; return false; }, 0, 0);
    QCOMPARE(result, code);
    // The wizard's bar has room for six steps of the fit.
    QVERIFY2(steps.size() <= 6, qPrintable(QString("%1 steps").arg(steps.size())));
    // Each call reports a single step, so the number of calls is the whole progress.
    QVERIFY(std::all_of(steps.begin(), steps.end(), [](int s) { return s == 1; }));
    // A fit that lacks its model or images may end without reporting a step.
    if (loadModel && setImages)
        QVERIFY(!steps.isEmpty());
    // The true value is 1, so a fit that worked leaves it away from zero, and one that failed must
    // leave the zero of the mean head.
    const bool fitted = fit.coefficients(true, false, 0, 0).symmetricShape.data[0] != 0;
    QCOMPARE(fitted, code == FitOk);
}

void TestPhotofit::refusedImages_data()
{
    QTest::addColumn<int>("change"); // which field of the front record is spoilt, and how
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error");

    const QString count = QStringLiteral("Invalid number of user points (must be 11 or 9) in image");
    QTest::newRow("ten marks") << 0 << 10 << count;
    QTest::newRow("no marks") << 0 << 0 << count;
    // A landmark table can be built from six points, but an image needs a complete set of marks.
    QTest::newRow("six marks") << 0 << 6 << count;
    QTest::newRow("more than a record holds") << 0 << 12 << count;
    QTest::newRow("no width") << 1 << 0 << QStringLiteral("Invalid image");
    // The width stays 2000, so a stride of 100 could not hold one row.
    QTest::newRow("row stride below the width") << 2 << 100 << QStringLiteral("Invalid image");
    QTest::newRow("no pixels") << 3 << 0 << QStringLiteral("Invalid image");
    QTest::newRow("a mark left of the photograph") << 4 << -1 << QStringLiteral("User point outside image");
    // Rows run from 0 to 1999, so 2000 is the first one outside.
    QTest::newRow("a mark below the photograph") << 5 << 2000 << QStringLiteral("User point outside image");
}

void TestPhotofit::refusedImages()
{
    QFETCH(int, change);
    QFETCH(int, value);
    QFETCH(QString, error);

    // All coefficients are zero, which is the mean head.
    const FaceCoefficients mean;
    PhotofitImage images[3] = {photograph(m_model, mean, View::Front, kPoses[0]),
                               photograph(m_model, mean, View::Right, kPoses[1]),
                               photograph(m_model, mean, View::Left, kPoses[2])};
    Photofit fit;
    QVERIFY(fit.loadModel(local(OrlTest::photofitModelFolder()).c_str()));
    // Accepted unchanged first, so the later refusal comes from the one spoilt field, and there
    // are images for it to drop.
    QVERIFY(fit.setImages(3, images));
    // A reference, so the change reaches the array that is passed again below.
    PhotofitImage &front = images[0];
    switch (change) {
    case 0: front.pointCount = value; break;
    case 1: front.width = value; break;
    case 2: front.rowStride = value; break;
    case 3: front.pixels = nullptr; break;
    case 4: front.x[3] = value; break;
    // The last of the eleven front marks, so a check that stops early would miss it.
    case 5: front.y[10] = value; break;
    }
    QVERIFY(!fit.setImages(3, images));
    // Only the start is compared, which leaves the message free to go on with details.
    QVERIFY2(QString::fromStdString(fit.lastError()).startsWith(error), fit.lastError().c_str());
    // The images taken before are dropped with the refused ones.
    QCOMPARE(fit.fit(53.0f, nullptr, 0, 0), int(FitNoImages));
}

void TestPhotofit::cancel()
{
    const FaceCoefficients truth = OrlTest::faceCoefficients({{0, 1}}, {});
    const PhotofitImage images[3] = {photograph(m_model, truth, View::Front, kPoses[0]),
                                     photograph(m_model, truth, View::Right, kPoses[1]),
                                     photograph(m_model, truth, View::Left, kPoses[2])};
    Photofit fit;
    QVERIFY(fit.loadModel(local(OrlTest::photofitModelFolder()).c_str()));
    QVERIFY(fit.setImages(3, images));
    QCOMPARE(fit.fit(53.0f, nullptr, 0, 0), int(FitOk));
    // Copied before anything else happens, as the reference for the check after the cancelled fit.
    const FaceCoefficients before = fit.coefficients(true, false, 0, 0);

    // Marks of the mean head, whose own fit would end near zero and not near 1, so a result
    // replaced by the cancelled run would differ from the copy.
    const PhotofitImage other[3] = {photograph(m_model, FaceCoefficients(), View::Front, kPoses[0]),
                                    photograph(m_model, FaceCoefficients(), View::Right, kPoses[1]),
                                    photograph(m_model, FaceCoefficients(), View::Left, kPoses[2])};
    QVERIFY(fit.setImages(3, other));
    int calls = 0;
    // Answering true on the first call ends the fit by an exception, not by a result code; the
    // count below shows that no further step was reported.
    QVERIFY_EXCEPTION_THROWN(fit.fit(53.0f, [&](int) { return ++calls == 1; }, 0, 0), FgExceptionUserCancel);
    QCOMPARE(calls, 1);
    // A cancelled fit keeps the coefficients of the last one that ended.
    QVERIFY(fit.coefficients(true, false, 0, 0).symmetricShape.data == before.symmetricShape.data);
}

// Creates a QCoreApplication but needs no display.
QTEST_GUILESS_MAIN(TestPhotofit)
#include "tst_photofit.moc"
