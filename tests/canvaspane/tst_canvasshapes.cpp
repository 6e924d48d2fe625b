// Overlay shape items and the picture item: type numbers, cached bounds and hit shapes,
// change signals and the edit operations' no-op edges.

#include "graphicsitemellipse.h"
#include "graphicsitemline.h"
#include "graphicsitempath.h"
#include "graphicsitempixmap.h"
#include "graphicsitempoint.h"
#include "graphicsitempolygon.h"
#include "graphicsitemrect.h"
#include "graphicslayoutitemsimpletext.h"

#include <QGraphicsScene>
#include <QMetaEnum>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace GraphicsShapes;

// Lets a shared item pointer serve as a test data column. It has to stand at global scope, before
// addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(QSharedPointer<QGraphicsItem>)

namespace {
// Shows position and size, the same four values that closeRect compares.
QString rectText(const QRectF& r)
{
    return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Compares position and size separately with an absolute tolerance, so an expected 0 works too.
bool closeRect(const QRectF& a, const QRectF& b, double tol = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol && std::abs(a.width() - b.width()) <= tol &&
           std::abs(a.height() - b.height()) <= tol;
}
} // namespace

// Most slots build their items on the stack without a scene, since bounds, shapes and signals can
// be checked without painting. The highlight test does render one.
class TestCanvasShapes : public QObject {
    Q_OBJECT
private slots:
    void typeNumbers_data();
    void typeNumbers();
    void enumsRegistered();
    void interfaceQueries();
    void cosmeticHitShapeIsOneSceneUnit();
    void penWithoutRefreshLeavesCacheStale();
    void brushColour_data();
    void brushColour();
    void polygonEdits_data();
    void polygonEdits();
    void ellipseBounds();
    void pointKeepsScreenSize();
    void pointSettersAndSignals();
    void rectSetterMovesTransformOrigin();
    void textSignals();
    void textLaysOutLines();
    void layoutTextSizeHint();
    void lineResetKeepsBounds();
    void pathBounds();
    void selectionHighlightDrawn();
    void pixmapBounds_data();
    void pixmapBounds();
    void pixmapShapeFromMask();
    void pixmapChangeSignal();
};

// The shared pointers keep the items alive inside the data table until typeNumbers has used them.
// The numbers count up from QGraphicsItem::UserType (65536), so the rectangle is UserType + 1.
void TestCanvasShapes::typeNumbers_data()
{
    QTest::addColumn<QSharedPointer<QGraphicsItem>>("item");
    QTest::addColumn<int>("type");
    QTest::newRow("rectangle") << QSharedPointer<QGraphicsItem>(new GraphicsItemRect) << 65537;
    QTest::newRow("point") << QSharedPointer<QGraphicsItem>(new GraphicsItemPoint(nullptr, nullptr)) << 65538;
    QTest::newRow("ellipse") << QSharedPointer<QGraphicsItem>(new GraphicsItemEllipse) << 65539;
    QTest::newRow("line") << QSharedPointer<QGraphicsItem>(new GraphicsItemLine) << 65540;
    QTest::newRow("path") << QSharedPointer<QGraphicsItem>(new GraphicsItemPath) << 65541;
    QTest::newRow("polygon") << QSharedPointer<QGraphicsItem>(new GraphicsItemPolygon) << 65542;
    QTest::newRow("picture") << QSharedPointer<QGraphicsItem>(new GraphicsItemPixmap) << 65543;
    QTest::newRow("text") << QSharedPointer<QGraphicsItem>(new GraphicsItemSimpleText) << 65544;
    // The layout variant reports the plain text item's number, so type() alone cannot tell the two
    // apart.
    QTest::newRow("layout text inherits") << QSharedPointer<QGraphicsItem>(new GraphicsLayoutItemSimpleText) << 65544;
}

void TestCanvasShapes::typeNumbers()
{
    QFETCH(QSharedPointer<QGraphicsItem>, item);
    QFETCH(int, type);
    QCOMPARE(item->type(), type);
    // An item built without geometry has null bounds and an empty shape. No margin for the pen may
    // appear before there is something to outline.
    QVERIFY2(item->boundingRect().isNull(), qPrintable(rectText(item->boundingRect())));
    QVERIFY(item->shape().isEmpty());
}

void TestCanvasShapes::enumsRegistered()
{
    const QMetaEnum shapeType = QMetaEnum::fromType<ShapeType>();
    // One past the text item's 65544, so it does not collide with the built-in shapes.
    QCOMPARE(shapeType.keyToValue("UserShapeType"), 65545);
    QCOMPARE(shapeType.keyToValue("ShapePixmap"), 65543);
    const QMetaEnum style = QMetaEnum::fromType<GraphicsItemPoint::ShapeStyle>();
    QCOMPARE(style.keyToValue("Cross"), 2);
}

void TestCanvasShapes::interfaceQueries()
{
    GraphicsItemRect rect;
    // The QGraphicsItem part of a multiply inherited object can have another address than the
    // QObject part. The cast must return the pointer the compiler would give.
    QCOMPARE(rect.qt_metacast("org.qt-project.Qt.QGraphicsItem"),
             static_cast<void*>(static_cast<QGraphicsItem*>(&rect)));
    GraphicsLayoutItemSimpleText text;
    // This implicit conversion yields the address of the layout part, which both the short name
    // and the interface id have to return.
    QGraphicsLayoutItem* layoutPart = &text;
    QCOMPARE(text.qt_metacast("QGraphicsLayoutItem"), static_cast<void*>(layoutPart));
    QCOMPARE(text.qt_metacast("org.qt-project.Qt.QGraphicsLayoutItem"), static_cast<void*>(layoutPart));
    // A layout reaches the visible item through this link, so the layout part must point back to
    // the same object.
    QCOMPARE(layoutPart->graphicsItem(), static_cast<QGraphicsItem*>(&text));
    // True means that a layout deletes the item along with itself, so nothing else may delete it
    // then.
    QVERIFY(layoutPart->ownedByLayout());
}

void TestCanvasShapes::cosmeticHitShapeIsOneSceneUnit()
{
    GraphicsItemPixmap parent;
    parent.setScale(2);
    GraphicsItemRect rect(QRectF(0, 0, 100, 50), &parent);
    QVERIFY(rect.pen().isCosmetic());
    // One scene unit is half an item unit under a parent zoomed by 2: the stroke reaches 0.25 out.
    QVERIFY2(closeRect(rect.boundingRect(), QRectF(-0.25, -0.25, 100.5, 50.5)), qPrintable(rectText(rect.boundingRect())));
    // The outline ends at 100 + 0.25, so 100.2 hits and 100.3 misses.
    QVERIFY(rect.shape().contains(QPointF(100.2, 25)));
    QVERIFY(!rect.shape().contains(QPointF(100.3, 25)));

    // A wide cosmetic pen still hits one scene unit wide.
    QPen wide = rect.pen();
    // A cosmetic width counts in screen pixels. If the hit shape took it as item units, the stroke
    // would reach 10 out and the next check would fail.
    wide.setWidth(20);
    rect.setPen(wide, true);
    QVERIFY(!rect.shape().contains(QPointF(100.3, 25)));

    // Zooming the parent later leaves a rectangle's cached shape as it was.
    parent.setScale(1);
    QVERIFY2(closeRect(rect.boundingRect(), QRectF(-0.25, -0.25, 100.5, 50.5)), qPrintable(rectText(rect.boundingRect())));
    // The scale is read when the shape is computed. At scale 1 one scene unit is one item unit, so
    // the stroke reaches 0.5 out and the width becomes 100 + 2 * 0.5 = 101.
    rect.updateShape();
    QVERIFY2(closeRect(rect.boundingRect(), QRectF(-0.5, -0.5, 101, 51)), qPrintable(rectText(rect.boundingRect())));
}

void TestCanvasShapes::penWithoutRefreshLeavesCacheStale()
{
    GraphicsItemRect rect(QRectF(0, 0, 10, 10));
    QSignalSpy changed(&rect, &GraphicsShapeItem::shapeChanged);
    const QRectF before = rect.boundingRect();
    // With false the pen is stored but bounds and shape stay as computed before, and no signal
    // goes out. A caller can make several changes and then call updateShape once.
    rect.setPen(QPen(Qt::black, 4), false);
    QCOMPARE(rect.pen().widthF(), 4.0);
    QCOMPARE(rect.boundingRect(), before);
    QCOMPARE(changed.count(), 0);
    rect.updateShape();
    QCOMPARE(changed.count(), 1);
    // This pen is not cosmetic, so its full width counts: half of 4 lies outside each side, giving
    // -2 and 10 + 4 = 14.
    QVERIFY2(closeRect(rect.boundingRect(), QRectF(-2, -2, 14, 14)), qPrintable(rectText(rect.boundingRect())));

    // The same pen again does nothing, also with refresh asked for.
    rect.setPen(QPen(Qt::black, 4), true);
    QCOMPARE(changed.count(), 1);
    // setCosmetic always recomputes.
    rect.setCosmetic(false);
    QCOMPARE(changed.count(), 2);
}

// The alpha value decides the style: any of the tested colours with alpha above 0 turns the brush
// solid, and alpha 0 leaves it at NoBrush.
void TestCanvasShapes::brushColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("style");
    QTest::newRow("opaque colour makes the brush solid") << QColor(Qt::blue) << int(Qt::SolidPattern);
    QTest::newRow("half transparent colour makes it solid") << QColor(0, 0, 255, 128) << int(Qt::SolidPattern);
    QTest::newRow("fully transparent colour keeps no brush") << QColor(Qt::transparent) << int(Qt::NoBrush);
}

