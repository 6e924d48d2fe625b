/*
 * Scales the selected model from size and percentage boxes. Each box's valueChanged signal reaches
 * sizeChanged or percentChanged, which note the edited control in mEditedIndex, work out three
 * factors and hand them to applyScale with the old ones. Reset takes the same path with factors of
 * 1, while the fit is left to the scene. The refresh that follows reads the scale back from the
 * node and writes the boxes with signals blocked, so one edit causes one change.
 */
#include "scaletoolwidget.h"

#include "instnode.h"
#include "scene.h"
#include "toolbarcontent.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A factor the transform can use and undo.
bool usableFactor(float f)
{
    // The finite test stops the result of dividing by a zero extent; the comparison stops zero and
    // negative factors.
    return std::isfinite(f) && f > 0.0f;
}

} // namespace

ScaleToolWidget::ScaleToolWidget(QString name, Scene *scene, QWidget *parent)
    : ToolBarWidget(std::move(name), 2, 15, parent)
{
    setObjectName(QStringLiteral("ZoomToolWidget"));
    SetScene(scene);
    widenDock(10);
    mMainLayout->setContentsMargins(18, 6, 18, 10);

    static const char *const sizeNames[] = {"Scale_xSpinBox", "Scale_ySpinBox", "Scale_zSpinBox"};
    static const char *const percentNames[] = {"Scale_xPercentSpinBox", "Scale_yPercentSpinBox",
                                               "Scale_zPercentSpinBox"};
    for (int axis = 0; axis < 3; ++axis) {
        mAxisLabels[axis] = createAxisLabel(axis);
        QDoubleSpinBox *size = new QDoubleSpinBox(mContent);
        size->setObjectName(QString::fromLatin1(sizeNames[axis]));
        size->setSuffix(QStringLiteral("mm"));
        // 0 can be entered here, but sizeChanged then ignores it.
        size->setRange(0.0, 1000.0);
        size->setDecimals(2);
        size->setSingleStep(1.0);
        mSizeBoxes[axis] = size;
        QDoubleSpinBox *percent = new QDoubleSpinBox(mContent);
        percent->setObjectName(QString::fromLatin1(percentNames[axis]));
        percent->setSuffix(QStringLiteral("%"));
        // The lower limit of 1 % keeps an entered factor at 0.01 or more.
        percent->setRange(1.0, 10000.0);
        percent->setDecimals(2);
        percent->setSingleStep(1.0);
        percent->setValue(100.0);
        mPercentBoxes[axis] = percent;
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(mAxisLabels[axis]);
        row->addWidget(size);
        row->addWidget(percent);
        mMainLayout->addLayout(row);
        // The casts give the list a single element type, which the label and the boxes do not
        // share.
        for (QWidget *control : {static_cast<QWidget *>(mAxisLabels[axis]), static_cast<QWidget *>(size),
                                 static_cast<QWidget *>(percent)})
            addEditControl(control);
    }
    mMainLayout->addItem(mSpacer);
    mResetButton = new QPushButton(mContent);
    mResetButton->setObjectName(QStringLiteral("Scale_resetButton"));
    mFitButton = new QPushButton(mContent);
    mFitButton->setObjectName(QStringLiteral("Scale_fitButton"));
    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(mResetButton);
    buttons->addWidget(mFitButton);
    mMainLayout->addLayout(buttons);
    mLockRatio = new QCheckBox(mContent);
    mLockRatio->setChecked(true);
    mMainLayout->addWidget(mLockRatio);
    for (QWidget *control : {static_cast<QWidget *>(mResetButton), static_cast<QWidget *>(mFitButton),
                             static_cast<QWidget *>(mLockRatio)})
        addEditControl(control);

    // Connected only after the boxes have their ranges and starting values. Setting those moves a
    // percentage box from 0 to 1 and then to 100, and each step would run percentChanged, which
    // reads mLockRatio before it exists.
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(mSizeBoxes[0], valueChanged, this, &ScaleToolWidget::modelXSizeChanged);
    connect(mSizeBoxes[1], valueChanged, this, &ScaleToolWidget::modelYSizeChanged);
    connect(mSizeBoxes[2], valueChanged, this, &ScaleToolWidget::modelZSizeChanged);
    connect(mPercentBoxes[0], valueChanged, this, &ScaleToolWidget::percentXSizeChanged);
    connect(mPercentBoxes[1], valueChanged, this, &ScaleToolWidget::percentYSizeChanged);
    connect(mPercentBoxes[2], valueChanged, this, &ScaleToolWidget::percentZSizeChanged);
    connect(mResetButton, &QPushButton::clicked, this, &ScaleToolWidget::resetSizeChanged);
    connect(mFitButton, &QPushButton::clicked, this, &ScaleToolWidget::fitSizeChanged);

    retranslateUi();
    UpdateWidgets(nullptr);
}

