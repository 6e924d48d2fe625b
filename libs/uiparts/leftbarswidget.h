#pragma once
// The vertical tool bar at the left edge of the 3D view: move, rotate, scale and layout (the
// checkable tools, reported by name through doAction) and slice (doSlice, also on Alt+S).

#include "uiparts_global.h"
#include "uiresources.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QAction;
namespace Ui {
class LeftBarsWidget;
}

class UIPARTS_EXPORT LeftBarsWidget : public QWidget {
    Q_OBJECT
public:
    explicit LeftBarsWidget(QWidget* parent = nullptr);
    ~LeftBarsWidget() override;

    void createActions();
    void retranslateUi();
    QMap<QString, UIResources::ActionIconPath>& getLightActionMap();
    // Where the button of the named action starts, in the bar's coordinates; the 3D window
    // places the chosen tool's panel beside it.
    QPoint getActionPoint(QString actionName);
    void FitWorldView(const QSize& viewSize);

signals:
    void doAction(QString name);
    void doSlice();

public slots:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::LeftBarsWidget* ui = nullptr;
    QMap<QString, UIResources::ActionIconPath> m_lightActionMap;
    QList<QAction*> m_actions;
};
