// Scene files: the bytes of small scenes, round trips of models with their texts, cavities,
// flags and supports, and files that are damaged in every part, each refused with the scene
// left as it was.

#include "maininstfilter.h"
#include "object3d.h"
#include "supportfixture.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <functional>
#include <limits>

using namespace SupportTest;
using MV_AutoSupport::TreeInfo;
using MV_AutoSupport::TreeNode;

namespace {

// The file header takes 156 bytes. Within it these tests use the magic text at 0, the format
// number at 80, the node count at 84 and the mesh count at 120. The node table follows directly,
// so its first entry lies at 156.
constexpr int kHeader = 156;
// An entry is a start offset at 0, a 32-byte type name at 4, the mesh offset and length at 40 and
// 44, twelve section offsets from 48 and twelve section lengths from 96. 96 + 12 * 4 gives the
// 144.
constexpr int kEntry = 144;
constexpr float kInf = std::numeric_limits<float>::infinity();

// One entry of the node table, read as the format lays it out.
struct Entry {
    quint32 start = 0;
    QByteArray type;
    quint32 meshOffset = 0;
    quint32 meshLength = 0;
    quint32 offset[12] = {};
    quint32 length[12] = {};
};

// Offsets count from the start of the file: entry 0 lies at 156, entry 1 at 300. With index equal
// to the node count it gives the end of the table, where the first model's data begins.
int entryAt(int index)
{
    return kHeader + kEntry * index;
}

// Goes through qFromLittleEndian, so the check holds on a host of either byte order and at
// unaligned offsets. There is no range check; the caller must know that four bytes exist at that
// place.
quint32 u32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

float f32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<float>(bytes.constData() + at);
}

void putU32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void putF32(QByteArray &bytes, int at, float value)
{
    qToLittleEndian<float>(value, bytes.data() + at);
}

// Decodes the table without judging it, so that damage functions and checks can find their way
// through a file. It needs at least 88 bytes, enough to hold the node count.
QList<Entry> table(const QByteArray &file)
{
    QList<Entry> entries;
    const int count = int(u32(file, 84));
    // Stops before an entry that does not lie wholly in the file, so a count larger than the table
    // yields only the complete entries. A count that turns negative as an int yields none.
    for (int i = 0; i < count && entryAt(i + 1) <= file.size(); ++i) {
        const int at = entryAt(i);
        Entry e;
        e.start = u32(file, at);
        // The name ends at its first zero byte or after 32 bytes, so a name that fills the whole
        // field cannot run on into the mesh offset.
        e.type = QByteArray(file.constData() + at + 4, int(qstrnlen(file.constData() + at + 4, 32)));
        e.meshOffset = u32(file, at + 40);
        e.meshLength = u32(file, at + 44);
        for (int s = 0; s < 12; ++s) {
            e.offset[s] = u32(file, at + 48 + 4 * s);
            e.length[s] = u32(file, at + 96 + 4 * s);
        }
        entries << e;
    }
    return entries;
}

// A little-endian, single-precision stream over bytes, as the format writes.
struct Reader {
    // The stream reads from the member copy, which is why data must stay declared before stream:
    // members are built in the order of declaration, not in that of the initializer list.
    explicit Reader(const QByteArray &bytes) : data(bytes), stream(data)
    {
        stream.setByteOrder(QDataStream::LittleEndian);
        // Without this, QDataStream takes eight bytes for each float, and every value after the
        // first float would be read from the wrong place.
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    }
    qint32 i() { qint32 v = 0; stream >> v; return v; }
    float f() { float v = 0; stream >> v; return v; }
    // QDataStream stores a string as a 32-bit length in bytes followed by UTF-16 characters, and a
    // null string as the length ffffffff alone.
    QString s() { QString v; stream >> v; return v; }
    // x and y are read into locals first because C++ leaves the order in which function arguments
    // are evaluated open. With three f() calls as arguments the coordinates could come out
    // swapped.
    QVector3D p() { const float x = f(); const float y = f(); return QVector3D(x, y, f()); }
    QByteArray data;
    QDataStream stream;
};

