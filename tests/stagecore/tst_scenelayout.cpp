/*
 * Checks how Scene arranges models on the plate: around the centre with CenterSideLayout, in rows
 * with XSideLayout and in columns with YSideLayout. The tests add simple meshes to a scene, run a
 * layout, then read back either positions or footprints, the x-y rectangles of the world bounding
 * boxes. Small cases compare with coordinates worked out by hand, while large seeded random cases
 * only demand that no two footprints come closer than the spacing. The OpenGL context is shared by
 * the whole run, but the scene is rebuilt around each test, so no model carries over.
 */
#include "boxmesh.h"
#include "instnode.h"
#include "maininstfilter.h"
#include "orltest.h"
#include "scene.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using Sizes = QVector<QSizeF>;
using Centres = QVector<QPointF>;

namespace {

// The smaller y becomes the rectangle's top, so in these tests top() is the front edge of a model
// and bottom() its back edge.
QRectF footprint(InstNode *node)
{
    const ObjectBBox box = MainInstFilter::GetBBox(node, node->GetBBox());
    return QRectF(QPointF(box.min[0], box.min[1]), QPointF(box.max[0], box.max[1]));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2) .. (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// The first pair of footprints closer than the spacing, or an empty text.
QString closerThan(const QVector<QRectF> &placed, double spacing)
{
    // Slack in mm for rounding. With a spacing of 0, touching footprints pass and only an overlap
    // deeper than this in both directions is reported.
    const double tolerance = 1e-3;
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const QRectF &a = placed[i];
            const QRectF &b = placed[j];
            // At most one of the two differences is positive, and both are negative where the
            // spans overlap. For spans 0..10 and 12..20 they are 2 and -20, so the gap is 2.
            const double gapX = std::max(b.left() - a.right(), a.left() - b.right());
            const double gapY = std::max(b.top() - a.bottom(), a.top() - b.bottom());
            // Being far enough apart along one axis is sufficient, hence the larger gap counts.
            // Two models side by side overlap in y, but pass on their x gap alone.
            if (std::max(gapX, gapY) < spacing - tolerance)
                return QStringLiteral("%1 and %2 closer than %3").arg(describe(a), describe(b)).arg(spacing);
        }
    }
    return QString();
}

} // namespace

class TestSceneLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row, with init() and cleanup() around every run.
    void sideLayouts_data();
    void sideLayouts();
    void centreLayoutOfTwo();
    void centreLayoutKeepsFootprintsApart_data();
    void centreLayoutKeepsFootprintsApart();
    void sideLayoutsKeepFootprintsApart_data();
    void sideLayoutsKeepFootprintsApart();
    void footprintsOffTheirPositions_data();
    void footprintsOffTheirPositions();
    void onlySelectedModelsMove();
    void nothingSelected();

private:
    // A box of the size standing on the plate, centred on its position.
    InstNode *addBox(const QSizeF &size, float height = 5);

    // Members are destroyed in reverse order, so the scene goes before the context it shares and
    // the folders go last. Keep this order when adding members.
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<OrlTest::GlContext> m_gl;
    std::unique_ptr<Scene> m_scene;
};

void TestSceneLayout::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    registerOlTriMeshMetaType();
    m_gl = std::make_unique<OrlTest::GlContext>();
    // A failure here makes Qt Test skip all the test functions, so none of them has to check the
    // context again.
    QVERIFY2(m_gl->isValid(), "no OpenGL context");
    QLoggingCategory::setFilterRules("orl.stagecore.scene.debug=false");
}

void TestSceneLayout::init()
{
    QVERIFY(m_gl->makeCurrent());
    m_scene = std::make_unique<Scene>();
    m_scene->setShareContext(m_gl->context());
    // 1440 x 2560 pixels of 47.25 um: a plate of 68.04 x 120.96 mm.
    m_scene->setMachine(LcdMachineTypes[0]);
}

void TestSceneLayout::cleanup()
{
    // The context must be current while the scene is destroyed, because OpenGL objects can only be
    // released in a current context that owns or shares them.
    m_gl->makeCurrent();
    m_scene.reset();
}

void TestSceneLayout::cleanupTestCase()
{
    m_gl.reset();
}

