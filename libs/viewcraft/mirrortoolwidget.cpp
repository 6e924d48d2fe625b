/*
 * Offers one button per axis and flips the selected model's mirror state on a click. The three
 * slots differ only in the axis index they pass to mirror(), which asks for confirmation, changes
 * the node, reports the old state and repaints the view. A change of selection only refreshes the
 * panel's selection state.
 */
#include "mirrortoolwidget.h"

#include "instnode.h"
#include "scene.h"
#include "toolbarcontent.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MirrorToolWidget::MirrorToolWidget(QString name, Scene *scene, QWidget *parent)
    : ToolBarWidget(std::move(name), 0, 15, parent)
{
    setObjectName(QStringLiteral("MirrorToolWidget"));
    SetScene(scene);
    mMainLayout->setContentsMargins(25, 6, 25, 10);
    // A reference to the pointer, so that the new button is stored in the array.
    for (QPushButton *&button : mMirrorButtons) {
        button = new QPushButton(mContent);
        mMainLayout->addWidget(button);
        addEditControl(button);
    }
    mMainLayout->addItem(mSpacer);
    connect(mMirrorButtons[0], &QPushButton::clicked, this, &MirrorToolWidget::XMirror);
    connect(mMirrorButtons[1], &QPushButton::clicked, this, &MirrorToolWidget::YMirror);
    connect(mMirrorButtons[2], &QPushButton::clicked, this, &MirrorToolWidget::ZMirror);
    retranslateUi();
}

void MirrorToolWidget::UpdateWidgets(unsigned int *)
{
    if (mScene)
        showSelectionState(selectedNode() != nullptr);
}

void MirrorToolWidget::SelectedInstChange()
{
    UpdateWidgets(nullptr);
}

void MirrorToolWidget::retranslateUi()
{
    ToolBarWidget::retranslateUi();
    mTitleLabel->setText(tr("Mirror"));
    mMirrorButtons[0]->setText(tr("X mirror"));
    mMirrorButtons[1]->setText(tr("Y mirror"));
    mMirrorButtons[2]->setText(tr("Z mirror"));
}

void MirrorToolWidget::XMirror()
{
    mirror(0);
}

void MirrorToolWidget::YMirror()
{
    mirror(1);
}

void MirrorToolWidget::ZMirror()
{
    mirror(2);
}

void MirrorToolWidget::mirror(int axis)
{
    InstNode *node = selectedNode();
    // A refusal leaves the model as it is and emits nothing.
    if (!confirmChange(node))
        return;
    // Copied before SetMirror, because undo needs the state from before the flip.
    const QVector4D old = node->GetMirror();
    QVector4D state = old;
    // Toggles one component and keeps the others: 1 becomes 0, any other value becomes 1, so a
    // second click takes the flip back.
    state[axis] = old[axis] == 1.0f ? 0.0f : 1.0f;
    node->SetMirror(state, true);
    emit mirrInstCmd(node, old);
    repaintView();
}
