#pragma once
// The direction pad at the upper right of the 3D view: top, bottom, left, right and centre view.

#include "uiparts_global.h"

#include <QWidget>

namespace Ui {
class ViewerBarsWidget;
}

class UIPARTS_EXPORT ViewerBarsWidget : public QWidget {
    Q_OBJECT
public:
    explicit ViewerBarsWidget(QWidget* parent = nullptr);
    ~ViewerBarsWidget() override;

    void FitWorldView(const QSize& viewSize);

signals:
    void UpView();
    void DownView();
    void CenterView();
    void LeftView();
    void RightView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::ViewerBarsWidget* ui = nullptr;
};
