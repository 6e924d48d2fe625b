#pragma once

#include "canvaspane.h"

#include <QList>
#include <QPointF>

#include <limits>

// A picture view on which clicks place marks: a click on the picture adds one, a click on the
// newest mark takes it away again. The newest mark is green and older ones grey, so the user
// sees which mark a second click would undo. Marks are in picture pixels.
class CANVASPANE_EXPORT CanvasPanePointsMarker : public CanvasPane {
    Q_OBJECT
public:
    explicit CanvasPanePointsMarker(bool markable, QWidget* parent = nullptr);
    // A markable view, the way a form built with Designer makes it: with its parent only.
    explicit CanvasPanePointsMarker(QWidget* parent = nullptr);

    void addMark(const QPointF& pos);
    void addMark(const QPoint& pos);
    void removePreMark();
    void clearMarks();
    QList<QPointF> getMarkPoints() const;
    QList<GraphicsShapes::GraphicsItemPoint*> getMarkItems() const;
    void setMarkable(bool markable);
    void setMaxMarkSize(int maxMarkSize);

signals:
    // Emitted after the marks have changed, so a receiver reads the new state.
    void markAdded();
    void markRemoved();
    void markCleared();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressPos;
    QList<GraphicsShapes::GraphicsItemPoint*> markItems;
    bool markable;
    int maxMarkSize = std::numeric_limits<int>::max();
};
