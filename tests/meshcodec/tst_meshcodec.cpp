/*
 * Checks a mesh codec plugin for STL from the outside: it is found through PluginHost, driven
 * through the ModelFile interface, and judged by the meshes, signals and bytes that come out.
 * Small builders make triangle lists and encode them as binary or ASCII STL, writeFixture puts the
 * bytes in a shared temporary folder, and trianglesOf turns a mesh back into corner positions to
 * compare with the input. Reads run either directly through Read or through StartRead, where spies
 * collect progress and completion. The spies must be attached before the start call, because a
 * worker may finish before the test looks again.
 */
#include "modelfile.h"
#include "oltrimesh.h"
#include "pluginhost.h"

#include <QDataStream>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;
using Triangles = QVector<Triangle>;

// A closed unit cube, counter-clockwise seen from outside.
Triangles cube()
{
    // Corners 0 to 3 go round the bottom at z = 0 and 4 to 7 sit above them at z = 1, so corner i
    // + 4 is straight above corner i.
    const Corner p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Two triangles per side. Their 36 corners fall on 8 positions, which is where the "8
    // vertices, 12 faces" expected by many tests comes from. The winding matters to writeThenRead,
    // which derives outward normals from it: {0, 2, 1} gives (0, 0, -1) for the bottom.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    Triangles tris;
    for (const auto &face : f)
        tris.append({p[face[0]], p[face[1]], p[face[2]]});
    return tris;
}

// Takes the list by value, so the caller's triangles stay as they were and the shifted copy is
// returned.
Triangles moved(Triangles tris, float dx)
{
    for (Triangle &t : tris) {
        for (Corner &c : t)
            c[0] += dx;
    }
    return tris;
}

// A strip of separate triangles along x at height z; the numbers print exactly.
Triangles strip(int count, float z)
{
    // Triangle i has the corners (i, 0), (i + 1, 0) and (i, 1), so neighbours meet in one corner
    // and no triangle repeats. A dropped, doubled or swapped triangle therefore shows when the
    // result is compared with the list.
    Triangles tris;
    for (int i = 0; i < count; ++i)
        tris.append({Corner{float(i), 0, z}, Corner{float(i) + 1, 0, z}, Corner{float(i), 1, z}});
    return tris;
}

// Six corners on four positions: (1, 0, 0) and (0, 1, 0) occur in both triangles, so a welded mesh
// has 4 vertices.
Triangles twoSharingAnEdge()
{
    return {{Corner{0, 0, 0}, Corner{1, 0, 0}, Corner{0, 1, 0}}, {Corner{1, 0, 0}, Corner{1, 1, 0}, Corner{0, 1, 0}}};
}

// Encodes the layout of 80 header bytes, a 4-byte count and 50 bytes per triangle, so the cube
// takes 84 + 12 * 50 = 684 bytes. A count of -1 writes the real number of triangles; a count of
// zero or more is written as given, which lets a test claim more triangles than the file holds.
QByteArray binaryStl(const Triangles &tris, const QByteArray &header = QByteArray(), qint64 count = -1)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // At its default precision QDataStream would write each float as an 8-byte double and break
    // the 50-byte records.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // Cut to 80 bytes, then filled up with zeros, so the count starts at byte 80 whatever header
    // is passed.
    QByteArray head = header.left(80);
    head.append(QByteArray(80 - head.size(), '\0'));
    // Written raw because streaming a QByteArray with << would put its length in front.
    out.writeRawData(head.constData(), 80);
    out << quint32(count < 0 ? tris.size() : count);
    for (const Triangle &t : tris) {
        // The same normal goes with every triangle, whatever its winding; the reading tests
        // compare corner positions only.
        out << 0.0f << 0.0f << 1.0f;
        for (const Corner &c : t)
            out << c[0] << c[1] << c[2];
        // The two attribute bytes that complete a record: 12 floats * 4 + 2 = 50.
        out << quint16(0);
    }
    return data;
}

// Encodes one "solid" block. With endsolid false the text stops after the last endfacet. The exact
// layout counts, because several tests search this text for pieces such as "endfacet\n  facet" and
// damage it there.
QByteArray asciiStl(const Triangles &tris, bool endsolid = true)
{
    QByteArray text = "solid fixture\n";
    for (const Triangle &t : tris) {
        text += "  facet normal 0 0 1\n    outer loop\n";
        // QByteArray::number prints six significant digits by default, so fixture coordinates must
        // fit in that to come back unchanged: 59999 and -4.75 do, 1234567 would not.
        for (const Corner &c : t)
            text += "      vertex " + QByteArray::number(c[0]) + ' ' + QByteArray::number(c[1]) + ' '
                    + QByteArray::number(c[2]) + '\n';
        text += "    endloop\n  endfacet\n";
    }
    if (endsolid)
        text += "endsolid fixture\n";
    return text;
}

// Copies the bit pattern so that values which compare equal can be told apart: 0.0f and -0.0f are
// equal as floats but differ in the sign bit.
quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A reference for the welded vertex list: every distinct position once, ascending; std::set
// compares floats the way the reader must (exactly, +0 equal to -0).
std::vector<Corner> distinctCorners(const Triangles &tris)
{
    // Arrays compare lexicographically, so the set sorts by x, then y, then z. The input must hold
    // no NaN, which has no place in that order; callers pass only the triangles that survive the
    // read.
    std::set<Corner> corners;
    for (const Triangle &t : tris)
        corners.insert(t.begin(), t.end());
    return {corners.begin(), corners.end()};
}

// Signals come from the file object's worker, which may finish before a spy starts waiting.
bool received(QSignalSpy &spy)
{
    // QSignalSpy::wait only notices signals that arrive after it starts, so the count is looked at
    // first; otherwise an early finish would cost the full 10 seconds and then count as a failure.
    return spy.count() > 0 || spy.wait(10000);
}

// Gives a new file object per call, or null when no plugin serves the suffix. The tests use the
// result unchecked, relying on initTestCase having tried it first.
QSharedPointer<ModelFile> createStlFile()
{
    return PluginHost::createFile<ModelFileInterface>(QStringLiteral("stl"));
}

