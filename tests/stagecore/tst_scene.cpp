/*
 * Exercises the scene and its nodes through their public calls: adding, selecting, placing,
 * mirroring, rotating, scaling, copying, deleting and exporting box models. Each test gets a fresh
 * Scene bound to one shared OpenGL context and a 120 x 68 x 150 plate, so no model or selection
 * carries over from one test to the next. Tests add simple boxes, call the scene or a node, and
 * compare positions, cached boxes, gathered meshes and recorded signals with numbers worked out
 * from the box sizes. That context has to be current before a scene is built, used or destroyed.
 */
#include "boxmesh.h"
#include "bvhspatial.h"
#include "cameramachine.h"
#include "cameramodel.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "modelfile.h"
#include "object3d.h"
#include "orltest.h"
#include "recordingmodelfile.h"
#include "scene.h"
#include "testplate.h"
#include "triangle3d.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Every triangle's normal points away from the mesh's centre.
bool facesOutwards(const OlTriMesh &mesh)
{
    // The mean of the vertices serves as the inside point, so the test suits convex shapes such as
    // the boxes used here. For a box 0..10 the centre is (5, 5, 5); a top triangle wound outwards
    // has a normal along +z and its own centre at z 10, so the product is positive.
    QVector3D centre;
    for (const auto &v : mesh.vertices)
        centre += QVector3D(v[0], v[1], v[2]);
    centre /= float(mesh.vertices.size());
    for (const auto &f : mesh.faces) {
        const QVector3D a(mesh.vertices[f[0]][0], mesh.vertices[f[0]][1], mesh.vertices[f[0]][2]);
        const QVector3D b(mesh.vertices[f[1]][0], mesh.vertices[f[1]][1], mesh.vertices[f[1]][2]);
        const QVector3D c(mesh.vertices[f[2]][0], mesh.vertices[f[2]][1], mesh.vertices[f[2]][2]);
        const QVector3D n = QVector3D::crossProduct(b - a, c - a);
        // Zero counts as failure, so a triangle without area, whose cross product is null, is
        // rejected along with one wound inwards.
        if (QVector3D::dotProduct(n, (a + b + c) / 3.0f - centre) <= 0)
            return false;
    }
    return true;
}

} // namespace

class TestScene : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls these four by name: the first and last once around the whole run, init and
    // cleanup around each test and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void addTriMesh();
    void ctrlSelection();
    void placementLimits();
    void placedBoxesFollow();
    void standOnPlate();
    void mirroring();
    void rotations();
    void scaleOnPlate();
    void duplicate_data();
    void duplicate();
    void fitToVolume();
    void onPlatform();
    void deleteByMode_data();
    void deleteByMode();
    void attachedMeshFollows();
    void rayHitIndexFollowsTheModel();
    void filterBoxesAndMeshes();
    void saveModelFile();
    void boundsAndClip();
    void temporaryFiles();
    void temporaryFilesThatCannotBeWritten();
    void cameraType();
    void stringTables();
    void twoScenes();

private:
    // Adds a box through the scene. It needs m_scene, so it can be used only between init and
    // cleanup. The returned node belongs to the scene's tree.
    InstNode *addBox(const QVector3D &lo, const QVector3D &hi, unsigned flags = 3);

    // Members are destroyed in reverse order, so a scene still alive goes before the context, and
    // the context before the scratch folders.
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

void TestScene::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    // Queued or recorded signal arguments travel as QVariant; registering the types by name lets
    // the spies store and return them.
    registerOlTriMeshMetaType();
    qRegisterMetaType<BaseNode *>("BaseNode*");
    m_gl = std::make_unique<OrlTest::GlContext>();
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.stagecore.scene.debug=false");
}

// Builds the scene for one test. The context is made current first, and the machine is set before
// any model is added because copying and fitting work from the plate's size.
void TestScene::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    m_scene->setMachine(testPlate(120, 68, 150));
}

