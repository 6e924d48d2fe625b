/*
 * Turns the selected model from three angle boxes, six turn buttons and a reset. Box edits and
 * button clicks both end in rotateAbout, which asks about supports, stores the angle in mAngles
 * under the model's pick id, refreshes the panel, turns the node and emits rotInstCmd. The refresh
 * writes the boxes with their signals blocked, so it starts no further turn. The facet check box
 * is copied into the static faceRotable, which announceMode translates into a mouse mode.
 */
#include "rotatetoolwidget.h"

#include "instnode.h"
#include "rotatebutton.h"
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

constexpr double kAngleLimit = 360.0;
const QSize kTurnButtonSize(32, 24);

QVector3D unitAxis(int axis)
{
    QVector3D v;
    v[axis] = 1.0f;
    return v;
}

} // namespace

bool RotateToolWidget::faceRotable = false;

RotateToolWidget::RotateToolWidget(QString name, Scene *scene, QWidget *parent)
    : ToolBarWidget(std::move(name), 1, 15, parent)
{
    SetScene(scene);
    mMainLayout->setContentsMargins(25, 6, 25, 20);

    for (int axis = 0; axis < 3; ++axis) {
        mAxisLabels[axis] = createAxisLabel(axis);
        QDoubleSpinBox *box = new QDoubleSpinBox(mContent);
        box->setSuffix(QStringLiteral("\u00B0"));
        box->setRange(-kAngleLimit, kAngleLimit);
        box->setDecimals(2);
        box->setSingleStep(1.0);
        mAngleBoxes[axis] = box;
        auto *row = new QHBoxLayout();
        row->addWidget(mAxisLabels[axis]);
        for (int turn = 0; turn < 2; ++turn) {
            const float angle = turn == 0 ? 90.0f : -90.0f;
            RotateButton *button = new RotateButton(turn == 0 ? QStringLiteral("+90") : QStringLiteral("-90"), mContent);
            button->setFixedSize(kTurnButtonSize);
            button->setAxisRotate(angle, unitAxis(axis));
            connect(button, &QPushButton::clicked, this, [this, button] { turnBy(button); });
            // Two slots per axis: the -90 button of Y (axis 1, turn 1) is stored at 2 * 1 + 1 = 3.
            mTurnButtons[2 * axis + turn] = button;
            row->addWidget(button);
            addEditControl(button);
        }
        row->addWidget(box);
        mMainLayout->addLayout(row);
        addEditControl(mAxisLabels[axis]);
        addEditControl(box);
    }
    mMainLayout->addItem(mSpacer);
    mFaceRotCheckBox = new QCheckBox(mContent);
    mMainLayout->addWidget(mFaceRotCheckBox);
    mResetButton = new QPushButton(mContent);
    auto *resetRow = new QHBoxLayout();
    resetRow->addWidget(mResetButton);
    mMainLayout->addLayout(resetRow);
    addEditControl(mFaceRotCheckBox);
    addEditControl(mResetButton);

    connect(mAngleBoxes[0], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RotateToolWidget::setXRotate);
    connect(mAngleBoxes[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RotateToolWidget::setYRotate);
    connect(mAngleBoxes[2], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RotateToolWidget::setZRotate);
    connect(mResetButton, &QPushButton::clicked, this, &RotateToolWidget::resetButtonClicked);
    connect(mFaceRotCheckBox, &QCheckBox::clicked, this, &RotateToolWidget::faceRotCheckBoxClicked);

    retranslateUi();
    UpdateWidgets(nullptr);
}

bool RotateToolWidget::IsFaceRotable()
{
    return faceRotable;
}

void RotateToolWidget::UpdateWidgets(unsigned int *)
{
    InstNode *node = selectedNode();
    if (!node) {
        showSelectionState(false);
        return;
    }
    // Looking up a model not seen before inserts zero angles for it, so its boxes start at 0.
    const QVector3D angles = mAngles[node->PickId()];
    if (mFaceRotCheckBox->isChecked()) {
        Scene::SetGizmoVisiable(false);
    } else {
        Scene::SetGizmoVisiable(true);
        Scene::InstBindGizmo(node, Im3d::GizmoMode_Rotation);
    }
    setRot(double(angles.x()), double(angles.y()), double(angles.z()));
    showSelectionState(true);
}

void RotateToolWidget::SelectedInstChange()
{
    UpdateWidgets(nullptr);
}

// faceRotable is shared between panels, so it is taken again from this panel's own check box
// before announceMode reads it.
void RotateToolWidget::ShowWidgets(const QPoint *point)
{
    ToolBarWidget::ShowWidgets(point);
    faceRotable = mFaceRotCheckBox->isChecked();
    UpdateWidgets(nullptr);
    announceMode();
}

void RotateToolWidget::HideWidgets()
{
    ToolBarWidget::HideWidgets();
    emit ChangeUIMode(QStringLiteral("Normal"));
}

void RotateToolWidget::retranslateUi()
{
    ToolBarWidget::retranslateUi();
    mTitleLabel->setText(tr("Rotate"));
    mFaceRotCheckBox->setText(tr("Use The Facet As Ground"));
    mResetButton->setText(tr("Reset"));
}

bool RotateToolWidget::WarningRemoveSupports(BaseNode *node)
{
    return confirmChange(node);
}

// Shows angles without turning the model. Whole turns are dropped from 360 upwards: 450 is shown
// as 90 and 360 as 0.
void RotateToolWidget::setRot(double x, double y, double z)
{
    const double angles[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        double value = angles[axis];
        if (value >= kAngleLimit)
            value = std::fmod(value, kAngleLimit);
        showPos(mAngleBoxes[axis], value);
    }
}

QVector3D RotateToolWidget::getRotAxis()
{
    InstNode *node = selectedNode();
    return node ? mAngles[node->PickId()] : QVector3D();
}

// The boxes keep their old values until the next UpdateWidgets.
void RotateToolWidget::setRotAxis(QVector3D angles)
{
    if (InstNode *node = selectedNode())
        mAngles[node->PickId()] = angles;
}

// fmod keeps the sign, so 450 becomes 90 and -450 becomes -90. An infinite angle becomes NaN,
// which rotateAbout rejects.
float RotateToolWidget::clampAngle(float angle)
{
    // The remainder of a whole number of turns; + 0 turns -0 into 0.
    return std::fmod(angle, float(kAngleLimit)) + 0.0f;
}

void RotateToolWidget::setXRotate(double value)
{
    rotateAbout(0, value);
}

void RotateToolWidget::setYRotate(double value)
{
    rotateAbout(1, value);
}

void RotateToolWidget::setZRotate(double value)
{
    rotateAbout(2, value);
}

// Sets an absolute angle about one axis; it does not add a step. With (30, 0, 0) stored, entering
// 45 for Y finds 0 there, makes the present orientation the new base and stores (0, 45, 0).
// Entering 50 for Y next keeps that base, because the stored Y is no longer 0.
void RotateToolWidget::rotateAbout(int axis, double value)
{
    InstNode *node = selectedNode();
    const float angle = clampAngle(float(value));
    // The angle is tested first, so an unusable one never raises the question about supports. A
    // missing node is refused by the second test, which makes the uses of node below valid.
    if (!std::isfinite(angle) || !WarningRemoveSupports(node))
        return;
    QVector3D &stored = mAngles[node->PickId()];
    // Turning about a new axis starts from the orientation reached so far.
    if (stored[axis] == 0.0f)
        node->SetQuaternionBase(node->GetWQuaternion());
    // The other two angles go back to 0, since their turns are already part of the base.
    QVector3D entry;
    entry[axis] = angle;
    stored = entry;
    UpdateWidgets(nullptr);
    // Must be read before the turn, because undo needs the orientation the model is leaving.
    const QQuaternion old = node->GetWQuaternion();
    node->AddAxisRotate(angle, unitAxis(axis));
    emit rotInstCmd(node, old);
    repaintView();
}

// Finds the axis from the first non-zero component and passes on the new absolute angle. With 300
// stored, +90 gives 390, which rotateAbout reduces to 30.
void RotateToolWidget::turnBy(const RotateButton *button)
{
    const QVector3D stored = getRotAxis();
    const QVector3D axis = button->getAxis();
    for (int i = 0; i < 3; ++i) {
        if (axis[i] != 0.0f)
            return rotateAbout(i, double(stored[i] + button->getAngle()));
    }
}

void RotateToolWidget::resetButtonClicked()
{
    InstNode *node = selectedNode();
    if (!WarningRemoveSupports(node))
        return;
    // Cleared before the refresh so that the boxes show 0. The next turn about any axis then finds
    // 0 and takes a new base.
    mAngles[node->PickId()] = QVector3D();
    UpdateWidgets(nullptr);
    const QQuaternion old = node->GetWQuaternion();
    node->ResetWQuaternion();
    emit rotInstCmd(node, old);
    repaintView();
}

void RotateToolWidget::faceRotCheckBoxClicked(bool)
{
    faceRotable = mFaceRotCheckBox->isChecked();
    UpdateWidgets(nullptr);
    announceMode();
}

void RotateToolWidget::announceMode()
{
    emit ChangeUIMode(faceRotable ? QStringLiteral("Rotate") : QStringLiteral("Normal"));
}