InstNode *TestSceneLayout::addBox(const QSizeF &size, float height)
{
    // Half has no z part, so the box rises from z = 0 to the height while x and y are symmetric: a
    // 20 x 10 box spans -10..10 and -5..5.
    const QVector3D half(float(size.width()) / 2, float(size.height()) / 2, 0);
    return m_scene->AddTriMesh(boxMesh(-half, half + QVector3D(0, 0, height)), "InstNode", 3, nullptr);
}

void TestSceneLayout::sideLayouts_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<Sizes>("sizes");
    // Centres follow from the plate's half sizes, 34.02 and 60.48, less a margin of 5. A 20 x 10
    // model in the corner is centred at -29.02 + 10 = -19.02 and -55.48 + 5 = -50.48.
    QTest::addColumn<Centres>("centres");

    // The usable rows run from x = -29.02 to 29.02, from y = -55.48 at the front; spacing 2.
    QTest::newRow("first model at the front-left corner")
        << false << Sizes{{20, 10}} << Centres{{-19.02, -50.48}};
    // The first model ends at x = -9.02, so the second starts at -7.02 and its centre is 9.5
    // further, at 2.48.
    QTest::newRow("second model on the front row, no spacing from the front")
        << false << Sizes{{20, 10}, {19, 10}} << Centres{{-19.02, -50.48}, {2.48, -50.48}};
    // The third would span 13.98..31.98, past 29.02. In the new row it spans x = -29.02..-11.02,
    // behind the first model only, so it starts at -45.48 + 2 = -43.48 and not behind the deeper
    // second one.
    QTest::newRow("a model that does not fit the row starts the next one")
        << false << Sizes{{20, 10}, {19, 12}, {18, 10}} << Centres{{-19.02, -50.48}, {2.48, -49.48}, {-20.02, -38.48}};
    QTest::newRow("models wider than the row each start a row")
        << false << Sizes{{70, 10}, {60, 10}} << Centres{{5.98, -50.48}, {0.98, -38.48}};
    QTest::newRow("columns: second model behind the first")
        << true << Sizes{{10, 20}, {10, 19}} << Centres{{-24.02, -45.48}, {-24.02, -23.98}};
    // The deep model still starts at the front margin: -55.48 + 65 = 9.52. The next column begins
    // at x = -19.02 + 2 = -17.02, which puts the centre at -12.02.
    QTest::newRow("columns: a model deeper than the column starts the next one")
        << true << Sizes{{10, 130}, {10, 20}} << Centres{{-24.02, 9.52}, {-12.02, -45.48}};
}

void TestSceneLayout::sideLayouts()
{
    QFETCH(bool, columns);
    QFETCH(Sizes, sizes);
    QFETCH(Centres, centres);

    QVector<InstNode *> models;
    for (const QSizeF &size : sizes)
        models << addBox(size);
    for (InstNode *model : models)
        model->MoveWPos(QVector3D(3, -7, 0));
    // All boxes here have the default height, so one z value serves for every model; a layout may
    // change x and y only.
    const float height = models.first()->GetWPos().z();
    // Created after the moves, so that it counts only the signals of the layout itself.
    QSignalSpy updates(m_scene.get(), &Scene::update);
    if (columns)
        m_scene->YSideLayout(2);
    else
        m_scene->XSideLayout(2);
    QCOMPARE(updates.count(), 1);
    for (int i = 0; i < models.size(); ++i) {
        const QVector3D position = models[i]->GetWPos();
        QVERIFY2(qAbs(position.x() - centres[i].x()) < 1e-3 && qAbs(position.y() - centres[i].y()) < 1e-3,
                 qPrintable(QStringLiteral("model %1 at (%2, %3)").arg(i).arg(position.x()).arg(position.y())));
        QCOMPARE(position.z(), height);
    }
}

