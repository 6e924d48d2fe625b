// The picture view and the points marker, driven offscreen with real mouse and wheel events.

#include "canvaspane.h"
#include "canvaspanepointsmarker.h"
#include "graphicsitemline.h"
#include "graphicsitempixmap.h"
#include "graphicsitempoint.h"
#include "graphicslayoutitemsimpletext.h"
#include "graphicsroirect.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace GraphicsShapes;
using namespace GraphicsRoi;

namespace {

// Opens the view's protected state to the checks.
template <typename Base>
class Probe : public Base {
public:
    using Base::Base;
    using Base::fpsLabel;
    using Base::layoutFlags;
    using Base::wheelAccumulator;
    using Base::widgetsLayer;
};
using ProbePane = Probe<CanvasPane>;
using ProbeMarker = Probe<CanvasPanePointsMarker>;

// Gives a picture of one flat colour. The fill matters because a new QPixmap of a given size
// starts with undefined contents.
QPixmap picture(int w, int h, QColor colour = QColor(90, 140, 200))
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

// A host window, since the scene belongs to the view's parent.
struct Host {
    // Builds the view with args first and the window as the last constructor argument, so View
    // must take its parent last. The window owns the returned view, and the pointer stays valid
    // only until the next make call or the end of the Host.
    template <typename View, typename... Args>
    View* make(QSize size, Args... args)
    {
        // A second make on the same Host destroys the earlier window here, together with the view
        // inside it.
        window.reset(new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new View(args..., window.get());
        view->setObjectName("graphicsView");
        layout->addWidget(view);
        window->resize(size);
        window->show();
        // The checks use fixed view coordinates, so the view must be on screen with its laid-out
        // size before any event is sent.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the test window was never exposed");
        // A scene gives focus to its items only while its window is active, and without a
        // window manager nothing activates a window that was merely shown.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the test window was never activated");
        return view;
    }
    std::unique_ptr<QWidget> window;
};

// Delivers one mouse event synchronously, so its effects can be checked as soon as this returns.
// button is the one that changed and buttons are those held afterwards: a move passes NoButton
// with the left button held, and a release passes the left button with none held.
void sendMouse(QWidget* viewport, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Plays a whole left-button drag with a stop at the midpoint, so the view sees two moves rather
// than one jump. From (5, 200) to (35, 220) the stop is at (20, 210).
void drag(QWidget* viewport, QPoint from, QPoint to)
{
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Sends one wheel event whose delta is the vertical angle, 120 for one notch of an ordinary wheel.
// The pixel delta stays empty, so a view has only the angle to work from.
void wheel(QWidget* viewport, QPoint pos, int delta)
{
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// The view point over a picture pixel.
QPoint viewPoint(CanvasPane* view, QPointF picturePos)
{
    // Goes from picture to scene to view. The last step rounds to whole view pixels, so a click
    // sent here can land a fraction of a pixel from picturePos, which is why the marker checks
    // compare with a tolerance.
    return view->mapFromScene(view->getGraphicsPixmapItem()->mapToScene(picturePos));
}

// The inverse of viewPoint, except that nothing is rounded on this way back.
QPointF picturePoint(CanvasPane* view, QPoint viewPos)
{
    return view->getGraphicsPixmapItem()->mapFromScene(view->mapToScene(viewPos));
}

// Works out independently the scale at which the picture's bounds just fit the scene less one unit
// on each side. Bounds of 401 by 301 in a scene of 640 by 400 give ratios of 401/638 and 301/398;
// the larger is the height's, so the scale is 398/301, about 1.32.
double fittedScale(CanvasPane* view)
{
    const QRectF b = view->getGraphicsPixmapItem()->boundingRect();
    const QRectF a = view->sceneRect().marginsRemoved(QMarginsF(1, 1, 1, 1));
    // The larger ratio belongs to the tighter side. Taking the smaller one would let the picture
    // overflow the scene in that direction.
    return 1 / qMax(b.height() / a.height(), b.width() / a.width());
}

// Centring places the corner of the picture's bounds, not its origin, so the half-unit
// selection margin leaves the picture that much (times its scale) up and to the left.
bool isCentred(CanvasPane* view)
{
    GraphicsItemPixmap* item = view->getGraphicsPixmapItem();
    const QPointF c = item->mapToScene(item->boundingRect()).boundingRect().center();
    // With bounds starting at (-0.5, -0.5) and a scale of 2, the expected centre lies one unit
    // left of and one unit above the scene's centre.
    const QPointF expected = view->sceneRect().center() + item->boundingRect().topLeft() * item->scale();
    const bool centred = QLineF(c, expected).length() < 1e-6;
    // A failed QVERIFY on this function reports only that it was false, so the positions are
    // printed here.
    if (!centred)
        qWarning() << "picture centre" << c << "scene" << view->sceneRect();
    return centred;
}

// Finds a button by its place among the layer's child items: 0 is auto size and 1 is reset. An
// index past the end gives null, because QList::value returns a default value instead of
// asserting.
QPushButton* button(ProbePane* view, int index)
{
    QList<QPushButton*> buttons;
    // A proxy that holds some other widget would add a null entry and still take up an index, so
    // the numbering counts proxies, not push buttons.
    for (QGraphicsItem* child : view->widgetsLayer->childItems()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(child))
            buttons.append(qobject_cast<QPushButton*>(proxy->widget()));
    }
    return buttons.value(index);
}

QPoint buttonCentre(ProbePane* view, QPushButton* b)
{
    // A widget has a proxy only while it is embedded in a scene, so b must be one of the buttons
    // found by button().
    QGraphicsProxyWidget* proxy = b->graphicsProxyWidget();
    return view->mapFromScene(proxy->mapToScene(proxy->boundingRect().center()));
}

} // namespace

// Qt Test runs the private slots one by one in the order declared. Each builds its own view or
// Host and the class has no data members, so no test relies on what another left behind. A failed
// check returns from its slot at once, and the local objects are cleaned up on the way out.
class TestCanvasPane : public QObject {
    Q_OBJECT
private slots:
    void constructionState();
    void sceneOwnership();
    void firstPictureFittedAndCentred();
    // Qt Test pairs this with accumulatorForScale by the _data suffix, so the two names must
    // change together.
    void accumulatorForScale_data();
    void accumulatorForScale();
    void wheelZoomsAboutCursor();
    void wheelStopsAtMaxScale();
    void scaleRangeOrdered();
    void resetShowsJustUnderOne();
    void samePictureSizeKeepsView();
    void manualLayoutSurvivesResize();
    void clickOnPictureTakesFocus();
    void buttonsLayer();
    void overlaysAndRemoval();
    void findRectRounds();
    void framesPerSecond();
    void screenshot();

    void markerClicks();
    void markerIgnoresDragsAndOutside();
    void markerUnmarkable();
    void markerAfterZoom();
    void markerSignalOrder();
    void markerClear();
};

void TestCanvasPane::constructionState()
{
    // Created without a parent and never shown, so these are the values the constructor leaves,
    // before any fit to a window.
    ProbePane view;
    // Probe has no Q_OBJECT of its own, so the meta object is still that of the class it wraps.
    QCOMPARE(view.metaObject()->className(), "CanvasPane");
    QCOMPARE(view.wheelAccumulator, 600);
    QCOMPARE(view.layoutFlags, int(CanvasPane::LayoutCenter | CanvasPane::LayoutOptimalScale));
    QCOMPARE(view.widgetsLayer->opacity(), 0.1);
    QVERIFY(!view.fpsLabel->isVisible());
    QCOMPARE(view.fpsLabel->text(), QString("FPS: 0"));
    QCOMPARE(view.getPixmap().size(), QSize(800, 600));
    QCOMPARE(view.getPixmap().toImage().pixelColor(10, 10), QColor(Qt::lightGray));
    GraphicsItemPixmap* item = view.getGraphicsPixmapItem();
    QVERIFY(item->flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(item->transformationMode(), Qt::FastTransformation);
    QCOMPARE(view.getCurPixmapScaledPercent(), 100.0);
    QVERIFY(!QIcon(":/reset.png").isNull());
    // An image that fails to load has size 0 by 0, so the exact size also proves that the resource
    // is built into the test program.
    QCOMPARE(QImage(":/reset.png").size(), QSize(48, 48));
    QCOMPARE(QImage(":/autoSize.png").size(), QSize(64, 64));
    // Checkerboard of 64-pixel squares.
    const QImage tile = view.scene()->backgroundBrush().texture().toImage();
    // The tile holds two squares each way. Coordinates 10 and 70 fall on either side of the
    // boundary at 64, so the three probes show that a neighbour differs and the diagonal matches.
    QCOMPARE(tile.size(), QSize(128, 128));
    QCOMPARE(tile.pixelColor(10, 10), QColor(230, 230, 230));
    QCOMPARE(tile.pixelColor(70, 10), QColor(Qt::white));
    QCOMPARE(tile.pixelColor(70, 70), QColor(230, 230, 230));
}

void TestCanvasPane::sceneOwnership()
{
    QWidget parent;
    auto* view = new CanvasPane(&parent);
    // A QPointer becomes null when its object is destroyed, which lets the checks below tell a
    // living scene from a deleted one without touching freed memory.
    QPointer<QGraphicsScene> scene = view->scene();
    QCOMPARE(scene->parent(), static_cast<QObject*>(&parent));
    GraphicsItemPixmap* item = view->getGraphicsPixmapItem();
    delete view;
    // The scene lives on with the parent; changing it must not reach the deleted view.
    QVERIFY(!scene.isNull());
    // Setting the rectangle makes the scene emit sceneRectChanged, so a connection that still led
    // to the deleted view would be exercised here.
    scene->setSceneRect(0, 0, 50, 50);
    // The item is used after the view is gone, which holds only because it belongs to the scene
    // and not to the view.
    scene->setFocusItem(item);
    QCOMPARE(scene->items().size() > 0, true);

    // Without a parent widget the view itself is the scene's parent, so deleting the view takes
    // the scene with it.
    auto* orphan = new CanvasPane;
    scene = orphan->scene();
    QCOMPARE(scene->parent(), static_cast<QObject*>(orphan));
    delete orphan;
    QVERIFY(scene.isNull());
}

void TestCanvasPane::firstPictureFittedAndCentred()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 400));
    view->setPixmap(picture(400, 300), "first.png");
    QCOMPARE(view->getPixmapPath(), QString("first.png"));
    // The scene rectangle matches the viewport and starts at the origin, so one scene unit is one
    // view pixel. Other tests rely on this when they compare item positions with mouse offsets.
    QCOMPARE(view->sceneRect(), QRectF(QPointF(0, 0), QSizeF(view->viewport()->size())));
    QVERIFY2(std::abs(view->getGraphicsPixmapItem()->scale() - fittedScale(view)) < 1e-12,
             qPrintable(QString::number(view->getGraphicsPixmapItem()->scale())));
    QVERIFY(isCentred(view));
    QCOMPARE(view->widgetsLayer->geometry(), view->sceneRect());

