/*
 * Shows one picture in a graphics scene kept the size of the viewport; zoom and pan act on the
 * picture item, not on the view. A resize sets the scene rect, whose change signal runs
 * doUpdateLayout, and the layout flags decide whether the picture is rescaled and centred.
 * Clicking or dragging the picture turns that off, the two corner buttons turn it on again. Wheel
 * zoom works on an exponential scale through an accumulator that setScale keeps in step. Overlay
 * shapes are held in a list, through which the view deletes them.
 */
#include "canvaspane.h"

#include "graphicsitemline.h"
#include "graphicsitempixmap.h"
#include "graphicsitempoint.h"
#include "graphicslayoutitemsimpletext.h"
#include "graphicsroirect.h"

#include <QGraphicsAnchorLayout>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsLinearLayout>
#include <QGraphicsProxyWidget>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {
// The reset button shows the picture at just under 1:1.
constexpr double kResetScale = 0.9999;
// Wheel angle that multiplies the scale by e; a common notch of 120 gives a factor of e^0.1, about
// 1.105.
constexpr int kWheelUnitsPerE = 1200;
// An accumulator of 0 therefore stands for scale 1 / 1.5, about 0.667.
constexpr double kScaleDivisor = 1.5;

// The inverse of the wheel's scale mapping, in single precision as the zoom steps expect:
// scale 1.0 and 0.9999 both give 486.
int accumulatorForScale(double scale)
{
    const float scaled = float(scale) * float(kScaleDivisor);
    return int(std::log(scaled) / std::log(2.7182817f) * float(kWheelUnitsPerE));
}
} // namespace

using namespace GraphicsShapes;
using namespace GraphicsRoi;

CanvasPane::CanvasPane(QWidget* parent)
    : QGraphicsView(parent), minScale(std::numeric_limits<double>::min()),
      maxScale(std::numeric_limits<double>::max())
{
    initScene();
    fpsTimer.start();
    frameCount = 0;
}

CanvasPane::~CanvasPane()
{
    // The scene usually outlives the view (it belongs to the view's parent): stop it calling back.
    if (scene())
        scene()->disconnect(this);
}

void CanvasPane::initScene()
{
    // Fitted and centred is the starting mode, and it holds through resizes until the user takes
    // over.
    layoutFlags = LayoutCenter | LayoutOptimalScale;

    // The scene belongs to the view's parent, as the dialogs that host a view expect; a view
    // without a parent owns its scene so that it is not leaked.
    QObject* sceneOwner = parentWidget() ? static_cast<QObject*>(parentWidget()) : this;
    auto* scene = new QGraphicsScene(sceneOwner);
    setScene(scene);
    // A provisional size, set before the signal is connected so that it starts no layout;
    // resizeEvent replaces it.
    scene->setSceneRect(0, 0, 100, 100);

    QPixmap checker(128, 128);
    checker.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixmap is copied into the background brush.
        // Two grey squares on the diagonal over white are enough, since the brush repeats the
        // tile.
        QPainter painter(&checker);
        const QColor grey(230, 230, 230, 255);
        painter.fillRect(0, 0, 64, 64, grey);
        painter.fillRect(64, 64, 64, 64, grey);
    }
    scene->setBackgroundBrush(checker);

    connect(scene, &QGraphicsScene::sceneRectChanged, this, &CanvasPane::doUpdateLayout);

    QPixmap blank(800, 600);
    blank.fill(Qt::lightGray);
    pixmapItem = new GraphicsItemPixmap(blank, nullptr);
    // The focusable flag is what lets a click reach the focusItemChanged handler below.
    pixmapItem->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable |
                         QGraphicsItem::ItemIsFocusable);
    // Once the user has clicked the picture, resizes leave its zoom and place alone.
    connect(scene, &QGraphicsScene::focusItemChanged, this, [this](QGraphicsItem* newFocus) {
        if (newFocus == pixmapItem)
            layoutFlags = LayoutManual;
    });
    scene->addItem(pixmapItem);

    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(Qt::black);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(6);

    fpsLabel = new GraphicsLayoutItemSimpleText(tr("FPS: 0"));
    fpsLabel->setGraphicsEffect(shadow);
    fpsLabel->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    fpsLabel->setOpacity(1.0);
    fpsLabel->setPos(15, 26);
    fpsLabel->hide();
    scene->addItem(fpsLabel);

    auto* resetButton = new QPushButton(QIcon(QStringLiteral(":/reset.png")), QString());
    connect(resetButton, &QPushButton::clicked, this, &CanvasPane::onResetButtonClicked);
    auto* resetProxy = new QGraphicsProxyWidget;
    resetProxy->setWidget(resetButton);

    auto* autoSizeButton = new QPushButton(QIcon(QStringLiteral(":/autoSize.png")), QString());
    connect(autoSizeButton, &QPushButton::clicked, this, &CanvasPane::onAutoSizeButtonClicked);
    auto* autoSizeProxy = new QGraphicsProxyWidget;
    autoSizeProxy->setWidget(autoSizeButton);

    auto* buttons = new QGraphicsLinearLayout(Qt::Vertical);
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addItem(autoSizeProxy);
    buttons->addItem(resetProxy);

    auto* corner = new QGraphicsAnchorLayout;
    corner->setContentsMargins(0, 0, 0, 0);
    // Anchored at the top and right only, so the buttons stay in the corner while the layer
    // stretches with the scene.
    corner->addAnchor(corner, Qt::AnchorTop, buttons, Qt::AnchorTop);
    corner->addAnchor(corner, Qt::AnchorRight, buttons, Qt::AnchorRight);

    widgetsLayer = new QGraphicsWidget;
    widgetsLayer->setOpacity(lostCaptureOpacity);
    widgetsLayer->setLayout(corner);
    // The layer is the connection's context, so the connection ends with it and the captured
    // pointer is not used after its deletion.
    connect(scene, &QGraphicsScene::sceneRectChanged, widgetsLayer,
            [layer = widgetsLayer](const QRectF& rect) { layer->setGeometry(rect); });
    scene->addItem(widgetsLayer);
}

