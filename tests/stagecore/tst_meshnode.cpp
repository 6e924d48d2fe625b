/*
 * Checks MeshNode trees and the Object3D resources their nodes share: bounding boxes, the type
 * argument that selection and visibility take, node ownership, pick ids and transforms. The early
 * tests build small trees by hand and need no scene. Qt Test runs the slots in declared order, and
 * worldDataNeedsTransformPass has to come before transformPassAndWorldBoxes, which creates the
 * scene that sets up the transform pass. That scene then stays until cleanupTestCase. The later
 * tests create or draw OpenGL objects and need a current context for that.
 */
#include "gputransform.h"
#include "meshnode.h"
#include "object3d.h"
#include "orltest.h"
#include "scene.h"
#include "triangle3d.h"

#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLVertexArrayObject>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Edges of 10, 20 and 30 along x, y and z keep the axes apart, and vertices 1, 2 and 3 are the
// maximum on one axis each, which fixes the extreme indices. Each call makes a new mesh, since
// UpdateMesh empties the one it is given.
QSharedPointer<OlTriMesh> tetrahedron()
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
    mesh->faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return mesh;
}

// Counts deletions and lets the test look into the vertex array.
class ProbeObject3D : public Object3D {
public:
    explicit ProbeObject3D(QSharedPointer<OlTriMesh> mesh, int *deleted = nullptr)
        : Object3D(std::move(mesh), nullptr), mDeleted(deleted)
    {
    }
    ~ProbeObject3D() override
    {
        // The counter belongs to the test and must outlive the probe; null means nothing is
        // counted.
        if (mDeleted)
            ++*mDeleted;
    }
    bool attributeEnabled(int location)
    {
        QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
        // Enabled attributes are part of the vertex array's state, so it must be bound for the
        // query. Needs a current context and a created array.
        mVertexArray->bind();
        GLint enabled = 0;
        f->glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        mVertexArray->release();
        return enabled != 0;
    }
    bool arrayCreated() const { return mVertexArray->isCreated(); }

private:
    int *mDeleted;
};

MeshNode *typed(const QString &type, Object3D *resource = nullptr)
{
    auto *node = new MeshNode(resource);
    node->SetType(type);
    return node;
}

} // namespace

class TestMeshNode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boxes();
    void typeRule_data();
    void typeRule();
    void pickableAndVisibleReachEveryChild();
    void selectInstancesOnly();
    void findTypes();
    void deleteSelectedLeavesSlots();
    void hostTransformRule();
    void pickIdsAndClones();
    void sharedResourceFreedOnce();
    void faces();
    void worldDataNeedsTransformPass();
    void resourceWaitsForContext();
    void transformPassAndWorldBoxes();
    void transformPassOfSecondScene();
    void colourAttributeCoversVertices();
    void drawWithoutErrors();
    void cleanupTestCase();

private:
    // Declared first and so destroyed last: the scene's OpenGL objects need the context.
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

void TestMeshNode::initTestCase()
{
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
}