    // Resizing refits and recentres while the default bits are set.
    host.window->resize(500, 500);
    // The new size reaches the view through the event loop, so the check is retried until it
    // arrives. The scale and position are read only after that.
    QTRY_COMPARE(view->width(), 500);
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - fittedScale(view)) < 1e-12);
    QVERIFY(isCentred(view));
}

// The expected values follow accumulator = 1200 * ln(1.5 * scale), the inverse of the
// exp(accumulator / 1200) / 1.5 that the wheel test uses. Scale 1 gives 486.56 and scale 2 gives
// 1318.33, both cut to whole numbers.
void TestCanvasPane::accumulatorForScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("accumulator");
    QTest::newRow("scale 1") << 1.0 << 486;
    // This comes to 486.44, so after truncation it shares its accumulator with scale 1.
    QTest::newRow("reset scale 0.9999") << 0.9999 << 486;
    // The exact value is about -2276.54. Rounding down or to the nearest whole number would give
    // -2277 instead.
    QTest::newRow("scale 0.1 truncates toward zero") << 0.1 << -2276;
    QTest::newRow("scale 2") << 2.0 << 1318;
}

void TestCanvasPane::accumulatorForScale()
{
    QFETCH(double, scale);
    QFETCH(int, accumulator);
    ProbePane view;
    QSignalSpy changed(&view, &CanvasPane::pixmapScaleChanged);
    view.setScale(scale);
    QCOMPARE(view.wheelAccumulator, accumulator);
    // A new view already stands at 100 percent, so the row for scale 1 also shows that the signal
    // is sent when the scale does not change.
    QCOMPARE(changed.count(), 1);
    // The signal carries the plain scale factor, not the percentage that getCurPixmapScaledPercent
    // returns.
    QCOMPARE(changed.first().first().toDouble(), scale);
}