// Size is the unscaled extent times the factor: an extent of 20 with a factor of 1.5 shows 30 mm
// and 150 %. A null argument or Buttons matches no box, so all six are rewritten.
void ScaleToolWidget::UpdateWidgets(unsigned int *editedIndex)
{
    InstNode *node = selectedNode();
    if (!node) {
        showSelectionState(false);
        return;
    }
    Scene::SetGizmoVisiable(true);
    Scene::InstBindGizmo(node, Im3d::GizmoMode_Scale);
    QVector3D extent(1, 1, 1);
    const QVector3D scale = node->GetWScaleObjectBound(&extent);
    for (unsigned int axis = 0; axis < 3; ++axis) {
        // Relies on the enum listing the sizes as 0 to 2 and the percentages as 3 to 5 in axis
        // order; index 4 skips the Y percentage.
        if (!editedIndex || *editedIndex != XSize + axis)
            showPos(mSizeBoxes[axis], double(extent[int(axis)] * scale[int(axis)]));
        if (!editedIndex || *editedIndex != XPercent + axis)
            showPos(mPercentBoxes[axis], double(scale[int(axis)] * 100.0f));
    }
    showSelectionState(true);
}

void ScaleToolWidget::SelectedInstChange()
{
    UpdateWidgets(nullptr);
}

void ScaleToolWidget::retranslateUi()
{
    ToolBarWidget::retranslateUi();
    mTitleLabel->setText(tr("Scale"));
    mLockRatio->setText(tr("Lock Ratio"));
    mResetButton->setText(tr("Reset"));
    mFitButton->setText(tr("Fit Maximum"));
}

void ScaleToolWidget::modelXSizeChanged(double size)
{
    sizeChanged(0, size);
}

void ScaleToolWidget::modelYSizeChanged(double size)
{
    sizeChanged(1, size);
}

void ScaleToolWidget::modelZSizeChanged(double size)
{
    sizeChanged(2, size);
}

void ScaleToolWidget::percentXSizeChanged(double percent)
{
    percentChanged(0, percent);
}

void ScaleToolWidget::percentYSizeChanged(double percent)
{
    percentChanged(1, percent);
}

void ScaleToolWidget::percentZSizeChanged(double percent)
{
    percentChanged(2, percent);
}

// Divides by the unscaled extent, so the result is an absolute factor: 30 mm on an extent of 20
// gives 1.5, whatever the scale was. With the ratio locked, a scale of (1, 2, 1) therefore becomes
// (1.5, 1.5, 1.5); unlocked, an edit of X gives (1.5, 2, 1).
void ScaleToolWidget::sizeChanged(int axis, double size)
{
    mEditedIndex = XSize + unsigned(axis);
    InstNode *node = selectedNode();
    if (!node)
        return;
    QVector3D extent(1, 1, 1);
    const QVector3D scale = node->GetWScaleObjectBound(&extent);
    const float f = float(size) / extent[axis];
    // Refused before the question, so that a size being typed never costs the supports.
    if (!usableFactor(f) || !confirmChange(node))
        return;
    QVector3D next = scale;
    if (mLockRatio->isChecked())
        next = QVector3D(f, f, f);
    else
        next[axis] = f;
    applyScale(node, next, scale);
}

// With the ratio unlocked, the other two factors come from their percentage boxes, not from the
// node: 150 entered for Y beside 100 and 100 gives (1, 1.5, 1). Locked, all three take the entered
// value.
void ScaleToolWidget::percentChanged(int axis, double percent)
{
    mEditedIndex = XPercent + unsigned(axis);
    InstNode *node = selectedNode();
    if (!node)
        return;
    QVector3D next;
    for (int i = 0; i < 3; ++i)
        next[i] = float((mLockRatio->isChecked() || i == axis ? percent : mPercentBoxes[i]->value()) / 100.0);
    if (!usableFactor(next.x()) || !usableFactor(next.y()) || !usableFactor(next.z()) || !confirmChange(node))
        return;
    // The old scale is fetched while the node still has it.
    applyScale(node, next, node->GetWScaleBound(nullptr));
}

void ScaleToolWidget::resetSizeChanged()
{
    // Names no box, so the refresh rewrites every one of them.
    mEditedIndex = Buttons;
    InstNode *node = selectedNode();
    if (!confirmChange(node))
        return;
    applyScale(node, QVector3D(1, 1, 1), node->GetWScaleBound(nullptr));
}

void ScaleToolWidget::fitSizeChanged()
{
    mEditedIndex = Buttons;
    InstNode *node = selectedNode();
    if (!confirmChange(node))
        return;
    // mScene is set here, because selectedNode returns a node only through it and confirmChange
    // refuses a missing one. No scaleInstCmd is emitted, since the scene reports the fit and a
    // second report would record it twice.
    mScene->FitSizeChanged(node, mLockRatio->isChecked());
    UpdateWidgets(&mEditedIndex);
    repaintView();
}

// The node must be changed before UpdateWidgets, which reads the new scale back from it. Callers
// have already checked the factors and asked about supports.
void ScaleToolWidget::applyScale(InstNode *node, const QVector3D &scale, const QVector3D &old)
{
    node->SetWScaleBound(scale, true);
    emit scaleInstCmd(node, old);
    UpdateWidgets(&mEditedIndex);
    repaintView();
}