void TestCanvasShapes::brushColour()
{
    QFETCH(QColor, colour);
    QFETCH(int, style);
    GraphicsItemRect rect(QRectF(0, 0, 10, 10));
    // A new item has no brush, and a colour alone would not show in that style. That is why
    // setBrushColor has to change the style as well.
    QCOMPARE(rect.brush().style(), Qt::NoBrush);
    rect.setBrushColor(colour);
    QCOMPARE(int(rect.brush().style()), style);
    // The colour is stored in every row, also for the transparent one where the style stays
    // NoBrush.
    QCOMPARE(rect.brush().color(), colour);
}

void TestCanvasShapes::polygonEdits_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPolygonF>("expected");
    // Must be the same triangle as in polygonEdits, which tells a no-op from an edit by comparing
    // the expected result with its own copy.
    const QPolygonF start({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});
    const QPointF p(5, 20);
    // append takes no index, so -1 is a filler here.
    QTest::newRow("append") << "append" << -1 << QPolygonF(QPolygonF(start) << p);
    // With three points, insert accepts 0 to 3, where 3 means the end. remove and updatePos need
    // an existing point, so they accept 0 to 2.
    QTest::newRow("insert at the count appends") << "insert" << 3 << QPolygonF(QPolygonF(start) << p);
    QTest::newRow("insert before the first") << "insert" << 0 << QPolygonF(QPolygonF(QVector<QPointF>{p}) << start);
    QTest::newRow("insert past the count does nothing") << "insert" << 4 << start;
    QTest::newRow("insert at -1 does nothing") << "insert" << -1 << start;
    QTest::newRow("remove the last") << "remove" << 2 << QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(10, 0)});
    QTest::newRow("remove at the count does nothing") << "remove" << 3 << start;
    QTest::newRow("update the middle") << "updatePos" << 1 << QPolygonF({QPointF(0, 0), p, QPointF(10, 10)});
    QTest::newRow("update at -1 does nothing") << "updatePos" << -1 << start;
    QTest::newRow("update at the count does nothing") << "updatePos" << 3 << start;
}