void TestSceneLayout::centreLayoutOfTwo()
{
    InstNode *first = addBox({10, 12});
    InstNode *second = addBox({10, 10});
    // Both models start away from the centre, so the final positions must come from the layout.
    first->MoveWPos(QVector3D(20, 30, 0));
    second->MoveWPos(QVector3D(-20, 30, 0));
    m_scene->CenterSideLayout(2);
    // The larger model takes the centre; the second stands 2 mm beside one of its sides.
    QCOMPARE(first->GetWPos().toVector2D(), QVector2D(0, 0));
    const QRectF a = footprint(first);
    const QRectF b = footprint(second);
    // The first model spans -5..5 by -6..6, so 2 mm of spacing puts the neighbour's near edge at 7
    // in x or 8 in y. It must also lie within the length of the side it stands at. Any of the four
    // sides is accepted.
    const bool besideLeft = qFuzzyCompare(b.right(), -7.0) && b.top() >= a.top() && b.bottom() <= a.bottom();
    const bool besideRight = qFuzzyCompare(b.left(), 7.0) && b.top() >= a.top() && b.bottom() <= a.bottom();
    const bool besideFront = qFuzzyCompare(b.bottom(), -8.0) && b.left() >= a.left() && b.right() <= a.right();
    const bool besideBack = qFuzzyCompare(b.top(), 8.0) && b.left() >= a.left() && b.right() <= a.right();
    QVERIFY2(besideLeft || besideRight || besideFront || besideBack,
             qPrintable(describe(b) + " beside " + describe(a)));
}

void TestSceneLayout::centreLayoutKeepsFootprintsApart_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<float>("spacing");
    QTest::newRow("seed 1, spacing 2") << 1u << 2.0f;
    QTest::newRow("seed 7, spacing 0.5") << 7u << 0.5f;
    QTest::newRow("seed 29, spacing 5") << 29u << 5.0f;
    QTest::newRow("seed 1234, no spacing") << 1234u << 0.0f;
}

// Every model that found an anchor keeps at least the spacing from every other; the one that
// stands on the plate centre by default is the first, the largest.
void TestSceneLayout::centreLayoutKeepsFootprintsApart()
{
    QFETCH(quint32, seed);
    QFETCH(float, spacing);
    // A fixed seed repeats the same sequence on each run, so a failing row can be reproduced.
    QRandomGenerator random(seed);
    QVector<InstNode *> models;
    for (int i = 0; i < 24; ++i) {
        // bounded(30.0) excludes its upper limit, so sides lie from 1 to just under 31 and no box
        // is degenerate.
        const QSizeF size(1 + random.bounded(30.0), 1 + random.bounded(30.0));
        models << addBox(size, 1 + float(random.bounded(10.0)));
    }
    m_scene->CenterSideLayout(spacing);

    QVector<QRectF> placed;
    int centred = 0;
    for (InstNode *model : models) {
        const QRectF r = footprint(model);
        if (qAbs(r.center().x()) < 1e-4 && qAbs(r.center().y()) < 1e-4)
            ++centred;
        placed << r;
    }
    // A second model at the centre would mean one that was not moved to a place beside the others.
    QCOMPARE(centred, 1);
    const QString close = closerThan(placed, spacing);
    QVERIFY2(close.isEmpty(), qPrintable(close));
}

void TestSceneLayout::sideLayoutsKeepFootprintsApart_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<float>("spacing");
    QTest::newRow("rows, seed 185, spacing 2.5") << false << 185u << 2.5f;
    QTest::newRow("rows, seed 474, spacing 3.6") << false << 474u << 3.6f;
    QTest::newRow("rows, seed 9, no spacing") << false << 9u << 0.0f;
    QTest::newRow("columns, seed 1, spacing 3.5") << true << 1u << 3.5f;
    QTest::newRow("columns, seed 4, spacing 3.2") << true << 4u << 3.2f;
    QTest::newRow("columns, seed 9, spacing 1.4") << true << 9u << 1.4f;
}

// Rows and columns of many models of random sizes, more than the plate holds: every pair keeps
// at least the spacing, also where the rows overflow and models stand over lower steps.
void TestSceneLayout::sideLayoutsKeepFootprintsApart()
{
    QFETCH(bool, columns);
    QFETCH(quint32, seed);
    QFETCH(float, spacing);
    QRandomGenerator random(seed);
    QVector<InstNode *> models;
    // Sides average 21 mm, so 30 boxes cover about 13,000 square mm on average, against some 8,230
    // for the whole plate.
    for (int i = 0; i < 30; ++i)
        models << addBox(QSizeF(1 + random.bounded(40.0), 1 + random.bounded(40.0)));
    if (columns)
        m_scene->YSideLayout(spacing);
    else
        m_scene->XSideLayout(spacing);
    QVector<QRectF> placed;
    for (InstNode *model : models)
        placed << footprint(model);
    const QString close = closerThan(placed, spacing);
    QVERIFY2(close.isEmpty(), qPrintable(close));
}