// What a read through StartRead delivers, as the main window sees it.
struct AsyncRead {
    // Stays 0 when the open or the start fails or no completion arrives in time, which tells such
    // a run from one that completed with a null mesh.
    int completions = 0;
    QSharedPointer<OlTriMesh> mesh;
    QString path;
    // The progress fractions in the order they came, and whether every total was 100.
    QVector<qint64> steps;
    // Starts true and is only ever cleared, so it also reads true when there were no steps; a test
    // has to check the steps too.
    bool outOfHundred = true;
};

// Runs one read from open to completion and copies out what the spies recorded. It returns the
// result with its defaults on a failed open, a refused start or a timeout, so the calling test
// fails on its own checks instead of here.
AsyncRead readAsync(const QString &path)
{
    AsyncRead result;
    QSharedPointer<ModelFile> file = createStlFile();
    if (!file->Open(path, QIODevice::ReadOnly))
        return result;
    // Both spies are in place before StartRead, so no signal of this read is missed. A spy can
    // only store argument types known to the meta-type system, hence the registration in
    // initTestCase.
    QSignalSpy done(file->GetQObject(), SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>, QString)));
    QSignalSpy progress(file->GetQObject(), SIGNAL(setProgress(qint64, qint64)));
    if (!file->StartRead() || !received(done))
        return result;
    result.completions = done.count();
    result.mesh = done.at(0).at(0).value<QSharedPointer<OlTriMesh>>();
    result.path = done.at(0).at(1).toString();
    for (const QList<QVariant> &step : progress) {
        result.steps.append(step.at(0).toLongLong());
        result.outOfHundred = result.outOfHundred && step.at(1).toLongLong() == 100;
    }
    return result;
}

// No step at or below the one before it.
bool onlyGrows(const QVector<qint64> &steps)
{
    // Searches for a neighbouring pair whose first value is greater than or equal to its second.
    // {3, 7, 7} contains such a pair and fails, {3, 7, 9} does not. Empty and one-element lists
    // pass, so callers check the number of steps separately.
    return std::adjacent_find(steps.begin(), steps.end(), std::greater_equal<qint64>()) == steps.end();
}

// The triangles of a mesh as corner positions, in face order.
Triangles trianglesOf(const OlTriMesh &mesh)
{
    // Resolves each face through the vertex list, so the result does not depend on how the
    // vertices are numbered. That is what lets a mesh with sorted, welded vertices be compared
    // directly with the triangles of the file.
    Triangles tris;
    for (const auto &f : mesh.faces) {
        Triangle t;
        for (int i = 0; i < 3; ++i)
            t[i] = {mesh.vertices[f[i]][0], mesh.vertices[f[i]][1], mesh.vertices[f[i]][2]};
        tris.append(t);
    }
    return tris;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a Triangles column in largeAsciiBodies.
Q_DECLARE_METATYPE(Triangles)

// Truncates a file the first time it hears of progress, as a program rewriting it would.
class Truncator : public QObject {
    Q_OBJECT

public:
    // The size is the length in bytes the file is cut to, not the amount removed.
    Truncator(const QString &path, qint64 size) : m_path(path), m_size(size) {}
    bool shrunk = false;

public slots:
    // Takes no arguments, which Qt allows for a slot connected to a signal that has some. If the
    // resize fails, shrunk stays false and the next progress signal tries again. Once it has
    // worked, later signals do nothing, which matters when the same file object reads a rewritten
    // file afterwards.
    void shrink()
    {
        if (!shrunk)
            shrunk = QFile::resize(m_path, m_size);
    }

private:
    QString m_path;
    qint64 m_size;
};

// Qt Test runs each private slot as a test, in the order declared here, and takes the rows for a
// test from the slot of the same name ending in _data. writeFixture is a plain private method so
// that it is not run as a test. Each test creates its own file object, so tests share only the
// temporary folder.
class TestMeshCodec : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pluginIdentity();
    void suffixMatching_data();
    void suffixMatching();
    void read_data();
    void read();
    void readKeepsFileOrder();
    void readDropsDegenerateTriangles();
    void asciiNumbers_data();
    void asciiNumbers();
    void largeMeshMatchesPlainWeld_data();
    void largeMeshMatchesPlainWeld();
    void largeAsciiBodies_data();
    void largeAsciiBodies();
    void fileShrinkingWhileReadGivesNull_data();
    void fileShrinkingWhileReadGivesNull();
    void reuseForSynchronousReads();
    void asyncRead();
    void asyncReadOfEmptyFile();
    void pathAndCloseAfterFinishedRead();
    void destroyWhileReading();
    void writeThenRead();
    void writeEmptyQueue();
    void writeToFullDiskReportsNothingWritten();
    void failedOpenIsSafe();

private:
    QString writeFixture(const QString &name, const QByteArray &data);
    // Deleted with its contents when the test object goes. Fixtures written under the same name
    // replace each other, so a test must not rely on a file from an earlier one.
    QTemporaryDir m_dir;
};

// Runs once before the other slots. When a check here fails, Qt Test skips the remaining tests, so
// a plugin that cannot be found gives one clear message instead of null pointers in every test.
void TestMeshCodec::initTestCase()
{
    registerOlTriMeshMetaType();
    QVERIFY(m_dir.isValid());
    QVERIFY2(createStlFile(), qPrintable("no plugin serves stl in " + PluginHost::pluginFolder()));
}