// Runs after a failed test too. The context is made current again because a test may have left
// another one current, as twoScenes does if it stops early, and the scene must be destroyed under
// its own context.
void TestScene::cleanup()
{
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestScene::cleanupTestCase()
{
    m_gl.reset();
}

InstNode *TestScene::addBox(const QVector3D &lo, const QVector3D &hi, unsigned flags)
{
    return m_scene->AddTriMesh(boxMesh(lo, hi), "InstNode", flags, nullptr);
}

void TestScene::addTriMesh()
{
    QSignalSpy selected(m_scene.get(), &Scene::sceneSelectChanged);
    // An empty mesh yields a null node and no selection signal, yet the root node exists
    // afterwards, typed and without children.
    QVERIFY(!m_scene->AddTriMesh({}, "InstNode", 3, nullptr));
    QVERIFY(m_scene->GetMeshRoot());
    QCOMPARE(m_scene->GetMeshRoot()->GetType(), QString("root"));
    QVERIFY(m_scene->GetMeshRoot()->GetChildren().empty());
    QCOMPARE(selected.count(), 0);

    QString path = "/models/part.v2.stl";
    InstNode *first = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), "InstNode", 3, &path);
    InstNode *second = addBox({0, 0, 0}, {5, 5, 5});
    QVERIFY(first && second);
    // The name is cut at the first dot, not the last: "part.v2.stl" gives "part" rather than
    // "part.v2".
    QCOMPARE(first->getFileName(), QString("part"));
    QCOMPARE(first->GetParent(), m_scene->GetMeshRoot());
    QVERIFY(first->IsSelected("InstNode") && second->IsSelected("InstNode"));
    QCOMPARE(m_scene->GetLastSelectedNode(), second);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).value<BaseNode *>(), static_cast<BaseNode *>(second));
    QCOMPARE(m_scene->FindPickId(second->PickId()), second);
    // An unknown node type is refused even with a good mesh, and the refusal must not leave a
    // half-added child, hence the count of two afterwards.
    QVERIFY(!m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "NoSuchNode", 0, nullptr));
    QCOMPARE(m_scene->GetMeshRoot()->GetChildren().size(), size_t(2));
}

void TestScene::ctrlSelection()
{
    InstNode *first = addBox({0, 0, 0}, {10, 10, 10});
    // The only selected model stays selected, listed once.
    m_scene->CtrlSelected(first);
    QVERIFY(first->IsSelected("InstNode"));
    // Moving through the scene shows whether the model is listed once: a second entry in the
    // selection would apply the step twice and give x = 2.
    m_scene->MoveWPos(first, QVector3D(1, 0, 0));
    QCOMPARE(first->GetWPos().x(), 1.0f);

    // The spy starts after the first model, so its count covers only what follows: one signal for
    // adding the second model, none for the toggle below.
    QSignalSpy selected(m_scene.get(), &Scene::sceneSelectChanged);
    InstNode *second = addBox({0, 0, 0}, {10, 10, 10});
    QCOMPARE(selected.count(), 1);
    QCOMPARE(m_scene->GetLastSelectedNode(), second);
    // Both models are selected here, so this click takes the first one out. The last selected node
    // stays the second, and no change is announced.
    m_scene->CtrlSelected(first);
    QVERIFY(!first->IsSelected("InstNode"));
    QCOMPARE(m_scene->GetLastSelectedNode(), second);
    QCOMPARE(selected.count(), 1);

    // A part below a model selects the model.
    auto *text = new InstNode();
    text->SetType("textNode");
    first->AddChildNode(text);
    m_scene->SelectedOnly(text, "InstAllNode");
    QCOMPARE(m_scene->GetLastSelectedNode(), first);
    QVERIFY(!second->IsSelected("InstNode"));
    QCOMPARE(selected.count(), 2);
    // A click on nothing leaves the selection as it was.
    m_scene->CtrlSelected(nullptr);
    QCOMPARE(m_scene->GetLastSelectedNode(), first);

    // Selecting everything reaches child nodes as well, and the last selected node becomes the
    // last model in the root rather than the one chosen before.
    m_scene->SelectedAll();
    QVERIFY(first->IsSelected("") && second->IsSelected("") && text->IsSelected(""));
    QCOMPARE(m_scene->GetLastSelectedNode(), second);
}

// The two ways of placing a model treat the limit of 500 on x and y differently: setting a
// position clamps it, while a relative move that would pass the limit is dropped whole.
void TestScene::placementLimits()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    node->SetWPos(QVector3D(600, -700, 5));
    QCOMPARE(node->GetWPos(), QVector3D(500, -500, 5));
    node->SetWPos(QVector3D(499, 0, 0));
    // 499 + 2 = 501 is past the limit, so the model does not move at all; 499 + 1 lands exactly on
    // the limit and is allowed.
    node->MoveWPos(QVector3D(2, 0, 0));
    QCOMPARE(node->GetWPos(), QVector3D(499, 0, 0));
    node->MoveWPos(QVector3D(1, 0, 0));
    QCOMPARE(node->GetWPos(), QVector3D(500, 0, 0));
    // A NaN step must be refused as well. Plain comparisons with NaN are false, so a check written
    // only as "greater than the limit" would let it through.
    node->MoveWPos(QVector3D(0, 0, std::nanf("")));
    QCOMPARE(node->GetWPos(), QVector3D(500, 0, 0));
}

