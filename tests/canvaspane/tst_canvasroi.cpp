// Region-of-interest rectangles: handle layout, auto-hide, the three move modes, rotation and
// the screen distance of the rotate handle.

#include "graphicsitempixmap.h"
#include "graphicsroirect.h"
#include "rectroianchor.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace GraphicsRoi;
using GraphicsShapes::GraphicsItemPixmap;

namespace {
// Prints corners instead of a size, so a region turned inside out shows plainly as a left value
// greater than its right one.
QString rectText(const QRectF& r)
{
    return QString("(%1, %2) - (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// The tolerance is absolute and applies per axis, which also works for coordinates that should be
// exactly 0.
bool close(const QPointF& a, const QPointF& b, double tol = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

// A region on a picture in a scene, with its handles found by position type.
struct Fixture {
    // The pixmap is filled because a new QPixmap starts with undefined contents. The picture joins
    // the scene before the region is built on it, so the region and its handles can take events
    // sent through the scene.
    explicit Fixture(AnchorMoveMode mode, const QRectF& rect = QRectF(0, 0, 100, 50))
    {
        QPixmap pixmap(400, 300);
        pixmap.fill(Qt::white);
        picture = new GraphicsItemPixmap(pixmap, nullptr);
        scene.addItem(picture);
        roi = new GraphicsRoiRect(rect, picture, mode);
    }

    // Hidden items take no events, so drags need the handles shown.
    void showHandles() { roi->setAnchorAutoHide(false); }

    // Checks type() before the static_cast, since childItems() returns plain QGraphicsItem
    // pointers. Returns nullptr when no handle has that position.
    RectRoiAnchor* anchor(AnchorPosType type) const
    {
        for (QGraphicsItem* child : roi->childItems()) {
            if (child->type() == RectAnchor && static_cast<RectRoiAnchor*>(child)->anchorPosType() == type)
                return static_cast<RectRoiAnchor*>(child);
        }
        return nullptr;
    }

    // Includes hidden handles, so the size does not depend on auto-hide.
    QList<RectRoiAnchor*> anchors() const
    {
        QList<RectRoiAnchor*> all;
        for (QGraphicsItem* child : roi->childItems()) {
            if (child->type() == RectAnchor)
                all.append(static_cast<RectRoiAnchor*>(child));
        }
        return all;
    }

    int visibleAnchors() const
    {
        int n = 0;
        for (RectRoiAnchor* a : anchors())
            n += a->isVisible() ? 1 : 0;
        return n;
    }

    // Delivers the event straight to the region, so no view or real cursor is needed.
    void hover(QEvent::Type type)
    {
        QGraphicsSceneHoverEvent event(type);
        scene.sendEvent(roi, &event);
    }

    // One drag step on a handle, from its own point by `delta` in item coordinates.
    void drag(RectRoiAnchor* handle, const QPointF& from, const QPointF& to)
    {
        // Sends a lone move with the left button held, without press or release. `from` and `to`
        // are scene points. A hand-built event maps nothing by itself, so both the item and the
        // scene positions are filled in, and both are mapped before the handle can react.
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        event.setButtons(Qt::LeftButton);
        event.setLastPos(handle->mapFromScene(from));
        event.setPos(handle->mapFromScene(to));
        event.setLastScenePos(from);
        event.setScenePos(to);
        scene.sendEvent(handle, &event);
    }

    // The scene deletes the picture and everything below it when the fixture goes, so the raw
    // pointers are never deleted here.
    QGraphicsScene scene;
    GraphicsItemPixmap* picture = nullptr;
    GraphicsRoiRect* roi = nullptr;
};
} // namespace

// Qt Test runs the private slots as tests, with the `_data` ones supplying rows. Tests that need a
// region build their own Fixture, so no state passes between them.
class TestCanvasRoi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typesAndInterfaces();
    void handlePositions_data();
    void handlePositions();
    void newRegionShowsOnlyCentre();
    void hoverShowsAndDelayedHide();
    void notResizableStaysHidden();
    void dragHandle_data();
    void dragHandle();
    void rotatedRegionDoesNotJump();
    void rotateQuarterTurn();
    void rotateHandleKeepsScreenDistance();
    void anchorColours();
    void movableFlags();
    void anchorSignals();
};

// Runs once before the other slots, so the enum types are registered before a QSignalSpy has to
// store them as arguments.
void TestCanvasRoi::initTestCase()
{
    qRegisterMetaType<AnchorMoveMode>();
    qRegisterMetaType<AnchorPosType>();
}

void TestCanvasRoi::typesAndInterfaces()
{
    Fixture f(EdgeMove);
    // Item types count up from QGraphicsItem::UserType, which is 65536, so this one is UserType +
    // 10.
    QCOMPARE(f.roi->type(), 65546);
    RectRoiAnchor* handle = f.anchor(BordeLeft);
    QVERIFY(handle);
    QCOMPARE(handle->type(), 65551);
    // The qualified call bypasses the override and reads the base class number, one below the
    // handle's own.
    QCOMPARE(handle->RoiAnchor::type(), 65550);
    IRoi* iroi = f.roi;
    // With several base classes the interface part can sit at another address than the QObject
    // part, so the cast has to return the adjusted pointer, for the plain name and for the
    // interface id alike.
    QCOMPARE(f.roi->qt_metacast("IRoi"), static_cast<void*>(iroi));
    QCOMPARE(f.roi->qt_metacast("org.qt-project.Qt.GraphicsRoiLib.IRoi"), static_cast<void*>(iroi));
    QCOMPARE(f.roi->qt_metacast("org.qt-project.Qt.QGraphicsItem"),
             static_cast<void*>(static_cast<QGraphicsItem*>(f.roi)));
    QCOMPARE(QMetaEnum::fromType<AnchorPosType>().keyToValue("PolygonPos"), 32772);
    QCOMPARE(QMetaEnum::fromType<RoiPartType>().keyToValue("PolygonAnchor"), 65554);
    QCOMPARE(f.anchors().size(), 10);
    QVERIFY(f.roi->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(f.roi->brush().color(), QColor(153, 204, 255, 200));
    RectRoiAnchor* centre = f.anchor(Center);
    // darker(200) halves the brightness of the region's fill colour, which sets the centre mark
    // apart from it.
    QCOMPARE(centre->brush().color(), QColor(153, 204, 255, 200).darker(200));
    QVERIFY(!(centre->flags() & QGraphicsItem::ItemIsMovable));
    // The mode given to the region reaches the left edge handle, but the centre and rotate handles
    // keep fixed modes of their own.
    QCOMPARE(centre->anchorMoveMode(), FixedPos);
    QCOMPARE(f.anchor(OuterTop)->anchorMoveMode(), Rotation);
    QCOMPARE(handle->anchorMoveMode(), EdgeMove);
}

// The rectangle in handlePositions runs from (10, 20) to (110, 70), so its centre is (60, 45). The
// rotate handle sits 13 above the top edge: 20 - 13 = 7. Types travel as int and are cast back by
// the test.
void TestCanvasRoi::handlePositions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("left edge") << int(BordeLeft) << QPointF(10, 45);
    QTest::newRow("right edge") << int(BordeRight) << QPointF(110, 45);
    QTest::newRow("top edge") << int(BordeTop) << QPointF(60, 20);
    QTest::newRow("bottom edge") << int(BordeBottom) << QPointF(60, 70);
    QTest::newRow("top-left corner") << int(BordeTopLeft) << QPointF(10, 20);
    QTest::newRow("bottom-right corner") << int(BordeBottomRight) << QPointF(110, 70);
    QTest::newRow("rotate handle 13 above") << int(OuterTop) << QPointF(60, 7);
    QTest::newRow("centre") << int(Center) << QPointF(60, 45);
}

void TestCanvasRoi::handlePositions()
{
    QFETCH(int, type);
    QFETCH(QPointF, point);
    // A rectangle away from the origin catches a handle that uses the size but forgets the offset.
    Fixture f(EdgeMove, QRectF(10, 20, 100, 50));
    RectRoiAnchor* handle = f.anchor(AnchorPosType(type));
    QVERIFY(handle);
    QVERIFY2(close(handle->position(), point),
             qPrintable(QString("at (%1, %2)").arg(handle->position().x()).arg(handle->position().y())));
    // A handle keeps its place in position(), while its item pos() stays at the origin. Its
    // coordinates therefore match the region's.
    QCOMPARE(handle->pos(), QPointF(0, 0));
    // Following the rectangle: every handle moves with setRect.
    f.roi->setRect(QRectF(20, 20, 100, 50), true);
    QVERIFY(close(handle->position(), point + QPointF(10, 0)));
}

void TestCanvasRoi::newRegionShowsOnlyCentre()
{
    Fixture f(EdgeMove);
    // Auto-hide is on from the start, and the centre mark is exempt from it.
    QCOMPARE(f.visibleAnchors(), 1);
    QVERIFY(f.anchor(Center)->isVisible());
}

void TestCanvasRoi::hoverShowsAndDelayedHide()
{
    Fixture f(EdgeMove);
    f.hover(QEvent::GraphicsSceneHoverEnter);
    QCOMPARE(f.visibleAnchors(), 10);
    f.hover(QEvent::GraphicsSceneHoverLeave);
    // The handles must outlast the leave event by at least 100 ms. Both waits run the event loop,
    // which a delayed hide needs in order to fire.
    QTest::qWait(100);
    QCOMPARE(f.visibleAnchors(), 10);
    QTRY_COMPARE_WITH_TIMEOUT(f.visibleAnchors(), 1, 1000);

    // Coming back before the delay ends keeps the handles.
    f.hover(QEvent::GraphicsSceneHoverEnter);
    f.hover(QEvent::GraphicsSceneHoverLeave);
    QTest::qWait(100);
    // Entering again has to cancel the pending hide; otherwise it would still take the handles
    // away once its delay ran out.
    f.hover(QEvent::GraphicsSceneHoverEnter);
    QTest::qWait(400);
    QCOMPARE(f.visibleAnchors(), 10);

    // Without auto-hide, hovering changes nothing.
    f.roi->setAnchorAutoHide(false);
    QCOMPARE(f.visibleAnchors(), 10);
    // With auto-hide off, a leave event must not start the delayed hide.
    f.hover(QEvent::GraphicsSceneHoverLeave);
    QTest::qWait(400);
    QCOMPARE(f.visibleAnchors(), 10);
}

void TestCanvasRoi::notResizableStaysHidden()
{
    Fixture f(EdgeMove);
    f.roi->setResizable(false);
    f.hover(QEvent::GraphicsSceneHoverEnter);
    // Of the ten handles, the eight for resizing stay hidden, which leaves the rotate handle and
    // the centre.
    QCOMPARE(f.visibleAnchors(), 2);
    QVERIFY(f.anchor(OuterTop)->isVisible());
    f.roi->setRotatable(false);
    f.roi->setCentreVisible(false);
    f.hover(QEvent::GraphicsSceneHoverEnter);
    // With all three switches off, entering the region has nothing left to show.
    QCOMPARE(f.visibleAnchors(), 0);
}

// Each row drags one handle of a 100 x 50 region by delta. Expected rectangles are written as two
// corners, because one of them is inverted.
void TestCanvasRoi::dragHandle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QRectF>("expected");
    const QRectF r(0, 0, 100, 50);
    QTest::newRow("edge move: top-left corner only")
        << int(EdgeMove) << int(BordeTopLeft) << QPointF(5, 5) << QRectF(QPointF(5, 5), QPointF(100, 50));
    QTest::newRow("edge move: right edge ignores dy")
        << int(EdgeMove) << int(BordeRight) << QPointF(7, 3) << QRectF(QPointF(0, 0), QPointF(107, 50));
    // The dragged corner goes to (5, 5) and the opposite one takes the negated step: (100 - 5, 50
    // - 5) = (95, 45).
    QTest::newRow("opposite move: bottom-right mirrors")
        << int(OppositeMove) << int(BordeTopLeft) << QPointF(5, 5) << QRectF(QPointF(5, 5), QPointF(95, 45));
    QTest::newRow("opposite move: bottom edge")
        << int(OppositeMove) << int(BordeBottom) << QPointF(0, 4) << QRectF(QPointF(0, -4), QPointF(100, 54));
    QTest::newRow("whole move: top-left inward")
        << int(WholeMove) << int(BordeTopLeft) << QPointF(5, 5) << QRectF(QPointF(5, 5), QPointF(95, 45));
    // The steps differ per axis, 5 inward in x and 2 in y. The larger one, 5, is applied to all
    // four sides.
    QTest::newRow("whole move: top-right takes the larger x")
        << int(WholeMove) << int(BordeTopRight) << QPointF(-5, 2) << QRectF(QPointF(5, 5), QPointF(95, 45));
    // Moving one edge outward by 3 pushes every side out by 3, the top and bottom included.
    QTest::newRow("whole move: right edge outward")
        << int(WholeMove) << int(BordeRight) << QPointF(3, 0) << QRectF(QPointF(-3, -3), QPointF(103, 53));
    // The left side lands at 0 + 120, beyond the right side at 100. The rectangle is kept with
    // width -20 and not normalized.
    QTest::newRow("edge move past the opposite edge inverts")
        << int(EdgeMove) << int(BordeLeft) << QPointF(120, 0) << QRectF(QPointF(120, 0), QPointF(100, 50));
    QTest::newRow("fixed handle does nothing") << int(FixedPos) << int(BordeLeft) << QPointF(5, 5) << r;
}

void TestCanvasRoi::dragHandle()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(QPointF, delta);
    QFETCH(QRectF, expected);
    // Braces are needed: with parentheses this line would declare a function taking an
    // AnchorMoveMode.
    Fixture f{AnchorMoveMode(mode)};
    f.showHandles();
    RectRoiAnchor* handle = f.anchor(AnchorPosType(type));
    QVERIFY(handle);
    // The picture is neither scaled nor rotated here, so a step in scene units equals the same
    // step in the region's units.
    const QPointF from = handle->mapToScene(handle->position());
    f.drag(handle, from, from + delta);
    QVERIFY2(f.roi->rect() == expected, qPrintable(rectText(f.roi->rect()) + " expected " + rectText(expected)));
    // Resizing changes the rectangle alone. Neither the region nor the handle may shift as an
    // item, or the step would count twice.
    QCOMPARE(f.roi->pos(), QPointF(0, 0));
    QCOMPARE(handle->pos(), QPointF(0, 0));
}

