#pragma once

#include "canvaspane_global.h"
#include "graphicsroi.h"
#include "graphicsshapes.h"

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QList>
#include <QMarginsF>

class QGraphicsWidget;

namespace GraphicsShapes {
class GraphicsShapeItem;
class GraphicsItemPoint;
class GraphicsItemLine;
class GraphicsItemPixmap;
class GraphicsLayoutItemSimpleText;
} // namespace GraphicsShapes

namespace GraphicsRoi {
class GraphicsRoiRect;
}

// A zoomable, pannable picture view. The picture item carries every overlay item as a child, so
// overlays zoom and pan with the picture; a translucent layer in the top-right corner holds the
// auto-size (fit) and reset (about 1:1) buttons. Zoom is exponential in the wheel position:
// scale = e^(wheelAccumulator / 1200) / 1.5.
class CANVASPANE_EXPORT CanvasPane : public QGraphicsView {
    Q_OBJECT
public:
    // How the picture is laid out again when the view or the picture changes size.
    enum LayoutFlag { LayoutManual = 1, LayoutCenter = 2, LayoutResetScale = 4, LayoutOptimalScale = 8 };

    explicit CanvasPane(QWidget* parent = nullptr);
    ~CanvasPane() override;

    double getCurPixmapScaledPercent() const;
    GraphicsShapes::GraphicsItemPixmap* getGraphicsPixmapItem() const;
    QPixmap getPixmap() const;
    QString getPixmapPath() const;
    void setMargin(QMarginsF margin);

public slots:
    void setPixmap(const QPixmap& pixmap, const QString& pixmapPath = QString());
    void doMovePixmapToViewCenter();
    void doResetPixmapScale();
    void doSetToOptimalScale();
    void setScaleRange(double min = 0.1, double max = 10);
    void setScale(double scale);
    void onResetButtonClicked();
    void onAutoSizeButtonClicked();
    void doUpdateLayout();
    void doUpdateFPS();
    void setWidgetsLayerOpcityOnLostCapture(double opcity = 0);

    void clearOverlays();
    void clearAll();
    // Deletes the item only when the view holds it; returns how many entries were removed.
    int removeFromOverlays(GraphicsShapes::GraphicsShapeItem* item);
    QList<GraphicsShapes::GraphicsShapeItem*> overlays();
    QList<GraphicsShapes::GraphicsShapeItem*> overlays() const;
    QList<GraphicsRoi::GraphicsRoiRect*> addRects(QList<QRectF> rects, QColor brushColor = Qt::transparent,
                                                  QColor penColor = Qt::red, bool resizable = false,
                                                  bool movable = false, bool rotatable = false,
                                                  GraphicsRoi::AnchorMoveMode mode = GraphicsRoi::EdgeMove);
    GraphicsRoi::GraphicsRoiRect* addRectRoi(QRectF rect, QColor brushColor = Qt::transparent,
                                             QColor penColor = Qt::red, bool resizable = false, bool movable = false,
                                             bool rotatable = false,
                                             GraphicsRoi::AnchorMoveMode mode = GraphicsRoi::EdgeMove);
    // The first region whose rectangle rounds to `rect`.
    GraphicsRoi::GraphicsRoiRect* findRect(QRect rect);
    GraphicsShapes::GraphicsItemPoint* addPoint(QPointF pos, QSizeF size = QSizeF(9, 9),
                                                QColor brushColor = Qt::transparent, QColor penColor = Qt::red);
    GraphicsShapes::GraphicsItemLine* addLine(QLineF line, QColor brushColor = Qt::transparent,
                                              QColor penColor = Qt::red);
    void setSingleSelect(GraphicsShapes::GraphicsShapeItem* item);

signals:
    void pixmapScaleChanged(double scale);

protected:
    void initScene();
    void initFpsUpdater();
    void initView();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QGraphicsWidget* widgetsLayer = nullptr;
    GraphicsShapes::GraphicsLayoutItemSimpleText* fpsLabel = nullptr;
    GraphicsShapes::GraphicsItemPixmap* pixmapItem = nullptr;
    QString pixmapPath;
    QMarginsF margin = QMarginsF(1, 1, 1, 1);
    int wheelAccumulator = 600;
    QElapsedTimer fpsTimer;
    int frameCount = 0;
    double lostCaptureOpacity = 0.1;
    double minScale;
    double maxScale;
    int layoutFlags = 0;
    QList<GraphicsShapes::GraphicsShapeItem*> overlayItems;

private:
    QPoint lastMousePos;
};