void CanvasPane::initFpsUpdater()
{
    fpsTimer.restart();
    frameCount = 0;
}

void CanvasPane::initView()
{
}

double CanvasPane::getCurPixmapScaledPercent() const
{
    return pixmapItem ? pixmapItem->scale() * 100 : 100;
}

GraphicsItemPixmap* CanvasPane::getGraphicsPixmapItem() const
{
    return pixmapItem;
}

QPixmap CanvasPane::getPixmap() const
{
    return pixmapItem ? pixmapItem->pixmap() : QPixmap();
}

QString CanvasPane::getPixmapPath() const
{
    return pixmapPath;
}

// Only stores the value; it counts from the next time the optimal scale is worked out.
void CanvasPane::setMargin(QMarginsF newMargin)
{
    margin = newMargin;
}

void CanvasPane::setPixmap(const QPixmap& pixmap, const QString& path)
{
    pixmapPath = path;
    if (!pixmapItem)
        return;
    // A picture of the same size keeps the zoom and pan the user chose.
    const QPixmap shown = pixmapItem->pixmap();
    const bool relayout = shown.isNull() || shown.size() != pixmap.size();
    // The new picture must be in place before the layout runs, because fitting and centring read
    // its bounding rect.
    pixmapItem->setPixmap(pixmap);
    if (relayout)
        doUpdateLayout();
}

void CanvasPane::doMovePixmapToViewCenter()
{
    if (!pixmapItem)
        return;
    // Measured in the scene, so the current scale is included: a picture covering 200x150 in a
    // 400x300 scene goes to (100, 75). The result is centred as long as the item's position is its
    // top left corner in the scene.
    const QRectF r = pixmapItem->mapToScene(pixmapItem->boundingRect()).boundingRect();
    pixmapItem->setPos(r.topLeft() + (sceneRect().center() - r.center()));
}

void CanvasPane::doResetPixmapScale()
{
    if (pixmapItem)
        setScale(kResetScale);
}

void CanvasPane::doSetToOptimalScale()
{
    if (!pixmapItem || pixmapItem->pixmap().isNull())
        return;
    // The bounding rect is in the item's own coordinates, so the present zoom does not affect the
    // result. The larger ratio wins, so that both sides fit: 800x600 in a free area of 400x400
    // gives ratios 2 and 1.5, hence scale 0.5.
    const QRectF b = pixmapItem->boundingRect();
    const QRectF a = sceneRect().marginsRemoved(margin);
    setScale(1 / qMax(b.height() / a.height(), b.width() / a.width()));
}

void CanvasPane::setScaleRange(double min, double max)
{
    // The limits may come in either order. Setting the present scale again brings it into the new
    // range at once.
    minScale = qMin(min, max);
    maxScale = qMax(min, max);
    if (pixmapItem)
        setScale(pixmapItem->scale());
}