// Returns the full path, or an empty string when the file cannot be opened or not all bytes are
// accepted. The QFile closes on return, so the data is flushed before a reader opens the path.
QString TestMeshCodec::writeFixture(const QString &name, const QByteArray &data)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// Finds the codec among all plugin files by its class name and requires exactly one match, so both
// a missing plugin and a second copy in the folder fail the test.
void TestMeshCodec::pluginIdentity()
{
    int found = 0;
    for (const QString &path : PluginHost::pluginFiles()) {
        QPluginLoader loader(path);
        // The metadata can be read without loading the library, so other plugins in the folder are
        // skipped before instance() would load them.
        const QJsonObject meta = loader.metaData();
        if (meta.value("className").toString() != "MeshCodecInterface")
            continue;
        ++found;
        QCOMPARE(meta.value("IID").toString(), QStringLiteral("com.velmoria3d.Orlindesk.ModelFileInterface"));
        // moc leaves out a MetaData object that is empty; either way it reads as empty.
        QVERIFY2(meta.value("MetaData").toObject().isEmpty(), "MetaData must be empty");
        QObject *root = loader.instance();
        QVERIFY(root);
        // Hosts reach the object through Qt's cast by name, so it must answer to its class name,
        // the interface name and the interface identifier. The qobject_cast below depends on the
        // last of these.
        QVERIFY(root->qt_metacast("MeshCodecInterface"));
        QVERIFY(root->qt_metacast("ModelFileInterface"));
        QVERIFY(root->qt_metacast("com.velmoria3d.Orlindesk.ModelFileInterface"));
        auto *iface = qobject_cast<ModelFileInterface *>(root);
        QVERIFY(iface);
        QCOMPARE(iface->GetSuffixes(), QStringList{"stl"});
        QSharedPointer<ModelFile> file = iface->Create();
        QVERIFY(file);
        QCOMPARE(file->GetSuffixes(), QStringList{"stl"});
        // Both pointers must refer to the same object, as tests and hosts connect signals to what
        // GetQObject returns.
        QCOMPARE(file->GetQObject(), static_cast<QObject *>(file.data()));
    }
    QCOMPARE(found, 1);
}

// Case does not matter, but the suffix must be bare: ".stl" and the empty string find nothing.
void TestMeshCodec::suffixMatching_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("served");
    QTest::newRow("lower case") << "stl" << true;
    QTest::newRow("capitals") << "STL" << true;
    QTest::newRow("mixed case") << "Stl" << true;
    QTest::newRow("other format") << "obj" << false;
    QTest::newRow("with the dot") << ".stl" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMeshCodec::suffixMatching()
{
    QFETCH(QString, suffix);
    QFETCH(bool, served);
    QCOMPARE(bool(PluginHost::createFile<ModelFileInterface>(suffix)), served);
    // The default search and the FirstServing search must agree on every row.
    QCOMPARE(bool(PluginHost::createFile<ModelFileInterface>(suffix, PluginHost::Search::FirstServing)), served);
}

// Each row gives the file bytes, whether a mesh is expected at all, and its size after welding. An
// empty mesh and a null one are different results: a text with only a "solid" line is valid with 0
// faces, while a 0-byte file gives null.
void TestMeshCodec::read_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("faces");

    const QByteArray binaryCube = binaryStl(cube());
    QTest::newRow("binary cube") << binaryCube << true << 8 << 12;
    QTest::newRow("ascii cube") << asciiStl(cube()) << true << 8 << 12;
    QTest::newRow("two triangles sharing an edge") << asciiStl(twoSharingAnEdge()) << true << 4 << 2;
    // The header begins with "solid" like an ASCII file, so the first word alone cannot decide the
    // format.
    QTest::newRow("binary with solid header") << binaryStl(cube(), "solid exported by a binary writer") << true << 8
                                              << 12;
    QTest::newRow("solid line only") << QByteArray("solid empty\n") << true << 0 << 0;
    QTest::newRow("solid and endsolid") << QByteArray("solid empty\nendsolid empty\n") << true << 0 << 0;
    QTest::newRow("missing endsolid") << asciiStl(cube(), false) << true << 8 << 12;
    QTest::newRow("text after endsolid") << asciiStl(cube()) + "garbage\n" << true << 8 << 12;
    // Assemblies: one "solid ... endsolid" block per body.
    const QByteArray secondBody = asciiStl(moved(cube(), 5));
    QTest::newRow("two bodies") << asciiStl(cube()) + secondBody << true << 16 << 24;
    QTest::newRow("three bodies, blank lines between")
        << asciiStl(cube()) + "\n" + secondBody + "\r\n  \n" + asciiStl(moved(cube(), 10)) << true << 24 << 36;
    // Corners weld across bodies but equal triangles are not merged: two identical cubes give 8
    // vertices and 12 + 12 = 24 faces.
    QTest::newRow("bodies sharing corners") << asciiStl(cube()) + asciiStl(cube()) << true << 8 << 24;
    // Text after an endsolid that does not start a new body ends the read without failing it, so
    // the cube behind the garbage is not counted.
    QTest::newRow("garbage, then a second body") << asciiStl(cube()) + "garbage\n" + secondBody << true << 8 << 12;
    QTest::newRow("body, then a solid with no facets") << asciiStl(cube()) + "solid empty\nendsolid empty\n" << true
                                                       << 8 << 12;
    QTest::newRow("body, then a solid line at the end") << asciiStl(cube()) + "solid empty\n" << true << 8 << 12;
    QTest::newRow("second body without endsolid") << asciiStl(cube()) + asciiStl(moved(cube(), 5), false) << true
                                                  << 16 << 24;
    QTest::newRow("windows line ends") << asciiStl(cube()).replace("\n", "\r\n") << true << 8 << 12;
    // Together with the 1001-byte row below, this pins the limit on trailing bytes: 684 + 1000 =
    // 1684 bytes are accepted, 1685 are refused.
    QTest::newRow("binary with 1000 bytes of padding") << binaryCube + QByteArray(1000, '\0') << true << 8 << 12;
    QTest::newRow("binary with no triangles") << binaryStl({}) << true << 0 << 0;
    // 82 bytes hold the header and only half of the count, which is expected to read as an empty
    // mesh. The truncated row further down has a whole count but 674 of the 684 bytes it calls
    // for, and gives null.
    QTest::newRow("binary too short for a count") << binaryCube.left(82) << true << 0 << 0;

    QTest::newRow("0-byte file") << QByteArray() << false << 0 << 0;
    // Keywords are matched in lower case only, so the same cube in capitals gives null.
    QTest::newRow("capitalised keywords") << asciiStl(cube()).toUpper() << false << 0 << 0;
    QTest::newRow("binary truncated by 10 bytes") << binaryCube.left(binaryCube.size() - 10) << false << 0 << 0;
    QTest::newRow("binary with 1001 bytes of padding") << binaryCube + QByteArray(1001, '\0') << false << 0 << 0;
    // 4294967295 triangles would need about 215 GB, a size that does not fit in 32 bits. The count
    // has to be checked against the file length in wider arithmetic before it is used.
    QTest::newRow("binary count far beyond the file") << binaryStl(cube(), QByteArray(), 0xFFFFFFFFu) << false << 0
                                                      << 0;
    QTest::newRow("vertex with two numbers")
        << QByteArray("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0\nvertex 0 1 0\n"
                      "endloop\nendfacet\nendsolid x\n")
        << false << 0 << 0;
    QTest::newRow("vertex that is not a number")
        << QByteArray("solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 zero 0\nvertex 0 1 0\n"
                      "endloop\nendfacet\nendsolid x\n")
        << false << 0 << 0;
    QByteArray blankLine = asciiStl(twoSharingAnEdge());
    // The pattern relies on the two-space indent written by asciiStl. A blank line is accepted
    // between bodies but not between the facets of one body.
    blankLine.replace("endfacet\n  facet", "endfacet\n\n  facet");
    QTest::newRow("empty line between facets") << blankLine << false << 0 << 0;
    // Works on a copy, since replace changes the array in place. Unlike garbage, a second body
    // that begins properly and then breaks fails the whole read, including the good first body.
    QTest::newRow("second body broken")
        << asciiStl(cube()) + QByteArray(secondBody).replace("outer loop", "outer") << false << 0 << 0;
    // Cuts before the last vertex keyword, so the final facet has its outer loop and two vertices
    // and the text ends there.
    QTest::newRow("facet cut after outer loop") << asciiStl(cube(), false).left(asciiStl(cube(), false).lastIndexOf("vertex"))
                                                << false << 0 << 0;
}