void TestCanvasShapes::polygonEdits()
{
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QPolygonF, expected);
    const QPolygonF start({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)});
    GraphicsItemPolygon polygon(start);
    QSignalSpy changed(&polygon, &GraphicsItemPolygon::polygonChanged);
    QSignalSpy shape(&polygon, &GraphicsShapeItem::shapeChanged);
    const QPointF p(5, 20);
    // The names match those in the data rows; anything else ends up in updatePos.
    if (op == "append")
        polygon.append(p);
    else if (op == "insert")
        polygon.insert(index, p);
    else if (op == "remove")
        polygon.remove(index);
    else
        polygon.updatePos(index, p);
    QCOMPARE(polygon.polygon(), expected);
    // An edit that changes the points emits both signals once, and an index out of range emits
    // neither. The signal carries the polygon as it is after the edit.
    const int emitted = expected == start ? 0 : 1;
    QCOMPARE(changed.count(), emitted);
    QCOMPARE(shape.count(), emitted);
    if (emitted)
        QCOMPARE(changed.first().first().value<QPolygonF>(), expected);

    // The fill rule changes how the inside is filled, not the outline, so no shapeChanged is
    // expected.
    polygon.setFillRule(Qt::WindingFill);
    QCOMPARE(polygon.fillRule(), Qt::WindingFill);
    QCOMPARE(shape.count(), emitted);
}