void TestCanvasPane::wheelZoomsAboutCursor()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    // Fixes the starting point, so the expected scale does not depend on the fit made when the
    // window was shown.
    view->wheelAccumulator = 600;
    QSignalSpy changed(view, &CanvasPane::pixmapScaleChanged);
    const QPoint cursor(200, 150);
    const QPointF under = picturePoint(view, cursor);
    wheel(view->viewport(), cursor, 120);
    QCOMPARE(view->wheelAccumulator, 720);
    // One notch takes the accumulator from 600 to 720, and 720 / 1200 is 0.6, so the scale becomes
    // about 1.2147.
    const double expected = std::exp(0.6) / 1.5;
    QVERIFY2(std::abs(view->getGraphicsPixmapItem()->scale() - expected) < 1e-6,
             qPrintable(QString::number(view->getGraphicsPixmapItem()->scale())));
    QCOMPARE(changed.count(), 1);
    const QPointF after = picturePoint(view, cursor);
    // The picture point under the cursor has to stay there through the zoom; less than one picture
    // pixel of drift is accepted.
    QVERIFY2(QLineF(under, after).length() < 1.0,
             qPrintable(QString("(%1, %2) became (%3, %4)").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
    // One notch out and back in returns to scale 1.0991 at accumulator 600.
    wheel(view->viewport(), cursor, -120);
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - std::exp(0.5) / 1.5) < 1e-6);
    // The view itself never scrolls: the scene stays where the viewport is.
    QCOMPARE(view->mapToScene(QPoint(0, 0)), QPointF(0, 0));
}