// Reads one row's bytes directly and compares the outcome with the expected sizes. Null or not is
// settled first, so a mesh is only looked into when one was expected and delivered.
void TestMeshCodec::read()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(int, vertices);
    QFETCH(int, faces);

    const QString path = writeFixture(QString("read_%1.stl").arg(QTest::currentDataTag()).replace(' ', '_'), data);
    QVERIFY(!path.isEmpty());
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    QCOMPARE(file->GetFilePath(), path);
    const QSharedPointer<OlTriMesh> mesh = file->Read();
    // Closed before the mesh is examined: the mesh must stand on its own, and Close must succeed
    // after a failed read as well.
    QVERIFY(file->Close());
    QVERIFY2(bool(mesh) == valid, valid ? "expected a mesh, got null" : "expected null, got a mesh");
    if (!mesh)
        return;
    QVERIFY2(int(mesh->vertices.size()) == vertices && int(mesh->faces.size()) == faces,
             qPrintable(QString("got %1 vertices and %2 faces").arg(mesh->vertices.size()).arg(mesh->faces.size())));
    QVERIFY(mesh->colors.empty());
    QVERIFY(mesh->texcoords.empty());
}

void TestMeshCodec::readKeepsFileOrder()
{
    // Faces keep the file's triangles and corners in order, over all bodies of a file;
    // vertices come out sorted.
    const Triangles tris = cube();
    const Triangles bodies = tris + moved(tris, -3);
    // Only the first pair spells out its type; the others follow from it. The last file holds two
    // bodies, whose faces must come out one body after the other.
    for (const auto &[data, expected] :
         {std::pair<QByteArray, Triangles>{binaryStl(tris), tris}, {asciiStl(tris), tris},
          {asciiStl(tris) + asciiStl(moved(tris, -3)), bodies}}) {
        const QString path = writeFixture("order.stl", data);
        QSharedPointer<ModelFile> file = createStlFile();
        QVERIFY(file->Open(path, QIODevice::ReadOnly));
        const QSharedPointer<OlTriMesh> mesh = file->Read();
        QVERIFY(mesh);
        QCOMPARE(trianglesOf(*mesh), expected);
        // Strictly ascending order also proves that no position occurs twice, because equal
        // neighbours would fail the comparison.
        for (size_t i = 1; i < mesh->vertices.size(); ++i) {
            const auto &a = mesh->vertices[i - 1];
            const auto &b = mesh->vertices[i];
            QVERIFY2(std::lexicographical_compare(a.v, a.v + 3, b.v, b.v + 3),
                     qPrintable(QString("vertex %1 is not above vertex %2").arg(i).arg(i - 1)));
        }
    }
}

// Puts four unusable triangles between two good ones. The read must succeed, drop just those four,
// and keep no vertex that only they used.
void TestMeshCodec::readDropsDegenerateTriangles()
{
    const Triangles shared = twoSharingAnEdge();
    const float nan = std::nanf("");
    Triangles tris;
    tris << shared[0];
    tris << Triangle{Corner{5, 5, 5}, Corner{5, 5, 5}, Corner{6, 5, 5}};      // two equal corners
    tris << Triangle{Corner{0, 0, 0}, Corner{2e10f, 0, 0}, Corner{0, 1, 0}};  // beyond the coordinate limit
    // These two corners are different floats, so a test for exact equality would keep the
    // triangle; it has to go because they lie too close together.
    tris << Triangle{Corner{0, 0, 0}, Corner{1, 0, 0}, Corner{0, 0, 4e-6f}};  // corners 4e-6 apart
    tris << Triangle{Corner{0, 0, 0}, Corner{nan, 0, 0}, Corner{0, 1, 0}};    // not a number
    tris << shared[1];
    for (const QByteArray &data : {binaryStl(tris), asciiStl(tris)}) {
        const QString path = writeFixture("degenerate.stl", data);
        QSharedPointer<ModelFile> file = createStlFile();
        QVERIFY(file->Open(path, QIODevice::ReadOnly));
        const QSharedPointer<OlTriMesh> mesh = file->Read();
        QVERIFY(mesh);
        // Four vertices are those of the two good triangles; (5, 5, 5), for one, must not be left
        // over.
        QCOMPARE(int(mesh->vertices.size()), 4);
        QCOMPARE(trianglesOf(*mesh), shared);
    }
}

