/*
 * Keeps the current layer number of a small player and announces changes to it. mValue is the
 * state shared by the play timer, the step slots and setValue; they copy it into the spin box with
 * signals blocked, so the box does not echo it. A number entered in the spin box takes the other
 * way: it goes straight out as valueChanged and reaches mValue only when the receiver answers
 * through setValue. Playing is a toggle between mStopped and a running timer.
 */
#include "playtoolswidget.h"

#include "formteardown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kPlayIcon = QStringLiteral(":/Platform/Icon/play.png");
const QString kPauseIcon = QStringLiteral(":/Platform/Icon/pause.png");
// One layer per tick, so at most about 50 layers a second: 1000 layers take at least 20 seconds.
constexpr int kPlayIntervalMs = 20;
}

namespace Ui {

// Holds pointers only; the form's object tree owns the widgets, so deleting this object does not
// delete them.
class PlayToolsWidget {
public:
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *InfoWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *volumeLabel = nullptr;
    QLineEdit *volumeEdit = nullptr;
    QLabel *costLabel = nullptr;
    QLineEdit *costEdit = nullptr;
    QWidget *buttonWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *playButton = nullptr;
    QSpinBox *layerSpinBox = nullptr;
    QPushButton *fitButton = nullptr;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("PlayToolsWidget"));
        form->resize(614, 48);
        form->setMinimumHeight(48);
        horizontalLayout_2 = new QHBoxLayout(form);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

