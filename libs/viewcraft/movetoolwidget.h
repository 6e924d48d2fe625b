#pragma once
// The move panel: the current model's position in x and y and the height of its lowest point,
// with buttons to centre it on the plate, to reset it and to stand it on the plate. Every move
// is reported with the position before it, for undo.

#include "toolbarwidget.h"

#include <QVector3D>

class QLabel;
class QPushButton;

class VIEWCRAFT_EXPORT MoveToolWidget : public ToolBarWidget {
    Q_OBJECT

public:
    MoveToolWidget(QString name, Scene *scene, QWidget *parent);

    void UpdateWidgets(unsigned int *editedIndex) override;
    void SelectedInstChange() override;
    // Also sets the "Normal" mouse mode.
    void ShowWidgets(const QPoint *point) override;
    void retranslateUi() override;

signals:
    void moveInstCmd(BaseNode *mvInst, const QVector3D &oldPos);
    void ChangeUIMode(QString uimode);

public slots:
    void setXPos(double x);
    void setYPos(double y);
    // Sets the height of the model's lowest point, children included.
    void setZPos(double z);
    void centerButtonClicked();
    void platformButtonClicked();
    void resetButtonClicked();

private:
    void moveBy(const QVector3D &delta);

    QLabel *mAxisLabels[3] = {};
    QDoubleSpinBox *mPosBoxes[3] = {};
    QPushButton *mCenterButton = nullptr;
    QPushButton *mResetButton = nullptr;
    QPushButton *mPlatformButton = nullptr;
};