// The branch tree of a support geometry section, "(x, y, z)[children]", depth first.
QString readTree(Reader &r)
{
    QString out = text(r.p());
    const int children = r.i();
    QStringList parts;
    for (int c = 0; c < children; ++c)
        parts << readTree(r);
    return parts.isEmpty() ? out : out + QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that need
// content check for that.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int descendants(BaseNode *node)
{
    int count = 0;
    for (BaseNode *child : node->GetChildren())
        count += child ? 1 + descendants(child) : 0;
    return count;
}

// What a user sees of the scene's models: which nodes, where, how many parts, what is selected.
QString fingerprint(Scene *scene)
{
    InstNode *root = scene->GetMeshRoot();
    if (!root)
        return QStringLiteral("no root");
    QStringList parts{QString::number(quintptr(root), 16)};
    for (BaseNode *child : root->GetChildren()) {
        parts << QStringLiteral("%1 %2 at %3, %4 parts%5")
                     .arg(quintptr(child), 0, 16)
                     .arg(child->GetType(), text(child->GetWPos()))
                     .arg(descendants(child))
                     .arg(child->IsSelected(QStringLiteral("InstNode")) ? ", selected" : "");
    }
    parts << QStringLiteral("current %1").arg(quintptr(scene->GetLastSelectedNode()), 0, 16);
    return parts.join(QStringLiteral("; "));
}

// Starts from the model's own box and lets MainInstFilter widen it by what hangs on the model. For
// the raised box of buildTwoModels this reaches down to z 0, while modelBox stops at z 5. The
// forced update comes first so that the box is not one from before the last move.
ObjectBBox worldBox(InstNode *node)
{
    node->UpdateBBox(true);
    return MainInstFilter::GetBBox(node, node->GetBBox());
}

// The model's own box, without supports.
ObjectBBox modelBox(InstNode *node)
{
    node->UpdateBBox(true);
    return node->GetBBox();
}

// Two invalid boxes do not count as equal; otherwise a model that lost its geometry on both sides
// of a comparison would pass.
bool sameBox(const ObjectBBox &a, const ObjectBBox &b, float eps = 1e-3f)
{
    return a.valid && b.valid && near(a.minbound(), b.minbound(), eps) && near(a.maxbound(), b.maxbound(), eps);
}

QString text(const ObjectBBox &box)
{
    // The calls are qualified because this overload hides the functions of the same name in
    // SupportTest for code inside this namespace.
    return SupportTest::text(box.minbound()) + QStringLiteral(" .. ") + SupportTest::text(box.maxbound());
}

// The supports of a model as their structure and shapes, and all their coordinates in order.
struct SupportRecord {
    QString structure;
    QVector<float> numbers;
};

// Walks pins, bars, trees, relations and raft in a fixed order, so equal supports give equal
// records and the index of a differing coordinate can be traced back. The shape lists are indexed
// alongside the geometry lists and must be at least as long. The root of each tree and the raft
// mesh must exist.
SupportRecord record(const SupportRecords &s)
{
    SupportRecord r;
    QStringList out;
    auto add = [&r](const Vec3f &p) { r.numbers << p[0] << p[1] << p[2]; };
    for (size_t i = 0; i < s.info.tinyPins.size(); ++i) {
        out << QStringLiteral("pin %1").arg(double(s.paras.pinShapes[i].diameter));
        for (const Vec3f &p : s.info.tinyPins[i])
            add(p);
    }
    for (size_t i = 0; i < s.info.crossBars.size(); ++i) {
        out << QStringLiteral("bar %1").arg(s.paras.barShapes[i].shape);
        for (const Vec3f &p : s.info.crossBars[i])
            add(p);
    }
    for (size_t i = 0; i < s.info.treeElements.size(); ++i) {
        const auto &e = s.info.treeElements[i];
        QString tree;
        // A std::function rather than a plain lambda, because it has to call itself. It appends
        // positions parent first and writes only brackets into the text: a root with two contact
        // points becomes "[[][]]". Two trees with the same joints but different branching
        // therefore differ in structure.
        std::function<void(const TreeNode *)> walk = [&](const TreeNode *n) {
            add(n->position);
            tree += '[';
            for (const TreeNode *c : n->children)
                walk(c);
            tree += ']';
        };
        walk(e.root);
        add(e.trunkTop);
        for (const Vec3f &p : e.trunkPoints)
            add(p);
        out << QStringLiteral("tree %1 with %2 points, %3").arg(tree).arg(e.trunkPoints.size())
                   .arg(s.paras.treeShapes[i].mid.shape);
    }
    for (const auto &[tree, bars] : s.info.relatedBars) {
        QStringList list;
        for (int b : bars)
            list << QString::number(b);
        out << QStringLiteral("relation %1: %2").arg(tree).arg(list.join(','));
    }
    // The face count goes into the structure while the raft's vertices go into the numbers, so a
    // raft with the same corners but fewer faces is still noticed.
    out << QStringLiteral("raft %1 of %2 faces").arg(s.paras.raftShape.shape).arg(s.raft->faces.size());
    for (const auto &v : s.raft->vertices)
        r.numbers << v[0] << v[1] << v[2];
    r.structure = out.join('\n');
    return r;
}

// Empty when both hold the same within 1e-3 mm, else what differs.
QString differences(const QString &structureA, const QVector<float> &a, const QString &structureB,
                    const QVector<float> &b)
{
    if (structureA != structureB)
        return structureA + QStringLiteral("\ninstead of\n") + structureB;
    if (a.size() != b.size())
        return QStringLiteral("%1 coordinates instead of %2").arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-3f)
            return QStringLiteral("coordinate %1 is %2 instead of %3").arg(i).arg(double(a[i])).arg(double(b[i]));
    }
    return QString();
}

QString differences(const SupportRecord &a, const SupportRecord &b)
{
    return differences(a.structure, a.numbers, b.structure, b.numbers);
}

// A wedge: a right triangle 20 long and 10 high, 8 deep, faces outward.
QSharedPointer<OlTriMesh> wedge()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{0, 0, 0}, {20, 0, 0}, {0, 0, 10}, {0, 8, 0}, {20, 8, 0}, {0, 8, 10}};
    mesh->faces = {{0, 1, 2}, {3, 5, 4}, {0, 4, 1}, {0, 3, 4}, {0, 5, 3}, {0, 2, 5}, {1, 5, 2}, {1, 4, 5}};
    return mesh;
}

// Positive for a closed mesh whose faces point outwards.
double signedVolume(const OlTriMesh &mesh)
{
    double volume = 0;
    for (const auto &f : mesh.faces) {
        const QVector3D a(mesh.vertices[f[0]][0], mesh.vertices[f[0]][1], mesh.vertices[f[0]][2]);
        const QVector3D b(mesh.vertices[f[1]][0], mesh.vertices[f[1]][1], mesh.vertices[f[1]][2]);
        const QVector3D c(mesh.vertices[f[2]][0], mesh.vertices[f[2]][1], mesh.vertices[f[2]][2]);
        volume += double(QVector3D::dotProduct(a, QVector3D::crossProduct(b, c))) / 6.0;
    }
    return volume;
}

// Every corner of every face of the model's world mesh with text and cavity, in order.
QVector<float> worldMesh(InstNode *node)
{
    const QSharedPointer<OlTriMesh> mesh = MainInstFilter::GetTriMesh(node, 7);
    QVector<float> corners;
    for (const auto &f : mesh->faces) {
        for (int i = 0; i < 3; ++i) {
            const auto &v = mesh->vertices[size_t(f[i])];
            corners << v[0] << v[1] << v[2];
        }
    }
    return corners;
}

// One joint above the other, depth joints, the top one a contact point.
QByteArray chainSection(int depth)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << qint32(0) << qint32(0) << qint32(1);
    for (int i = 0; i < depth; ++i)
        out << 20.0f << 0.0f << float(5 + i * 0.1f) << qint32(i + 1 < depth ? 1 : 0);
    out << 20.0f << 0.0f << 5.0f << qint32(2) << 20.0f << 0.0f << 1.0f << 20.0f << 0.0f << 0.0f;
    out << qint32(0);
    return bytes;
}

// The shape that goes with the single tree of chainSection. Both sections must describe the same
// number of trees. The fields stand in the order that modelOnEverySupport reads back: three shapes
// from the contact down to the middle, then the foot and one last shape with its two sizes.
QByteArray oneTreeShapeSection()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << qint32(1) << QStringLiteral("None") << 0.3f << 0.6f << QStringLiteral("Cone") << 0.8f << 2.0f << 72.0f
        << QStringLiteral("Cylinder") << 1.2f << 0.0f << QStringLiteral("Skate") << 6.0f << 0.5f
        << QStringLiteral("None") << 0.6f << 0.2f;
    return bytes;
}