void TestCanvasRoi::rotatedRegionDoesNotJump()
{
    Fixture f(EdgeMove);
    f.showHandles();
    f.roi->setRotation(90);
    RectRoiAnchor* right = f.anchor(BordeRight);
    // Widening to 110 moves the centre, and with it the rotation origin, from (50, 25) to (55,
    // 25). At 90 degrees that alone would carry this corner from (75, -25) to (80, -30), so the
    // region's position has to make up the difference.
    const QPointF fixedCorner = f.roi->mapToScene(f.roi->rect().topLeft());
    const QPointF from = right->mapToScene(right->position());
    // Along the rotated rectangle's x axis, which points down the scene.
    f.drag(right, from, from + QPointF(0, 10));
    QVERIFY2(f.roi->rect() == QRectF(0, 0, 110, 50), qPrintable(rectText(f.roi->rect())));
    const QPointF after = f.roi->mapToScene(f.roi->rect().topLeft());
    QVERIFY2(close(after, fixedCorner), qPrintable(QString("corner moved to (%1, %2) from (%3, %4)")
                                                       .arg(after.x()).arg(after.y())
                                                       .arg(fixedCorner.x()).arg(fixedCorner.y())));
    QCOMPARE(f.roi->transformOriginPoint(), QPointF(55, 25));
}

