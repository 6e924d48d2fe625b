/*
 * Builds the dock a tool panel appears in and supplies what derived panels share. A derived
 * constructor calls SetScene, fills mMainLayout and registers its controls with addEditControl.
 * After that, showSelectionState shows either those controls or the two hint labels, depending on
 * whether a node is selected. selectedNode and confirmChange both work through mScene.
 */
#include "toolbarwidget.h"

#include "instnode.h"
#include "scene.h"
#include "supportguard.h"
#include "toolbarcontent.h"
#include "viewcraftlog_p.h"

#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int kTitleMaxHeight = 36;
constexpr int kHintSpacing = 10;
constexpr int kAxisLabelWidth = 24;
} // namespace

// The panel itself has no parent widget; only the dock is a child of parent. Deleting parent
// therefore removes the dock but not this object.
ToolBarWidget::ToolBarWidget(QString name, int itemIndex, int itemSpace, QWidget *parent)
    : QWidget(nullptr), mName(std::move(name)), mItemIndex(itemIndex), mItemSpace(itemSpace)
{
    mDock = new QDockWidget(parent);
    mDock->setWindowFlags(Qt::FramelessWindowHint);
    mDock->setObjectName(QStringLiteral("ToolBarWidget"));
    mDock->setFeatures(QDockWidget::NoDockWidgetFeatures);

    mTitleLabel = new QLabel(mName, mDock);
    mTitleLabel->setObjectName(QStringLiteral("ToolBarWidgetTitle"));
    mTitleLabel->setMaximumHeight(kTitleMaxHeight);
    mDock->setTitleBarWidget(mTitleLabel);

    mContent = new ToolBarContent(mDock);
    mInfoLabel1 = new QLabel(mContent);
    mInfoLabel1->setObjectName(QStringLiteral("ToolBarWidgetInfo1"));
    mInfoLabel2 = new QLabel(mContent);
    mInfoLabel2->setObjectName(QStringLiteral("ToolBarWidgetInfo2"));
    mSpacer = new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Expanding);
    mInnerLayout = new QVBoxLayout();
    mMainLayout = new QVBoxLayout();
    mMainLayout->addLayout(mInnerLayout);
    mMainLayout->addSpacing(kHintSpacing);
    mMainLayout->addWidget(mInfoLabel1);
    mMainLayout->addWidget(mInfoLabel2);
    mContent->setLayout(mMainLayout);

    mDock->setWidget(mContent);
    mDock->setFixedSize(mPanelSize);
    if (parent)
        mDock->setGeometry(parent->x(), parent->y() + 2 * mTitleLabel->height(), mPanelSize.width(),
                           mPanelSize.height());
    mDock->hide();
    mHidden = true;
    Scene::SetGizmoVisiable(false);

    // Runs this class's version even for a derived panel, as virtual calls in a constructor do not
    // reach overrides. Derived constructors call their own once their controls exist.
    retranslateUi();
}

// The dock may already have gone with its parent; the guarded pointer is then null and the delete
// does nothing.
ToolBarWidget::~ToolBarWidget()
{
    delete mDock.data();
}

void ToolBarWidget::UpdateWidgets(unsigned int *) {}

void ToolBarWidget::SelectedInstChange() {}

// Without a point the dock stays where it was.
void ToolBarWidget::ShowWidgets(const QPoint *point)
{
    if (point)
        mDock->setGeometry(QRect(*point, mDock->size()));
    mDock->show();
    mHidden = false;
}

void ToolBarWidget::HideWidgets()
{
    mDock->hide();
    mHidden = true;
    Scene::SetGizmoVisiable(false);
}

void ToolBarWidget::retranslateUi()
{
    mInfoText1 = tr("No Models selected, ");
    mInfoText2 = tr("Select a model to edit it");
    mInfoLabel1->setText(mInfoText1);
    mInfoLabel2->setText(mInfoText2);
    qCDebug(lcViewcraft) << "ToolBarWidget retranslateUi";
}

// This is the name given at construction; retranslation changes the title label, not this.
QString ToolBarWidget::GetTitile()
{
    return mName;
}

bool ToolBarWidget::IsHidden() const
{
    return mHidden;
}

void ToolBarWidget::SetScene(Scene *scene)
{
    mScene = scene;
}

int ToolBarWidget::getItemIndex() const
{
    return mItemIndex;
}

int ToolBarWidget::getItemSpace() const
{
    return mItemSpace;
}

// Without the blocker, setValue would emit valueChanged and the panel would treat its own refresh
// as a user's edit. The box also limits the value to its range and rounds it to its decimals.
void ToolBarWidget::showPos(QDoubleSpinBox *box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

QString ToolBarWidget::axisCaption(int axis)
{
    static const char *const captions[] = {
        "<font color='#ff0000' size='+1'> X: </font>",
        "<font color='#00ff00' size='+1'> Y: </font>",
        "<font color='#0000ff' size='+1'> Z: </font>",
    };
    // An index out of range is pulled to the nearest axis: -1 gives X and 5 gives Z.
    return QString::fromLatin1(captions[qBound(0, axis, 2)]);
}

void ToolBarWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        qCDebug(lcViewcraft) << "ToolBarWidget LanguageChange";
        retranslateUi();
    }
}

QLabel *ToolBarWidget::createAxisLabel(int axis)
{
    auto *label = new QLabel(axisCaption(axis), mContent);
    label->setFixedWidth(kAxisLabelWidth);
    return label;
}

InstNode *ToolBarWidget::selectedNode() const
{
    return mScene ? mScene->GetLastSelectedNode() : nullptr;
}

// Panels ask this after their own checks, because agreeing removes the supports.
bool ToolBarWidget::confirmChange(BaseNode *node)
{
    return SupportGuard::ConfirmRemoval(mScene, node);
}

void ToolBarWidget::addEditControl(QWidget *control)
{
    mEditControls.append(control);
}

void ToolBarWidget::showSelectionState(bool hasSelection)
{
    mInfoLabel1->setVisible(!hasSelection);
    mInfoLabel2->setVisible(!hasSelection);
    for (QWidget *control : qAsConst(mEditControls))
        control->setVisible(hasSelection);
}

// The stored size grows too, so repeated calls add up.
void ToolBarWidget::widenDock(int pixels)
{
    mPanelSize.rwidth() += pixels;
    mDock->setFixedSize(mPanelSize);
}

void ToolBarWidget::repaintView()
{
    if (mDock && mDock->parentWidget())
        mDock->parentWidget()->update();
}
