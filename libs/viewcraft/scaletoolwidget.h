#pragma once
// The scale panel: the current model's size in mm and its scale in percent per axis, a reset
// to 100 %, a fit to the build volume and "Lock Ratio", which keeps the three factors equal.
// The control being edited is left as typed while the others follow. Every change is reported
// with the scale before it, for undo; the fit is reported by the scene itself. A size or
// percentage that would make a factor 0, infinite or NaN (a size of 0, an axis of the mesh
// without extent) is refused.

#include "toolbarwidget.h"

#include <QVector3D>

class QCheckBox;
class QLabel;
class QPushButton;

class VIEWCRAFT_EXPORT ScaleToolWidget : public ToolBarWidget {
    Q_OBJECT

public:
    // Which control started the current change.
    enum EditedControl : unsigned int {
        XSize = 0,
        YSize = 1,
        ZSize = 2,
        XPercent = 3,
        YPercent = 4,
        ZPercent = 5,
        Buttons = 6,
    };

    ScaleToolWidget(QString name, Scene *scene, QWidget *parent);

    // A non-null argument names the control left untouched.
    void UpdateWidgets(unsigned int *editedIndex) override;
    void SelectedInstChange() override;
    void retranslateUi() override;

signals:
    void scaleInstCmd(BaseNode *scInst, const QVector3D &oldScale);

public slots:
    void modelXSizeChanged(double size);
    void modelYSizeChanged(double size);
    void modelZSizeChanged(double size);
    void percentXSizeChanged(double percent);
    void percentYSizeChanged(double percent);
    void percentZSizeChanged(double percent);
    void resetSizeChanged();
    void fitSizeChanged();

private:
    void sizeChanged(int axis, double size);
    void percentChanged(int axis, double percent);
    // Applies the factors to the model and reports the old ones.
    void applyScale(InstNode *node, const QVector3D &scale, const QVector3D &old);

    unsigned int mEditedIndex = Buttons;
    QLabel *mAxisLabels[3] = {};
    QDoubleSpinBox *mSizeBoxes[3] = {};
    QDoubleSpinBox *mPercentBoxes[3] = {};
    QPushButton *mResetButton = nullptr;
    QPushButton *mFitButton = nullptr;
    QCheckBox *mLockRatio = nullptr;
};
