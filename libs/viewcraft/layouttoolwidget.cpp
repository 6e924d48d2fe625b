/*
 * Builds a panel with one gap box and four buttons and turns clicks into signals. The three
 * arranging signals carry the gap in millimetres, read from the box at the moment of the click;
 * the duplicate request carries nothing. The rows go into the layout inherited from ToolBarWidget,
 * and the texts follow once the widgets exist.
 */
#include "layouttoolwidget.h"

#include "toolbarcontent.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LayoutToolWidget::LayoutToolWidget(QString name, Scene *scene, QWidget *parent)
    : ToolBarWidget(std::move(name), 0, 0, parent)
{
    setObjectName(QStringLiteral("LayoutToolWidget"));
    SetScene(scene);
    widenDock(10);
    mMainLayout->setContentsMargins(18, 6, 18, 15);
    // Arranging needs no selection, so there is nothing to hint at.
    mInfoLabel1->hide();
    mInfoLabel2->hide();

    mSpaceLabel = new QLabel(mContent);
    mSpaceBox = new QDoubleSpinBox(mContent);
    mSpaceBox->setSuffix(QStringLiteral("mm"));
    // The lower bound keeps the requested gap above zero.
    mSpaceBox->setRange(0.01, 50.0);
    mSpaceBox->setSingleStep(0.5);
    mSpaceBox->setDecimals(2);
    mSpaceBox->setValue(5.0);
    auto *spaceRow = new QHBoxLayout();
    spaceRow->addWidget(mSpaceLabel);
    spaceRow->addWidget(mSpaceBox);
    mMainLayout->addLayout(spaceRow);

    mXSideButton = new QPushButton(mContent);
    mYSideButton = new QPushButton(mContent);
    mCenterSideButton = new QPushButton(mContent);
    mDuplicateButton = new QPushButton(mContent);
    // X and Y get a row each, while duplicate and centre share the last one.
    for (QPushButton *button : {mXSideButton, mYSideButton}) {
        auto *row = new QHBoxLayout();
        row->addWidget(button);
        mMainLayout->addLayout(row);
    }
    auto *lastRow = new QHBoxLayout();
    lastRow->addWidget(mDuplicateButton);
    lastRow->addWidget(mCenterSideButton);
    mMainLayout->addLayout(lastRow);
    // Added last so that it stays below the rows.
    mMainLayout->addItem(mSpacer);

    connect(mXSideButton, &QPushButton::clicked, this, [this] { emit xSideLayout(float(mSpaceBox->value())); });
    connect(mYSideButton, &QPushButton::clicked, this, [this] { emit ySideLayout(float(mSpaceBox->value())); });
    connect(mCenterSideButton, &QPushButton::clicked, this,
            [this] { emit centerSideLayout(float(mSpaceBox->value())); });
    connect(mDuplicateButton, &QPushButton::clicked, this, &LayoutToolWidget::duplicateLayout);

    // Must follow the creation of the label and buttons, whose pointers it uses. Called from the
    // constructor, it runs this class's version even if a subclass overrides it.
    retranslateUi();
}

void LayoutToolWidget::retranslateUi()
{
    mTitleLabel->setText(tr("Layout"));
    mSpaceLabel->setText(tr("Min Space:"));
    mXSideButton->setText(tr("X Side"));
    mYSideButton->setText(tr("Y Side"));
    mCenterSideButton->setText(tr("Center Side"));
    mDuplicateButton->setText(tr("Duplicate"));
}