void TestScene::placedBoxesFollow()
{
    // A mesh spanning 0..10 stands centred at (0, 0, 5); its part sits on its top.
    InstNode *model = addBox({0, 0, 0}, {10, 10, 10});
    // The part's mesh is given in world coordinates and is not centred with the model: it stays at
    // x and y 2..4 although the model's own mesh was shifted to -5..5.
    m_scene->AddTriMeshToNode(boxMesh({2, 2, 10}, {4, 4, 12}), "InstNode", model);
    auto *part = qobject_cast<InstNode *>(model->GetChildren().back());
    QVERIFY(part);
    part->UpdateBBox(true);
    QCOMPARE(model->GetBBox().minbound(), QVector3D(-5, -5, 0));

    // The cached boxes follow a placement as they follow a move, without a vertex pass.
    model->SetWPos(QVector3D(30, -20, 4));
    QCOMPARE(model->GetBBox().minbound(), QVector3D(25, -25, -1));
    QCOMPARE(model->GetBBox().maxbound(), QVector3D(35, -15, 9));
    QCOMPARE(part->GetBBox().minbound(), QVector3D(32, -18, 9));
    // The filter joins the boxes of the node and its children, so the top is the part's, 12 - 1 =
    // 11, not the model's 9.
    QCOMPARE(MainInstFilter::GetBBox(model, model->GetBBox()).maxbound(), QVector3D(35, -15, 11));

    // And they are what the transformed vertices give.
    model->SetTransformBuffDirty(true, true);
    model->UpdateBBox(true);
    part->UpdateBBox(true);
    QCOMPARE(model->GetBBox().minbound(), QVector3D(25, -25, -1));
    QCOMPARE(part->GetBBox().maxbound(), QVector3D(34, -16, 11));

    // A position clamped at the plate limit moves the boxes only as far as the model went.
    model->SetWPos(QVector3D(600, -20, 4));
    QCOMPARE(model->GetBBox().minbound(), QVector3D(495, -25, -1));
}

void TestScene::standOnPlate()
{
    // A mesh spanning z 5..15 stands on the plate at the origin.
    InstNode *node = addBox({-2, 3, 5}, {8, 13, 15});
    QCOMPARE(node->GetWPos(), QVector3D(0, 0, 5));
    QCOMPARE(node->GetBBox().minbound(), QVector3D(-5, -5, 0));
    QCOMPARE(node->GetBBox().maxbound(), QVector3D(5, 5, 10));
    // The world box agrees once recomputed from the GPU.
    node->SetTransformBuffDirty(true, false);
    node->UpdateBBox(true);
    QCOMPARE(node->GetBBox().minbound(), QVector3D(-5, -5, 0));
    QCOMPARE(node->GetBBox().maxbound(), QVector3D(5, 5, 10));
    QVector3D size;
    node->GetWScaleObjectBound(&size);
    QCOMPARE(size, QVector3D(10, 10, 10));

    // A second node on the same resource draws it centred too, without centring again.
    InstNode twin(node->GetObject3D(), 0);
    twin.SetTransformBuffDirty(true, false);
    twin.UpdateBBox(true);
    QCOMPARE(twin.GetBBox().maxbound(), QVector3D(5, 5, 5));
}

void TestScene::mirroring()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    auto *text = new InstNode();
    text->SetType("textNode");
    node->AddChildNode(text);
    node->UpdateBBox(true);
    node->SetMirror(QVector4D(1, 0, 0, 0), true);
    // One mirrored axis turns each triangle inside out, so the gathered mesh must swap two
    // indices. Two mirrored axes cancel out, and the original order (0, 2, 1) returns below. The
    // parity counts the mirrored axes.
    QCOMPARE(node->MirrorParity(), 1);
    // The mirror reaches child nodes too, otherwise text on the model would stay unmirrored.
    QCOMPARE(text->GetMirror(), QVector4D(1, 0, 0, 0));
    const QSharedPointer<OlTriMesh> gathered = MainInstFilter::GetTriMesh(node, MainInstFilter::Model);
    QCOMPARE(gathered->faces[0], (trimesh::ivec3(0, 1, 2)));
    QVERIFY2(facesOutwards(*gathered), "a mirrored model must keep its triangles facing outwards");
    Triangle3D face;
    QCOMPARE(node->GetFace(2, &face), 3);
    QVERIFY(face.normal.z() > 0.99f);

    node->SetMirror(QVector4D(1, 1, 0, 0), true);
    QCOMPARE(node->MirrorParity(), 2);
    const QSharedPointer<OlTriMesh> twice = MainInstFilter::GetTriMesh(node, MainInstFilter::Model);
    QCOMPARE(twice->faces[0], (trimesh::ivec3(0, 2, 1)));
    QVERIFY(facesOutwards(*twice));

    // The same flags again: boxes stay valid, the model is still put back on the plate.
    node->UpdateBBox(true);
    // The model is lifted by 7 so that putting it back on the plate is visible even though the
    // mirror flags do not change.
    node->MoveWPos(QVector3D(0, 0, 7));
    node->SetMirror(QVector4D(1, 1, 0, 0), true);
    QVERIFY(node->GetBBox().valid);
    QCOMPARE(node->GetBBox().min[2], 0.0f);
    // The x axis is mirrored, yet this entry stays +1: the gizmo's matrix must not carry the
    // mirror's sign.
    QVERIFY(qFuzzyCompare(node->GetGizmoBindMatrix()(0, 0), 1.0f));
}

