/*
 * Checks with a real Scene and QUndoStack that undo and redo of move, rotate, scale and mirror
 * commands reach the right nodes. The tests change a node first and then push a command made from
 * the value before; QUndoStack::push calls redo() at once, so that first redo meets an edit
 * already made. Rotate, scale and mirror share test bodies through the functions that editOf()
 * hands out, while moves go through moveSelection(), since a move carries the whole selection
 * along. Every test function and data row gets its own scene and stack, and the GL context
 * outlives them all.
 */
#include "boxmesh.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "mirrorcommand.h"
#include "movecommand.h"
#include "object3d.h"
#include "orltest.h"
#include "rotatecommand.h"
#include "scalecommand.h"
#include "scene.h"
#include "testplate.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>
#include <new>

namespace {

// Updates the box before reading it, so the z returned belongs to the node's present pose. The
// plate is at 0.
float lowestPoint(InstNode *node)
{
    MainInstFilter::UpdateBBox(node, true);
    return MainInstFilter::GetBBox(node, node->GetBBox()).min[2];
}

// One kind of edit: what it changes on a node, and the command that undoes it.
struct Edit {
    std::function<QVariant(BaseNode *)> read;
    // Changes the node alone and pushes the command made from the value before.
    std::function<void(Scene *, QUndoStack *, BaseNode *)> applyAndPush;
    // Whether one undo of this edit must emit updateToolWidget; the mirror edit expects no signal.
    bool toolWidget;
};

// Any kind other than rotate or scale yields the mirror edit, "move" included, so a caller must
// deal with moves before asking here.
Edit editOf(const QString &kind)
{
    if (kind == "rotate")
        return {[](BaseNode *n) { return QVariant::fromValue(n->GetWQuaternion()); },
                [](Scene *s, QUndoStack *stack, BaseNode *n) {
                    const QQuaternion before = n->GetWQuaternion();
                    // The new turn is the left factor and so acts after the one already there: two
                    // calls in a row add up to 60 degrees about z.
                    n->SetWQuaternion(QQuaternion::fromAxisAndAngle(0, 0, 1, 30) * before, true);
                    stack->push(new RotateCommand(s, n, before));
                },
                true};
    if (kind == "scale")
        return {[](BaseNode *n) { return QVariant::fromValue(n->GetWScaleBound(nullptr)); },
                [](Scene *s, QUndoStack *stack, BaseNode *n) {
                    const QVector3D before = n->GetWScaleBound(nullptr);
                    n->SetWScaleBound(before * 1.5f, true);
                    stack->push(new ScaleCommand(s, n, before));
                },
                true};
    return {[](BaseNode *n) { return QVariant::fromValue(n->GetMirror()); },
            [](Scene *s, QUndoStack *stack, BaseNode *n) {
                const QVector4D before = n->GetMirror();
                // Toggles x between 0 and 1 and leaves the other components at 0 if they were 0,
                // so the edit changes the value from either state.
                n->SetMirror(QVector4D(1, 0, 0, 0) - before, true);
                stack->push(new MirrorCommand(s, n, before));
            },
            false};
}

} // namespace

class TestUndoCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dragIsOneStep();
    void entriesPerNodeAndKind();
    void undoActsOnTheCommandsNode_data();
    void undoActsOnTheCommandsNode();
    void moveUndoMovesWhatMovedWithIt();
    void movesOfChangingSelectionsStaySeparate();
    void deletedNodeLeavesTheStack_data();
    void deletedNodeLeavesTheStack();
    void newNodeAtAFreedAddress();
    void rotationUndoRestsOnThePlate();

private:
    InstNode *addBox(const QVector3D &lo, const QVector3D &hi);
    void moveSelection(BaseNode *node, const QVector3D &delta);

    // Members are destroyed in reverse order, so even without cleanup() the stack goes before the
    // scene and the scene before the context.
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<QUndoStack> m_stack;
};

void TestUndoCommands::initTestCase()
{
    qRegisterMetaType<BaseNode *>("BaseNode*");
    m_gl = std::make_unique<OrlTest::GlContext>();
    // A failure here makes QtTest skip the test functions, so none of them runs without a context.
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.stagecore.scene.debug=false");
}

// Runs before each test function and each data row, so counts on the stack start from 0 every
// time.
void TestUndoCommands::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    m_scene->setMachine(testPlate(120, 68, 150));
    m_stack = std::make_unique<QUndoStack>();
}