// Appends a section to the file and points the entry's section there.
void replaceSection(QByteArray &file, int entry, int section, const QByteArray &bytes)
{
    putU32(file, entryAt(entry) + 48 + 4 * section, quint32(file.size()));
    putU32(file, entryAt(entry) + 96 + 4 * section, quint32(bytes.size()));
    file += bytes;
}

using Damage = std::function<void(QByteArray &file, const QList<Entry> &entries)>;

} // namespace

// Lets the test data table hold a Damage. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Damage)

class TestSceneFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the TestCase pair once and init and cleanup around each test function, and
    // around each row where there is a data function. So every row starts from a scene without
    // models.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void emptyScene();
    void modelWithoutSupports();
    void modelOnEverySupport();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void treeDepthIsBounded_data();
    void treeDepthIsBounded();
    void textAndCavityComeBackMerged();
    void flagsAndSelection_data();
    void flagsAndSelection();
    void raisedModelKeepsItsSupports();
    void turnedWedgeSavedThreeTimes_data();
    void turnedWedgeSavedThreeTimes();
    void versionAndMeshCountAreNotRead();
    void previewWithoutModelBoxStaysOnThePlate();
    void failedSaveKeepsTheOldFile();
    void loadsWithTheScenesContext();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Valid only between initTestCase and cleanupTestCase, while the fixture exists.
    Scene *scene() const { return m_fixture->scene(); }
    // A model raised 5 mm on every kind of support, and a plain box beside it.
    void buildTwoModels();
    // Saves the scene under the given name and returns the bytes, or an empty array when the save
    // is refused. The file stays in the directory, which is why tests can open "saved.scene" after
    // a bare saved(). A later save under the same name replaces it.
    QByteArray saved(const QString &name = QStringLiteral("saved.scene"));
    InstNode *model(int index) const;

    std::unique_ptr<SupportScene> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSceneFile::initTestCase()
{
    // QSignalSpy can only record an argument whose type is registered by name. flagsAndSelection
    // reads the selected node out of such a recorded signal.
    qRegisterMetaType<BaseNode *>("BaseNode*");
    m_fixture = std::make_unique<SupportScene>();
    QVERIFY2(m_fixture->isValid(), "no OpenGL context or no element library in the build");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSceneFile::init()
{
    // loadsWithTheScenesContext releases the context and makes another one current, so a test
    // cannot rely on what the one before it left behind.
    QVERIFY(m_fixture->gl()->makeCurrent());
}

void TestSceneFile::cleanup()
{
    // The scene's context has to be current before the nodes go, because a test may end, or fail
    // halfway, with none or a foreign one current.
    m_fixture->gl()->makeCurrent();
    scene()->ClearMeshNodes();
}

void TestSceneFile::cleanupTestCase()
{
    m_fixture.reset();
}

// Gives null when there is no root, when the index is past the last child, or when the child is
// not an InstNode. The index must not be negative. Pointers obtained here do not survive a
// successful load, so tests ask again afterwards.
InstNode *TestSceneFile::model(int index) const
{
    InstNode *root = scene()->GetMeshRoot();
    if (!root || index >= int(root->GetChildren().size()))
        return nullptr;
    return qobject_cast<InstNode *>(root->GetChildren()[size_t(index)]);
}

void TestSceneFile::buildTwoModels()
{
    InstNode *raised = m_fixture->addModel();
    // Moved before the supports are attached: they are built in world coordinates from the plate
    // up to the underside at z 5, so the model has to be in place first.
    raised->MoveWPos(QVector3D(0, 0, 5));
    EverySupport supports;
    supports.attachTo(raised);
    // Comes second so that the model with supports is child 0 and entry 0, which the damage rows
    // and several tests count on.
    InstNode *plain = m_fixture->addModel();
    plain->MoveWPos(QVector3D(20, 10, 0));
}

QByteArray TestSceneFile::saved(const QString &name)
{
    if (!scene()->SaveSceneFile(path(name)))
        return QByteArray();
    return readAll(path(name));
}

void TestSceneFile::emptyScene()
{
    // A scene that never had a model, and one whose models were all removed.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            m_fixture->addModel();
            scene()->ClearMeshNodes();
        }
        const QByteArray file = saved();
        QCOMPARE(file.size(), kHeader);
        // The expected file is zero except for the 19 letters of the magic text and the number 1
        // at byte 80. The node count at 84 and the mesh count at 120 are zero too, and so is byte
        // 19, right behind the letters.
        QByteArray expected(kHeader, '\0');
        std::memcpy(expected.data(), "VELMORIA SCENE FILE", 19);
        putU32(expected, 80, 1);
        QCOMPARE(file.toHex(), expected.toHex());
    }

    // The empty file is loaded over a filled scene to show that it is accepted as a scene of its
    // own: it removes the models but leaves a root, clears the selection and sets the bounds back.
    buildTwoModels();
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    QVERIFY(scene()->GetMeshRoot());
    QVERIFY(scene()->GetMeshRoot()->GetChildren().empty());
    QVERIFY(!scene()->GetLastSelectedNode());
    QCOMPARE(scene()->GetMaxBound(), QVector3D(0, 0, 0));
}