void TestCanvasPane::wheelStopsAtMaxScale()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    view->setScaleRange(0.1, 1.2);
    // Scale 1.15 puts the accumulator at 654. One more notch would make it 774, a scale of about
    // 1.27, which is above the maximum of 1.2.
    view->setScale(1.15);
    const int before = view->wheelAccumulator;
    QSignalSpy changed(view, &CanvasPane::pixmapScaleChanged);
    wheel(view->viewport(), QPoint(100, 100), 120);
    QCOMPARE(view->getGraphicsPixmapItem()->scale(), 1.2);
    // The accumulator keeps its old value when the scale is capped. If it went on growing at the
    // limit, the user would have to wheel back through the surplus before the picture shrank
    // again.
    QCOMPARE(view->wheelAccumulator, before);
    QCOMPARE(changed.count(), 1);
    wheel(view->viewport(), QPoint(100, 100), 120);
    // The signal comes for each wheel event, even when the scale already stands at the maximum.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(view->getGraphicsPixmapItem()->scale(), 1.2);
}

void TestCanvasPane::scaleRangeOrdered()
{
    ProbePane view;
    view.setScale(0.5);
    QSignalSpy changed(&view, &CanvasPane::pixmapScaleChanged);
    // The bounds are given in reverse and still act as 1 to 5. The current scale of 0.5 lies below
    // that range, so it is raised to 1 at once, with one signal.
    view.setScaleRange(5, 1);
    QCOMPARE(view.getGraphicsPixmapItem()->scale(), 1.0);
    QCOMPARE(changed.count(), 1);
    view.setScale(7);
    QCOMPARE(view.getGraphicsPixmapItem()->scale(), 5.0);
    view.setScale(0.2);
    QCOMPARE(view.getGraphicsPixmapItem()->scale(), 1.0);
}

void TestCanvasPane::resetShowsJustUnderOne()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    QTest::mouseClick(button(view, 1), Qt::LeftButton);
    QVERIFY2(std::abs(view->getCurPixmapScaledPercent() - 99.99) < 1e-9,
             qPrintable(QString::number(view->getCurPixmapScaledPercent())));
    // Reset replaces the optimal scale bit that a new view starts with, while centring stays on.
    // That is why the resize below recentres the picture without refitting it.
    QCOMPARE(view->layoutFlags, int(CanvasPane::LayoutResetScale | CanvasPane::LayoutCenter));
    QVERIFY(isCentred(view));
    // A resize keeps the reset scale.
    host.window->resize(700, 500);
    QTRY_COMPARE(view->width(), 700);
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - 0.9999) < 1e-12);
    QVERIFY(isCentred(view));
}

void TestCanvasPane::samePictureSizeKeepsView()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    view->setPixmap(picture(300, 200));
    // A delta of 240 is two notches in one event. It takes the picture away from its fitted scale
    // and position, so a refit in the next step would show.
    wheel(view->viewport(), QPoint(50, 60), 240);
    const double scale = view->getGraphicsPixmapItem()->scale();
    const QPointF pos = view->getGraphicsPixmapItem()->pos();
    // Only the colour differs. A picture of the same size keeps the zoom and position, so a stream
    // of equal frames does not disturb what the user is looking at.
    view->setPixmap(picture(300, 200, Qt::red));
    QCOMPARE(view->getGraphicsPixmapItem()->scale(), scale);
    QCOMPARE(view->getGraphicsPixmapItem()->pos(), pos);
    // The area is the same but the sides are swapped, and that counts as a new size: the picture
    // is fitted and centred again.
    view->setPixmap(picture(200, 300));
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - fittedScale(view)) < 1e-12);
    QVERIFY(isCentred(view));
}