void CanvasPane::setScale(double scale)
{
    if (!pixmapItem)
        return;
    const double s = scale < minScale ? minScale : qMin(maxScale, scale);
    pixmapItem->setScale(s);
    // Without this the next wheel turn would jump back to the zoom of the last one. After
    // setScale(1.0) the accumulator is 486, and one notch of 120 makes it 606, a scale of about
    // 1.105.
    wheelAccumulator = accumulatorForScale(s);
    emit pixmapScaleChanged(pixmapItem->scale());
}

void CanvasPane::onResetButtonClicked()
{
    // Besides choosing the scale mode, this brings automatic layout back after a click or drag has
    // switched it off.
    layoutFlags = (layoutFlags | LayoutResetScale | LayoutCenter) & ~LayoutOptimalScale;
    if (pixmapItem)
        setScale(kResetScale);
    doMovePixmapToViewCenter();
}

void CanvasPane::onAutoSizeButtonClicked()
{
    // LayoutResetScale has to go, because doUpdateLayout tests it first and would never reach the
    // optimal scale.
    layoutFlags = (layoutFlags | LayoutCenter | LayoutOptimalScale) & ~LayoutResetScale;
    doSetToOptimalScale();
    doMovePixmapToViewCenter();
}

void CanvasPane::doUpdateLayout()
{
    if (layoutFlags & LayoutResetScale) {
        if (pixmapItem)
            setScale(kResetScale);
    } else if (layoutFlags & LayoutOptimalScale) {
        doSetToOptimalScale();
    }
    // Centring comes after scaling, since it depends on the size the picture has in the scene.
    if (layoutFlags & LayoutCenter)
        doMovePixmapToViewCenter();
}

// Counts one frame per call and refreshes the label once at least a second has passed.
void CanvasPane::doUpdateFPS()
{
    ++frameCount;
    if (fpsTimer.elapsed() < 1000)
        return;
    const qint64 ms = fpsTimer.restart();
    // Divides by the time really elapsed and cuts to tenths: 59 frames in 1003 ms give 588, shown
    // as 58.8.
    const double fps = int(double(frameCount) / double(ms) * 10000) * 0.1;
    fpsLabel->setText(tr("FPS: %1").arg(QString::number(fps, 'f', 1)));
    frameCount = 0;
}

// Takes effect when the mouse next leaves the view; the layer's present opacity stays as it is.
void CanvasPane::setWidgetsLayerOpcityOnLostCapture(double opcity)
{
    lostCaptureOpacity = opcity;
}

// Pointers handed out earlier by overlays() or the add methods dangle after this.
void CanvasPane::clearOverlays()
{
    for (GraphicsShapeItem* item : qAsConst(overlayItems))
        delete item;
    overlayItems.clear();
}

void CanvasPane::clearAll()
{
    clearOverlays();
    QPixmap blank(800, 600);
    blank.fill(Qt::lightGray);
    setPixmap(blank, QString());
}

int CanvasPane::removeFromOverlays(GraphicsShapeItem* item)
{
    if (!item)
        return 0;
    // The number of list entries taken out, 0 for an unknown item; the item itself is deleted
    // once.
    const int removed = overlayItems.removeAll(item);
    // An item the view does not hold belongs to someone else and is left alone.
    if (removed > 0)
        delete item;
    return removed;
}

QList<GraphicsShapeItem*> CanvasPane::overlays()
{
    return overlayItems;
}

QList<GraphicsShapeItem*> CanvasPane::overlays() const
{
    return overlayItems;
}

QList<GraphicsRoiRect*> CanvasPane::addRects(QList<QRectF> rects, QColor brushColor, QColor penColor, bool resizable,
                                             bool movable, bool rotatable, AnchorMoveMode mode)
{
    QList<GraphicsRoiRect*> added;
    for (const QRectF& rect : qAsConst(rects))
        added.append(addRectRoi(rect, brushColor, penColor, resizable, movable, rotatable, mode));
    return added;
}

GraphicsRoiRect* CanvasPane::addRectRoi(QRectF rect, QColor brushColor, QColor penColor, bool resizable, bool movable,
                                        bool rotatable, AnchorMoveMode mode)
{
    auto* roi = new GraphicsRoiRect(rect, pixmapItem, mode);
    roi->setBrushColor(brushColor);
    roi->setPenColor(penColor);
    roi->setResizable(resizable);
    roi->setRotatable(rotatable);
    roi->setAnchorAutoHide(true);
    roi->setFlag(QGraphicsItem::ItemIsMovable, movable);
    // Being in this list makes the view delete the item later, so callers must not delete the
    // returned pointer but use removeFromOverlays.
    overlayItems.append(roi);
    return roi;
}