void TestScene::rotations()
{
    InstNode *node = addBox({0, 0, 0}, {10, 20, 30});
    QSignalSpy rotated(m_scene.get(), &Scene::rotInstCmd);
    // Opposite directions are the special case: their cross product is null and gives no rotation
    // axis, so one has to be chosen. The checks below pin it to x.
    m_scene->VectorRotate(node, QVector3D(0, 0, 1), QVector3D(0, 0, -1), true);
    QCOMPARE(rotated.count(), 1);
    // The signal carries the rotation from before the turn, here the identity.
    QCOMPARE(rotated.at(0).at(1).value<QQuaternion>(), QQuaternion());
    // Half a turn about x: z and y flip, x stays.
    const QQuaternion half = node->GetWQuaternion();
    QVERIFY((half.rotatedVector(QVector3D(0, 0, 1)) - QVector3D(0, 0, -1)).length() < 1e-5f);
    QVERIFY((half.rotatedVector(QVector3D(0, 1, 0)) - QVector3D(0, -1, 0)).length() < 1e-5f);
    QVERIFY((half.rotatedVector(QVector3D(1, 0, 0)) - QVector3D(1, 0, 0)).length() < 1e-5f);
    QCOMPARE(MainInstFilter::GetBBox(node, node->GetBBox()).min[2], 0.0f);

    // Interactive rotation replaces the step instead of adding to it.
    node->ResetWQuaternion();
    // The base is the rotation at the start of a drag, and each step is applied to it. Turning by
    // 45 and then 90 therefore ends at 90, not 135.
    node->SetQuaternionBase(node->GetWQuaternion());
    node->AddAxisRotate(45, QVector3D(0, 0, 1));
    node->AddAxisRotate(90, QVector3D(0, 0, 1));
    QVERIFY(qFuzzyCompare(node->GetWQuaternion(), QQuaternion::fromAxisAndAngle(0, 0, 1, 90)));
    const ObjectBBox box = MainInstFilter::GetBBox(node, node->GetBBox());
    // At 90 degrees the 10 x 20 footprint swaps sides, so x spans 20. At 135 degrees it would span
    // about 21.2.
    QVERIFY(qFuzzyCompare(box.max[0] - box.min[0], 20.0f));
    QVERIFY(qFuzzyIsNull(box.min[2]));
}

void TestScene::scaleOnPlate()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    // Doubling a height of 10 about the centre would push the bottom to -5, so the model has to be
    // raised until it touches the plate again.
    node->SetWScaleBound(QVector3D(2, 2, 2), true);
    QVector3D size;
    QCOMPARE(node->GetWScaleBound(&size), QVector3D(2, 2, 2));
    QCOMPARE(size.z(), 20.0f);
    QCOMPARE(node->GetBBox().min[2], 0.0f);
}

// The copy goes to the left-front corner with its edges on the plate's: -60 + 20 / 2 = -50 and -34
// + 10 / 2 = -29. A size of 130 exceeds the plate's 120, so that copy goes to the origin.
void TestScene::duplicate_data()
{
    QTest::addColumn<QVector3D>("size");
    QTest::addColumn<QPointF>("target");
    QTest::newRow("fits: left-front corner") << QVector3D(20, 10, 5) << QPointF(-50, -29);
    QTest::newRow("wider than the plate") << QVector3D(130, 10, 5) << QPointF(0, 0);
}

void TestScene::duplicate()
{
    QFETCH(QVector3D, size);
    QFETCH(QPointF, target);
    InstNode *source = addBox(-size / 2, size / 2);
    QSignalSpy repaint(m_scene.get(), &Scene::update);
    m_scene->DuplicateSelection();
    QCOMPARE(repaint.count(), 1);
    const std::vector<BaseNode *> &models = m_scene->GetMeshRoot()->GetChildren();
    QCOMPARE(models.size(), size_t(2));
    BaseNode *copy = models[1];
    // The copy shares the source's mesh resource but has its own pick id; equal ids would make the
    // two indistinguishable when picking.
    QCOMPARE(copy->GetObject3D(), source->GetObject3D());
    QVERIFY(!copy->IsSelected(""));
    QVERIFY(source->IsSelected("InstNode"));
    const QPointF placed(copy->GetWPos().x(), copy->GetWPos().y());
    QVERIFY2(std::abs(placed.x() - target.x()) < 1e-4 && std::abs(placed.y() - target.y()) < 1e-4,
             qPrintable(QString("copy at (%1, %2)").arg(placed.x()).arg(placed.y())));
    QVERIFY(copy->PickId() != source->PickId());
}