void TestUndoCommands::cleanup()
{
    m_gl->makeCurrent();
    // The commands were made with pointers to the scene and its nodes, so the stack goes first.
    m_stack.reset();
    m_scene.reset();
}

void TestUndoCommands::cleanupTestCase()
{
    m_gl.reset();
}

// The tests rely on where a new box reports itself: x and y are 0 and z is half its height, so a
// box from 0 to 10 is at (0, 0, 5) and one from 0 to 5 at (0, 0, 2.5).
InstNode *TestUndoCommands::addBox(const QVector3D &lo, const QVector3D &hi)
{
    return m_scene->AddTriMesh(boxMesh(lo, hi), "InstNode", 3, nullptr);
}

// What the select tool does on each step of a drag: move the selection, report the node's
// position before.
void TestUndoCommands::moveSelection(BaseNode *node, const QVector3D &delta)
{
    const QVector3D before = node->GetWPos();
    m_scene->MoveWPos(node, delta);
    m_stack->push(new MoveCommand(m_scene.get(), node, before));
}

// Thirty pushes for the same node must merge into one command that keeps the first position as its
// undo value and the last as its redo value.
void TestUndoCommands::dragIsOneStep()
{
    InstNode *model = addBox({0, 0, 0}, {10, 10, 10});
    const QVector3D start = model->GetWPos();
    for (int i = 0; i < 30; ++i)
        moveSelection(model, QVector3D(0.5f, -0.25f, 0));
    const QVector3D end = model->GetWPos();
    // 30 steps of 0.5 and -0.25 give 15 and -7.5. Both step sizes are exact in binary, so the sum
    // can be compared without a tolerance.
    QCOMPARE(end, start + QVector3D(15, -7.5f, 0));
    QCOMPARE(m_stack->count(), 1);

    // The spies start after the drag, so they count only what the undo emits: one signal of each
    // kind, not one for each of the 30 steps.
    QSignalSpy tool(m_scene.get(), &Scene::updateToolWidget);
    QSignalSpy bounds(m_scene.get(), &Scene::boundUpdate);
    m_stack->undo();
    QCOMPARE(model->GetWPos(), start);
    QCOMPARE(tool.count(), 1);
    QCOMPARE(bounds.count(), 1);
    m_stack->redo();
    QCOMPARE(model->GetWPos(), end);
}

void TestUndoCommands::entriesPerNodeAndKind()
{
    InstNode *a = addBox({0, 0, 0}, {10, 10, 10});
    InstNode *b = addBox({0, 0, 0}, {5, 5, 5});
    m_scene->SelectedOnly(a, "InstAllNode");
    moveSelection(a, QVector3D(5, 0, 0));
    m_scene->SelectedOnly(b, "InstAllNode");
    moveSelection(b, QVector3D(0, 5, 0));
    QCOMPARE(m_stack->count(), 2);

    // A turn of the same node after its move is a step of its own.
    editOf("rotate").applyAndPush(m_scene.get(), m_stack.get(), b);
    editOf("rotate").applyAndPush(m_scene.get(), m_stack.get(), b);
    // The move of A, the move of B and one merged rotation. A single undo therefore takes back
    // both turns, from 60 degrees to the identity.
    QCOMPARE(m_stack->count(), 3);
    m_stack->undo();
    QCOMPARE(b->GetWQuaternion(), QQuaternion());
}

void TestUndoCommands::undoActsOnTheCommandsNode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("rotate") << "rotate";
    QTest::newRow("scale") << "scale";
    QTest::newRow("mirror") << "mirror";
}