void TestSceneFile::modelWithoutSupports()
{
    InstNode *box = m_fixture->addModel();
    box->MoveWPos(QVector3D(3, -2, 2));
    const QByteArray file = saved();
    // The save stands the model on the plate, and it stays there.
    QVERIFY2(near(modelBox(box).minbound().z(), 0, 1e-4f), qPrintable(text(modelBox(box))));

    QCOMPARE(int(u32(file, 84)), 1);
    QCOMPARE(u32(file, 120), 1u);
    const QList<Entry> entries = table(file);
    QCOMPARE(entries.size(), 1);
    const Entry &e = entries[0];
    QCOMPARE(e.type, QByteArray("InstNode"));
    QCOMPARE(int(e.start), kHeader + kEntry);
    QCOMPARE(e.meshOffset, e.start);
    // 48 bytes of mesh header, 8 vertices of three floats and 12 triangles of three indices: 48 +
    // 96 + 144 = 288 bytes. With a single model the block starts at 300, right behind the only
    // table entry.
    QCOMPARE(int(e.meshLength), 48 + 8 * 12 + 12 * 12);
    // The parts follow each other without gaps: mesh, 0, 1, 3 .. 8; 2 and 9 .. 11 unused.
    quint32 at = e.meshOffset + e.meshLength;
    for (int s : {0, 1, 3, 4, 5, 6, 7, 8}) {
        QCOMPARE(e.offset[s], at);
        at += e.length[s];
    }
    QCOMPARE(int(at), file.size());
    for (int s : {2, 9, 10, 11})
        QVERIFY(e.offset[s] == 0 && e.length[s] == 0);

    QCOMPARE(u32(file, int(e.offset[0])), 0u);
    QCOMPARE(u32(file, int(e.offset[0]) + 4), 7u);
    QCOMPARE(e.length[1], 12u);
    QCOMPARE(f32(file, int(e.offset[1])), 3.0f);
    QCOMPARE(f32(file, int(e.offset[1]) + 4), -2.0f);
    // The box was raised to z 2 without supports, and the save put it down, so the stored height
    // is 0. In modelOnEverySupport the supported model keeps its 5.
    QCOMPARE(f32(file, int(e.offset[1]) + 8), 0.0f);
    // Three empty shape lists, a null raft name with three zeros, four empty lists and an
    // empty raft mesh.
    QByteArray supports(3 * 4, '\0');
    supports += QByteArray::fromHex("ffffffff") + QByteArray(12, '\0');
    supports += QByteArray(16, '\0') + QByteArray(48, '\0');
    // Reads from section 3 to the end of the file in one piece. That works because the sections
    // follow each other without gaps and section 8 of the only model is the last thing in the
    // file.
    QCOMPARE(file.mid(int(e.offset[3])).toHex(), supports.toHex());

    // The mesh block holds the world mesh: the box at (3, -2) from z 0 to 10.
    Reader mesh(file.mid(int(e.meshOffset), int(e.meshLength)));
    QCOMPARE(mesh.i(), 8);
    QCOMPARE(mesh.i(), 12);
    QCOMPARE(mesh.i(), 0);
    QCOMPARE(mesh.i(), 0);
    // With the four numbers before them, these eight zeros make up the 48 bytes of the mesh
    // header, so the reader now stands at the first vertex.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(mesh.i(), 0);
    // Starting from infinities lets the first vertex set both corners. The box is 10 wide about
    // its position, so (3, -2) gives x from -2 to 8 and y from -7 to 3.
    QVector3D lo(kInf, kInf, kInf);
    QVector3D hi(-kInf, -kInf, -kInf);
    for (int i = 0; i < 8; ++i) {
        const QVector3D p = mesh.p();
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    QVERIFY2(near(lo, {-2, -7, 0}) && near(hi, {8, 3, 10}), qPrintable(text(lo) + text(hi)));
}

void TestSceneFile::modelOnEverySupport()
{
    buildTwoModels();
    const QByteArray file = saved();
    QCOMPARE(u32(file, 120), 2u);
    const QList<Entry> entries = table(file);
    QCOMPARE(entries.size(), 2);
    const Entry &e = entries[0];
    // The second model's data starts exactly where the first one's last section ends, and its own
    // last section ends the file, so nothing lies between or behind them.
    QCOMPARE(entries[1].start, e.offset[8] + e.length[8]);
    QCOMPARE(int(entries[1].offset[8] + entries[1].length[8]), file.size());

    QCOMPARE(f32(file, int(e.offset[1]) + 8), 5.0f);

    Reader pins(file.mid(int(e.offset[3]), int(e.length[3])));
    QCOMPARE(pins.i(), 2);
    QCOMPARE(pins.f(), 0.6f);
    QCOMPARE(pins.f(), 0.8f);

    Reader bars(file.mid(int(e.offset[4]), int(e.length[4])));
    QCOMPARE(bars.i(), 1);
    QCOMPARE(bars.s(), QStringLiteral("Cylinder"));
    QCOMPARE(bars.f(), 0.8f);
    QCOMPARE(bars.f(), 0.0f);

    Reader trees(file.mid(int(e.offset[5]), int(e.length[5])));
    QCOMPARE(trees.i(), 2);
    // Both trees carry the same sizes and differ only in the shape of the middle part. A writer
    // that stored the first tree's shape twice would be noticed here.
    for (const char *mid : {"Cylinder", "Prism"}) {
        QCOMPARE(trees.s(), QStringLiteral("Sphere"));
        QCOMPARE(trees.f(), 0.3f);
        QCOMPARE(trees.f(), 0.6f);
        QCOMPARE(trees.s(), QStringLiteral("Cone"));
        QCOMPARE(trees.f(), 0.8f);
        QCOMPARE(trees.f(), 2.0f);
        QCOMPARE(trees.f(), 72.0f);
        QCOMPARE(trees.s(), QString::fromLatin1(mid));
        QCOMPARE(trees.f(), 1.2f);
        QCOMPARE(trees.f(), 0.0f);
        QCOMPARE(trees.s(), QStringLiteral("Skate"));
        QCOMPARE(trees.f(), 6.0f);
        QCOMPARE(trees.f(), 0.5f);
        QCOMPARE(trees.s(), QStringLiteral("Sphere"));
        QCOMPARE(trees.f(), 0.6f);
        QCOMPARE(trees.f(), 0.2f);
    }
    // Being at the end proves that the section holds nothing more than the fields read above.
    // Checking values alone would let extra bytes pass.
    QVERIFY(trees.stream.atEnd());

    Reader raft(file.mid(int(e.offset[6]), int(e.length[6])));
    QCOMPARE(raft.s(), QStringLiteral("Cell"));
    QCOMPARE(raft.f(), 0.5f);
    QCOMPARE(raft.f(), 1.0f);
    QCOMPARE(raft.f(), 45.0f);

    // The support geometry in world coordinates, the model standing where it was built.
    Reader geometry(file.mid(int(e.offset[7]), int(e.length[7])));
    QCOMPARE(geometry.i(), 2);
    // A pin is two points, here from the plate straight up to the model's underside at z 5.
    for (const QVector3D x : {QVector3D(-4, -4, 0), QVector3D(4, -4, 0)}) {
        QVERIFY(near(geometry.p(), x, 1e-3f));
        QVERIFY(near(geometry.p(), x + QVector3D(0, 0, 5), 1e-3f));
    }
    QCOMPARE(geometry.i(), 1);
    QVERIFY(near(geometry.p(), {-3, 3, 2}, 1e-3f));
    QVERIFY(near(geometry.p(), {3, 3, 2}, 1e-3f));
    QCOMPARE(geometry.i(), 2);
    QCOMPARE(readTree(geometry), QStringLiteral("(-3, 3, 3)[(-3.5, 3, 5) (-2.5, 3, 5)]"));
    // After the branches come the trunk's top, the number of trunk points and the points
    // themselves, from the top down. The second trunk is bent: it goes from (3, 3, 1.5) to (3, 4,
    // 0.5).
    QVERIFY(near(geometry.p(), {-3, 3, 3}, 1e-3f));
    QCOMPARE(geometry.i(), 2);
    QVERIFY(near(geometry.p(), {-3, 3, 1}, 1e-3f));
    QVERIFY(near(geometry.p(), {-3, 3, 0}, 1e-3f));
    QCOMPARE(readTree(geometry), QStringLiteral("(3, 3, 3)[(3, 2, 4)[(3, 2, 5)]]"));
    QVERIFY(near(geometry.p(), {3, 3, 3}, 1e-3f));
    QCOMPARE(geometry.i(), 2);
    QVERIFY(near(geometry.p(), {3, 3, 1.5f}, 1e-3f));
    QVERIFY(near(geometry.p(), {3, 4, 0.5f}, 1e-3f));
    QCOMPARE(geometry.i(), 2);
    // A relation is a tree index, a count and that many bar indices. Both trees name bar 0, the
    // one bar between them. These three numbers end the section, and the damage rows for relations
    // count back from there.
    for (int tree = 0; tree < 2; ++tree) {
        QCOMPARE(geometry.i(), tree);
        QCOMPARE(geometry.i(), 1);
        QCOMPARE(geometry.i(), 0);
    }
    QVERIFY(geometry.stream.atEnd());

    Reader raftMesh(file.mid(int(e.offset[8]), int(e.length[8])));
    QCOMPARE(raftMesh.i(), 8);
    QCOMPARE(raftMesh.i(), 12);
    QCOMPARE(int(e.length[8]), 48 + 8 * 12 + 12 * 12);
}

void TestSceneFile::brokenFilesAreRefused_data()
{
    QTest::addColumn<Damage>("damage");
    auto row = [](const char *name, Damage damage) { QTest::newRow(name) << damage; };
    // Cuts the file in the middle of one part of the first model; -1 stands for the mesh block.
    // The table stays whole, so the reader gets past it and meets the missing bytes in the part
    // itself.
    auto cutIn = [](int section) {
        return [section](QByteArray &f, const QList<Entry> &e) {
            const quint32 at = section < 0 ? e[0].meshOffset + e[0].meshLength / 2
                                           : e[0].offset[section] + e[0].length[section] / 2;
            f.truncate(int(at));
        };
    };
    auto mesh = [](QByteArray &f, const QList<Entry> &e, int at, quint32 value) {
        putU32(f, int(e[0].meshOffset) + at, value);
    };
    auto inSection = [](QByteArray &f, const QList<Entry> &e, int section, int at, quint32 value) {
        putU32(f, int(e[0].offset[section]) + at, value);
    };
    // Gives the bit pattern of a float, so that infinities can be written through the same helper
    // as whole numbers.
    auto inf = [](float v) { quint32 bits; std::memcpy(&bits, &v, 4); return bits; };

    // Shows that the same steps without damage give a file that opens. Without this row the others
    // could pass because of something unrelated to their damage.
    row("undamaged, for comparison", nullptr);
    row("magic followed by another byte", [](QByteArray &f, const QList<Entry> &) { f[19] = 'S'; });
    row("magic in other letters", [](QByteArray &f, const QList<Entry> &) { f[0] = 'v'; });
    row("shorter than the header", [](QByteArray &f, const QList<Entry> &) { f.truncate(kHeader - 1); });
    row("node table cut short", [](QByteArray &f, const QList<Entry> &) { f.truncate(entryAt(1) + 20); });
    row("negative node count", [](QByteArray &f, const QList<Entry> &) { putU32(f, 84, quint32(-1)); });
    row("node count past the file", [](QByteArray &f, const QList<Entry> &) { putU32(f, 84, 0x7fffffff); });
    row("cut short in the mesh block", cutIn(-1));
    for (int s : {0, 1, 3, 4, 5, 6, 7, 8})
        QTest::newRow(qPrintable(QStringLiteral("cut short in section %1").arg(s))) << Damage(cutIn(s));
    row("huge vertex count", [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 0, 0x7fffffff); });
    row("negative face count", [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 4, quint32(-5)); });
    row("colours past the block", [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 8, 0x10000000); });
    // The first face starts at 48 + 8 * 12 = 144 in the block, so this is its second index. The
    // value 8 is the smallest wrong one, as eight vertices have the indices 0 to 7.
    row("face index past the vertices",
        [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 48 + 8 * 12 + 4, 8); });
    row("negative face index", [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 48 + 8 * 12, quint32(-1)); });
    row("vertex not a number", [=](QByteArray &f, const QList<Entry> &e) { mesh(f, e, 48, 0x7fc00000); });
    row("mesh offset past the end",
        [](QByteArray &f, const QList<Entry> &) { putU32(f, entryAt(0) + 40, quint32(f.size() + 100)); });
    row("mesh length past the end",
        [](QByteArray &f, const QList<Entry> &) { putU32(f, entryAt(0) + 44, quint32(f.size())); });
    row("section offset past the end",
        [](QByteArray &f, const QList<Entry> &) { putU32(f, entryAt(0) + 48 + 4 * 7, quint32(f.size() + 4)); });
    // Added to the offset in 32 bits, this length wraps round to 16 bytes before it, so a bounds
    // check on such a sum would let it through.
    row("section length past the end",
        [](QByteArray &f, const QList<Entry> &) { putU32(f, entryAt(0) + 96 + 4 * 5, 0xfffffff0u); });
    row("section inside the header", [](QByteArray &f, const QList<Entry> &) { putU32(f, entryAt(0) + 48 + 12, 20); });
    row("state section missing", [](QByteArray &f, const QList<Entry> &) {
        putU32(f, entryAt(0) + 48, 0);
        putU32(f, entryAt(0) + 96, 0);
    });
    row("unknown type", [](QByteArray &f, const QList<Entry> &) { std::memcpy(f.data() + entryAt(0) + 4, "NoSuchNode", 11); });
    // A known node type is not enough: the entry must name a kind of node that can stand as a
    // model in the scene.
    row("registered type that is no instance",
        [](QByteArray &f, const QList<Entry> &) { std::memcpy(f.data() + entryAt(0) + 4, "MeshNode", 9); });
    row("type without its zero", [](QByteArray &f, const QList<Entry> &) { std::memset(f.data() + entryAt(0) + 4, 'A', 32); });
    // The first model is intact here. The file must still be refused as a whole, without the first
    // model having entered the scene.
    row("second model of an unknown type",
        [](QByteArray &f, const QList<Entry> &) { std::memcpy(f.data() + entryAt(1) + 4, "Unknown", 8); });
    row("infinite z", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 1, 8, inf(kInf)); });
    row("infinite pin width", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 3, 4, inf(-kInf)); });
    row("pin shapes disagree with the pins", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 3, 0, 1); });
    // The length of the bar's shape name follows the bar count, hence byte 4. The value is even,
    // so it is refused for its size alone; the next row covers an odd length, which cannot be
    // whole UTF-16 characters.
    row("name longer than its section",
        [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 4, 4, 0x7ffffffe); });
    row("odd name length", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 4, 4, 3); });
    row("huge tree shape count", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 5, 0, 0x40000000); });
    // The raft's name "Cell" takes four bytes of length and eight of text, so the thickness starts
    // at 12.
    row("infinite raft thickness",
        [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 6, 4 + 8, inf(kInf)); });
    row("huge pin count", [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 7, 0, 0x7fffffff); });
    // Reaches the child count of the first tree's root: pin count 4, two pins of 24, bar count 4,
    // one bar of 24, tree count 4 and the root's position 12, which makes byte 96.
    row("negative branch count",
        [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 7, 4 + 2 * 24 + 4 + 24 + 4 + 12, quint32(-1)); });
    row("huge branch count",
        [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 7, 4 + 2 * 24 + 4 + 24 + 4 + 12, 0x01000000); });
    // The last number of the section is the second tree's bar index, and the one 12 bytes from the
    // end is its tree index. With one bar and two trees, 5 and 9 do not exist.
    row("relation names a missing bar", [=](QByteArray &f, const QList<Entry> &e) {
        putU32(f, int(e[0].offset[7] + e[0].length[7]) - 4, 5);
    });
    row("relation names a missing tree", [=](QByteArray &f, const QList<Entry> &e) {
        putU32(f, int(e[0].offset[7] + e[0].length[7]) - 12, 9);
    });
    row("raft face index past its vertices",
        [=](QByteArray &f, const QList<Entry> &e) { inSection(f, e, 8, 48 + 8 * 12 + 8, 1000); });
}