void TestSceneLayout::footprintsOffTheirPositions_data()
{
    QTest::addColumn<QString>("layout");
    // Qt Test stores a string literal as a QString, which matches the column type that QFETCH asks
    // for.
    QTest::newRow("centre") << "centre";
    QTest::newRow("rows") << "rows";
    QTest::newRow("columns") << "columns";
}

// A turned triangular model's footprint is not centred on its position; the layouts place the
// footprint, so the rows start at the margin and no two footprints come closer than the spacing.
void TestSceneLayout::footprintsOffTheirPositions()
{
    QFETCH(QString, layout);
    const float spacing = 2;
    QVector<InstNode *> models;
    for (int i = 0; i < 5; ++i) {
        auto mesh = QSharedPointer<OlTriMesh>::create();
        appendPrism(*mesh, 0, 0, 4.0f + float(i), 0, 3, 3);
        InstNode *model = m_scene->AddTriMesh(mesh, "InstNode", 3, nullptr);
        // The turns are 25, 65, 105, 145 and 185 degrees, so the footprints differ in shape as
        // well as in size.
        model->SetWQuaternion(QQuaternion::fromAxisAndAngle(0, 0, 1, 25.0f + 40.0f * float(i)), false);
        models << model;
    }
    if (layout == "centre")
        m_scene->CenterSideLayout(spacing);
    else if (layout == "rows")
        m_scene->XSideLayout(spacing);
    else
        m_scene->YSideLayout(spacing);

    QVector<QRectF> placed;
    for (InstNode *model : models)
        placed << footprint(model);
    const double tolerance = 1e-3;
    // The centre layout does not start from a corner, so only the spacing check applies to it.
    if (layout != "centre") {
        // The first model stands in the front-left corner, 5 mm in from both edges.
        double left = placed.first().left();
        double front = placed.first().top();
        // Takes the extremes over all models, so the check does not depend on which one the layout
        // put in the corner; the first only seeds the search.
        for (const QRectF &r : placed) {
            left = std::min(left, r.left());
            front = std::min(front, r.top());
        }
        QVERIFY2(qAbs(left - (5 - 34.02)) < tolerance && qAbs(front - (5 - 60.48)) < tolerance,
                 qPrintable(QStringLiteral("front-left corner at (%1, %2)").arg(left).arg(front)));
    }
    const QString close = closerThan(placed, spacing);
    QVERIFY2(close.isEmpty(), qPrintable(close));
}

void TestSceneLayout::onlySelectedModelsMove()
{
    InstNode *moved = addBox({10, 10});
    InstNode *kept = addBox({10, 10});
    kept->MoveWPos(QVector3D(1, 2, 0));
    // Models take part in a layout as soon as they are added, so this one has to be taken out of
    // the selection. The next check makes sure that it was, as the rest of the test relies on it.
    m_scene->CtrlSelected(kept);
    QVERIFY(!kept->IsSelected("InstNode"));
    moved->MoveWPos(QVector3D(15, 15, 0));
    m_scene->CenterSideLayout(2);
    // The unselected model is no obstacle: the selected one takes the centre over it.
    QCOMPARE(moved->GetWPos().toVector2D(), QVector2D(0, 0));
    QCOMPARE(kept->GetWPos().toVector2D(), QVector2D(1, 2));
    // Repeated with rows, since each layout has to leave out unselected models.
    m_scene->XSideLayout(2);
    QCOMPARE(kept->GetWPos().toVector2D(), QVector2D(1, 2));
}

void TestSceneLayout::nothingSelected()
{
    InstNode *model = addBox({10, 10});
    model->MoveWPos(QVector3D(4, 5, 0));
    model->SetSelected(false, "InstAllNode");
    QSignalSpy updates(m_scene.get(), &Scene::update);
    m_scene->CenterSideLayout(2);
    m_scene->XSideLayout(2);
    m_scene->YSideLayout(2);
    // Each layout emits one update even with nothing to place. The unchanged position below shows
    // that an empty selection is not taken to mean all models.
    QCOMPARE(updates.count(), 3);
    QCOMPARE(model->GetWPos().toVector2D(), QVector2D(4, 5));
}

// Provides main() with the application object. The moc file has to be included after the class,
// because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestSceneLayout)
#include "tst_scenelayout.moc"
