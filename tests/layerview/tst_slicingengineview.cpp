/*
 * Drives the layer view on layers rendered live by the world's slicer instead of read from a
 * sliced file. For each test init() builds a world with two boxes, a scene and a view on both, and
 * cleanup() takes them down in reverse. A layer is chosen by call, key or wheel, its image is read
 * back from the scene, and its pixels are counted against the known size of the boxes. Further
 * tests colour the layers by the island check and replace the slicer while the view is in use.
 */
#include "boxmesh.h"
#include "checklandthread.h"
#include "gpuslicer.h"
#include "loadingbar.h"
#include "orltest.h"
#include "renderworldwindow.h"
#include "scene.h"
#include "slicedimageitem.h"
#include "slicedimagescene.h"
#include "slicingengineview.h"
#include "testplate.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The using declaration makes loadingBar public here, so that a test can press the cancel button
// on it.
class CancellableWorld : public RenderWorldWindow {
public:
    using RenderWorldWindow::loadingBar;
};

// Counts whatever is not opaque black, so grey edge pixels count as fully lit. The comparisons
// therefore allow a difference of up to 1000 pixels.
int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) != 0xFF000000u;
    }
    return lit;
}

// Compares the exact value including alpha, so it suits flat marking colours and not blended
// edges.
int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

} // namespace

class TestSlicingEngineView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsLiveLayers();
    void islandCheckOnLiveLayers();
    void asksForTheSlicerEveryTime();

private:
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<CancellableWorld> m_world;
    std::unique_ptr<SlicedImageScene> m_scene;
    std::unique_ptr<SlicingEngineView> m_view;
};

void TestSlicingEngineView::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    // Switches off the debug output of the categories below "orl", while their warnings still
    // reach the test log.
    QLoggingCategory::setFilterRules("orl.*.debug=false");
}

void TestSlicingEngineView::init()
{
    // A 120 x 68 mm plate at 0.1 mm a pixel, sliced at 0.5 mm: a 20 mm cube and beside it a
    // 10 x 10 x 5 mm block, so that layers from 5 mm up show the cube alone.
    m_world = std::make_unique<CancellableWorld>();
    m_world->SetMachine(testPlate(120, 68, 150));
    m_world->resize(600, 400);
    m_world->show();
    // A failure in init() makes Qt Test skip the test function, so the tests do not run on a
    // half-built world.
    QVERIFY(QTest::qWaitForWindowExposed(m_world.get()));
    QVERIFY(m_world->getScene()->getShareContext());
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.5f;
    para.para.antiCount = 1;
    m_world->autoConfigParaChanged(para);
    auto mesh = QSharedPointer<OlTriMesh>::create();
    appendBox(*mesh, {0, 0, 0}, {20, 20, 20});
    appendBox(*mesh, {30, 0, 0}, {40, 10, 5});
    m_world->AddTriMesh(mesh, QStringLiteral("InstNode"), 3, QString());

    m_scene = std::make_unique<SlicedImageScene>();
    m_view = std::make_unique<SlicingEngineView>(m_world.get());
    m_view->resize(400, 300);
    m_view->SetScene(m_scene.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestSlicingEngineView::cleanup()
{
    // The view was given pointers to both the scene and the world, so it has to go before them.
    m_view.reset();
    m_scene.reset();
    m_world.reset();
}

void TestSlicingEngineView::showsLiveLayers()
{
    QVERIFY(m_view->minimumWidth() >= 280);
    const int layers = m_world->GetSlicer()->GetLayerCount();
    // The 20 mm cube at 0.5 mm gives about 40 layers. The loose limit does not depend on how the
    // top layer is counted.
    QVERIFY2(layers > 30, qPrintable(QString::number(layers)));

    // Layer 8 lies at about 4 mm, below the top of the 5 mm block, so both boxes show: 200 x 200
    // plus 100 x 100 pixels, 50000 in all.
    m_view->ValueChanged(8);
    const QImage layer = m_scene->getImage();
    QCOMPARE(layer.size(), QSize(1200, 680));
    QVERIFY2(qAbs(litPixels(layer) - (200 * 200 + 100 * 100)) < 1000, qPrintable(QString::number(litPixels(layer))));
    // The first image is fitted into the view.
    SlicedImageItem *item = dynamic_cast<SlicedImageItem *>(m_scene->items().first());
    QVERIFY(item);
    // The smaller ratio wins so that the whole image fits: 388 / 1200 is about 0.32 and 280 / 680
    // about 0.41, so the width decides.
    QCOMPARE(item->scale(), qMin(388.0 / 1200, 280.0 / 680));

    // Ctrl+arrows step through the layers within the stack; the zoom stays.
    item->setScale(2);
    // Two steps lead from layer 8 to 10, at 5 mm, where the block has ended and 40000 pixels of
    // the cube remain.
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier);
    QVERIFY2(qAbs(litPixels(m_scene->getImage()) - 200 * 200) < 1000, "not the layer two up");
    QCOMPARE(item->scale(), 2.0);
    // The last valid index. A step beyond either end must leave the image as it is, without
    // wrapping around or coming out empty.
    m_view->ValueChanged(layers - 1);
    const QImage top = m_scene->getImage();
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage(), top);
    m_view->ValueChanged(0);
    const QImage bottom = m_scene->getImage();
    QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage(), bottom);
    // Ctrl and the wheel step as well.
    m_view->ValueChanged(9);
    // An angle of 120 is one notch of a common mouse wheel, and upwards means one layer up: from
    // 9, which still shows the block, to 10, which does not.
    QWheelEvent wheel(QPointF(200, 150), QPointF(m_view->viewport()->mapToGlobal(QPoint(200, 150))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);
    QVERIFY2(qAbs(litPixels(m_scene->getImage()) - 200 * 200) < 1000, "not the layer above");

    // The model window's fit does not change what the toggle does next.
    m_view->viewFit();
    QCOMPARE(item->scale(), qMin(388.0 / 1200, 280.0 / 680));
    // The first press fits the image again although viewFit() has just done so, and the second
    // goes to full size. Had viewFit() moved the toggle on, the first press would already give
    // 1.0.
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(item->scale(), qMin(388.0 / 1200, 280.0 / 680));
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(item->scale(), 1.0);
}