void TestSceneFile::brokenFilesAreRefused()
{
    QFETCH(Damage, damage);
    buildTwoModels();
    QByteArray file = saved(QStringLiteral("good.scene"));
    QVERIFY(!file.isEmpty());
    if (damage)
        damage(file, table(file));
    QVERIFY(writeAll(path(QStringLiteral("damaged.scene")), file));

    // Taken after the save, because saving can lower a model onto the plate. Taken earlier, it
    // could differ for reasons that have nothing to do with the load.
    const QString before = fingerprint(scene());
    // Created after the models are built, so it counts only what the load emits. A refused file
    // must not announce new bounds either.
    QSignalSpy bounds(scene(), &Scene::boundUpdate);
    const bool read = scene()->OpenSceneFile(path(QStringLiteral("damaged.scene")));
    QCOMPARE(read, !damage);
    if (damage) {
        QCOMPARE(fingerprint(scene()), before);
        QCOMPARE(bounds.count(), 0);
    } else {
        QCOMPARE(scene()->GetMeshRoot()->GetChildren().size(), size_t(2));
    }
}

void TestSceneFile::treeDepthIsBounded_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("read");
    QTest::newRow("a chain of 200 joints") << 200 << true;
    QTest::newRow("a chain of 300 joints") << 300 << false;
    // A reader that goes one call deeper for each joint without a limit could use up its stack on
    // this chain. The other two rows place the limit between 200 and 300.
    QTest::newRow("a chain of 100000 joints") << 100000 << false;
}