void TestCanvasRoi::rotateQuarterTurn()
{
    Fixture f(EdgeMove);
    f.showHandles();
    RectRoiAnchor* rotate = f.anchor(OuterTop);
    // The drag points lie 40 from the centre although the handle itself is 25 + 13 = 38 above it;
    // the angle between the two directions is what counts. Up to right is clockwise, which Qt
    // counts as positive.
    const QPointF centre = f.roi->mapToScene(f.roi->boundingRect().center());
    // From straight above the centre to straight right of it.
    f.drag(rotate, centre + QPointF(0, -40), centre + QPointF(40, 0));
    QVERIFY2(std::abs(f.roi->rotation() - 90) < 1e-9, qPrintable(QString::number(f.roi->rotation())));
    QCOMPARE(f.roi->rect(), QRectF(0, 0, 100, 50));
}

void TestCanvasRoi::rotateHandleKeepsScreenDistance()
{
    Fixture f(EdgeMove);
    RectRoiAnchor* rotate = f.anchor(OuterTop);
    f.picture->setScale(2);
    // At scale 2, 13 screen units are 6.5 item units, so the handle has to come closer to the top
    // edge at y = 0. It must do so on the picture's scale change, without a setRect call.
    QVERIFY2(close(rotate->position(), QPointF(50, -6.5), 1e-5),
             qPrintable(QString::number(rotate->position().y())));
    // No view is involved, so scene units stand in for screen units: 6.5 * 2 = 13.
    const double screen = QLineF(rotate->mapToScene(rotate->position()), f.roi->mapToScene(QPointF(50, 0))).length();
    QVERIFY2(std::abs(screen - 13) < 1e-4, qPrintable(QString::number(screen)));
    // An edge handle is on the outline at any zoom.
    QCOMPARE(f.anchor(BordeTop)->position(), QPointF(50, 0));
}