GraphicsRoiRect* CanvasPane::findRect(QRect rect)
{
    for (GraphicsShapeItem* item : qAsConst(overlayItems)) {
        // The type test is what makes the static cast below valid.
        if (item && item->type() == RectRoi) {
            auto* roi = static_cast<GraphicsRoiRect*>(item);
            // Compared after rounding to whole units, so a rect at (10.4, 20.4) sized 50x50
            // matches (10, 20, 50, 50). The first match in order of adding is returned.
            if (roi->rect().toRect() == rect)
                return roi;
        }
    }
    return nullptr;
}

GraphicsItemPoint* CanvasPane::addPoint(QPointF pos, QSizeF size, QColor brushColor, QColor penColor)
{
    auto* point = new GraphicsItemPoint(pos, size, GraphicsItemPoint::Circle, pixmapItem, pixmapItem);
    point->setBrushColor(brushColor);
    point->setPenColor(penColor);
    overlayItems.append(point);
    return point;
}

GraphicsItemLine* CanvasPane::addLine(QLineF line, QColor brushColor, QColor penColor)
{
    auto* item = new GraphicsItemLine(line, pixmapItem);
    item->setBrushColor(brushColor);
    item->setPenColor(penColor);
    overlayItems.append(item);
    return item;
}

// Null clears the selection of the overlays. The item is selected last, so it stays selected when
// it is an overlay itself.
void CanvasPane::setSingleSelect(GraphicsShapeItem* item)
{
    for (GraphicsShapeItem* overlay : qAsConst(overlayItems)) {
        if (overlay)
            overlay->setSelected(false);
    }
    if (item)
        item->setSelected(true);
}

void CanvasPane::mousePressEvent(QMouseEvent* event)
{
    lastMousePos = event->pos();
    QGraphicsView::mousePressEvent(event);
}

void CanvasPane::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint delta = event->pos() - lastMousePos;
    lastMousePos = event->pos();
    // Pans by hand only while no item has the focus; otherwise the base class handles the move and
    // can drag the focused item. Going manual keeps the next resize from undoing the pan.
    if ((event->buttons() & Qt::LeftButton) && pixmapItem && !scene()->focusItem()) {
        layoutFlags = LayoutManual;
        pixmapItem->moveBy(delta.x(), delta.y());
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void CanvasPane::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    wheelAccumulator += delta;
    double s = std::pow(2.718281828459045, double(float(wheelAccumulator) / float(kWheelUnitsPerE))) / kScaleDivisor;
    if (minScale > s || s > maxScale) {
        // Taking the step back keeps the accumulator from running on past a limit, so turning the
        // other way responds at once. With a maximum of 1.1, a notch from 486 would give about
        // 1.105: the scale becomes 1.1 and the accumulator returns to 486.
        wheelAccumulator -= delta;
        s = minScale > s ? minScale : maxScale;
    }
    // Zoom about the cursor: the picture point under it stays under it.
    const QPointF p = mapToScene(event->position().toPoint());
    // Must be read before the scale changes. With the picture at (0, 0), scale 1 and the cursor at
    // (100, 100), a scale of 1.1 carries that point to (110, 110), so the position moves by (-10,
    // -10).
    const QPointF q = pixmapItem->mapFromScene(p);
    pixmapItem->setScale(s);
    emit pixmapScaleChanged(pixmapItem->scale());
    const QPointF p2 = pixmapItem->mapToScene(q);
    pixmapItem->setPos(pixmapItem->pos() + (p - p2));
    QGraphicsView::wheelEvent(event);
}

void CanvasPane::enterEvent(QEvent* event)
{
    widgetsLayer->setOpacity(1.0);
    QWidget::enterEvent(event);
}

void CanvasPane::leaveEvent(QEvent* event)
{
    widgetsLayer->setOpacity(lostCaptureOpacity);
    QWidget::leaveEvent(event);
}

void CanvasPane::resizeEvent(QResizeEvent* event)
{
    // One scene unit stays one viewport pixel, which is why the item's scale can be reported as
    // the zoom. The change signal also resizes the button layer.
    if (scene())
        scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
    QGraphicsView::resizeEvent(event);
}
