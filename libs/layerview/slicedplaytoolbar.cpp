/*
 * Keeps a layer slider, a time label and the play tools on the same layer and reports layer
 * changes to the outside. A change on the slider updates the label, goes out again as this
 * widget's valueChanged and is copied to the tools; a change in the tools goes to the slider and
 * takes that same path. Opening a file stores the work folder first, since totals, volume and cost
 * are then read from there, and gives both controls the same range. Resin parameters must arrive
 * before a layer change to count in its elapsed time.
 */
#include "slicedplaytoolbar.h"

#include "autoconfigslicepara.h"
#include "formteardown.h"
#include "playslider.h"
#include "playtoolswidget.h"
#include "printtime.h"
#include "slicedfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Pads with a leading zero to two characters: 7 gives "07", while 120 stays "120", as the width is
// a minimum.
QString twoDigits(unsigned int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace Ui {

class SlicedPlayToolBar {
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *sliderLayout = nullptr;
    PlaySlider *playSlider = nullptr;
    QLabel *printedTime = nullptr;
    ::PlayToolsWidget *toolWidget = nullptr;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("SlicedPlayToolBar"));
        form->resize(695, 78);
        form->setMinimumHeight(78);
        form->setMaximumHeight(88);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(9, 0, 9, 0);

        sliderLayout = new QHBoxLayout;
        sliderLayout->setObjectName(QStringLiteral("sliderLayout"));
        sliderLayout->setSpacing(12);
        playSlider = new PlaySlider(form);
        playSlider->setObjectName(QStringLiteral("playSlider"));
        playSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        printedTime = new QLabel(form);
        printedTime->setObjectName(QStringLiteral("printedTime"));
        printedTime->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        printedTime->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        sliderLayout->addWidget(playSlider);
        sliderLayout->addWidget(printedTime);
        verticalLayout->addLayout(sliderLayout);

        verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

        toolWidget = new ::PlayToolsWidget(form);
        toolWidget->setObjectName(QStringLiteral("toolWidget"));
        toolWidget->setMinimumHeight(30);
        verticalLayout->addWidget(toolWidget);

        retranslateUi(form);
    }

    // Puts the time label back to zeros as well, so a call with a file open hides the times until
    // the label is next written.
    void retranslateUi(QWidget *form)
    {
        auto tr = [](const char *text) { return QCoreApplication::translate("SlicedPlayToolBar", text); };
        form->setWindowTitle(tr("Form"));
        printedTime->setText(tr("00:00/00:00"));
    }
};

} // namespace Ui

SlicedPlayToolBar::SlicedPlayToolBar(QWidget *parent) : QWidget(parent), ui(new Ui::SlicedPlayToolBar)
{
    ui->setupUi(this);
    // Plain widgets paint no style-sheet background of their own; the strip must be one piece.
    setAttribute(Qt::WA_StyledBackground);
    ui->toolWidget->setAttribute(Qt::WA_StyledBackground);
    // Set before the signals are connected, so these starting zeros reach none of the slots below.
    // The slider stays disabled until a file gives it a range.
    ui->playSlider->setValue(0);
    ui->toolWidget->setValue(0);
    ui->playSlider->setEnabled(false);

    QFile styleSheet(QStringLiteral(":/SlicedPlayToolBar.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));

    PlayToolsWidget *tools = ui->toolWidget;
    // Slider and tools set each other, so the exchange ends only when a setValue with the value
    // already held emits nothing.
    connect(ui->playSlider, &PlaySlider::valueChanged, this, &SlicedPlayToolBar::ValueChanged);
    connect(ui->playSlider, &PlaySlider::valueChanged, tools, &PlayToolsWidget::setValue);
    connect(tools, &PlayToolsWidget::valueChanged, ui->playSlider, &PlaySlider::setValue);
    connect(tools, &PlayToolsWidget::nextRange, this, &SlicedPlayToolBar::NextRange);
    connect(tools, &PlayToolsWidget::prevRange, this, &SlicedPlayToolBar::PrevRange);
    connect(tools, &PlayToolsWidget::fitButtonClicked, this, &SlicedPlayToolBar::fitButtonClicked);
}

SlicedPlayToolBar::~SlicedPlayToolBar()
{
    // Done while ui and the child widgets still exist. Deleting ui frees just the struct of
    // pointers; the widgets are children of this form and go with the QWidget base.
    silenceForTeardown(this);
    delete ui;
}

void SlicedPlayToolBar::TerminateTimer()
{
    ui->toolWidget->TerminateTimer();
}

// Turns the steps still to do into a slider position: with a maximum of 200 and 50 steps left the
// buffer value is 150, and with none left it is the maximum.
void SlicedPlayToolBar::callBack(int remainSteps)
{
    ui->playSlider->setBuffValue(ui->playSlider->maximum() - remainSteps);
}

void SlicedPlayToolBar::ValueChanged(int value)
{
    const unsigned int seconds = CalcPrintTime(value, mResinPara);
    mElapsedSeconds = seconds;
    // Hours and minutes, with the seconds dropped: 3725 s gives 3725 / 3600 = 1 and 62 % 60 = 2,
    // shown as "01:02".
    ui->printedTime->setText(QStringLiteral("%1:%2/%3:%4")
                                 .arg(twoDigits(seconds / 3600), twoDigits((seconds / 60) % 60),
                                      twoDigits(mTotalHours), twoDigits(mTotalMinutes)));
    emit valueChanged(value);
}

void SlicedPlayToolBar::LayerParaEditMode(bool trigger)
{
    ui->toolWidget->LayerParaEditMode(trigger);
}

void SlicedPlayToolBar::SetAutoConfigPara(const AutoConfigSlicePara &para)
{
    mResinPara = para.para;
}

void SlicedPlayToolBar::SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir)
{
    if (!slicedfile)
        return;
    // printInfo builds its path from this folder, so it has to be set before the reads below.
    mWorkFolder = workdir;
    const int layers = slicedfile->GetLayerCount();
    ui->playSlider->setRange(0, layers);
    ui->playSlider->setEnabled(true);

    // A missing or non-numeric entry ends up as 0 and shows as "00:00".
    const unsigned int seconds = printInfo(QStringLiteral("print_time"), QStringLiteral("0")).toUInt();
    mTotalHours = seconds / 3600;
    mTotalMinutes = (seconds / 60) % 60;
    ui->printedTime->setText(QStringLiteral("00:00/%1:%2").arg(twoDigits(mTotalHours), twoDigits(mTotalMinutes)));

    PlayToolsWidget *tools = ui->toolWidget;
    tools->setRange(0, layers);
    tools->SlicedFileOpened();

    const double volume = printInfo(QStringLiteral("volume"), QStringLiteral("0.000")).toDouble();
    tools->setVolumeText(QString::number(volume, 'f', 3) + QStringLiteral("ml"));
    const double cost = printInfo(QStringLiteral("cost"), QString::number(0.0, 'f', 3)).toDouble();
    const QString currency = printInfo(QStringLiteral("cost_currency"), QString()).toString();
    tools->setCostText(QString::number(cost, 'f', 3) + currency);
}

QVariant SlicedPlayToolBar::printInfo(const QString &key, const QVariant &fallback) const
{
    // The file name is appended without a separator, so the work folder must end in one.
    QSettings info(mWorkFolder + QStringLiteral("print.info"), QSettings::IniFormat);
    info.beginGroup(QStringLiteral("printinfo"));
    return info.value(key, fallback);
}