// The edit of A is undone while B is the selection: A changes back, B does not change.
void TestUndoCommands::undoActsOnTheCommandsNode()
{
    QFETCH(QString, kind);
    const Edit edit = editOf(kind);
    InstNode *a = addBox({0, 0, 0}, {10, 20, 30});
    InstNode *b = addBox({0, 0, 0}, {8, 8, 8});
    // Moved without a command, so B stands away from its starting place and an undo that reset it
    // would show.
    b->MoveWPos(QVector3D(30, 0, 0));
    const QVariant aBefore = edit.read(a);
    const QVariant bBefore = edit.read(b);
    const QVector3D bPlace = b->GetWPos();

    m_scene->SelectedOnly(a, "InstAllNode");
    edit.applyAndPush(m_scene.get(), m_stack.get(), a);
    const QVariant aAfter = edit.read(a);
    // Without a real change the comparisons after the undo would hold even if the undo did
    // nothing.
    QVERIFY(aAfter != aBefore);

    m_scene->SelectedOnly(b, "InstAllNode");
    QSignalSpy tool(m_scene.get(), &Scene::updateToolWidget);
    m_stack->undo();
    QCOMPARE(edit.read(a), aBefore);
    QCOMPARE(edit.read(b), bBefore);
    QCOMPARE(b->GetWPos(), bPlace);
    QCOMPARE(tool.count(), edit.toolWidget ? 1 : 0);
    m_stack->redo();
    QCOMPARE(edit.read(a), aAfter);
    QCOMPARE(edit.read(b), bBefore);
}

// The command is given only A and its old position, yet it must bring back B, which moved as part
// of the selection.
void TestUndoCommands::moveUndoMovesWhatMovedWithIt()
{
    InstNode *a = addBox({0, 0, 0}, {10, 10, 10});
    InstNode *b = addBox({0, 0, 0}, {5, 5, 5});
    InstNode *c = addBox({0, 0, 0}, {5, 5, 5});
    m_scene->SelectedOnly(a, "InstAllNode");
    m_scene->CtrlSelected(b);
    moveSelection(a, QVector3D(20, 10, 0));
    QCOMPARE(b->GetWPos(), QVector3D(20, 10, 2.5f));

    // C is now the selection. An undo that worked on the current selection would shift C by (-20,
    // -10, 0) and leave A and B behind.
    m_scene->SelectedOnly(c, "InstAllNode");
    m_stack->undo();
    QCOMPARE(a->GetWPos(), QVector3D(0, 0, 5));
    QCOMPARE(b->GetWPos(), QVector3D(0, 0, 2.5f));
    QCOMPARE(c->GetWPos(), QVector3D(0, 0, 2.5f));
    m_stack->redo();
    QCOMPARE(a->GetWPos(), QVector3D(20, 10, 5));
    QCOMPARE(b->GetWPos(), QVector3D(20, 10, 2.5f));
    QCOMPARE(c->GetWPos(), QVector3D(0, 0, 2.5f));
}

// A drags alone, then A and B together: one step would move B back by both drags.
void TestUndoCommands::movesOfChangingSelectionsStaySeparate()
{
    InstNode *a = addBox({0, 0, 0}, {10, 10, 10});
    InstNode *b = addBox({0, 0, 0}, {5, 5, 5});
    m_scene->SelectedOnly(a, "InstAllNode");
    moveSelection(a, QVector3D(10, 0, 0));
    m_scene->CtrlSelected(b);
    moveSelection(a, QVector3D(0, 10, 0));
    QCOMPARE(m_stack->count(), 2);
    m_stack->undo();
    QCOMPARE(a->GetWPos(), QVector3D(10, 0, 5));
    // Had the two drags merged, undoing their sum of (10, 10, 0) would have put B at (-10, 0,
    // 2.5), a place it never held.
    QCOMPARE(b->GetWPos(), QVector3D(0, 0, 2.5f));
    m_stack->undo();
    QCOMPARE(a->GetWPos(), QVector3D(0, 0, 5));
    QCOMPARE(b->GetWPos(), QVector3D(0, 0, 2.5f));
}

void TestUndoCommands::deletedNodeLeavesTheStack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("move") << "move";
    QTest::newRow("rotate") << "rotate";
    QTest::newRow("scale") << "scale";
    QTest::newRow("mirror") << "mirror";
}

// A command whose node is gone must do nothing when undone and drop off the stack, while older
// commands for living nodes still work.
void TestUndoCommands::deletedNodeLeavesTheStack()
{
    QFETCH(QString, kind);
    InstNode *keep = addBox({0, 0, 0}, {5, 5, 5});
    m_scene->SelectedOnly(keep, "InstAllNode");
    moveSelection(keep, QVector3D(0, 10, 0));
    InstNode *gone = addBox({0, 0, 0}, {10, 10, 10});
    m_scene->SelectedOnly(gone, "InstAllNode");
    if (kind == "move")
        moveSelection(gone, QVector3D(10, 0, 0));
    else
        editOf(kind).applyAndPush(m_scene.get(), m_stack.get(), gone);
    QCOMPARE(m_stack->count(), 2);

    m_scene->DeleteMainNode(gone);
    // Created after the deletion, so signals from the deletion itself are not counted.
    QSignalSpy tool(m_scene.get(), &Scene::updateToolWidget);
    m_stack->undo();
    // This undo is spent on the dead node's command: the count falls from 2 to 1 and the kept box
    // stays put. The next undo reaches its move.
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(tool.count(), 0);
    QCOMPARE(keep->GetWPos(), QVector3D(0, 10, 2.5f));
    m_stack->undo();
    QCOMPARE(keep->GetWPos(), QVector3D(0, 0, 2.5f));
}