void TestScene::fitToVolume()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    QSignalSpy scaled(m_scene.get(), &Scene::scaleInstCmd);
    // The scale is uniform and set by the tightest axis: 120 / 10 = 12, 68 / 10 = 6.8 and 150 / 10
    // = 15 give 6.8. The signal carries the scale from before, (1, 1, 1).
    m_scene->FitSizeChanged(node, false);
    QCOMPARE(scaled.count(), 1);
    QCOMPARE(scaled.at(0).at(1).value<QVector3D>(), QVector3D(1, 1, 1));
    QVERIFY(qFuzzyCompare(node->GetWScaleBound(nullptr).x(), 6.8f));
    QVERIFY(qFuzzyCompare(node->GetWScaleBound(nullptr).z(), 6.8f));

    InstNode *flat = addBox({0, 0, 0}, {10, 20, 2});
    // Here 120 / 10 = 12, 68 / 20 = 3.4 and 150 / 2 = 75, so y decides and x gets the same factor.
    m_scene->FitSizeChanged(flat, true);
    QVERIFY(qFuzzyCompare(flat->GetWScaleBound(nullptr).y(), 3.4f));
    QVERIFY(qFuzzyCompare(flat->GetWScaleBound(nullptr).x(), 3.4f));
}

void TestScene::onPlatform()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    m_scene->OnPlatform(node);
    QCOMPARE(node->GetWPos().z(), 5.0f);
    // The position is the box's centre, so resting on the plate means z = 5 for a height of 10. A
    // model lifted to 8.5 must come back down to 5.
    node->MoveWPos(QVector3D(0, 0, 3.5f));
    m_scene->OnPlatform(node);
    QCOMPARE(node->GetWPos().z(), 5.0f);
    QCOMPARE(m_scene->GetMaxBound().z(), 10.0f);

    m_scene->SelectedOnly(node, "InstAllNode");
    m_scene->CtrlSelected(node); // stays selected: a click never clears the selection
    node->SetSelected(false, "InstAllNode");
    auto *other = addBox({0, 0, 0}, {1, 1, 1});
    other->MoveWPos(QVector3D(0, 0, 2));
    node->MoveWPos(QVector3D(0, 0, 2));
    m_scene->SelectedOnly(other, "InstAllNode");
    // Without a node the call works on the selection: the small box returns to z = 0.5, while the
    // unselected one keeps 5 + 2 = 7.
    m_scene->OnPlatform(nullptr);
    QCOMPARE(node->GetWPos().z(), 7.0f);
    QCOMPARE(other->GetWPos().z(), 0.5f);
}

// The mouse mode decides which type of node is deleted. Each case starts with two models with one
// support each, and ends with one support: it is lost either with its model or alone. A mode
// missing from the type table behaves like Normal.
void TestScene::deleteByMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("supports");
    QTest::newRow("normal: the selected model goes") << "Normal" << 1 << 1;
    QTest::newRow("support tool: supports go, models stay") << "SupportAdd" << 2 << 1;
    QTest::newRow("mode without a mapping") << "PunchingMesh" << 1 << 1;
}

void TestScene::deleteByMode()
{
    QFETCH(QString, mode);
    QFETCH(int, models);
    QFETCH(int, supports);
    InstNode *kept = addBox({0, 0, 0}, {10, 10, 10});
    auto *keptPin = new InstNode();
    keptPin->SetType("TinySupportNode");
    kept->AddChildNode(keptPin);
    InstNode *doomed = addBox({0, 0, 0}, {10, 10, 10});
    auto *pin = new InstNode();
    pin->SetType("TinySupportNode");
    doomed->AddChildNode(pin);
    m_scene->SelectedOnly(doomed, "InstAllNode");
    // Selected by hand, so that support mode has something to delete; the pin on the other model
    // stays unselected and must survive.
    pin->SetSelected(true, "");

    m_scene->SetMouseMode(mode);
    m_scene->DeleteSelectedNodes();
    const std::vector<BaseNode *> &children = m_scene->GetMeshRoot()->GetChildren();
    QCOMPARE(int(children.size()), models);
    int pins = 0;
    // Null entries in a child list are not counted as supports.
    for (BaseNode *model : children)
        pins += int(std::count_if(model->GetChildren().begin(), model->GetChildren().end(),
                                  [](BaseNode *n) { return n != nullptr; }));
    QCOMPARE(pins, supports);
    // The selection only ever names models that still exist.
    InstNode *current = m_scene->GetLastSelectedNode();
    QVERIFY(current);
    QVERIFY(std::find(children.begin(), children.end(), current) != children.end());
    m_scene->MoveWPos(current, QVector3D(1, 0, 0));
}

