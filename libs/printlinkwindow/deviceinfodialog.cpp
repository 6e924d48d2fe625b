/*
 * Copies build information and print parameters into the form's widgets and reads the parameters
 * back out of them. Turning to the control tab emits requestBuildControl(), and whoever answers it
 * calls setBuildControl(). The apply button then collects the boxes into a new OrlinBuildControl
 * and emits it. The widgets are the only store between these steps, as no copy of either struct is
 * kept.
 */
#include "deviceinfodialog.h"
#include "ui_deviceinfodialog.h"

#include <QEvent>

namespace {

// Zero-based position of the control tab in the form's tab widget; it has to follow if the tabs
// are reordered.
constexpr int kControlTab = 1;

} // namespace

DeviceInfoDialog::DeviceInfoDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DeviceInfoDialog)
{
    // Creates the widgets, so it must run before the connections below. It also connects
    // on_tabWidget_currentChanged() by its name, so an explicit connect for that slot would make
    // it run twice.
    ui->setupUi(this);
    connect(ui->pushButton_apply, &QPushButton::clicked, this, &DeviceInfoDialog::applyBuildControl);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QDialog::rejected);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
}

DeviceInfoDialog::~DeviceInfoDialog()
{
    delete ui;
}

void DeviceInfoDialog::setBuildInfo(const OrlinBuildInfo &info)
{
    // Shown as the printer sent them, without units.
    ui->lineEdit_buildState->setText(info.state);
    ui->lineEdit_buildFileName->setText(info.fileName);
    ui->lineEdit_buildProgress->setText(info.progress);
    ui->lineEdit_buildTime->setText(info.time);
    ui->lineEdit_buildTotalTime->setText(info.totalTime);
    ui->lineEdit_buildLayer->setText(info.layer);
    ui->lineEdit_buildTotalLayers->setText(info.totalLayers);
    ui->lineEdit_buildThinkness->setText(info.thickness);
    ui->lineEdit_buildResinUsed->setText(info.resinUsed);
    ui->lineEdit_buildResinType->setText(info.resinType);
    ui->lineEdit_buildCost->setText(info.cost);
}

void DeviceInfoDialog::setBuildControl(const OrlinBuildControl &control)
{
    // A double spin box rounds to its number of decimals: with two decimals, 1.234 becomes 1.23,
    // and that is what applyBuildControl() later reads back.
    ui->spinBox_exposeBottomLayers->setValue(control.exposeBottomLayers);
    ui->doubleSpinBox_exposeBottomTimes->setValue(double(control.exposeBottomTime));
    ui->doubleSpinBox_exposeNormalTime->setValue(double(control.exposeNormalTime));
    ui->doubleSpinBox_exposeOffTime->setValue(double(control.exposeOffTime));
    ui->doubleSpinBox_risingHeight->setValue(double(control.risingHeight));
    ui->doubleSpinBox_risingSpeed->setValue(double(control.risingSpeed));
    ui->doubleSpinBox_retractSpeed->setValue(double(control.retractSpeed));
    ui->spinBox_uvPower->setValue(control.uvPower);
}

void DeviceInfoDialog::applyBuildControl()
{
    // Takes all eight parameters from the boxes, including those the user left alone, so a
    // receiver gets a complete set and not a list of changes. The dialog stays open afterwards.
    OrlinBuildControl control;
    control.exposeBottomLayers = ui->spinBox_exposeBottomLayers->value();
    control.exposeBottomTime = float(ui->doubleSpinBox_exposeBottomTimes->value());
    control.exposeNormalTime = float(ui->doubleSpinBox_exposeNormalTime->value());
    control.exposeOffTime = float(ui->doubleSpinBox_exposeOffTime->value());
    control.risingHeight = float(ui->doubleSpinBox_risingHeight->value());
    control.risingSpeed = float(ui->doubleSpinBox_risingSpeed->value());
    control.retractSpeed = float(ui->doubleSpinBox_retractSpeed->value());
    control.uvPower = ui->spinBox_uvPower->value();
    emit buildControlChanged(control);
}

void DeviceInfoDialog::on_tabWidget_currentChanged(int index)
{
    if (index == kControlTab)
        emit requestBuildControl();
}

void DeviceInfoDialog::changeEvent(QEvent *event)
{
    // Sets the form's texts again in the new language; the event still goes on to QDialog below.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