void TestCanvasRoi::anchorColours()
{
    Fixture f(EdgeMove);
    f.roi->setAnchorFillColor(Qt::red);
    f.roi->setAnchorBordeColor(Qt::blue);
    // The loop includes the centre, whose darker default fill must be replaced as well.
    for (RectRoiAnchor* a : f.anchors()) {
        QCOMPARE(a->brush().color(), QColor(Qt::red));
        QCOMPARE(a->brush().style(), Qt::SolidPattern);
        QCOMPARE(a->pen().color(), QColor(Qt::blue));
    }
}

void TestCanvasRoi::movableFlags()
{
    Fixture f(EdgeMove);
    const QGraphicsItem::GraphicsItemFlags moving =
        QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable;
    // An unrelated flag, set first to show that setMovable leaves other flags alone.
    f.roi->setFlag(QGraphicsItem::ItemClipsToShape);
    f.roi->setMovable(false);
    // Turning off movement also drops selection and focus, and turning it on brings all three
    // back.
    QCOMPARE(f.roi->flags() & moving, QGraphicsItem::GraphicsItemFlags());
    QVERIFY(f.roi->flags() & QGraphicsItem::ItemClipsToShape);
    f.roi->setMovable(true);
    QCOMPARE(f.roi->flags() & moving, moving);

    QSignalSpy pressed(f.roi, &GraphicsRoiRect::pressed);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    press.setPos(QPointF(20, 20));
    press.setScenePos(f.roi->mapToScene(QPointF(20, 20)));
    // The press goes out after the region is movable again, at a point inside its rectangle, and
    // must be reported once.
    f.scene.sendEvent(f.roi, &press);
    QCOMPARE(pressed.count(), 1);
}