void TestSceneFile::treeDepthIsBounded()
{
    QFETCH(int, depth);
    QFETCH(bool, read);
    m_fixture->addModel();
    QByteArray file = saved(QStringLiteral("good.scene"));
    // The saved model has no supports, so both sections are replaced together: one tree shape for
    // one tree. The pin and bar sections stay empty and agree with the zero counts in
    // chainSection.
    replaceSection(file, 0, 5, oneTreeShapeSection());
    replaceSection(file, 0, 7, chainSection(depth));
    QVERIFY(writeAll(path(QStringLiteral("deep.scene")), file));
    const QString before = fingerprint(scene());
    QCOMPARE(scene()->OpenSceneFile(path(QStringLiteral("deep.scene"))), read);
    if (!read) {
        QCOMPARE(fingerprint(scene()), before);
        return;
    }
    BaseNode *trees = model(0)->HasType(QStringLiteral("ArborNode"), false);
    QVERIFY(trees && trees->GetChildren().size() == 1);
    // One joint carrier inside the other.
    int levels = 0;
    // Follows the chain from carrier to carrier until no child fits. It counts steps, so the
    // starting node adds nothing, and the chain of 200 joints has to give 199.
    for (BaseNode *node = trees->GetChildren()[0]; node;) {
        BaseNode *next = nullptr;
        for (BaseNode *child : node->GetChildren()) {
            auto *joint = qobject_cast<SupportNode *>(child);
            if (joint && joint->GetType() == QLatin1String("TreeBranchSupportNode")
                && joint->GetName() == QLatin1String("node"))
                next = child;
        }
        levels += next ? 1 : 0;
        node = next;
    }
    QCOMPARE(levels, depth - 1);
}

