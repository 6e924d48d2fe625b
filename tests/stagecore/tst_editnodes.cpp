// The nodes of mesh-editing results: texts, cavities and the cut preview with its highlighted
// faces. No OpenGL: resources are only drawn later.

#include "boxmesh.h"
#include "hollownode.h"
#include "object3d.h"
#include "scene.h"
#include "splitnode.h"
#include "supportfixture.h"
#include "textstrnode.h"

#include <QtTest>

#include <memory>

// QTest stores the cells of a data table by metatype, so the std::vector<int> columns below rely
// on this declaration.
Q_DECLARE_METATYPE(std::vector<int>)

using SupportTest::colourOf;

namespace {

// Equal to kPlain in value but used for something else: this one is compared with the colour of a
// whole node, kPlain with colours stored per vertex.
const QVector4D kNormal(0.691f, 0.438f, 0.32f, 1.0f);
const QVector4D kSelected(0.559f, 0.203f, 0.227f, 1.0f);
const QVector4D kPlain(0.691f, 0.438f, 0.32f, 1.0f);
const QVector4D kHighlight(0.88f, 0.0f, 0.0f, 0.3f);

QVector4D colourAt(const OlTriMesh &mesh, int vertex)
{
    // Colours run parallel to the vertices. There is no bounds check, so the mesh must hold a
    // colour for each vertex asked about.
    const auto &c = mesh.colors[size_t(vertex)];
    return QVector4D(c[0], c[1], c[2], c[3]);
}

// Two triangles sharing the edge 1-2, and a vertex 4 no face uses.
QSharedPointer<OlTriMesh> quad()
{
    // Valid face ids are 0 and 1. Face 0 covers vertices 0, 1, 2 and face 1 covers 1, 3, 2, which
    // is where the expected strings of the tests come from.
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
    mesh->faces = {{0, 1, 2}, {1, 3, 2}};
    return mesh;
}

// The highlighted vertices of a preview, as "0 1 2".
QString highlighted(SplitNode *node)
{
    // The node must already have a preview: the resource is dereferenced without a null check.
    const OlTriMesh &mesh = *node->GetObject3D()->GetData();
    QStringList out;
    for (int i = 0; i < int(mesh.vertices.size()); ++i) {
        // A colour that is neither of the two known ones is written as "?3" for vertex 3, so a
        // wrong shade fails the string comparison instead of passing as plain.
        if (colourAt(mesh, i) == kHighlight)
            out << QString::number(i);
        else if (colourAt(mesh, i) != kPlain)
            out << QStringLiteral("?%1").arg(i);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestEditNodes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void coloursThroughTheRegistry_data();
    void coloursThroughTheRegistry();
    void cloneSharesTheResource();
    void previewHighlightsFaces_data();
    void previewHighlightsFaces();
    void previewRebuiltInPlace();
    void badFaceListsChangeNothing_data();
    void badFaceListsChangeNothing();

private:
    std::unique_ptr<Scene> m_scene;
};

void TestEditNodes::initTestCase()
{
    // The registry is filled by every scene.
    m_scene = std::make_unique<Scene>();
}

void TestEditNodes::coloursThroughTheRegistry_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");
    QTest::newRow("text") << "textNode" << "TextStrNode";
    QTest::newRow("cavity") << "hollowNode" << "HollowNode";
    QTest::newRow("cut preview") << "splitNode" << "SplitNode";
}

void TestEditNodes::coloursThroughTheRegistry()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QVERIFY2(Scene::metaMap.contains(type), qPrintable(type + " is not registered"));
    std::unique_ptr<QObject> object(Scene::metaMap.value(type).newInstance());
    // newInstance gives null when no invokable constructor fits, and qobject_cast passes null on,
    // so the next check catches both a missing constructor and a class that is no InstNode.
    auto *node = qobject_cast<InstNode *>(object.get());
    QVERIFY(node);
    QCOMPARE(QString::fromLatin1(node->metaObject()->className()), className);
    node->SetType(type);
    // Fresh results stand out in the selected colour although nothing selected them.
    QVERIFY(!node->IsSelected(QStringLiteral("InstAllNode")));
    QCOMPARE(colourOf(node), kSelected);
    node->SetSelected(true, type);
    QCOMPARE(colourOf(node), kSelected);
    // A fresh node and a selected one share a colour, so only this step shows that the colour
    // follows the selection at all.
    node->SetSelected(false, type);
    QCOMPARE(colourOf(node), kNormal);

    // The constructor the registry can call with a resource, post flags passed on.
    std::unique_ptr<QObject> withMesh(Scene::metaMap.value(type).newInstance(
        Q_ARG(Object3D *, new Object3D(boxMesh({0, 0, 0}, {2, 2, 2}), nullptr)), Q_ARG(unsigned, 1u)));
    auto *made = qobject_cast<InstNode *>(withMesh.get());
    QVERIFY(made && made->GetObject3D());
    QCOMPARE(made->GetObject3D()->GetCenter(), QVector3D(0, 0, 0));
    QCOMPARE(colourOf(made), kSelected);
}

