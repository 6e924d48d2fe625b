#pragma once
// The rotate panel: absolute angles about X, Y and Z, each measured from the orientation the
// model had when turning about that axis began, quarter turns, a reset, and the switch to
// laying the model on a clicked facet (the "Rotate" mouse mode). Angles are remembered per
// model by pick id for the panel's lifetime. Every rotation is reported with the orientation
// before it, for undo.

#include "toolbarwidget.h"

#include <QMap>
#include <QQuaternion>
#include <QVector3D>

class QCheckBox;
class QLabel;
class QPushButton;
class RotateButton;

class VIEWCRAFT_EXPORT RotateToolWidget : public ToolBarWidget {
    Q_OBJECT

public:
    RotateToolWidget(QString name, Scene *scene, QWidget *parent);

    void UpdateWidgets(unsigned int *editedIndex) override;
    void SelectedInstChange() override;
    // Also sets the mouse mode: "Rotate" while face rotation is on, else "Normal".
    void ShowWidgets(const QPoint *point) override;
    // Also sets the "Normal" mouse mode.
    void HideWidgets() override;
    void retranslateUi() override;

    // True when node carries no supports or the user agreed to remove them (they are gone
    // then); false for no node or a refusal.
    bool WarningRemoveSupports(BaseNode *node);
    void setRot(double x, double y, double z);
    // The stored angles of the selected model, zero without one.
    QVector3D getRotAxis();
    // Stores angles for the selected model without turning it.
    void setRotAxis(QVector3D angles);
    // Into (-360, 360); not finite stays not finite.
    float clampAngle(float angle);

    static bool IsFaceRotable();

signals:
    void rotInstCmd(BaseNode *rotInst, const QQuaternion &oldRot);
    void ChangeUIMode(QString uimode);

public slots:
    void setXRotate(double value);
    void setYRotate(double value);
    void setZRotate(double value);
    void resetButtonClicked();
    void faceRotCheckBoxClicked(bool check);

private:
    void rotateAbout(int axis, double value);
    // A quarter-turn button: its angle on top of the stored angle about its axis.
    void turnBy(const RotateButton *button);
    void announceMode();

    // Shared by all rotate panels: whether the "Rotate" mouse tool lays facets down.
    static bool faceRotable;

    QMap<int, QVector3D> mAngles;
    QLabel *mAxisLabels[3] = {};
    QDoubleSpinBox *mAngleBoxes[3] = {};
    RotateButton *mTurnButtons[6] = {};
    QCheckBox *mFaceRotCheckBox = nullptr;
    QPushButton *mResetButton = nullptr;
};