void TestCanvasRoi::anchorSignals()
{
    Fixture f(EdgeMove);
    RectRoiAnchor* handle = f.anchor(BordeLeft);
    QSignalSpy mode(handle, &RectRoiAnchor::anchorMoveModeChanged);
    QSignalSpy pos(handle, &RectRoiAnchor::anchorPosTypeChanged);
    // Setting the mode the handle already has must stay silent, even though the last argument is
    // true.
    handle->setAnchorMoveMode(EdgeMove, true);
    QCOMPARE(mode.count(), 0);
    handle->setAnchorMoveMode(WholeMove, true);
    QCOMPARE(mode.count(), 1);
    handle->setAnchorPos(f.picture, OuterLeft, true);
    QCOMPARE(pos.count(), 1);
    // OuterLeft lies 13 left of the left edge, at half the height: (0 - 13, 50 / 2).
    QVERIFY(close(handle->position(), QPointF(-13, 25)));
    f.picture->setScale(0.5);
    // At scale 0.5 the same 13 screen units take 13 / 0.5 = 26 item units.
    QVERIFY2(close(handle->position(), QPointF(-26, 25), 1e-5), qPrintable(QString::number(handle->position().x())));
}

// The test class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestCanvasRoi)
#include "tst_canvasroi.moc"
