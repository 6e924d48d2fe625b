#pragma once
// A plain container for tool panels over the 3D view. It paints its style-sheet background and
// swallows mouse presses, so a click on an empty part of a panel never reaches the view below.

#include "uiparts_global.h"

#include <QWidget>

class UIPARTS_EXPORT ToolBarContent : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarContent(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