void TestCanvasShapes::ellipseBounds()
{
    const QRectF r(0, 0, 100, 100);
    GraphicsItemEllipse full(r);
    // Width 0 adds no margin to the bounds, so they can be compared with the rectangle exactly.
    full.setPen(QPen(Qt::black, 0), true);
    // Angles are in sixteenths of a degree, as in QPainter: 360 * 16 = 5760 is the full ellipse,
    // and 2880 below is half of it.
    QCOMPARE(full.spanAngle(), 5760);
    QCOMPARE(full.boundingRect(), r);

    GraphicsItemEllipse half(r, 0, 2880);
    half.setPen(QPen(Qt::black, 0), true);
    QCOMPARE(half.boundingRect(), half.shape().controlPointRect());
    // Half of a circle 100 high is about 50 high. A result near 100 would mean the bounds came
    // from the rectangle and ignored the span.
    QVERIFY2(half.boundingRect().height() < 60, qPrintable(rectText(half.boundingRect())));

    // setEllipse with unchanged values still recomputes, but emits no angle signal.
    QSignalSpy span(&half, &GraphicsItemEllipse::spanAngleChanged);
    QSignalSpy shape(&half, &GraphicsShapeItem::shapeChanged);
    half.setEllipse(r, 0, 2880, true);
    QCOMPARE(span.count(), 0);
    QCOMPARE(shape.count(), 1);
    // Without refresh the angle signal still goes out, but the shape is not recomputed. The bounds
    // saved below are therefore still those of the half ellipse.
    half.setSpanAngle(1440, false);
    QCOMPARE(span.count(), 1);
    QCOMPARE(shape.count(), 1);

    // A null rectangle empties the shape and keeps the bounds.
    const QRectF kept = half.boundingRect();
    half.setRect(QRectF(), true);
    QVERIFY(half.shape().isEmpty());
    QCOMPARE(half.boundingRect(), kept);
}

void TestCanvasShapes::pointKeepsScreenSize()
{
    GraphicsItemPixmap picture;
    // The picture is passed twice, for two separate parameters.
    GraphicsItemPoint point(QPointF(20, 30), QSizeF(9, 9), GraphicsItemPoint::Circle, &picture, &picture);
    point.setPen(QPen(Qt::NoPen), true);
    // The circle passes through the corners of the 9 x 9 square, so its diameter is the diagonal,
    // 9 * 1.414 = 12.73. The pen is switched off above to keep a stroke margin out of this.
    const double side = 9 * std::sqrt(2.0);
    QVERIFY2(std::abs(point.boundingRect().width() - side) < 1e-9, qPrintable(rectText(point.boundingRect())));
    QCOMPARE(point.boundingRect().center(), QPointF(20, 30));

    picture.setScale(2);
    const QRectF r = point.boundingRect();
    // At scale 2 the point shrinks to 6.36 item units, which the picture enlarges back to 12.73 in
    // the scene. The centre must not drift while the size changes.
    QVERIFY2(std::abs(r.width() - side / 2) < 1e-9, qPrintable(rectText(r)));
    QCOMPARE(r.center(), QPointF(20, 30));
    const double onScreen = picture.mapRectToScene(r).width();
    QVERIFY2(std::abs(onScreen - side) < 1e-9, qPrintable(QString::number(onScreen)));
    // The location is part of the shape's geometry, and the item's own pos() stays at the origin.
    // Code that needs the location has to ask position().
    QCOMPARE(point.pos(), QPointF(0, 0));
}