void TestMeshNode::cleanupTestCase()
{
    // Another test may have left a different context current; the scene must be released under its
    // own.
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestMeshNode::boxes()
{
    const float inf = std::numeric_limits<float>::infinity();
    ObjectBBox box;
    // An empty box has its bounds the wrong way round, so the first point replaces both.
    QCOMPARE(box.minbound(), QVector3D(inf, inf, inf));
    QCOMPARE(box.maxbound(), QVector3D(-inf, -inf, -inf));
    box.addPoint({1, 2, 3}, 7);
    QVERIFY(box.valid);
    QCOMPARE(box.minbound(), QVector3D(1, 2, 3));
    QCOMPARE(box.maxbound(), QVector3D(1, 2, 3));
    for (int i = 0; i < 3; ++i)
        QVERIFY(box.minIndex[i] == 7 && box.maxIndex[i] == 7);
    box.addPoint({1, 5, 0}, 8); // equal x: index kept
    QCOMPARE(box.minIndex[0], 7);
    QCOMPARE(box.maxIndex[1], 8);
    QCOMPARE(box.minIndex[2], 8);
    box.moveBBox(QVector3D(1, 1, 1));
    QCOMPARE(box.minbound(), QVector3D(2, 3, 1));

    // The corners may be given in any order; each axis is sorted on its own.
    const ObjectBBox spanned({3, 0, 5}, {1, 2, 4});
    QVERIFY(spanned.valid);
    QCOMPARE(spanned.minbound(), QVector3D(1, 0, 4));
    QCOMPARE(spanned.maxbound(), QVector3D(3, 2, 5));

    // A node's own box comes from its mesh with the indices of the extreme vertices.
    MeshNode node(new Object3D(tetrahedron(), nullptr));
    // false asks for the box in mesh coordinates, which works without a transform pass.
    node.UpdateBBox(false);
    const ObjectBBox own = node.GetBBox();
    QCOMPARE(own.maxbound(), QVector3D(10, 20, 30));
    QCOMPARE(own.maxIndex[2], 3);
    QCOMPARE(own.maxIndex[1], 2);
    node.SetTransformBuffDirty(false, false);
    QVERIFY(!node.GetBBox().valid);
}

void TestMeshNode::typeRule_data()
{
    // The argument matches when it occurs in the node's type, case included. An empty argument and
    // InstAllNode match without occurring there, and ArborNode also answers to support arguments,
    // though not the other way round.
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same type") << "InstNode" << "InstNode" << true;
    QTest::newRow("other type") << "textNode" << "InstNode" << false;
    QTest::newRow("every node") << "hollowNode" << "InstAllNode" << true;
    QTest::newRow("empty argument") << "hollowNode" << "" << true;
    QTest::newRow("substring") << "TinySupportNode" << "Support" << true;
    QTest::newRow("case matters") << "InstNode" << "instnode" << false;
    QTest::newRow("tree element as support") << "ArborNode" << "SupportNode" << true;
    QTest::newRow("tree element as part of support") << "ArborNode" << "Support" << true;
    QTest::newRow("tree element, other family") << "ArborNode" << "textNode" << false;
    QTest::newRow("support is not a tree element") << "TinySupportNode" << "ArborNode" << false;
}

void TestMeshNode::typeRule()
{
    QFETCH(QString, nodeType);
    QFETCH(QString, argument);
    QFETCH(bool, matches);
    std::unique_ptr<MeshNode> node(typed(nodeType));
    // The argument is tried once when setting the flag and once when reading it. The other side
    // uses a catch-all argument, so each result depends on one rule only.
    node->SetSelected(true, argument);
    QCOMPARE(node->IsSelected(""), matches);
    node->SetSelected(true, "InstAllNode");
    QCOMPARE(node->IsSelected(argument), matches);
    QCOMPARE(node->HasSelected(argument), matches);
    node->SetVisable(false, argument);
    // Hiding works only on a match, so a node of another type stays visible.
    QCOMPARE(node->IsVisable(), !matches);
}

void TestMeshNode::pickableAndVisibleReachEveryChild()
{
    std::unique_ptr<MeshNode> inst(typed("InstNode"));
    MeshNode *support = typed("TinySupportNode");
    MeshNode *text = typed("textNode");
    inst->AddChildNode(support);
    inst->AddChildNode(nullptr);
    support->AddChildNode(text);
    // The type argument decides only for the node called. The nodes below take the value whatever
    // their type: support is no textNode and yet stops being pickable.
    inst->SetPickable(false, "textNode");
    QVERIFY(inst->IsPickable());
    QVERIFY(!support->IsPickable());
    QVERIFY(!text->IsPickable());
    inst->SetVisable(false, "InstNode");
    QVERIFY(!inst->IsVisable() && !support->IsVisable() && !text->IsVisable());
}

void TestMeshNode::selectInstancesOnly()
{
    std::unique_ptr<MeshNode> root(typed("root"));
    MeshNode *a = typed("InstNode");
    MeshNode *b = typed("InstNode");
    MeshNode *text = typed("textNode");
    MeshNode *support = typed("TinySupportNode");
    root->AddChildNode(a);
    root->AddChildNode(b);
    a->AddChildNode(text);
    b->AddChildNode(support);
    // Selection differs from visibility here: the type is checked again on each node, so only a
    // and b are marked.
    root->SetSelected(true, "InstNode");
    QVERIFY(!root->IsSelected(""));
    QVERIFY(a->IsSelected("InstNode") && b->IsSelected("InstNode"));
    QVERIFY(!text->IsSelected("") && !support->IsSelected(""));
    // HasSelected also looks at the nodes below, IsSelected at the node alone.
    QVERIFY(root->HasSelected("InstNode"));
    QVERIFY(!root->HasSelected("SupportNode"));

    QList<BaseNode *> selected;
    QVERIFY(root->GetFilterNodeList(selected, "Selected"));
    QCOMPARE(selected, (QList<BaseNode *>{a, b}));
    QList<BaseNode *> all;
    QVERIFY(root->GetFilterNodeList(all, "Merge"));
    // root counts too, though it has neither mesh nor selection: root, a, b, text and support.
    QCOMPARE(all.size(), 5);
    QList<BaseNode *> none;
    // An unknown filter is refused and the list stays empty.
    QVERIFY(!root->GetFilterNodeList(none, "Unknown"));
    QVERIFY(none.isEmpty());
}

void TestMeshNode::findTypes()
{
    std::unique_ptr<MeshNode> root(typed("root"));
    MeshNode *inst = typed("InstNode");
    MeshNode *text = typed("textNode");
    root->AddChildNode(inst);
    inst->AddChildNode(text);
    // HasType compares whole type names. With false it looks at the node and its direct children,
    // with true further down as well.
    QCOMPARE(root->HasType("root", false), root.get());
    QCOMPARE(root->HasType("InstNode", false), inst);
    QCOMPARE(root->HasType("textNode", false), nullptr);
    QCOMPARE(root->HasType("textNode", true), text);
    QCOMPARE(root->HasType("Node", true), nullptr);
    QCOMPARE(text->GetParent(), inst);
    // The siblings include the node itself; without a parent there are none.
    QCOMPARE(text->GetSiblings(), std::vector<BaseNode *>{text});
    QVERIFY(root->GetSiblings().empty());
}

void TestMeshNode::deleteSelectedLeavesSlots()
{
    std::unique_ptr<MeshNode> inst(typed("InstNode"));
    MeshNode *pin = typed("TinySupportNode");
    MeshNode *text = typed("textNode");
    MeshNode *carrier = typed("SupportNode");
    MeshNode *bar = typed("CrossSupportNode");
    inst->AddChildNode(pin);
    inst->AddChildNode(text);
    inst->AddChildNode(carrier);
    carrier->AddChildNode(bar);
    pin->SetSelected(true, "");
    bar->SetSelected(true, "");
    // Deletes selected nodes of a matching type, also below unselected ones, and leaves null in
    // their slots, so the other children keep their index. carrier matches but is not selected: it
    // stays and loses only bar.
    inst->DeleteSelected("SupportNode");
    QCOMPARE(inst->GetChildren(), (std::vector<BaseNode *>{nullptr, text, carrier}));
    QCOMPARE(carrier->GetChildren(), std::vector<BaseNode *>{nullptr});
    // Passing null removes the empty slot.
    inst->DelChildNode(nullptr);
    QCOMPARE(inst->GetChildren(), (std::vector<BaseNode *>{text, carrier}));
    // The node leaves the list but is neither deleted nor cut from its parent pointer, so the test
    // has to delete it.
    inst->RemoveChildNode(text);
    QCOMPARE(text->GetParent(), inst.get());
    delete text;
}

void TestMeshNode::hostTransformRule()
{
    QMatrix4x4 place;
    place.translate(5, 0, 0);
    QMatrix4x4 own;
    own.translate(0, 7, 0);
    QMatrix4x4 hostInv;
    hostInv.translate(-1, 0, 0);

    std::unique_ptr<MeshNode> root(typed("root"));
    MeshNode *inst = typed("InstNode");
    MeshNode *child = typed("textNode");
    MeshNode *free = typed("textNode");
    root->AddChildNode(inst);
    root->AddChildNode(free);
    inst->AddChildNode(child);
    inst->SetTransformation(place, false);
    child->SetTransformation(own, false);
    child->SetHostMatrixInv(hostInv, true);
    free->SetTransformation(own, false);
    free->SetHostMatrixInv(hostInv, false);
    // With the host matrix switched on, the parent's transform times the host matrix replaces the
    // node's own: 5 - 1 = 4 in x and no 7 in y. The own matrix is kept, just not used here.
    QCOMPARE(child->GetTransform(), place * hostInv);
    QCOMPARE(child->GetTransformation(), own);
    QCOMPARE(free->GetTransform(), own);
    // true hands the matrix down, so the child's own 7 in y is overwritten.
    inst->SetTransformation(QMatrix4x4(), true);
    QCOMPARE(child->GetTransformation(), QMatrix4x4());
}

void TestMeshNode::pickIdsAndClones()
{
    // The counter is static and has moved on in earlier tests, so ids are compared relative to it.
    const int before = Scene::pickId;
    std::unique_ptr<MeshNode> bare(new MeshNode());
    // A node without a resource gets -1 and uses up no id.
    QCOMPARE(bare->PickId(), -1);
    QCOMPARE(Scene::pickId, before);

    std::unique_ptr<MeshNode> inst(new MeshNode(new Object3D(tetrahedron(), nullptr)));
    inst->SetType("InstNode");
    QCOMPARE(inst->PickId(), before);
    MeshNode *text = typed("textNode", new Object3D(tetrahedron(), nullptr));
    inst->AddChildNode(text);
    inst->AddChildNode(nullptr);
    text->SetSelected(true, "");

    // clone copies the node alone and cloneChilds adds the copies of its children, null slots
    // included.
    std::unique_ptr<BaseNode> copy(inst->clone());
    inst->cloneChilds(copy.get());
    QCOMPARE(copy->GetType(), QString("InstNode"));
    QCOMPARE(copy->GetChildren().size(), size_t(2));
    QCOMPARE(copy->GetChildren()[1], nullptr);
    BaseNode *textCopy = copy->GetChildren()[0];
    QVERIFY(textCopy->IsSelected("textNode"));
    QCOMPARE(textCopy->GetObject3D(), text->GetObject3D());
    QCOMPARE(textCopy->GetParent(), copy.get());
    QCOMPARE(text->GetObject3D()->RefNodes().size(), size_t(2));

    QSet<int> ids{inst->PickId(), text->PickId(), copy->PickId(), textCopy->PickId()};
    QCOMPARE(ids.size(), 4);
    QCOMPARE(Scene::pickId, before + 4);
    QCOMPARE(copy->FindPickId(textCopy->PickId()), textCopy);
    QCOMPARE(inst->FindPickId(textCopy->PickId()), nullptr);
    QCOMPARE(inst->FindPickId(-1), nullptr);
}

void TestMeshNode::sharedResourceFreedOnce()
{
    int deleted = 0;
    auto *resource = new ProbeObject3D(tetrahedron(), &deleted);
    auto *first = new MeshNode(resource);
    auto *second = new MeshNode(*first);
    QCOMPARE(resource->RefNodes().size(), size_t(2));
    // The resource stays while one node still uses it; the last one deletes it.
    delete first;
    QCOMPARE(deleted, 0);
    QCOMPARE(resource->RefNodes(), std::vector<MeshNode *>{second});
    delete second;
    QCOMPARE(deleted, 1);

    // A resource left by all its nodes goes with the last one, also through the tree.
    int treeDeleted = 0;
    auto *shared = new ProbeObject3D(tetrahedron(), &treeDeleted);
    std::unique_ptr<MeshNode> root(typed("root"));
    root->AddChildNode(new MeshNode(shared));
    root->AddChildNode(new MeshNode(shared));
    root->ClearChilds();
    QCOMPARE(treeDeleted, 1);
}

void TestMeshNode::faces()
{
    MeshNode node(new Object3D(tetrahedron(), nullptr));
    QMatrix4x4 move;
    move.translate(0, 0, 100);
    node.SetTransformation(move, false);
    Triangle3D tri;
    tri.v[0] = QVector3D(9, 9, 9);
    // -2 reports a face index out of range, 4 being the first behind the four faces, and leaves
    // tri untouched; -1 at the end reports a node without a mesh.
    QCOMPARE(node.GetFace(-1, &tri), -2);
    QCOMPARE(node.GetFace(4, &tri), -2);
    QCOMPARE(tri.v[0], QVector3D(9, 9, 9));
    QCOMPARE(node.GetFace(1, &tri), 3);
    QCOMPARE(tri.faceId, 1);
    // Face 1 is {0, 1, 3}. Its corners are moved by 100 in z, and (10, 0, 0) x (0, 0, 30) = (0,
    // -300, 0) gives the normal -y.
    QCOMPARE(tri.v[1], QVector3D(10, 0, 100));
    QCOMPARE(tri.v[2], QVector3D(0, 0, 130));
    QCOMPARE(tri.normal, QVector3D(0, -1, 0));
    MeshNode empty;
    QCOMPARE(empty.GetFace(0, &tri), -1);
}

void TestMeshNode::worldDataNeedsTransformPass()
{
    // Before any scene has set up OpenGL there is no transform pass.
    QVERIFY(!Scene::mGpuTransfPtr);
    MeshNode node(new Object3D(tetrahedron(), nullptr));
    // World data is computed by the transform pass, so without it the box stays invalid and
    // PushTriMesh below adds nothing.
    node.UpdateBBox(true);
    QVERIFY(!node.GetBBox().valid);
    auto gathered = QSharedPointer<OlTriMesh>::create();
    node.PushTriMesh(gathered);
    QVERIFY(gathered->vertices.empty());
}

void TestMeshNode::resourceWaitsForContext()
{
    m_gl->context()->doneCurrent();
    auto *resource = new ProbeObject3D(tetrahedron());
    // Without a current context the call creates nothing and can be repeated later.
    resource->CreateResource();
    QVERIFY(!resource->arrayCreated());
    QVERIFY(m_gl->makeCurrent());
    resource->CreateResource();
    QVERIFY(resource->arrayCreated());
    QVERIFY(resource->attributeEnabled(0));
    QVERIFY(!resource->attributeEnabled(1));
    QVERIFY(!resource->attributeEnabled(2));
    // Takes over the probe, so it is freed at the end of the test while the context is current.
    MeshNode owner(resource);
}

void TestMeshNode::transformPassAndWorldBoxes()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    QVERIFY(Scene::mGpuTransfPtr);

    MeshNode node(new Object3D(tetrahedron(), nullptr));
    QMatrix4x4 place;
    // Points are scaled first, then moved: (10, 20, 30) becomes (20, 40, 60) + (1, 2, 3) = (21,
    // 42, 63).
    place.translate(1, 2, 3);
    place.scale(2);
    node.SetTransformation(place, false);
    node.UpdateBBox(true);
    const ObjectBBox box = node.GetBBox();
    QVERIFY(box.valid);
    QCOMPARE(box.minbound(), QVector3D(1, 2, 3));
    QCOMPARE(box.maxbound(), QVector3D(21, 42, 63));
    QCOMPARE(box.maxIndex[2], 3);

    auto gathered = QSharedPointer<OlTriMesh>::create();
    // One vertex and one face already there make the appended indices shift by 1: {0, 2, 1}
    // arrives as {1, 3, 2}, and source vertex 1 is now vertex 2.
    gathered->vertices = {{0, 0, 0}};
    gathered->faces = {{0, 0, 0}};
    node.PushTriMesh(gathered);
    QCOMPARE(gathered->vertices.size(), size_t(5));
    QCOMPARE(gathered->vertices[2], (trimesh::vec3(21, 2, 3)));
    QCOMPARE(gathered->faces.size(), size_t(5));
    QCOMPARE(gathered->faces[1], (trimesh::ivec3(1, 3, 2)));

    // A new mesh reaches the box through the resource.
    auto bigger = tetrahedron();
    bigger->vertices[3] = {0, 0, 50};
    node.GetObject3D()->UpdateMesh(bigger);
    QVERIFY(bigger->vertices.empty());
    // The update leaves each node's box in mesh coordinates.
    QCOMPARE(node.GetBBox().maxbound(), QVector3D(10, 20, 50));
    // Marks the transform as changed before asking for the world box again: the top is now 50 * 2
    // + 3 = 103.
    node.SetTransformBuffDirty(true, false);
    node.UpdateBBox(true);
    QCOMPARE(node.GetBBox().maxbound(), QVector3D(21, 42, 103));
    QCOMPARE(m_gl->context()->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void TestMeshNode::transformPassOfSecondScene()
{
    // A second view with its own context: its nodes are transformed in its context, and the
    // pass keeps working after the first scene is gone.
    OrlTest::GlContext other;
    QVERIFY(other.isValid());
    QVERIFY(other.makeCurrent());
    Scene second;
    second.setShareContext(other.context());
    MeshNode node(new Object3D(tetrahedron(), nullptr));
    QMatrix4x4 place;
    place.translate(0, 0, 10);
    node.SetTransformation(place, false);
    node.UpdateBBox(true);
    QCOMPARE(node.GetBBox().maxbound(), QVector3D(10, 20, 40));
}

void TestMeshNode::colourAttributeCoversVertices()
{
    QVERIFY(m_gl->makeCurrent());
    auto mesh = tetrahedron();
    mesh->colors.assign(4, trimesh::Vec<4, float>(1, 0, 0, 1));
    auto *resource = new ProbeObject3D(mesh);
    MeshNode owner(resource);
    resource->CreateResource();
    QVERIFY(resource->attributeEnabled(1));

    // More vertices and no colours: the old colour buffer no longer covers them.
    auto grown = tetrahedron();
    // Five vertices now, but the earlier buffer holds four colours: drawing vertex 4 would read
    // past its end.
    grown->vertices.push_back({5, 5, 5});
    grown->faces.push_back({1, 2, 4});
    resource->UpdateMesh(grown);
    QVERIFY2(!resource->attributeEnabled(1), "a colour buffer shorter than the vertices must not be read");

    auto recoloured = tetrahedron();
    recoloured->vertices.push_back({5, 5, 5});
    recoloured->colors.assign(5, trimesh::Vec<4, float>(0, 1, 0, 1));
    resource->UpdateMesh(recoloured);
    QVERIFY(resource->attributeEnabled(1));
    QVERIFY(!resource->attributeEnabled(2));
    QCOMPARE(m_gl->context()->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void TestMeshNode::drawWithoutErrors()
{
    QVERIFY(m_gl->makeCurrent());
    QOpenGLFunctions *f = m_gl->context()->functions();
    Object3D *resource = new Object3D(tetrahedron(), nullptr);
    MeshNode owner(resource);
    // Drains errors left by earlier calls, so the check below sees only the two renders.
    while (f->glGetError() != GL_NO_ERROR) {
    }
    resource->Render(nullptr, GL_POINTS, f);
    resource->Render(nullptr, GL_TRIANGLES, f);
    QCOMPARE(f->glGetError(), GLenum(GL_NO_ERROR));

    // Points draw every vertex, triangles every index: count what the pipeline assembled.
    GLuint query = 0;
    auto *gl = m_gl->context()->versionFunctions<QOpenGLFunctions_3_0>();
    QVERIFY(gl && gl->initializeOpenGLFunctions());
    gl->glGenQueries(1, &query);
    // 4 points come from 4 vertices, 4 triangles from 12 indices. Mixed up, points would give 12
    // and triangles from 4 vertices just 1.
    for (const auto &[mode, primitives] : {std::pair<GLenum, GLuint>{GL_POINTS, 4}, {GL_TRIANGLES, 4}}) {
        gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        resource->Render(nullptr, mode, f);
        gl->glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint generated = 0;
        gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
        QCOMPARE(generated, primitives);
    }
    gl->glDeleteQueries(1, &query);
}

QTEST_MAIN(TestMeshNode)
#include "tst_meshnode.moc"