// A row expects 1 face when the number is usable, 0 when it parses but the triangle is dropped,
// and -1 when the whole read fails. In the row rounded through double, the text lies just above 1
// + 2^-24, halfway between two floats. Its nearest double is exactly that halfway point, which
// then goes to the even neighbour, 1.0f.
void TestMeshCodec::asciiNumbers_data()
{
    // The number rules of QByteArray::toFloat, which ASCII files have always been read with:
    // the text goes to the nearest double first, then to float.
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("faces"); // -1: the read fails
    QTest::addColumn<float>("value");
    QTest::newRow("plain") << QByteArray("12.5") << 1 << 12.5f;
    QTest::newRow("exponent") << QByteArray("1.25e+01") << 1 << 12.5f;
    QTest::newRow("capital exponent") << QByteArray("1.25E1") << 1 << 12.5f;
    QTest::newRow("plus sign") << QByteArray("+12.5") << 1 << 12.5f;
    QTest::newRow("leading dot") << QByteArray("-.5") << 1 << -0.5f;
    QTest::newRow("trailing dot") << QByteArray("12.") << 1 << 12.0f;
    QTest::newRow("leading zeros") << QByteArray("0012.5") << 1 << 12.5f;
    QTest::newRow("nearest float") << QByteArray("0.1") << 1 << 0.1f;
    QTest::newRow("long mantissa") << QByteArray("3.14159265358979323846264338327950288") << 1
                                   << float(3.14159265358979323846);
    // Straight to float this would round up to 1.0000001.
    QTest::newRow("rounded through double") << QByteArray("1.0000000596046448") << 1 << 1.0f;
    QTest::newRow("negative zero") << QByteArray("-0") << 1 << -0.0f;
    QTest::newRow("subnormal float") << QByteArray("1e-40") << 1 << float(1e-40);
    // Exactly "nan", "inf" and "-inf" count as numbers and only cost the triangle. Other
    // spellings, such as "NaN", "-nan" and "infinity" at the end of the list, fail the read.
    QTest::newRow("not a number") << QByteArray("nan") << 0 << 0.0f;
    QTest::newRow("infinity") << QByteArray("inf") << 0 << 0.0f;
    QTest::newRow("negative infinity") << QByteArray("-inf") << 0 << 0.0f;
    // Fits in a float, so it parses, but it is beyond the coordinate limit and the triangle is
    // dropped. The slightly larger 3.4028236e38 no longer fits and fails the read.
    QTest::newRow("largest float") << QByteArray("3.4028234e38") << 0 << 0.0f;
    QTest::newRow("two signs") << QByteArray("+-1") << -1 << 0.0f;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << -1 << 0.0f;
    QTest::newRow("decimal comma") << QByteArray("1,5") << -1 << 0.0f;
    QTest::newRow("exponent without digits") << QByteArray("1e") << -1 << 0.0f;
    QTest::newRow("above the largest float") << QByteArray("3.4028236e38") << -1 << 0.0f;
    // Not zero in the text but zero as a float, which counts as an error. 1e-40 still fits as a
    // subnormal float, and 0.0e-999 passes because its digits are zero to begin with.
    QTest::newRow("underflow") << QByteArray("1e-50") << -1 << 0.0f;
    QTest::newRow("zero underflow") << QByteArray("0.0e-999") << 1 << 0.0f;
    QTest::newRow("word") << QByteArray("twelve") << -1 << 0.0f;
    QTest::newRow("signed nan") << QByteArray("-nan") << -1 << 0.0f;
    QTest::newRow("capital NaN") << QByteArray("NaN") << -1 << 0.0f;
    QTest::newRow("infinity spelled out") << QByteArray("infinity") << -1 << 0.0f;
}

// The other two coordinates keep the corners at least 1 apart, so whether the triangle survives
// depends on the tested number alone.
void TestMeshCodec::asciiNumbers()
{
    QFETCH(QByteArray, number);
    QFETCH(int, faces);
    QFETCH(float, value);
    // The number is the x of all three corners, so the triangle stands in the plane x = value.
    const QByteArray data = "solid n\nfacet normal 0 0 1\nouter loop\nvertex " + number + " 0 0\nvertex " + number
                            + " 1 0\nvertex " + number + " 0 1\nendloop\nendfacet\nendsolid n\n";
    const QString path = writeFixture("number.stl", data);
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    const QSharedPointer<OlTriMesh> mesh = file->Read();
    QVERIFY2(bool(mesh) == (faces >= 0), mesh ? "expected null, got a mesh" : "expected a mesh, got null");
    if (!mesh)
        return;
    QCOMPARE(int(mesh->faces.size()), faces);
    // Compares bits, not values, because == would accept 0 where -0 is expected. Nine significant
    // digits in the message are enough to tell any two floats apart.
    for (const trimesh::vec3 &v : mesh->vertices)
        QVERIFY2(bitsOf(v[0]) == bitsOf(value), qPrintable(QString("read %1, expected %2").arg(double(v[0]), 0, 'g', 9)
                                                           .arg(double(value), 0, 'g', 9)));
}

void TestMeshCodec::largeMeshMatchesPlainWeld_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::newRow("binary") << false;
    QTest::newRow("ascii") << true;
}