void TestCanvasShapes::pointSettersAndSignals()
{
    GraphicsItemPoint point(nullptr, nullptr);
    // (-1, -1) is QSizeF's invalid default, kept until a size is set.
    QCOMPARE(point.size(), QSizeF(-1, -1));
    QSignalSpy pos(&point, &GraphicsItemPoint::posChanged);
    QSignalSpy size(&point, &GraphicsItemPoint::sizeChanged);
    QSignalSpy style(&point, &GraphicsItemPoint::shapeStyleChanged);
    QSignalSpy shape(&point, &GraphicsShapeItem::shapeChanged);
    // Three properties change in one call: one signal for each, but a single recompute.
    point.setPoint(QPointF(1, 2), QSizeF(4, 4), GraphicsItemPoint::Cross, true);
    QCOMPARE(pos.count(), 1);
    QCOMPARE(size.count(), 1);
    QCOMPARE(style.count(), 1);
    QCOMPARE(shape.count(), 1);
    point.setPoint(QPointF(1, 2), QSizeF(4, 4), GraphicsItemPoint::Cross, true);
    // Equal values emit no property signal, yet the requested refresh still runs, so shapeChanged
    // rises to 2.
    QCOMPARE(pos.count() + size.count() + style.count(), 3);
    QCOMPARE(shape.count(), 2);
    // A difference of 1e-13 counts as equal, so rounding noise triggers neither posChanged nor a
    // recompute. The shape count checked further down would show one.
    point.setPos(QPointF(1 + 1e-13, 2), true);
    QCOMPARE(pos.count(), 1);
    // A real move without refresh reports the new position but leaves the shape alone.
    point.setPos(QPointF(5, 5), false);
    QCOMPARE(pos.count(), 2);
    QCOMPARE(shape.count(), 2);
    QCOMPARE(point.position(), QPointF(5, 5));
}

void TestCanvasShapes::rectSetterMovesTransformOrigin()
{
    GraphicsItemRect rect;
    QSignalSpy changed(&rect, &GraphicsItemRect::rectChanged);
    rect.setRect(10, 20, 30, 40, false);
    // The origin follows the rectangle's centre, (10 + 30 / 2, 20 + 40 / 2), even without refresh.
    // Rotation then turns the item about its middle.
    QCOMPARE(rect.transformOriginPoint(), QPointF(25, 40));
    QCOMPARE(changed.count(), 1);
    // The bounds are still null because the refresh was declined.
    QVERIFY(rect.boundingRect().isNull());
    rect.setRect(QRectF(10, 20, 30, 40), true);
    QCOMPARE(changed.count(), 1);
}

void TestCanvasShapes::textSignals()
{
    GraphicsItemSimpleText text("abc");
    QCOMPARE(text.pen().style(), Qt::NoPen);
    QSignalSpy textChanged(&text, &GraphicsItemSimpleText::textChanged);
    QSignalSpy fontChanged(&text, &GraphicsItemSimpleText::fontChanged);
    QSignalSpy shape(&text, &GraphicsShapeItem::shapeChanged);
    // Equal text returns early, without signal or layout.
    text.setText("abc");
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(shape.count(), 0);
    // The font setter does not compare: passing the current font still emits and recomputes.
    text.setFont(text.font());
    QCOMPARE(fontChanged.count(), 1);
    QCOMPARE(shape.count(), 1);
    text.setText(QString());
    QCOMPARE(textChanged.count(), 1);
    // Clearing the text must also clear the cached bounds, or the old area would stay claimed.
    QVERIFY(text.boundingRect().isNull());
}

void TestCanvasShapes::textLaysOutLines()
{
    GraphicsItemSimpleText one("Wide first line");
    GraphicsItemSimpleText two("Wide first line\nx");
    const QRectF r1 = one.boundingRect();
    const QRectF r2 = two.boundingRect();
    QVERIFY2(r1.height() > 0 && r1.width() > 0, qPrintable(rectText(r1)));
    QCOMPARE(r2.topLeft(), QPointF(0, 0));
    // Both items use the same font, so two lines are twice as high as one. The second line is
    // narrower than the first and leaves the width unchanged.
    QVERIFY2(std::abs(r2.height() - 2 * r1.height()) < 1e-6, qPrintable(rectText(r1) + " " + rectText(r2)));
    QCOMPARE(r2.width(), r1.width());
    QPainterPath expected;
    expected.addRect(r2);
    // The hit shape is the whole text rectangle and not the glyph outlines, so gaps between
    // letters also count as a hit.
    QCOMPARE(two.shape(), expected);
}