void TestScene::attachedMeshFollows()
{
    InstNode *model = addBox({0, 0, 0}, {10, 10, 10});
    model->MoveWPos(QVector3D(20, 0, 0));
    // Attached after the model has moved to x = 20, the mesh still keeps its world place 24..26.
    // The later step of 5 must carry it to 29.
    m_scene->AddTriMeshToNode(boxMesh({24, -1, 9}, {26, 1, 11}), "InstNode", model);
    BaseNode *part = model->GetChildren().back();
    part->UpdateBBox(true);
    QCOMPARE(part->GetBBox().minbound(), QVector3D(24, -1, 9));
    model->MoveWPos(QVector3D(5, 0, 0));
    part->SetTransformBuffDirty(true, false);
    part->UpdateBBox(true);
    QCOMPARE(part->GetBBox().minbound(), QVector3D(29, -1, 9));
    QCOMPARE(part->GetBBox().min[0], 29.0f);
}

void TestScene::rayHitIndexFollowsTheModel()
{
    InstNode *model = addBox({0, 0, 0}, {10, 10, 10});
    m_scene->AddTriMeshToNode(boxMesh({2, 2, 10}, {4, 4, 12}), "InstNode", model);
    auto *part = qobject_cast<InstNode *>(model->GetChildren().back());
    QVERIFY(part);
    const Ray down(trimesh::vec3(0, 0, 30), trimesh::vec3(0, 0, -1));
    // Gives the distance to the first hit, or -1 on a miss. It does not rebuild the index, so a
    // stale one is visible in the result.
    auto depth = [&down](InstNode *node) {
        HitRecord record;
        return node->GetSpatialSpace()->hit(down, 0.001f, 1e30f, record) ? record.t : -1.0f;
    };

    QVERIFY(model->GetSpatialSpace()->isStale());
    model->SpaceSpatial(nullptr);
    part->SpaceSpatial(nullptr);
    QVERIFY(!model->GetSpatialSpace()->isStale());
    // The ray starts at z = 30 and the model's top is at 10, so the hit is at 20. The part covers
    // x and y 2..4 and is missed by a ray at the origin.
    QCOMPARE(depth(model), 20.0f);
    QCOMPARE(depth(part), -1.0f);

    // Queries see the old place until the index is rebuilt, the attached mesh's included.
    model->MoveWPos(QVector3D(-3, -3, 2));
    QVERIFY(model->GetSpatialSpace()->isStale());
    QVERIFY(part->GetSpatialSpace()->isStale());
    QCOMPARE(depth(model), 20.0f);
    model->SpaceSpatial(nullptr);
    part->SpaceSpatial(nullptr);
    QCOMPARE(depth(model), 18.0f);
    QCOMPARE(depth(part), 16.0f);

    // Mirroring turns the winding; the index still sees the outside.
    model->SetMirror(QVector4D(0, 0, 1, 0), false);
    model->SpaceSpatial(nullptr);
    QCOMPARE(depth(model), 18.0f);

    // A clone starts with a stale index and must be built before it is queried.
    auto *copy = static_cast<InstNode *>(model->clone());
    QVERIFY(copy->GetSpatialSpace()->isStale());
    delete copy;
}

void TestScene::filterBoxesAndMeshes()
{
    InstNode *model = addBox({0, 0, 0}, {10, 10, 10});
    auto *pin = new InstNode(new Object3D(boxMesh({-1, -1, -3}, {1, 1, 0}), nullptr), 0);
    pin->SetType("TinySupportNode");
    model->AddChildNode(pin);
    auto *text = new InstNode(new Object3D(boxMesh({5, 5, 10}, {6, 6, 12}), nullptr), 0);
    text->SetType("textNode");
    model->AddChildNode(text);

    const ObjectBBox all = MainInstFilter::GetBBox(model, model->GetBBox());
    QCOMPARE(all.min[2], -3.0f);
    QCOMPARE(all.max[2], 12.0f);
    // The list limits which types add to the box. Without the support the lowest point is the
    // model's bottom, 0, instead of the pin's -3.
    const ObjectBBox noSupports = MainInstFilter::GetBBox(model, ObjectBBox(), {"InstNode", "textNode"});
    QCOMPARE(noSupports.min[2], 0.0f);
    QCOMPARE(noSupports.max[2], 12.0f);
    InstNode *root = m_scene->GetMeshRoot();
    const ObjectBBox start({1, 1, 1}, {2, 2, 2});
    InstNode empty;
    // A node without geometry or children returns the box passed in, unchanged.
    QCOMPARE(MainInstFilter::GetBBox(&empty, start).maxbound(), start.maxbound());
    QCOMPARE(MainInstFilter::GetBBox(root, ObjectBBox()).min[2], -3.0f);

    // The mask selects which kinds of mesh are gathered, and 0 gathers none. A box has 12
    // triangles, so 24 means two of the three boxes; masks 7 and 5 agree, so bit 2 adds nothing
    // here.
    QCOMPARE(MainInstFilter::GetTriMesh(model, 0)->vertices.size(), size_t(0));
    QCOMPARE(MainInstFilter::GetTriMesh(model, 1)->faces.size(), size_t(12));
    QCOMPARE(MainInstFilter::GetTriMesh(model, 7)->faces.size(), size_t(24));
    QCOMPARE(MainInstFilter::GetTriMesh(model, 7)->vertices, MainInstFilter::GetTriMesh(model, 5)->vertices);
}