void TestSceneFile::textAndCavityComeBackMerged()
{
    InstNode *box = m_fixture->addModel();
    // Text on the +x side, sticking out by 2 mm, and a cavity inside; both in world coordinates.
    scene()->AddTriMeshToNode(boxMesh({5, -2, 3}, {7, 2, 6}), QStringLiteral("textNode"), box);
    auto cavity = QSharedPointer<OlTriMesh>::create();
    appendBox(*cavity, {-3, -3, 2}, {3, 3, 8}, true);
    scene()->AddTriMeshToNode(cavity, QStringLiteral("hollowNode"), box);
    // Brings the boxes up to date with the added text and cavity before the reference mesh and box
    // are taken from them.
    scene()->updateBBox();
    const QVector<float> mesh = worldMesh(box);
    const ObjectBBox whole = worldBox(box);

    QVERIFY(!saved().isEmpty());
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    InstNode *loaded = model(0);
    QVERIFY(loaded && loaded != box);
    QCOMPARE(scene()->GetMeshRoot()->GetChildren().size(), size_t(1));
    QVERIFY(loaded->GetChildren().empty());
    // 12 triangles each for the box, the text and the cavity. The loaded model has no children any
    // more, so all 36 lie in its own mesh.
    QCOMPARE(loaded->GetObject3D()->GetData()->faces.size(), size_t(36));
    // Placed by the box of everything stored, so the text does not push the model sideways.
    QVERIFY2(sameBox(worldBox(loaded), whole), qPrintable(text(worldBox(loaded)) + " for " + text(whole)));
    // The box spans x from -5 to 5 and the text reaches 7, so everything stored is centred on x 1
    // instead of 0. Placing the mesh by the wrong centre would show here as a shift of 1 mm.
    const QString moved = differences(QString(), worldMesh(loaded), QString(), mesh);
    QVERIFY2(moved.isEmpty(), qPrintable(moved));
}

void TestSceneFile::flagsAndSelection_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("pickable");
    QTest::newRow("selected, shown, pickable") << true << true << true;
    QTest::newRow("not selected") << false << true << true;
    QTest::newRow("hidden") << true << false << true;
    QTest::newRow("not pickable") << false << true << false;
}

void TestSceneFile::flagsAndSelection()
{
    QFETCH(bool, selected);
    QFETCH(bool, visible);
    QFETCH(bool, pickable);
    buildTwoModels();
    InstNode *first = model(0);
    InstNode *second = model(1);
    // The second model is selected alone, the first joins it as requested.
    scene()->SelectedOnly(second, QStringLiteral("InstAllNode"));
    if (selected)
        scene()->CtrlSelected(first);
    first->SetVisable(visible, QStringLiteral("InstNode"));
    first->SetPickable(pickable, QStringLiteral("InstNode"));

    QVERIFY(!saved().isEmpty());
    // Created after the selecting above, so the count of one belongs to the load: it reports the
    // current model once, even when it restores two selected ones.
    QSignalSpy current(scene(), &Scene::sceneSelectChanged);
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    first = model(0);
    second = model(1);
    QCOMPARE(first->IsSelected(QStringLiteral("InstNode")), selected);
    QCOMPARE(first->IsVisable(), visible);
    QCOMPARE(first->IsPickable(), pickable);
    QVERIFY(second->IsSelected(QStringLiteral("InstNode")) && second->IsVisable() && second->IsPickable());
    // The selection list is rebuilt in tree order, so the last selected model in the tree is
    // the current one.
    QCOMPARE(scene()->GetLastSelectedNode(), second);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().value<BaseNode *>(), static_cast<BaseNode *>(second));
    // Supports follow their model's selection.
    QList<BaseNode *> supports;
    for (BaseNode *child : first->GetChildren())
        supports << child;
    QVERIFY(!supports.isEmpty());
    // The file has no selection of its own for supports in this check; what counts is that each
    // group under the first model agrees with that model, selected or not.
    QCOMPARE(first->HasSelected(QStringLiteral("SupportNode")), selected);
    for (BaseNode *group : supports)
        QCOMPARE(group->IsSelected(QStringLiteral("SupportNode")), selected);
}

void TestSceneFile::raisedModelKeepsItsSupports()
{
    buildTwoModels();
    InstNode *raised = model(0);
    scene()->updateBBox();
    const ObjectBBox own = modelBox(raised);
    const ObjectBBox all = worldBox(raised);
    // Model box, full box and supports are recorded separately, because a load could shift the
    // model against its supports while the full box stays the same.
    const SupportRecord supports = record(SupportRecords(raised));
    QVERIFY(near(own.minbound().z(), 5));
    QVERIFY(near(all.minbound().z(), 0, 1e-3f));

    QVERIFY(!saved().isEmpty());
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    raised = model(0);
    QVERIFY2(sameBox(modelBox(raised), own), qPrintable(text(modelBox(raised))));
    QVERIFY2(sameBox(worldBox(raised), all), qPrintable(text(worldBox(raised))));
    const QString changed = differences(record(SupportRecords(raised)), supports);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // The scene's bounds cover what was loaded.
    QVERIFY2(near(scene()->GetMaxBound().z(), 15, 1e-3f), qPrintable(text(scene()->GetMaxBound())));
}

void TestSceneFile::turnedWedgeSavedThreeTimes_data()
{
    QTest::addColumn<QVector3D>("scale");
    QTest::addColumn<QVector4D>("mirror");
    QTest::newRow("turned") << QVector3D(1, 1, 1) << QVector4D();
    QTest::newRow("turned, scaled and mirrored") << QVector3D(1.5f, 0.8f, 1.2f) << QVector4D(1, 0, 0, 0);
}