void TestCanvasShapes::layoutTextSizeHint()
{
    GraphicsLayoutItemSimpleText text("FPS: 0");
    // The preferred size comes from the laid-out text, so a layout reserves the space the text
    // takes.
    QCOMPARE(text.effectiveSizeHint(Qt::PreferredSize), text.boundingRect().size());
    // The layout's rectangle moves the item to its top-left corner, but the text does not stretch
    // to fill the 500 x 500.
    text.setGeometry(QRectF(7, 8, 500, 500));
    QCOMPARE(text.pos(), QPointF(7, 8));
    QCOMPARE(text.boundingRect().width() < 500, true);
}

void TestCanvasShapes::lineResetKeepsBounds()
{
    GraphicsItemLine line(QLineF(0, 0, 10, 0));
    QSignalSpy changed(&line, &GraphicsItemLine::lineChanged);
    const QRectF kept = line.boundingRect();
    QVERIFY(!kept.isNull());
    // Start and end coincide, so there is nothing to hit and the shape is emptied. The bounds keep
    // their last value instead of collapsing.
    line.setLine(0, 0, 0, 0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(line.shape().isEmpty());
    QCOMPARE(line.boundingRect(), kept);

    // The zero width removes the stroke margin, so the bounds after the next edit are exactly the
    // line's extent, 4 x 3.
    line.setPen(QPen(Qt::black, 0), true);
    line.setP2(QPointF(4, 3), true);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toLineF(), QLineF(0, 0, 4, 3));
    QCOMPARE(line.boundingRect(), QRectF(0, 0, 4, 3));
    // The same end point again emits nothing, even with refresh requested.
    line.setP2(QPointF(4, 3), true);
    QCOMPARE(changed.count(), 2);
}

void TestCanvasShapes::pathBounds()
{
    QPainterPath path;
    path.moveTo(0, 0);
    // The control points reach y = 20 and y = -20, further than the curve itself. The bounds are
    // expected to cover the control points, which is a larger area than the drawn line.
    path.cubicTo(10, 20, 30, -20, 40, 0);
    GraphicsItemPath item(path);
    item.setPen(QPen(Qt::NoPen), true);
    QCOMPARE(item.boundingRect(), path.controlPointRect());
    // Without a pen the shape is the path itself, with no stroke outline added.
    QCOMPARE(item.shape(), path);
    GraphicsItemPath empty(QPainterPath{});
    QSignalSpy changed(&empty, &GraphicsItemPath::pathChanged);
    // An empty path replacing an empty path is no change.
    empty.setPath(QPainterPath(), true);
    QCOMPARE(changed.count(), 0);
}

void TestCanvasShapes::selectionHighlightDrawn()
{
    // The scene is as large as the images, so one scene unit is rendered as one pixel.
    QGraphicsScene scene(0, 0, 40, 40);
    auto* rect = new GraphicsItemRect(QRectF(5, 5, 30, 30));
    // With neither pen nor brush the item draws nothing of its own. Any dark pixel in the second
    // image has to come from the selection frame.
    rect->setPen(QPen(Qt::NoPen), true);
    // Without this flag setSelected would be ignored. The scene owns the item from the next line
    // on.
    rect->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(rect);
    QImage plain(40, 40, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&plain);
        scene.render(&painter);
    }
    rect->setSelected(true);
    QImage selected(40, 40, QImage::Format_ARGB32);
    selected.fill(Qt::white);
    {
        QPainter painter(&selected);
        scene.render(&painter);
    }
    // The frame runs half a unit inside the bounds: along x = 5.5 between the corners.
    int dark = 0;
    // Looks at 28 rows of pixel column 5, leaving out the corners. More than five dark ones are
    // enough, so gaps in the frame are tolerated.
    for (int y = 6; y < 34; ++y)
        dark += qGray(selected.pixel(5, y)) < 128 ? 1 : 0;
    QVERIFY2(dark > 5, qPrintable(QString("only %1 dark frame pixels").arg(dark)));
    // The unselected image must stay white in the same column, which ties the dark pixels to the
    // selection.
    QCOMPARE(qGray(plain.pixel(5, 10)), 255);
}