// Compares the reader with a simple reference on a big input: the vertices must equal the sorted
// set of distinct corners and the faces must equal the kept triangles, both in order.
void TestMeshCodec::largeMeshMatchesPlainWeld()
{
    // Large enough for the reader to split the work; the corners come from a coarse grid, so
    // many positions repeat and many share x, and one fan puts thousands of corners on a
    // single position. Dropped triangles are spread through the file.
    QFETCH(bool, ascii);
    const float nan = std::nanf("");
    std::mt19937 random(24);
    // Gives multiples of 0.25 centred on zero: 40 steps run from -5 to 4.75. Such values are exact
    // as floats and short in decimal, so the binary and ASCII files carry the same mesh. The cast
    // to int is needed for the subtraction to go below zero.
    auto coordinate = [&](int steps) { return float(int(random() % unsigned(steps)) - steps / 2) * 0.25f; };
    Triangles kept;
    Triangles all;
    for (int i = 0; i < 120000; ++i) {
        Triangle t;
        for (Corner &c : t)
            c = {coordinate(40), coordinate(60), coordinate(80)};
        // About 7000 triangles get the origin as a corner, written with a negative zero in y. It
        // must weld with the grid's ordinary zeros.
        if (i % 17 == 0)
            t[0] = {0.0f, -0.0f, 0.0f};
        // Worked out after t[0] may have been replaced. Comparing for equality is enough here,
        // since different grid points are at least 0.25 apart, far above the distance at which
        // corners count as one.
        const bool degenerate = t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
        // The bad triangles are added beside t, not in its place, so the kept list is unaffected
        // and the reader has gaps to close all through the file.
        if (i % 1001 == 0)
            all.append({t[0], Corner{nan, 0, 0}, t[2]});
        if (i % 1013 == 0)
            all.append({t[0], t[1], Corner{0, 3e10f, 0}});
        all.append(t);
        if (!degenerate)
            kept.append(t);
    }
    // The two rules above add 120 + 119 = 239 bad triangles, so this holds whatever the generator
    // yields. It makes sure that dropping is really exercised.
    QVERIFY(kept.size() < all.size() - 200);

    const AsyncRead read = readAsync(writeFixture("large.stl", ascii ? asciiStl(all) : binaryStl(all)));
    const QSharedPointer<OlTriMesh> mesh = read.mesh;
    QVERIFY(mesh);

    const std::vector<Corner> expected = distinctCorners(kept);
    QCOMPARE(mesh->vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Corner got{mesh->vertices[i][0], mesh->vertices[i][1], mesh->vertices[i][2]};
        QVERIFY2(got == expected[i], qPrintable(QString("vertex %1 differs").arg(i)));
    }
    QVERIFY(trianglesOf(*mesh) == kept);

    // The work is split over threads; progress still comes in growing steps and ends near 100.
    QVERIFY(!read.steps.isEmpty());
    // At most 100 steps, however many triangles there are and however many threads report.
    QVERIFY2(read.steps.size() <= 100, qPrintable(QString("got %1 steps").arg(read.steps.size())));
    QVERIFY2(onlyGrows(read.steps), "every step must be above the one before");
    QVERIFY2(read.steps.last() >= 98, qPrintable(QString("progress ended at %1").arg(read.steps.last())));
}

// Each row is one text, whether it reads at all, and the triangles it must give. The results must
// be the same as for reading the text from start to end, however it is split.
void TestMeshCodec::largeAsciiBodies_data()
{
    // Texts of several megabytes, which the reader splits into pieces at facet lines: every
    // row puts a body boundary, garbage or a broken facet far beyond the first piece.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Triangles>("expected");

    QByteArray bodies;
    Triangles all;
    for (int body = 0; body < 100; ++body) {
        const Triangles tris = strip(600, float(body));
        // A blank line follows every third body, so both kinds of boundary occur. The height z
        // equals the body's index, so triangles of different bodies cannot be mistaken for each
        // other.
        bodies += asciiStl(tris) + (body % 3 == 0 ? "\n" : "");
        all += tris;
    }
    QTest::newRow("a hundred bodies") << bodies << true << all;

    const Triangles first = strip(30000, 0);
    const Triangles second = strip(30000, 1);
    QTest::newRow("garbage, then a second body") << asciiStl(first) + "garbage\n" + asciiStl(second) << true << first;
    // 3 MiB of line ends, so a long stretch between the bodies contains no facet line at all.
    const QByteArray blankLines(3 << 20, '\n');
    QTest::newRow("blank lines, then a second body")
        << asciiStl(first) + blankLines + asciiStl(second) << true << first + second;
    QByteArray facetsOnly = asciiStl(second);
    // Removes the "solid" line. Facets that follow an endsolid without a new "solid" count as
    // garbage, so only the first body is expected even though these facets are well formed.
    facetsOnly.remove(0, facetsOnly.indexOf('\n') + 1);
    QTest::newRow("blank lines, then facets without a solid line")
        << asciiStl(first) + blankLines + facetsOnly << true << first;

    QByteArray broken = asciiStl(first + second);
    // Looks for a facet in the last tenth of one 60000-triangle body, so nearly everything before
    // the error is good and the read must still give null.
    const int late = broken.indexOf("outer loop", broken.size() * 9 / 10);
    broken.replace(late, 10, "outer");
    QTest::newRow("broken facet near the end") << broken << false << Triangles();
    QByteArray brokenSecond = asciiStl(second);
    // This error lies behind a garbage line that already ended the read, so it must not turn the
    // result into null, even if that part of the text is looked at.
    brokenSecond.replace(brokenSecond.indexOf("endloop", brokenSecond.size() / 2), 7, "endlop");
    QTest::newRow("garbage, then a broken body") << asciiStl(first) + "trailer\n" + brokenSecond << true << first;
}

void TestMeshCodec::largeAsciiBodies()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(Triangles, expected);
    const QString path = writeFixture("bodies.stl", data);
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    const QSharedPointer<OlTriMesh> mesh = file->Read();
    QVERIFY2(bool(mesh) == valid, valid ? "expected a mesh, got null" : "expected null, got a mesh");
    if (!mesh)
        return;
    // The counts are compared first because their failure message shows both numbers; the full
    // comparison can only say that something differs.
    QCOMPARE(int(mesh->faces.size()), expected.size());
    QVERIFY2(trianglesOf(*mesh) == expected, "the triangles differ from the file's");
}

void TestMeshCodec::fileShrinkingWhileReadGivesNull_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::newRow("binary") << false;
    QTest::newRow("ascii") << true;
}

// Another program truncates the file while it is read (an exporter rewriting it): the pages past
// the new end vanish from the reader's mapping. The read gives null, and the program goes on.
void TestMeshCodec::fileShrinkingWhileReadGivesNull()
{
    QFETCH(bool, ascii);
    // Large enough that the reader works on several threads and reports progress early.
    const Triangles tris = strip(ascii ? 60000 : 200000, 0.5f);
    const QByteArray data = ascii ? asciiStl(tris) : binaryStl(tris);
    const QString path = writeFixture("shrinking.stl", data);
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    // Leaves a twentieth of the file: of the 10000084 bytes of the binary one, 500004 remain.
    Truncator truncator(path, data.size() / 20);
    // The direct connection runs the slot inside the signal, in the middle of the read. A queued
    // call would wait for this thread's event loop, which does not run while Read blocks, and the
    // file would shrink too late.
    QVERIFY(connect(file->GetQObject(), SIGNAL(setProgress(qint64, qint64)), &truncator, SLOT(shrink()),
                    Qt::DirectConnection));
    QVERIFY(!file->Read());
    // Shows that the null came from a truncated file; without a progress signal there would have
    // been no truncation to test.
    QVERIFY2(truncator.shrunk, "the read reported no progress to truncate the file at");
    QVERIFY(file->Close());
    // The same object reads what the file holds now.
    QVERIFY(QFile::resize(path, 0));
    QFile rewritten(path);
    QVERIFY(rewritten.open(QIODevice::WriteOnly));
    rewritten.write(binaryStl(cube()));
    rewritten.close();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    const QSharedPointer<OlTriMesh> mesh = file->Read();
    QVERIFY(mesh);
    QCOMPARE(int(mesh->faces.size()), 12);
}