void TestCanvasPane::manualLayoutSurvivesResize()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(800, 400));
    // The 4:3 picture fits the height, leaving background at the sides.
    const QPoint background(5, 200);
    // The default 800 by 600 picture is about 530 units wide at this height, which leaves roughly
    // 135 on each side, so x = 5 is well clear of it.
    QVERIFY(!view->getGraphicsPixmapItem()->contains(picturePoint(view, background)));
    const QPointF before = view->getGraphicsPixmapItem()->pos();
    drag(view->viewport(), background, background + QPoint(30, 20));
    // Dragging leaves the manual bit alone, with both the centring and the optimal scale bits
    // gone. The resize below therefore changes neither scale nor position.
    QCOMPARE(view->layoutFlags, int(CanvasPane::LayoutManual));
    QCOMPARE(view->getGraphicsPixmapItem()->pos(), before + QPointF(30, 20));

    const double scale = view->getGraphicsPixmapItem()->scale();
    const QPointF moved = view->getGraphicsPixmapItem()->pos();
    host.window->resize(600, 600);
    QTRY_COMPARE(view->width(), 600);
    QCOMPARE(view->getGraphicsPixmapItem()->scale(), scale);
    QCOMPARE(view->getGraphicsPixmapItem()->pos(), moved);

    QTest::mouseClick(button(view, 0), Qt::LeftButton);
    // Auto size adds its bits to the manual one instead of replacing it. The resize that follows
    // shows that the added bits decide: the picture is fitted and centred although the manual bit
    // is still set.
    QCOMPARE(view->layoutFlags, int(CanvasPane::LayoutManual | CanvasPane::LayoutCenter | CanvasPane::LayoutOptimalScale));
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - fittedScale(view)) < 1e-12);
    QVERIFY(isCentred(view));
    host.window->resize(640, 300);
    QTRY_COMPARE(view->width(), 640);
    QVERIFY(std::abs(view->getGraphicsPixmapItem()->scale() - fittedScale(view)) < 1e-12);
    QVERIFY(isCentred(view));
}

void TestCanvasPane::clickOnPictureTakesFocus()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(800, 400));
    GraphicsItemPixmap* item = view->getGraphicsPixmapItem();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(400, 200));
    QVERIFY(item->isSelected());
    QCOMPARE(view->scene()->focusItem(), static_cast<QGraphicsItem*>(item));
    // A plain click with no movement is enough to switch to manual layout, so from then on a
    // resize no longer refits the picture.
    QCOMPARE(view->layoutFlags, int(CanvasPane::LayoutManual));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    QVERIFY(!item->isSelected());
}

void TestCanvasPane::buttonsLayer()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    QCOMPARE(view->widgetsLayer->opacity(), 0.1);
    QPushButton* autoSize = button(view, 0);
    QPushButton* reset = button(view, 1);
    QVERIFY(autoSize && reset);
    QVERIFY(autoSize->text().isEmpty());
    // Top-right corner, auto size above reset, 10 units below the top.
    const QRectF a = autoSize->graphicsProxyWidget()->sceneBoundingRect();
    const QRectF r = reset->graphicsProxyWidget()->sceneBoundingRect();
    QCOMPARE(a.top(), 10.0);
    QCOMPARE(a.right(), view->sceneRect().right());
    QVERIFY(r.top() > a.top());
    QVERIFY(buttonCentre(view, autoSize).x() > 560);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view, &enter);
    QCOMPARE(view->widgetsLayer->opacity(), 1.0);
    // While the pointer is inside, the new value is only stored. It takes effect at the next
    // Leave, and until then the layer stays fully opaque.
    view->setWidgetsLayerOpcityOnLostCapture(0);
    QCOMPARE(view->widgetsLayer->opacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(view->widgetsLayer->opacity(), 0.0);
    // With no argument the opacity after Leave is also 0, not the 0.1 that the layer has at
    // construction.
    view->setWidgetsLayerOpcityOnLostCapture();
    QApplication::sendEvent(view, &enter);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(view->widgetsLayer->opacity(), 0.0);
}