void TestCanvasShapes::pixmapBounds_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QRectF>("bounds");
    // The margin is 0.5 on each side, so 100 x 50 becomes 101 x 51, starting at -0.5.
    QTest::newRow("selectable picture grows half a unit") << QSize(100, 50) << 1.0 << true << QRectF(-0.5, -0.5, 101, 51);
    QTest::newRow("plain picture") << QSize(100, 50) << 1.0 << false << QRectF(0, 0, 100, 50);
    // 101 / 2 = 50.5 gives 51 and 51 / 2 = 25.5 gives 26.
    QTest::newRow("device ratio 2 rounds halves up") << QSize(101, 51) << 2.0 << false << QRectF(0, 0, 51, 26);
}

void TestCanvasShapes::pixmapBounds()
{
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    QFETCH(bool, selectable);
    QFETCH(QRectF, bounds);
    QPixmap pixmap(size);
    pixmap.fill(Qt::red);
    pixmap.setDevicePixelRatio(ratio);
    GraphicsItemPixmap item(pixmap, nullptr);
    // Selectability enters the bounds, so the flag is set before they are read.
    item.setFlag(QGraphicsItem::ItemIsSelectable, selectable);
    QCOMPARE(item.boundingRect(), bounds);
    item.setShapeMode(GraphicsItemPixmap::ShapeFromBoundingRect);
    // This mode takes the raw pixel size, without the selection margin or the device ratio. In the
    // last row the shape is 101 x 51 while the bounds are 51 x 26.
    QCOMPARE(item.shape().boundingRect(), QRectF(QPointF(0, 0), QSizeF(size)));
}

void TestCanvasShapes::pixmapShapeFromMask()
{
    QPixmap opaque(20, 10);
    opaque.fill(Qt::blue);
    GraphicsItemPixmap item(opaque, nullptr);
    QCOMPARE(item.shapeMode(), GraphicsItemPixmap::ShapeFromMask);
    QVERIFY(item.contains(QPointF(1, 1)));
    // An opaque picture has no transparent pixels to cut away, so the mask mode covers all of its
    // 20 x 10 area.
    QVERIFY(item.contains(QPointF(19.5, 9.5)));
    QVERIFY(!item.contains(QPointF(20.5, 5)));

    QImage halfImage(20, 10, QImage::Format_ARGB32);
    halfImage.fill(Qt::blue);
    // Clears columns 0 to 9, so the left half is transparent and the right half stays opaque. The
    // image format needs an alpha channel for this.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            halfImage.setPixel(x, y, qRgba(0, 0, 0, 0));
    item.setPixmap(QPixmap::fromImage(halfImage));
    // The shape of the earlier, opaque picture must not survive setPixmap, or this point would
    // still hit.
    QVERIFY(!item.contains(QPointF(5, 5)));
    QVERIFY(item.contains(QPointF(15, 5)));

    // The offset moves the hit shape too: what was hit at x = 15 is now hit at 115.
    item.setOffset(100, 0);
    QVERIFY(!item.contains(QPointF(15, 5)));
    QVERIFY(item.contains(QPointF(115, 5)));
    QCOMPARE(item.opaqueArea(), item.shape());

    item.setShapeMode(GraphicsItemPixmap::ShapeFromBoundingRect);
    // With the offset, x = 105 is picture column 5, in the transparent half. It hits now because
    // this mode ignores the mask.
    QVERIFY(item.contains(QPointF(105, 5)));
}

void TestCanvasShapes::pixmapChangeSignal()
{
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::green);
    GraphicsItemPixmap item(pixmap, nullptr);
    QSignalSpy changed(&item, &GraphicsItemPixmap::pixmapChanged);
    // Setting the picture it already holds still emits, so a listener cannot take the signal as
    // proof of new content.
    item.setPixmap(pixmap);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item.transformationMode(), Qt::FastTransformation);
    // Without a picture there is no area either, so the bounds are null and add no margin.
    GraphicsItemPixmap empty;
    QVERIFY(empty.boundingRect().isNull());
    QVERIFY(empty.pixmap().isNull());
}

// Provides a main with an application object, which the pixmaps and fonts used above need.
QTEST_MAIN(TestCanvasShapes)
#include "tst_canvasshapes.moc"