void TestEditNodes::cloneSharesTheResource()
{
    HollowNode cavity(new Object3D(boxMesh({0, 0, 0}, {1, 1, 1}), nullptr), 0);
    cavity.SetType(QStringLiteral("hollowNode"));
    // Deselected first, so that a copy which merely took over the original's state would fail the
    // colour check further down.
    cavity.SetSelected(false, QStringLiteral("InstAllNode"));
    std::unique_ptr<BaseNode> copy(cavity.clone());
    QVERIFY(qobject_cast<HollowNode *>(copy.get()));
    QCOMPARE(copy->GetObject3D(), cavity.GetObject3D());
    QCOMPARE(copy->GetType(), QStringLiteral("hollowNode"));
    // With equal pick ids the original and its copy could not be told apart when picked.
    QVERIFY(copy->PickId() != cavity.PickId());
    // The copy is drawn in the selected colour again, as every new result.
    QCOMPARE(colourOf(qobject_cast<InstNode *>(copy.get())), kSelected);
    copy.reset();
    // The resource lives on with its last node.
    QVERIFY(cavity.GetObject3D()->GetData());
}

void TestEditNodes::previewHighlightsFaces_data()
{
    QTest::addColumn<std::vector<int>>("faceIds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no faces") << std::vector<int>{} << "";
    QTest::newRow("one face") << std::vector<int>{1} << "1 2 3";
    // Faces 0 and 1 both use vertices 1 and 2. The expected text names them once because
    // highlighted() walks the vertices, not the faces; what is tested is that a second visit
    // leaves the same colour.
    QTest::newRow("shared edge highlighted once per vertex") << std::vector<int>{0, 1} << "0 1 2 3";
    QTest::newRow("a face listed twice") << std::vector<int>{0, 0} << "0 1 2";
}

void TestEditNodes::previewHighlightsFaces()
{
    QFETCH(std::vector<int>, faceIds);
    QFETCH(QString, expected);
    const QSharedPointer<OlTriMesh> mesh = quad();
    SplitNode node(mesh, faceIds);
    QCOMPARE(node.GetType(), QStringLiteral("splitNode"));
    QVERIFY(!node.IsPickable());
    QCOMPARE(highlighted(&node), expected);
    const OlTriMesh &preview = *node.GetObject3D()->GetData();
    QVERIFY(preview.texcoords.empty());
    // The preview keeps all faces of the mesh, listed or not; the chosen ones differ by vertex
    // colour alone.
    QCOMPARE(preview.faces.size(), mesh->faces.size());
    // The cut mesh itself is not coloured.
    QVERIFY(mesh->colors.empty());

    InstNode root;
    root.SetType(QStringLiteral("root"));
    auto *child = new SplitNode(mesh, faceIds);
    root.AddChildNode(child);
    // HasType answers with the matching node rather than a bool, so it can be compared with child.
    // The type was set by the SplitNode constructor.
    QCOMPARE(root.HasType(QStringLiteral("splitNode"), false), child);
}

void TestEditNodes::previewRebuiltInPlace()
{
    std::vector<int> first{0};
    SplitNode node(quad(), first);
    Object3D *resource = node.GetObject3D();
    // Taken before the rebuild on purpose: if ResetFaceIds swapped the resource's pointer instead
    // of refilling the mesh, this one would still show the old 5 vertices.
    const QSharedPointer<OlTriMesh> held = resource->GetData();

    auto bigger = quad();
    bigger->vertices.push_back({2, 2, 2});
    // The new face gets id 2 and uses vertices 3, 5 and 2; highlighted() reports them in index
    // order, hence "2 3 5".
    bigger->faces.push_back({3, 5, 2});
    std::vector<int> second{2};
    QVERIFY(node.ResetFaceIds(bigger, second));
    QCOMPARE(node.GetObject3D(), resource);
    // Every holder of the resource's mesh sees the new one.
    QCOMPARE(held->vertices.size(), size_t(6));
    QCOMPARE(highlighted(&node), QStringLiteral("2 3 5"));
    QVERIFY(!node.IsPickable());
    // The source mesh still has its 6 vertices, so the rebuild copied them and did not move them
    // out.
    QCOMPARE(bigger->vertices.size(), size_t(6));
}

void TestEditNodes::badFaceListsChangeNothing_data()
{
    QTest::addColumn<std::vector<int>>("faceIds");
    QTest::addColumn<bool>("brokenMesh");
    QTest::newRow("negative face id") << std::vector<int>{0, -1} << false;
    QTest::newRow("face id past the faces") << std::vector<int>{2} << false;
    // Id 0 is valid here; the fault sits in an extra face naming vertex 9 of a mesh with 5. It
    // must be refused although that face is not in the list.
    QTest::newRow("a face names a missing vertex") << std::vector<int>{0} << true;
}

void TestEditNodes::badFaceListsChangeNothing()
{
    QFETCH(std::vector<int>, faceIds);
    QFETCH(bool, brokenMesh);
    auto mesh = quad();
    if (brokenMesh)
        mesh->faces.push_back({3, 4, 9});

    // A node that has no preview yet stays without one.
    SplitNode fresh(mesh, faceIds);
    QVERIFY(!fresh.GetObject3D());
    // The type is set only together with a preview, so an empty type marks a node whose
    // construction was refused.
    QVERIFY(fresh.GetType().isEmpty());

    std::vector<int> good{1};
    // Built from its own quad(), so the preview shares nothing with the mesh that may be broken.
    SplitNode shown(quad(), good);
    QVERIFY(!shown.ResetFaceIds(mesh, faceIds));
    QCOMPARE(highlighted(&shown), QStringLiteral("1 2 3"));
    QCOMPARE(shown.GetObject3D()->GetData()->faces.size(), size_t(2));
    // A null mesh is refused as well, even with a face list that was valid for the mesh before.
    QVERIFY(!shown.ResetFaceIds(QSharedPointer<OlTriMesh>(), good));
}

QTEST_MAIN(TestEditNodes)
#include "tst_editnodes.moc"