        // Must exist before the infoEdit calls below, which use it as the parent of the fields
        // they create.
        InfoWidget = new QWidget(form);
        InfoWidget->setObjectName(QStringLiteral("InfoWidget"));
        verticalLayout = new QVBoxLayout(InfoWidget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; addLayout below hands it over to verticalLayout.
        formLayout = new QFormLayout;
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setHorizontalSpacing(6);
        formLayout->setVerticalSpacing(6);
        volumeLabel = new QLabel(InfoWidget);
        volumeLabel->setObjectName(QStringLiteral("volumeLabel"));
        volumeEdit = infoEdit(QStringLiteral("volumeEdit"));
        costLabel = new QLabel(InfoWidget);
        costLabel->setObjectName(QStringLiteral("costLabel"));
        costEdit = infoEdit(QStringLiteral("costEdit"));
        formLayout->setWidget(0, QFormLayout::LabelRole, volumeLabel);
        formLayout->setWidget(0, QFormLayout::FieldRole, volumeEdit);
        formLayout->setWidget(1, QFormLayout::LabelRole, costLabel);
        formLayout->setWidget(1, QFormLayout::FieldRole, costEdit);
        verticalLayout->addLayout(formLayout);
        horizontalLayout_2->addWidget(InfoWidget);

        horizontalLayout_2->addItem(new QSpacerItem(236, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        buttonWidget = new QWidget(form);
        buttonWidget->setObjectName(QStringLiteral("buttonWidget"));
        horizontalLayout = new QHBoxLayout(buttonWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        playButton = iconButton(buttonWidget, QStringLiteral("playButton"));
        layerSpinBox = new QSpinBox(buttonWidget);
        layerSpinBox->setObjectName(QStringLiteral("layerSpinBox"));
        fitButton = iconButton(buttonWidget, QStringLiteral("fitButton"));
        horizontalLayout->addWidget(playButton);
        horizontalLayout->addWidget(layerSpinBox);
        horizontalLayout->addWidget(fitButton);
        horizontalLayout_2->addWidget(buttonWidget);

        // Needs the labels and buttons in place, so it stays at the end.
        retranslateUi(form);
    }

    void retranslateUi(QWidget *form)
    {
        auto tr = [](const char *text) { return QCoreApplication::translate("PlayToolsWidget", text); };
        form->setWindowTitle(tr("Form"));
        volumeLabel->setText(tr("Volume:   "));
        costLabel->setText(tr("Cost:"));
        // The buttons show an icon alone, so their text is empty in every language.
        playButton->setText(QString());
        fitButton->setText(QString());
    }

private:
    QLineEdit *infoEdit(const QString &name)
    {
        auto *edit = new QLineEdit(InfoWidget);
        edit->setObjectName(name);
        // Disabled, because the field is for display; its text comes through setVolumeText or
        // setCostText.
        edit->setEnabled(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        return edit;
    }

    static QPushButton *iconButton(QWidget *parent, const QString &name)
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(name);
        button->setFixedSize(48, 48);
        button->setIconSize(QSize(48, 48));
        return button;
    }
};

} // namespace Ui

PlayToolsWidget::PlayToolsWidget(QWidget *parent) : QWidget(parent), ui(new Ui::PlayToolsWidget)
{
    ui->setupUi(this);
    // Uses the default maximum of 100 until setRange supplies the real one.
    ui->layerSpinBox->setRange(0, mMaximum);
    ui->layerSpinBox->setEnabled(false);
    // Play and the spin box wait for SlicedFileOpened; the fit button is usable from the start.
    ui->playButton->setEnabled(false);
    setPlayIcon(false);
    // Signal to signal: the new number is passed on without being stored in mValue.
    connect(ui->layerSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &PlayToolsWidget::valueChanged);
    connect(ui->playButton, &QPushButton::clicked, this, &PlayToolsWidget::PlayLayers);
    connect(ui->fitButton, &QPushButton::clicked, this, &PlayToolsWidget::fitButtonClicked);
}

PlayToolsWidget::~PlayToolsWidget()
{
    // Runs while ui and its widgets still exist. The play timer is a child of this widget and goes
    // later, with the base destructor.
    silenceForTeardown(this);
    delete ui;
}

void PlayToolsWidget::setRange(int minimum, int maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
    // The minimum limits PrevClicked but not the box. Signals are not blocked here: with 80 shown,
    // a maximum of 50 moves the box to 50 and emits valueChanged(50), while mValue waits for
    // setValue.
    ui->layerSpinBox->setRange(0, maximum);
}

void PlayToolsWidget::setVolumeText(const QString &text)
{
    ui->volumeEdit->setText(text);
}

void PlayToolsWidget::setCostText(const QString &text)
{
    ui->costEdit->setText(text);
}

void PlayToolsWidget::SlicedFileOpened()
{
    ui->layerSpinBox->setEnabled(true);
    ui->playButton->setEnabled(true);
}

void PlayToolsWidget::setValue(int v)
{
    mValue = v;
    showValue();
}

void PlayToolsWidget::PlayLayers()
{
    // The timer is made on the first press and then reused, so its timeout is connected once.
    if (!mPlayTimer) {
        mPlayTimer = new QTimer(this);
        mPlayTimer->setInterval(kPlayIntervalMs);
        connect(mPlayTimer, &QTimer::timeout, this, &PlayToolsWidget::UpdatePlayLayers);
    }
    if (mStopped) {
        // Pressing play at the last layer starts over; layer 0 itself is not announced, the
        // first tick shows layer 1.
        if (mValue >= mMaximum) {
            mValue = 0;
            showValue();
        }
        mStopped = false;
        setPlayIcon(true);
        mPlayTimer->start();
    } else {
        mStopped = true;
        setPlayIcon(false);
        mPlayTimer->stop();
    }
}

void PlayToolsWidget::UpdatePlayLayers()
{
    // The tick that finds the last layer already reached ends the playing, and it emits too. From
    // 0 with a maximum of 3, the ticks announce 1, 2, 3 and then 3 again while stopping.
    if (mValue < mMaximum) {
        ++mValue;
        showValue();
    } else {
        mStopped = true;
        setPlayIcon(false);
        mPlayTimer->stop();
    }
    emit valueChanged(mValue);
}

void PlayToolsWidget::PrevClicked()
{
    // In range mode the step is left to the receiver: the signal carries the current layer and
    // mValue stays as it is.
    if (mRangeMode) {
        emit prevRange(mValue);
        return;
    }
    if (mValue > mMinimum) {
        --mValue;
        showValue();
    }
    // Also emitted at the lower limit, then with the unchanged value.
    emit valueChanged(mValue);
}

void PlayToolsWidget::NextClicked()
{
    if (mRangeMode) {
        emit nextRange(mValue);
        return;
    }
    if (mValue < mMaximum) {
        ++mValue;
        showValue();
    }
    emit valueChanged(mValue);
}

void PlayToolsWidget::LayerParaEditMode(bool trigger)
{
    mRangeMode = trigger;
}

void PlayToolsWidget::TerminateTimer()
{
    // mStopped is left alone. If playing was cut off here, the next PlayLayers call takes the stop
    // branch and resets the icon, and the one after it starts again.
    if (mPlayTimer)
        mPlayTimer->stop();
}

void PlayToolsWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void PlayToolsWidget::showValue()
{
    // Without the blocker the spin box would send valueChanged itself: setValue would announce its
    // value, and the step and timer slots would announce theirs twice.
    const QSignalBlocker blocker(ui->layerSpinBox);
    ui->layerSpinBox->setValue(mValue);
}

void PlayToolsWidget::setPlayIcon(bool playing)
{
    // The icon shows what a press will do, so it is the pause sign while playing.
    ui->playButton->setIcon(QIcon(playing ? kPauseIcon : kPlayIcon));
}