// An asymmetric model turned off its axes: its world box centre is not where its position
// is, and each round trip must still put it back on its supports.
void TestSceneFile::turnedWedgeSavedThreeTimes()
{
    QFETCH(QVector3D, scale);
    QFETCH(QVector4D, mirror);
    InstNode *part = scene()->AddTriMesh(wedge(), QStringLiteral("InstNode"), 3, nullptr);
    part->SetWScaleBound(scale, false);
    part->SetMirror(mirror, false);
    part->SetWQuaternion(QQuaternion::fromAxisAndAngle(QVector3D(1, 2, 0.5f), 35), true);
    part->MoveWPos(QVector3D(6, -4, 5));
    scene()->updateBBox();
    const ObjectBBox box = modelBox(part);
    const QVector3D centre = (box.minbound() + box.maxbound()) / 2;
    // If the centre and the position were the same, a load that mixes them up would still pass, so
    // the test first makes sure that they differ by at least 0.1.
    QVERIFY2(!near(QVector3D(centre.x(), centre.y(), 0), QVector3D(part->GetWPos().x(), part->GetWPos().y(), 0), 0.1f),
             "the fixture must have its box centre away from its position");
    // Built around the centre of the world box, since that is where the turned model stands; its
    // position is elsewhere.
    EverySupport supports(centre.x(), centre.y());
    supports.attachTo(part);

    // The reference is taken once, before the loop. Small shifts therefore add up over the three
    // rounds and are measured against the original, instead of being forgiven in each round.
    const QVector<float> mesh = worldMesh(part);
    const SupportRecord feet = record(SupportRecords(part));
    for (int round = 1; round <= 3; ++round) {
        QVERIFY(!saved().isEmpty());
        QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
        part = model(0);
        QVERIFY(part);
        // The file stores the mesh in world coordinates, so turn, scale and mirror are already in
        // the vertices. If the loaded node had them as well, the next save would apply them a
        // second time.
        QCOMPARE(part->GetWQuaternion(), QQuaternion());
        QCOMPARE(part->GetWScaleBound(nullptr), QVector3D(1, 1, 1));
        QCOMPARE(part->GetMirror(), QVector4D());
        const QString moved = differences(QString(), worldMesh(part), QString(), mesh);
        QVERIFY2(moved.isEmpty(), qPrintable(QStringLiteral("round %1 moved the model: %2").arg(round).arg(moved)));
        const QString changed = differences(record(SupportRecords(part)), feet);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("round %1 changed the supports: %2").arg(round).arg(changed)));
        // Mirroring turns the direction of the faces round. Comparing corners alone would not tell
        // whether the model was inside out from the start, so the volume's sign is checked as
        // well.
        QVERIFY2(signedVolume(*MainInstFilter::GetTriMesh(part, 7)) > 0, "faces turned inside out");
    }
}

void TestSceneFile::versionAndMeshCountAreNotRead()
{
    buildTwoModels();
    QByteArray file = saved();
    // Byte 80 holds the format number, written as 1, and byte 120 the mesh count, written as 2 for
    // these models. Neither may decide whether a file opens or how many models come out of it; the
    // node count at 84 does that.
    putU32(file, 80, 2);
    putU32(file, 120, 99);
    QVERIFY(writeAll(path(QStringLiteral("v2.scene")), file));
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("v2.scene"))));
    QCOMPARE(scene()->GetMeshRoot()->GetChildren().size(), size_t(2));
}

void TestSceneFile::previewWithoutModelBoxStaysOnThePlate()
{
    InstNode *preview = scene()->AddTriMesh(boxMesh({0, 0, 0}, {4, 4, 4}), QStringLiteral("splitResNode"), 3, nullptr);
    preview->MoveWPos(QVector3D(10, 0, 3));
    const QByteArray file = saved();
    // value(0) gives a default Entry when the save failed, so the type comparison fails cleanly
    // instead of reading past an empty list.
    const Entry e = table(file).value(0);
    QCOMPARE(e.type, QByteArray("splitResNode"));
    QCOMPARE(f32(file, int(e.offset[1]) + 8), 0.0f);
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    preview = model(0);
    QVERIFY(preview);
    QCOMPARE(preview->GetType(), QStringLiteral("splitResNode"));
    // The box is 4 wide about x 10 and y 0, hence 8 to 12 and -2 to 2. It was raised by 3 but has
    // no supports, so it comes back standing on the plate.
    QVERIFY2(sameBox(modelBox(preview), ObjectBBox({8, -2, 0}, {12, 2, 4})), qPrintable(text(modelBox(preview))));
}

void TestSceneFile::failedSaveKeepsTheOldFile()
{
    buildTwoModels();
    const QByteArray good = saved(QStringLiteral("kept.scene"));
    QVERIFY(!good.isEmpty());

    // A model whose mesh names a vertex it does not have cannot be stored readably.
    auto broken = boxMesh({0, 0, 0}, {2, 2, 2});
    // The box has eight vertices, so index 99 names none. The model does enter the scene, and it
    // is the save that has to refuse it.
    broken->faces.push_back({0, 1, 99});
    QVERIFY(scene()->AddTriMesh(broken, QStringLiteral("InstNode"), 3, nullptr));
    QVERIFY(!scene()->SaveSceneFile(path(QStringLiteral("kept.scene"))));
    QCOMPARE(readAll(path(QStringLiteral("kept.scene"))), good);
    // Also looks at hidden files, so a half-written or temporary file left beside the old one
    // would be found by its name.
    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(files.filter(QStringLiteral("kept")).size() == 1, qPrintable(files.join(' ')));

    QVERIFY(!scene()->SaveSceneFile(path(QStringLiteral("no/such/folder.scene"))));
    QVERIFY(!scene()->SaveSceneFile(QString()));
}

void TestSceneFile::loadsWithTheScenesContext()
{
    buildTwoModels();
    QVERIFY(!saved().isEmpty());
    // A QPointer turns null by itself when its object is deleted, so it can show that the load
    // destroyed the old model without touching freed memory.
    QPointer<InstNode> old = model(0);
    PickedMeshInfo pick;
    // The pick refers to a node that the load removes. The scene must drop that reference, or it
    // would be left pointing to a deleted node.
    pick.node = old;
    scene()->SetPickingMeshInfo(pick);

    // No context current, as when a window opens a file from its menu.
    m_fixture->gl()->context()->doneCurrent();
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    // The load had to make the scene's context current for its own work and must then restore the
    // state it found, here no context at all.
    QVERIFY(!QOpenGLContext::currentContext());
    QVERIFY(old.isNull());
    QVERIFY(!scene()->GetPickingMeshInfo()->node);
    // The world boxes come from the transform pass, which ran in the scene's context.
    QVERIFY2(near(scene()->GetMaxBound().z(), 15, 1e-3f), qPrintable(text(scene()->GetMaxBound())));

    // Another context current: it is current again afterwards.
    OrlTest::GlContext other;
    QVERIFY(other.isValid());
    QVERIFY(scene()->OpenSceneFile(path(QStringLiteral("saved.scene"))));
    QCOMPARE(QOpenGLContext::currentContext(), other.context());
    QVERIFY(scene()->SaveSceneFile(path(QStringLiteral("again.scene"))));
    QCOMPARE(QOpenGLContext::currentContext(), other.context());
    QCOMPARE(table(readAll(path(QStringLiteral("again.scene")))).size(), 2);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included below.
QTEST_MAIN(TestSceneFile)
#include "tst_scenefile.moc"