// Reads binary, ASCII and binary again through one object, so anything left over from one file or
// format would show in the next count.
void TestMeshCodec::reuseForSynchronousReads()
{
    // The support nodes read every element mesh through one object.
    const QString first = writeFixture("first.stl", binaryStl(cube()));
    const QString second = writeFixture("second.stl", asciiStl(twoSharingAnEdge()));
    QSharedPointer<ModelFile> file = createStlFile();
    for (const auto &[path, faces] : {std::pair<QString, int>{first, 12}, {second, 2}, {first, 12}}) {
        QVERIFY(file->Open(path, QIODevice::ReadOnly));
        const QSharedPointer<OlTriMesh> mesh = file->Read();
        QVERIFY(mesh);
        QCOMPARE(int(mesh->faces.size()), faces);
        QVERIFY(file->Close());
    }
    // Nothing is open any more, so a second Close reports false.
    QVERIFY(!file->Close());
}

void TestMeshCodec::asyncRead()
{
    // Enough triangles for the progress rule to show.
    Triangles tris;
    for (int i = 0; i < 1000; ++i)
        tris << Triangle{Corner{float(i), 0, 0}, Corner{float(i) + 1, 0, 0}, Corner{float(i), 1, 0}};
    const QString path = writeFixture("async.stl", binaryStl(tris));
    const AsyncRead read = readAsync(path);
    QCOMPARE(read.completions, 1);
    QVERIFY(read.mesh);
    QCOMPARE(int(read.mesh->faces.size()), 1000);
    QCOMPARE(read.path, path);

    // 1000 triangles are enough for nearly every percentage to be reported, hence more than 50
    // steps; the upper bound excludes a signal per triangle.
    QVERIFY2(read.steps.size() > 50 && read.steps.size() <= 100, qPrintable(QString("got %1 steps").arg(read.steps.size())));
    QVERIFY(read.outOfHundred);
    QVERIFY2(onlyGrows(read.steps), "every step must be above the one before");
    // Progress stops at 99. The end of the read is told by ReadCompleted, not by a step of 100.
    QCOMPARE(read.steps.last(), qint64(99));
}

void TestMeshCodec::asyncReadOfEmptyFile()
{
    const QString path = writeFixture("empty.stl", QByteArray());
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    QSignalSpy done(file->GetQObject(), SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>, QString)));
    // The start itself succeeds; that the file holds no mesh is only told by the null pointer in
    // the completion signal.
    QVERIFY(file->StartRead());
    QVERIFY(received(done));
    QVERIFY(!done.at(0).at(0).value<QSharedPointer<OlTriMesh>>());
}

void TestMeshCodec::pathAndCloseAfterFinishedRead()
{
    const QString path = writeFixture("finished.stl", binaryStl(cube()));
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    QSignalSpy done(file->GetQObject(), SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>, QString)));
    file->StartRead();
    QVERIFY(received(done));
    // Let the worker's end close the file.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    // The path outlives the file being closed, and the failing Close below must not clear it
    // either.
    QCOMPARE(file->GetFilePath(), path);
    QVERIFY2(!file->Close(), "the finished read should have closed the file");
    QCOMPARE(file->GetFilePath(), path);
}

void TestMeshCodec::destroyWhileReading()
{
    Triangles tris;
    for (int i = 0; i < 200000; ++i)
        tris << Triangle{Corner{float(i), 0, 0}, Corner{float(i) + 1, 0, float(i)}, Corner{float(i), 1, 0}};
    const QString path = writeFixture("large.stl", binaryStl(tris));

    // Released by the host while the worker runs: the deleter defers to the event loop, and
    // the object then waits for its worker before the file goes away.
    QSharedPointer<ModelFile> file = createStlFile();
    // Does not keep the object alive; it turns null when the object is destroyed, which is how the
    // test sees the deletion.
    QPointer<QObject> watch = file->GetQObject();
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    file->StartRead();
    file.reset();
    // Keeps the event loop running while it polls. A plain check would come before the deferred
    // deletion has had its turn.
    QTRY_VERIFY(watch.isNull());
}