void TestCanvasPane::overlaysAndRemoval()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(640, 480));
    GraphicsItemPoint* point = view->addPoint(QPointF(10, 20));
    QCOMPARE(point->shapeStyle(), GraphicsItemPoint::Circle);
    // Overlays are children of the picture item, so their coordinates are picture pixels and they
    // move and scale along with the picture.
    QCOMPARE(point->parentObject(), static_cast<QObject*>(view->getGraphicsPixmapItem()));
    QCOMPARE(point->pen().color(), QColor(Qt::red));
    QCOMPARE(point->brush().style(), Qt::NoBrush);
    GraphicsItemLine* line = view->addLine(QLineF(0, 0, 50, 50), Qt::blue, Qt::green);
    QCOMPARE(line->brush().color(), QColor(Qt::blue));
    QList<GraphicsRoiRect*> rois = view->addRects({QRectF(0, 0, 10, 10), QRectF(20, 20, 5, 5)}, Qt::transparent,
                                                  Qt::red, true, true, false, OppositeMove);
    QCOMPARE(rois.size(), 2);
    QVERIFY(rois[0]->flags() & QGraphicsItem::ItemIsMovable);
    // One point, one line and two rectangles, kept in the order they were added, so the line is at
    // index 1.
    QCOMPARE(view->overlays().size(), 4);
    QCOMPARE(view->overlays().at(1), static_cast<GraphicsShapeItem*>(line));

    view->setSingleSelect(rois[1]);
    QVERIFY(rois[1]->isSelected());
    view->setSingleSelect(rois[0]);
    QVERIFY(!rois[1]->isSelected());
    QVERIFY(rois[0]->isSelected());
    // Null is allowed and simply clears the selection.
    view->setSingleSelect(nullptr);
    QVERIFY(!rois[0]->isSelected());

    QCOMPARE(view->removeFromOverlays(nullptr), 0);
    // An item the view does not hold is not the view's to delete.
    QPointer<GraphicsItemLine> foreign = new GraphicsItemLine(QLineF(1, 1, 2, 2), view->getGraphicsPixmapItem());
    QCOMPARE(view->removeFromOverlays(foreign), 0);
    QVERIFY(!foreign.isNull());
    delete foreign.data();

    // Removal deletes the item, so line dangles afterwards. The QPointer is what makes the
    // deletion visible.
    QPointer<GraphicsItemLine> held = line;
    QCOMPARE(view->removeFromOverlays(line), 1);
    QVERIFY(held.isNull());
    QCOMPARE(view->overlays().size(), 3);

    QPointer<GraphicsItemPoint> kept = point;
    view->clearAll();
    QVERIFY(kept.isNull());
    QVERIFY(view->overlays().isEmpty());
    QCOMPARE(view->getPixmap().size(), QSize(800, 600));
    QVERIFY(view->getPixmapPath().isEmpty());
}

void TestCanvasPane::findRectRounds()
{
    ProbePane view;
    // Puts an overlay that is not a rectangle first in the list, so findRect has to pass over it.
    view.addPoint(QPointF(0, 0));
    GraphicsRoiRect* roi = view.addRectRoi(QRectF(0.4, 0.4, 10, 10));
    // The region is compared after rounding: 0.4 becomes 0 and the size stays 10 by 10. Growing
    // outward to whole pixels would give 11 by 11 and no match.
    QCOMPARE(view.findRect(QRect(0, 0, 10, 10)), roi);
    QCOMPARE(view.findRect(QRect(1, 1, 10, 10)), static_cast<GraphicsRoiRect*>(nullptr));
    // addRectRoi leaves the handles hidden until hovered and the region fixed unless asked.
    QVERIFY(!(roi->flags() & QGraphicsItem::ItemIsMovable));
    QCOMPARE(roi->pen().color(), QColor(Qt::red));
}

void TestCanvasPane::framesPerSecond()
{
    ProbePane view;
    // Nine calls well within the first second only count frames; the label keeps its initial text
    // until a full second has gone by.
    for (int i = 0; i < 9; ++i)
        view.doUpdateFPS();
    QCOMPARE(view.fpsLabel->text(), QString("FPS: 0"));
    QTest::qWait(1050);
    view.doUpdateFPS();
    const QString text = view.fpsLabel->text();
    QVERIFY2(QRegularExpression("^FPS: [0-9]+\\.[0-9]$").match(text).hasMatch(), qPrintable(text));
    const double fps = text.mid(5).toDouble();
    // The tenth call comes after at least 1.05 seconds, so the rate is about 9.5. The upper bound
    // is ten frames in one second, and the lower one leaves room for a slow machine that takes
    // almost two.
    QVERIFY2(fps > 5 && fps <= 10, qPrintable(text));
}