void TestSlicingEngineView::islandCheckOnLiveLayers()
{
    m_view->ValueChanged(6);
    // Counted before the check is switched on: afterwards each of these pixels should carry the
    // colour for supported areas, so this is the exact number to expect.
    const int lit = litPixels(m_scene->getImage());
    m_view->SetIsLandCheck(true);
    // A box rests on itself all the way up.
    QTRY_COMPARE(pixelsOf(m_scene->getImage(), CheckLandThread::kSupported), lit);
    QCOMPARE(pixelsOf(m_scene->getImage(), CheckLandThread::kIsland), 0);
    // Layer 0 stands on the plate and comes plain.
    m_view->ValueChanged(0);
    QCOMPARE(pixelsOf(m_scene->getImage(), CheckLandThread::kSupported), 0);
    m_view->SetIsLandCheck(false);
    m_view->ValueChanged(6);
    QCOMPARE(pixelsOf(m_scene->getImage(), CheckLandThread::kSupported), 0);
}

void TestSlicingEngineView::asksForTheSlicerEveryTime()
{
    m_view->ValueChanged(3);
    // A QPointer turns null when its object is deleted, which lets the test see the old slicer go.
    QPointer<GpuSlicer> first = m_world->GetSlicer();
    // A slicing run cancelled at once deletes the slicer the view used.
    QTemporaryDir out;
    m_world->GenerateSlicedImages(out.path() + "/box.olk");
    m_world->loadingBar->findChild<QPushButton *>()->click();
    QTRY_VERIFY(first.isNull());
    // A different layer from before, so that an image left from layer 3 is not asked for again. A
    // view that had kept the old slicer's pointer would now use a deleted object.
    m_view->ValueChanged(5);
    QVERIFY2(qAbs(litPixels(m_scene->getImage()) - (200 * 200 + 100 * 100)) < 1000, "layer not rendered by the new slicer");
}

QTEST_MAIN(TestSlicingEngineView)
#include "tst_slicingengineview.moc"