void TestScene::saveModelFile()
{
    InstNode *first = addBox({0, 0, 0}, {10, 10, 10});
    addBox({0, 0, 0}, {5, 5, 5});
    for (int i = 0; i < 3; ++i) {
        auto *pin = new InstNode(new Object3D(boxMesh({0, 0, -1}, {1, 1, 0}), nullptr), 0);
        pin->SetType("TinySupportNode");
        first->AddChildNode(pin);
    }
    first->SetMirror(QVector4D(0, 1, 0, 0), true);
    auto *recorder = new RecordingModelFile;
    // The shared pointer owns the recorder; the raw pointer stays usable only while this one
    // lives.
    QSharedPointer<ModelFile> file(recorder);
    MainInstFilter::SaveModelFile(m_scene->GetMeshRoot(), file, true);
    // Two models and three supports are written as five separate meshes.
    QCOMPARE(recorder->meshes.size(), 5);
    QCOMPARE(recorder->meshes[0]->faces.size(), size_t(12));
    QVERIFY2(facesOutwards(*recorder->meshes[0]), "the mirrored model must export facing outwards");
    QVERIFY(recorder->meshes[0]->colors.empty());
    QCOMPARE(recorder->meshes[4]->vertices.size(), size_t(8));
}

void TestScene::boundsAndClip()
{
    QVector3D max(9, 9, 9);
    QVector3D min(9, 9, 9);
    // The arguments are preset to 9 to prove that an empty scene writes zeros instead of leaving
    // them untouched. The maximum comes first.
    m_scene->GetUpdateBound(&max, &min, false);
    QCOMPARE(max, QVector3D(0, 0, 0));
    QCOMPARE(min, QVector3D(0, 0, 0));

    addBox({0, 0, 0}, {10, 20, 4});
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.05f;
    QSignalSpy bounds(m_scene.get(), &Scene::boundUpdate);
    m_scene->SetAutoConfigPara(para);
    m_scene->GetUpdateBound(&max, &min, true);
    QCOMPARE(bounds.count(), 2);
    QCOMPARE(max, QVector3D(5, 10, 4));
    QCOMPARE(min, QVector3D(-5, -10, 0));
    // 4 / 0.05 = 80 steps, and the count is one more. The first height taken is the middle of the
    // first layer, 0.025; refilling the queue starts there again.
    QCOMPARE(m_scene->GetLayersCount(), 81);
    QCOMPARE(m_scene->PopLayerHeight(), 0.025f);
    m_scene->UpdateLayersQueue();
    QCOMPARE(m_scene->PopLayerHeight(), 0.025f);

    // Null bounds open the clip range to the whole float range, so nothing is cut away.
    m_scene->UpdateClipValue(nullptr, nullptr);
    QCOMPARE(m_scene->mClipUpper, std::numeric_limits<float>::max());
    QCOMPARE(m_scene->mClipLower, -std::numeric_limits<float>::max());
    // The lower corner comes first here, the reverse of GetUpdateBound; the clip range takes the z
    // of each.
    m_scene->SetBound(QVector3D(0, 0, 1), QVector3D(1, 1, 2));
    QCOMPARE(m_scene->mClipLower, 1.0f);
    QCOMPARE(m_scene->mClipUpper, 2.0f);
    m_scene->ResetBound();
    QCOMPARE(m_scene->GetMaxBound(), QVector3D(0, 0, 0));
}