void TestCanvasPane::screenshot()
{
    Host host;
    auto* view = host.make<ProbePane>(QSize(720, 520));
    QImage image(480, 360, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is converted to a pixmap.
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 480, 360);
        gradient.setColorAt(0, QColor(40, 70, 120));
        gradient.setColorAt(1, QColor(220, 180, 90));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, "picture");
    }
    view->setPixmap(QPixmap::fromImage(image));
    view->addPoint(QPointF(60, 60), QSizeF(9, 9), Qt::yellow, Qt::red);
    view->addLine(QLineF(40, 320, 440, 280), Qt::transparent, Qt::green);
    GraphicsRoiRect* roi = view->addRectRoi(QRectF(250, 60, 160, 100), QColor(153, 204, 255, 90), Qt::red, true,
                                            true, true);
    // Keeps the handles visible without hovering, so that they appear in the saved image.
    roi->setAnchorAutoHide(false);
    roi->setRotation(15);
    view->setSingleSelect(roi);
    // Brings the button layer to full opacity; otherwise the buttons would be almost invisible in
    // the grab.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view, &enter);
    wheel(view->viewport(), QPoint(360, 260), -120);
    const QImage shot = view->grab().toImage();
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/canvaspane.png";
    QVERIFY2(shot.save(path), qPrintable(path));
    qInfo("screenshot: %s", qPrintable(path));
    // grab returns device pixels, so this equality expects a device pixel ratio of 1.
    QCOMPARE(shot.size(), QSize(720, 520));

    // Replaces the first window, so view and roi must not be used from here on. The grabbed image
    // is a separate copy and outlives them.
    auto* marker = host.make<ProbeMarker>(QSize(480, 360), true);
    marker->setPixmap(QPixmap::fromImage(image));
    for (const QPointF& p : {QPointF(100, 100), QPointF(240, 260), QPointF(380, 120)})
        QTest::mouseClick(marker->viewport(), Qt::LeftButton, {}, viewPoint(marker, p));
    QCOMPARE(marker->getMarkItems().size(), 3);
    const QString markerPath = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/canvasmarker.png";
    QVERIFY2(marker->grab().save(markerPath), qPrintable(markerPath));
    qInfo("screenshot: %s", qPrintable(markerPath));
}

void TestCanvasPane::markerClicks()
{
    Host host;
    auto* view = host.make<ProbeMarker>(QSize(800, 600), true);
    // There are four targets below, so the last click meets a full set and adds nothing.
    view->setMaxMarkSize(3);
    QSignalSpy added(view, &CanvasPanePointsMarker::markAdded);
    QSignalSpy removed(view, &CanvasPanePointsMarker::markRemoved);
    const QList<QPointF> targets{QPointF(100, 100), QPointF(300, 200), QPointF(500, 400), QPointF(600, 100)};
    for (const QPointF& t : targets)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, t));
    QCOMPARE(added.count(), 3);
    QList<GraphicsItemPoint*> marks = view->getMarkItems();
    QCOMPARE(marks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QPointF p = view->getMarkPoints().at(i);
        QVERIFY2(QLineF(p, targets[i]).length() < 2, qPrintable(QString("(%1, %2)").arg(p.x()).arg(p.y())));
        QCOMPARE(marks[i]->shapeStyle(), GraphicsItemPoint::Cross);
        QVERIFY(marks[i]->pen().isCosmetic());
        // Only the newest mark is green, and the older ones turn grey as later marks arrive.
        QCOMPARE(marks[i]->pen().color(), QColor(i == 2 ? Qt::green : Qt::gray));
        QCOMPARE(marks[i]->brush().color(), QColor(i == 2 ? Qt::green : Qt::gray));
    }
    // A click on the newest mark removes it, and the one before it becomes the newest and turns
    // green again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, targets[2]));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(view->getMarkItems().size(), 2);
    QCOMPARE(view->getMarkItems().last()->pen().color(), QColor(Qt::green));
    QCOMPARE(view->getMarkItems().last()->brush().color(), QColor(Qt::green));
    // A click on an older mark adds a new one there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, targets[0]));
    QCOMPARE(view->getMarkItems().size(), 3);
    QCOMPARE(added.count(), 4);
    // Lowering the cap below the count lets adding go on: the test is for equality.
    view->setMaxMarkSize(2);
    // Three marks do not equal a cap of two, so this one is accepted and the count reaches four.
    view->addMark(QPointF(5, 5));
    QCOMPARE(view->getMarkItems().size(), 4);
}

void TestCanvasPane::markerIgnoresDragsAndOutside()
{
    Host host;
    auto* view = host.make<ProbeMarker>(QSize(900, 500), true);
    QSignalSpy added(view, &CanvasPanePointsMarker::markAdded);
    // At this size the picture is about 664 units wide, leaving some 118 on each side, so the
    // click falls on the background.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 250));
    QCOMPARE(added.count(), 0);
    const QPoint p = viewPoint(view, QPointF(400, 300));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p + QPoint(2, 0));
    QCOMPARE(added.count(), 0);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, p);
    // An offset of (1, 1) still counts as a click while (2, 0) above does not. Both have a
    // Manhattan length of 2, so the click test cannot be a limit on that sum.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p + QPoint(1, 1));
    QCOMPARE(added.count(), 1);
}

