/*
 * Shows the selected model's position in three boxes and moves the model when a box changes. Each
 * box slot turns its absolute target into an offset along one axis, and moveBy applies it, emits
 * the old position and refreshes the panel. X and Y refer to the model's origin, Z to its lowest
 * point. The centre button works through the boxes, the platform button goes to the scene
 * directly, and reset does both.
 */
#include "movetoolwidget.h"

#include "instnode.h"
#include "maininstfilter.h"
#include "scene.h"
#include "toolbarcontent.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Each box accepts -500 to 500 mm.
constexpr double kPositionLimit = 500.0;

// The height of the model's lowest point, its attached meshes included; the origin's height
// while the model has no world box yet.
float lowestPoint(InstNode *node)
{
    // The result is finite only with a real box, which is why it is tested before use.
    const float bottom = MainInstFilter::GetBBox(node, node->GetBBox()).minbound().z();
    return std::isfinite(bottom) ? bottom : node->GetWPos().z();
}

} // namespace

MoveToolWidget::MoveToolWidget(QString name, Scene *scene, QWidget *parent)
    : ToolBarWidget(std::move(name), 3, 15, parent)
{
    setObjectName(QStringLiteral("MoveToolWidget"));
    SetScene(scene);
    mMainLayout->setContentsMargins(25, 6, 25, 20);

    static const char *const boxNames[] = {"xMoveSpinbox", "yMoveSpinbox", "zMoveSpinbox"};
    for (int axis = 0; axis < 3; ++axis) {
        mAxisLabels[axis] = createAxisLabel(axis);
        QDoubleSpinBox *box = new QDoubleSpinBox(mContent);
        box->setObjectName(QString::fromLatin1(boxNames[axis]));
        box->setSuffix(QStringLiteral("mm"));
        box->setRange(-kPositionLimit, kPositionLimit);
        box->setDecimals(2);
        box->setSingleStep(1.0);
        mPosBoxes[axis] = box;
        auto *row = new QHBoxLayout();
        row->addWidget(mAxisLabels[axis]);
        row->addWidget(box);
        mMainLayout->addLayout(row);
        addEditControl(mAxisLabels[axis]);
        addEditControl(box);
    }
    mCenterButton = new QPushButton(mContent);
    mCenterButton->setObjectName(QStringLiteral("Move_centerButton"));
    mResetButton = new QPushButton(mContent);
    mResetButton->setObjectName(QStringLiteral("Move_resetButton"));
    mPlatformButton = new QPushButton(mContent);
    mPlatformButton->setObjectName(QStringLiteral("Move_platButton"));
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(mCenterButton);
    buttons->addWidget(mResetButton);
    mMainLayout->addLayout(buttons);
    auto *platform = new QHBoxLayout();
    platform->addWidget(mPlatformButton);
    mMainLayout->addLayout(platform);
    mMainLayout->addItem(mSpacer);
    for (QWidget *button : {mCenterButton, mResetButton, mPlatformButton})
        addEditControl(button);

    // Connected after the boxes are set up, so that setting their range and decimals cannot move a
    // model.
    connect(mPosBoxes[0], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MoveToolWidget::setXPos);
    connect(mPosBoxes[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MoveToolWidget::setYPos);
    connect(mPosBoxes[2], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MoveToolWidget::setZPos);
    connect(mCenterButton, &QPushButton::clicked, this, &MoveToolWidget::centerButtonClicked);
    connect(mPlatformButton, &QPushButton::clicked, this, &MoveToolWidget::platformButtonClicked);
    connect(mResetButton, &QPushButton::clicked, this, &MoveToolWidget::resetButtonClicked);

    retranslateUi();
    // Comes last because it uses the boxes and sets the panel for whatever is selected now.
    UpdateWidgets(nullptr);
}

void MoveToolWidget::UpdateWidgets(unsigned int *)
{
    InstNode *node = selectedNode();
    if (!node) {
        showSelectionState(false);
        return;
    }
    Scene::SetGizmoVisiable(true);
    // Binds the translation gizmo to this node, so the handles in the view follow the selection.
    Scene::InstBindGizmo(node, Im3d::GizmoMode_Translation);
    const QVector3D position = node->GetWPos();
    showPos(mPosBoxes[0], double(position.x()));
    showPos(mPosBoxes[1], double(position.y()));
    // Zero here means that the model's lowest point is at height 0, wherever its origin lies.
    showPos(mPosBoxes[2], double(lowestPoint(node)));
    showSelectionState(true);
}

void MoveToolWidget::SelectedInstChange()
{
    UpdateWidgets(nullptr);
}

void MoveToolWidget::ShowWidgets(const QPoint *point)
{
    ToolBarWidget::ShowWidgets(point);
    emit ChangeUIMode(QStringLiteral("Normal"));
}

void MoveToolWidget::retranslateUi()
{
    ToolBarWidget::retranslateUi();
    mTitleLabel->setText(tr("Move"));
    mCenterButton->setText(tr("Center"));
    mResetButton->setText(tr("Reset"));
    mPlatformButton->setText(tr("On Platform"));
}

// Needs a selected node, which it does not test; the three callers do so. The signal carries the
// position of the origin before the move, read before MoveWPos changes it, and the boxes are
// refreshed afterwards from the node's new position.
void MoveToolWidget::moveBy(const QVector3D &delta)
{
    InstNode *node = selectedNode();
    const QVector3D old = node->GetWPos();
    mScene->MoveWPos(node, delta);
    emit moveInstCmd(node, old);
    UpdateWidgets(nullptr);
    repaintView();
}

void MoveToolWidget::setXPos(double x)
{
    if (InstNode *node = selectedNode())
        moveBy(QVector3D(float(x) - node->GetWPos().x(), 0.0f, 0.0f));
}

void MoveToolWidget::setYPos(double y)
{
    if (InstNode *node = selectedNode())
        moveBy(QVector3D(0.0f, float(y) - node->GetWPos().y(), 0.0f));
}

void MoveToolWidget::setZPos(double z)
{
    if (InstNode *node = selectedNode())
        moveBy(QVector3D(0.0f, 0.0f, float(z) - lowestPoint(node)));
}

void MoveToolWidget::centerButtonClicked()
{
    // Through the boxes, so that each axis that changes is one move with its own undo step.
    mPosBoxes[0]->setValue(0.0);
    mPosBoxes[1]->setValue(0.0);
}

// Changes only the position: first X and Y go to 0, then the scene puts the model on the platform.
void MoveToolWidget::resetButtonClicked()
{
    centerButtonClicked();
    platformButtonClicked();
}

void MoveToolWidget::platformButtonClicked()
{
    if (InstNode *node = selectedNode()) {
        mScene->OnPlatform(node);
        // The scene has moved the model without the boxes, so the new height has to be read back.
        UpdateWidgets(nullptr);
        repaintView();
    }
}