// A new node made where a deleted one lay must not take over the dead node's history.
void TestUndoCommands::newNodeAtAFreedAddress()
{
    QVERIFY(!m_scene->AddTriMesh({}, "InstNode", 3, nullptr));
    InstNode *root = m_scene->GetMeshRoot();
    // Local storage with placement new makes both nodes share one address for certain, which the
    // heap would not promise. No one may call delete on such a node.
    alignas(InstNode) unsigned char storage[sizeof(InstNode)];
    auto place = [&]() {
        auto *node = new (storage) InstNode();
        node->SetType("InstNode");
        node->SetObject3D(new Object3D(boxMesh({0, 0, 0}, {10, 10, 10}), nullptr), 3);
        root->AddChildNode(node);
        m_scene->SelectedOnly(node, "InstAllNode");
        return node;
    };
    InstNode *dead = place();
    const int deadId = dead->PickId();
    moveSelection(dead, QVector3D(10, 0, 0));
    // Detached before its destructor runs, so the root keeps no child pointer to a dead node.
    root->RemoveChildNode(dead);
    dead->~InstNode();

    InstNode *reborn = place();
    QCOMPARE(static_cast<void *>(reborn), static_cast<void *>(dead));
    // With equal addresses, the pick id is what tells the two nodes apart.
    QVERIFY(reborn->PickId() != deadId);
    moveSelection(reborn, QVector3D(0, 10, 0));
    // Both moves name the same pointer, so a merge decided by address alone would leave a count of
    // 1.
    QCOMPARE(m_stack->count(), 2);

    m_stack->undo();
    QCOMPARE(reborn->GetWPos(), QVector3D(0, 0, 5));
    // Undoes the dead node's move of (10, 0, 0). Applied to the new node it would show in x;
    // instead the node stays and the command leaves the stack.
    m_stack->undo();
    QCOMPARE(reborn->GetWPos(), QVector3D(0, 0, 5));
    QCOMPARE(m_stack->count(), 1);

    // The scene must not own this node when cleanup() destroys it, because its memory belongs to
    // this function.
    root->RemoveChildNode(reborn);
    reborn->~InstNode();
}

void TestUndoCommands::rotationUndoRestsOnThePlate()
{
    InstNode *model = addBox({0, 0, 0}, {10, 20, 30});
    // A quarter turn about x swaps the box's height of 30 for its depth of 20, so its centre must
    // stand at a different height in each pose to touch the plate.
    model->SetWQuaternion(QQuaternion::fromAxisAndAngle(1, 0, 0, 90), false);
    // Read back from the node, so the later comparison uses the value as the node holds it.
    const QQuaternion turned = model->GetWQuaternion();
    m_stack->push(new RotateCommand(m_scene.get(), model, QQuaternion()));
    QVERIFY(std::fabs(lowestPoint(model)) < 1e-4f);
    // Lifts the box without a command. Undo and redo must still bring the lowest point to 0, not
    // merely put the rotation back and leave the box floating.
    model->MoveWPos(QVector3D(0, 0, 12));

    m_stack->undo();
    QCOMPARE(model->GetWQuaternion(), QQuaternion());
    QVERIFY2(std::fabs(lowestPoint(model)) < 1e-4f, qPrintable(QString("lowest point %1").arg(lowestPoint(model))));
    m_stack->redo();
    QCOMPARE(model->GetWQuaternion(), turned);
    QVERIFY(std::fabs(lowestPoint(model)) < 1e-4f);
}

// QTEST_MAIN rather than the guiless variant, since an OpenGL context needs a GUI application
// object.
QTEST_MAIN(TestUndoCommands)
#include "tst_undocommands.moc"