void TestCanvasPane::markerUnmarkable()
{
    Host host;
    auto* view = host.make<ProbeMarker>(QSize(800, 600), false);
    QSignalSpy added(view, &CanvasPanePointsMarker::markAdded);
    QSignalSpy removed(view, &CanvasPanePointsMarker::markRemoved);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, QPointF(100, 100)));
    QCOMPARE(added.count(), 0);
    // The markable setting governs only the mouse. Marks can still be added and removed from code,
    // as the calls around here show.
    view->addMark(QPoint(100, 100));
    QCOMPARE(added.count(), 1);
    QCOMPARE(view->getMarkPoints(), QList<QPointF>{QPointF(100, 100)});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, QPointF(100, 100)));
    QCOMPARE(removed.count(), 0);
    view->removePreMark();
    QCOMPARE(removed.count(), 1);
    // With no marks left this does nothing and sends no signal.
    view->removePreMark();
    QCOMPARE(removed.count(), 1);
    view->setMarkable(true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, QPointF(100, 100)));
    QCOMPARE(added.count(), 2);
}

void TestCanvasPane::markerAfterZoom()
{
    Host host;
    auto* view = host.make<ProbeMarker>(QSize(800, 600), true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, QPointF(400, 300)));
    QCOMPARE(view->getMarkItems().size(), 1);
    // The cursor is kept off the picture's centre, so the zoom also shifts the picture and the
    // later clicks are tested against a changed scale and position.
    for (int i = 0; i < 6; ++i)
        wheel(view->viewport(), QPoint(380, 290), 120);
    // The mark keeps its screen size: its bounds shrink in picture pixels as the picture grows.
    const double scale = view->getGraphicsPixmapItem()->scale();
    const QRectF bounds = view->getMarkItems().first()->boundingRect();
    // The bounds are in picture pixels, so multiplying by the scale gives the size on screen: 9 *
    // sqrt(2) + 1, about 13.7 view pixels at any zoom.
    QVERIFY2(std::abs(bounds.width() * scale - (9 * std::sqrt(2.0) + 1)) < 0.05,
             qPrintable(QString::number(bounds.width() * scale)));
    const QPoint cursor(300, 250);
    const QPointF under = picturePoint(view, cursor);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cursor);
    QCOMPARE(view->getMarkItems().size(), 2);
    QVERIFY(QLineF(view->getMarkPoints().last(), under).length() < 1);
    // The newest mark, found on screen at its zoomed place, is taken away again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewPoint(view, view->getMarkPoints().last()));
    QCOMPARE(view->getMarkItems().size(), 1);
    QVERIFY(QLineF(view->getMarkPoints().first(), QPointF(400, 300)).length() < 1);
}

void TestCanvasPane::markerSignalOrder()
{
    ProbeMarker view(true);
    QList<int> counts;
    QList<QPointF> lasts;
    // The handler reads the list while the signal is being sent, so the mark must already be in
    // it. If the signal came first, the first call would ask for the last element of an empty
    // list.
    connect(&view, &CanvasPanePointsMarker::markAdded, [&] {
        counts.append(view.getMarkPoints().size());
        lasts.append(view.getMarkPoints().last());
    });
    connect(&view, &CanvasPanePointsMarker::markRemoved, [&] { counts.append(view.getMarkPoints().size()); });
    view.addMark(QPointF(1, 2));
    view.addMark(QPointF(3, 4));
    view.removePreMark();
    // Two additions give 1 and 2, and the removal gives 1, so a removed mark has also left the
    // list before its signal is sent.
    QCOMPARE(counts, (QList<int>{1, 2, 1}));
    QCOMPARE(lasts, (QList<QPointF>{QPointF(1, 2), QPointF(3, 4)}));
}

void TestCanvasPane::markerClear()
{
    ProbeMarker view(true);
    QSignalSpy cleared(&view, &CanvasPanePointsMarker::markCleared);
    // The cleared signal is sent even when there was nothing to clear.
    view.clearMarks();
    QCOMPARE(cleared.count(), 1);
    view.addMark(QPointF(1, 1));
    QPointer<GraphicsItemPoint> mark = view.getMarkItems().first();
    view.clearMarks();
    QCOMPARE(cleared.count(), 2);
    // Clearing deletes the marks, so pointers taken earlier from getMarkItems are no longer valid.
    QVERIFY(mark.isNull());
    QVERIFY(view.getMarkPoints().isEmpty());
}

// Supplies main with a QApplication, which the widgets need. The moc include must follow the class
// because its Q_OBJECT declaration is in this source file and not in a header.
QTEST_MAIN(TestCanvasPane)
#include "tst_canvaspane.moc"