void TestScene::temporaryFiles()
{
    LcdMachine machine = testPlate(120, 68, 150);
    machine.type = "Bench";
    machine.xBlank = 1.5f;
    m_scene->setMachine(machine);
    const QString machinePath = m_scene->GetMachineFilePath();
    QCOMPARE(machinePath, m_folders->tempDir() + "/machine.mac");
    QSettings written(machinePath, QSettings::IniFormat);
    QCOMPARE(written.value("machine/type").toString(), QString("Bench"));
    QCOMPARE(written.value("machine/xres").toInt(), 1200);
    QCOMPARE(written.value("machine/xblank").toString(), QString("1.50"));
    // Written anew on every call.
    QVERIFY(QFile::remove(machinePath));
    m_scene->GetMachineFilePath();
    QVERIFY(QFile::exists(machinePath));

    const QString slicePath = m_scene->GetSliceParaFilePath();
    QCOMPARE(slicePath, m_folders->tempDir() + "/slice.para");
    QVERIFY(QFile::exists(slicePath));
    const QString layerPath = m_scene->GetLayerParasFilePath();
    QCOMPARE(layerPath, m_folders->tempDir() + "/layerparas.csv");
    // Unlike the other two, this call only names the path and creates no file.
    QVERIFY(!QFile::exists(layerPath));
}

void TestScene::temporaryFilesThatCannotBeWritten()
{
    // A folder where the file should be: the write fails and no path is handed out.
    for (const QString name : {"machine.mac", "slice.para"}) {
        const QString path = m_folders->tempDir() + '/' + name;
        // A file left by an earlier test would make mkdir fail.
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path));
        const QString got = name == QLatin1String("machine.mac") ? m_scene->GetMachineFilePath()
                                                                 : m_scene->GetSliceParaFilePath();
        // The folder is removed before the check, because a failing check returns at once and
        // would leave it in the way of later writes.
        QVERIFY(QDir().rmdir(path));
        QVERIFY2(got.isEmpty(), qPrintable(name + " was reported written: " + got));
    }
}

void TestScene::cameraType()
{
    QVERIFY(dynamic_cast<CameraModel *>(m_scene->getCamera()));
    m_scene->mCenterView = "TOP";
    // Changing the camera type also resets the named view, so the "TOP" set above must not
    // survive.
    m_scene->SetCameraType(0);
    QVERIFY(dynamic_cast<CameraMachine *>(m_scene->getCamera()));
    QCOMPARE(m_scene->mCenterView, QString("CENTER"));
    m_scene->SetCameraType(1);
    QVERIFY(dynamic_cast<CameraModel *>(m_scene->getCamera()));
}

void TestScene::stringTables()
{
    QCOMPARE(Scene::activeTypeMap.size(), 9);
    QCOMPARE(Scene::activeTypeMap.value("Rotate"), QString("InstNode"));
    QCOMPARE(Scene::activeTypeMap.value("EmbosserDel"), QString("textNode"));
    QCOMPARE(Scene::activeTypeMap.value("SupportEdit"), QString("SupportNode"));
    // A missing key gives a default string; this is the unmapped mode that deleteByMode relies on.
    QCOMPARE(Scene::activeTypeMap.value("PunchingMesh"), QString());
    QCOMPARE(Scene::nodeSelectedColors.value("punchingNode"), QVector4D(0.559f, 0.203f, 0.227f, 1.0f));

    InstNode *split = m_scene->AddTriMesh(boxMesh({0, 0, 0}, {1, 1, 1}), "splitResNode", 0, nullptr);
    QCOMPARE(split->GetType(), QString("splitResNode"));
    QCOMPARE(m_scene->GetMeshRoot()->GetType(), QString("root"));
}

// GPU work must go to the context of the scene it belongs to. Using and destroying a second scene
// in between must leave the first one able to compute its boxes: 4 x 2 = 8 there, 10 x 3 = 30
// here.
void TestScene::twoScenes()
{
    InstNode *node = addBox({0, 0, 0}, {10, 10, 10});
    {
        OrlTest::GlContext otherGl;
        QVERIFY(otherGl.makeCurrent());
        auto other = std::make_unique<Scene>();
        other->setShareContext(otherGl.context());
        InstNode *elsewhere = other->AddTriMesh(boxMesh({0, 0, 0}, {4, 4, 4}), "InstNode", 3, nullptr);
        elsewhere->SetWScaleBound(QVector3D(2, 2, 2), true);
        QCOMPARE(MainInstFilter::GetBBox(elsewhere, elsewhere->GetBBox()).max[2], 8.0f);
        // The second scene goes while its own context is still alive and current.
        other.reset();
    }
    QVERIFY(m_gl->makeCurrent());
    node->SetWScaleBound(QVector3D(3, 3, 3), true);
    QCOMPARE(MainInstFilter::GetBBox(node, node->GetBBox()).max[2], 30.0f);
}

QTEST_MAIN(TestScene)
#include "tst_scene.moc"