// Writes a queue of three entries, checks the file byte by byte and then reads it back through the
// same object. The call order is header, meshes, then StartWrite.
void TestMeshCodec::writeThenRead()
{
    auto first = QSharedPointer<OlTriMesh>::create();
    for (const Triangle &t : cube()) {
        // Every triangle gets three vertices of its own, 36 in all, so the welding seen at the end
        // is the reader's work and not already in the input.
        const int base = int(first->vertices.size());
        for (const Corner &c : t)
            first->vertices.emplace_back(c[0], c[1], c[2]);
        first->faces.emplace_back(base, base + 1, base + 2);
    }
    auto second = QSharedPointer<OlTriMesh>::create();
    second->vertices = {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}};
    second->faces = {{0, 1, 2}}; // zero area

    const QString path = m_dir.filePath("written.stl");
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::WriteOnly));
    QSignalSpy done(file->GetQObject(), SIGNAL(WriteCompleted(uint)));
    QVERIFY(file->WriteHeader());
    QVERIFY(file->AddMesh(first));
    // A null mesh is accepted and adds nothing to the count.
    QVERIFY(file->AddMesh(QSharedPointer<OlTriMesh>()));
    QVERIFY(file->AddMesh(second));
    file->StartWrite();
    QVERIFY(received(done));
    // 12 triangles of the cube, none for the null mesh and 1 flat triangle.
    QCOMPARE(done.at(0).at(0).toUInt(), 13u);

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // 84 bytes of header and count plus 13 records of 50 bytes, 734 in total.
    QCOMPARE(bytes.size(), 84 + 50 * 13);
    QByteArray header(80, '\0');
    header.replace(0, 20, "Orlindesk export stl");
    QCOMPARE(bytes.left(80), header);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    in.skipRawData(80);
    quint32 count = 0;
    in >> count;
    QCOMPARE(count, 13u);
    const Triangles cubeTris = cube();
    for (int t = 0; t < 13; ++t) {
        float n[3];
        in >> n[0] >> n[1] >> n[2];
        Corner c[3];
        for (Corner &corner : c)
            in >> corner[0] >> corner[1] >> corner[2];
        quint16 attribute = 1;
        in >> attribute;
        QCOMPARE(attribute, quint16(0));
        // The flat triangle has no direction of its own, so its normal is written as (0, 0, 1)
        // instead of a division by zero length.
        if (t == 12) {
            QCOMPARE((Corner{n[0], n[1], n[2]}), (Corner{0, 0, 1}));
            continue;
        }
        // Unit length and pointing away from the cube's centre.
        QVERIFY(std::fabs(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - 1.0f) < 1e-6f);
        // Dot product of the normal with the way from the cube's centre to a corner. For the
        // bottom side, normal (0, 0, -1) and corner height 0 give -1 * (0 - 0.5) = 0.5, which is
        // positive, so it points outward.
        float outward = 0;
        for (int i = 0; i < 3; ++i)
            outward += n[i] * (c[0][i] - 0.5f);
        QVERIFY2(outward > 0, qPrintable(QString("normal of triangle %1 points inward").arg(t)));
        QCOMPARE((Triangle{c[0], c[1], c[2]}), cubeTris[t]);
    }

    // Read back: the cube comes back welded, the flat triangle keeps its three corners.
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    const QSharedPointer<OlTriMesh> mesh = file->Read();
    QVERIFY(mesh);
    // The flat triangle survives with zero area because its corners lie 1 apart; the reader drops
    // triangles for coinciding corners, not for lack of area.
    QCOMPARE(int(mesh->vertices.size()), 8 + 3);
    const Triangles flat{{Corner{10, 0, 0}, Corner{11, 0, 0}, Corner{12, 0, 0}}};
    QCOMPARE(trianglesOf(*mesh), cubeTris + flat);
}

// A disk that fills up during the write: the hosts hear that no triangle was written, not the
// number they handed in.
void TestMeshCodec::writeToFullDiskReportsNothingWritten()
{
    // Opening /dev/full works, but writes to it fail for lack of space, which is just the case
    // wanted here.
    if (!QFile::exists("/dev/full"))
        QSKIP("this system has no device that is always full");
    auto mesh = QSharedPointer<OlTriMesh>::create();
    for (int i = 0; i < 2000; ++i) {
        mesh->vertices.emplace_back(float(i), 0.0f, 0.0f);
        mesh->vertices.emplace_back(float(i) + 1, 0.0f, 0.0f);
        mesh->vertices.emplace_back(float(i), 1.0f, 0.0f);
        mesh->faces.emplace_back(3 * i, 3 * i + 1, 3 * i + 2);
    }
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open("/dev/full", QIODevice::WriteOnly));
    QSignalSpy done(file->GetQObject(), SIGNAL(WriteCompleted(uint)));
    // The result is left unchecked, as buffering may hide the failure until later. What counts is
    // the number reported at the end.
    file->WriteHeader();
    QVERIFY(file->AddMesh(mesh));
    file->StartWrite();
    QVERIFY(received(done));
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
}

// With no mesh queued the file is still complete: a header and a count of zero, 84 bytes, and the
// completion signal reports 0.
void TestMeshCodec::writeEmptyQueue()
{
    const QString path = m_dir.filePath("empty_written.stl");
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(file->Open(path, QIODevice::WriteOnly));
    QSignalSpy done(file->GetQObject(), SIGNAL(WriteCompleted(uint)));
    QVERIFY(file->WriteHeader());
    file->StartWrite();
    QVERIFY(received(done));
    QCOMPARE(done.at(0).at(0).toUInt(), 0u);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes.size(), 84);
    QCOMPARE(bytes.mid(80), QByteArray(4, '\0'));
}

// After a failed open the direct calls return null or false, while the asynchronous ones still
// deliver their completion signal, with a null mesh or a count of 0. A host that waits for the
// signal is therefore not left hanging.
void TestMeshCodec::failedOpenIsSafe()
{
    // Hosts go on after a failed Open without looking at its result.
    QSharedPointer<ModelFile> file = createStlFile();
    QVERIFY(!file->Open(QString(), QIODevice::ReadOnly));
    QVERIFY(!file->Open(m_dir.filePath("missing/none.stl"), QIODevice::ReadOnly));
    QVERIFY(!file->Read());
    QVERIFY(!file->WriteHeader());
    QVERIFY(!file->Close());

    QSignalSpy read(file->GetQObject(), SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>, QString)));
    // Reports a successful start although no file is open; the failure arrives with the signal.
    QVERIFY(file->StartRead());
    QVERIFY(received(read));
    QVERIFY(!read.at(0).at(0).value<QSharedPointer<OlTriMesh>>());

    QSharedPointer<ModelFile> writer = createStlFile();
    QVERIFY(!writer->Open(m_dir.filePath("missing/none.stl"), QIODevice::WriteOnly));
    QSignalSpy written(writer->GetQObject(), SIGNAL(WriteCompleted(uint)));
    writer->AddMesh(QSharedPointer<OlTriMesh>::create());
    writer->StartWrite();
    QVERIFY(received(written));
    QCOMPARE(written.at(0).at(0).toUInt(), 0u);
}

// Builds a main with a QCoreApplication, so the tests have the event loop they need but no
// display. The moc output is included below because the Q_OBJECT classes are defined in this
// source file, not in a header.
QTEST_GUILESS_MAIN(TestMeshCodec)
#include "tst_meshcodec.moc"
