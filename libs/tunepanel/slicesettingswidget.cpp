/*
 * Extends the resin form with a simple mode, in which a print preference adjusts the resin's
 * values, and a full mode that shows the single parameters. Two sets of values exist side by side:
 * resinPara holds the resin's own, and mAutoConfigPara the record sent out, with mode, preference
 * and resulting values. In simple mode the result is worked out afresh from resinPara when the
 * mode is set or the preference changes. Edits in the form reach the base class first and are then
 * copied into the record by pushResin. Changes leave through autoConfigParaChanged.
 */
#include "slicesettingswidget_p.h"

#include "configslicewidget_p.h"
#include "formteardown.h"
#include "resinparawidget_p.h"
#include "tunepanellog_p.h"

#include <iterator>

namespace {

// Works as a range test, so the preferences must stay consecutive, with Quality lowest and
// HighSpeed highest.
bool isPreference(int i) { return i >= AutoConfigSlicePara::Quality && i <= AutoConfigSlicePara::HighSpeed; }

// A preference outside the three, read from a file, becomes the default one; none other is ever
// stored or emitted.
AutoConfigSlicePara::PrintPrefer preferOf(int i)
{
    return isPreference(i) ? AutoConfigSlicePara::PrintPrefer(i) : AutoConfigSlicePara().prefer;
}

} // namespace

SliceSettingsWidget::SliceSettingsWidget(QWidget* parent)
    : ResinParaWidget(parent)
    , mMachine(LcdMachineTypes[0])
{
    // Starts in simple mode and creates the preference widget. The signal emitted on the way is
    // too early for anyone outside to be connected.
    SetConfigMode(false);
}

SliceSettingsWidget::~SliceSettingsWidget() { silenceForTeardown(this); }

// The widgets that appear only in full mode. One left out of this list stays visible in both
// modes.
QList<QWidget*> SliceSettingsWidget::fullParameterWidgets() const
{
    return {ui->resinPriceLabel,       ui->resinPrinceLineEdit,        ui->resinPriceComboBox,
            ui->resinVolumeLabel,      ui->resinVolumeLineEdit,        ui->layerThickLabel,
            ui->LayerThickLineEdit,    ui->normalExposureLabel,        ui->normalExposureLineEdit,
            ui->offTimeLabel,          ui->offTimeLineEdit,            ui->bottomExposureLabel,
            ui->bottomExposureLineEdit, ui->bottomLayersLabel,         ui->bottomLayersLineEdit,
            ui->zHeightLabel,          ui->zSpeedLabel,                ui->zRetractSpeedLabel,
            ui->zHeightDoubleSpinBox,  ui->zSpeedDoubleSpinBox,        ui->zRetractSpeedDoubleSpinBox,
            ui->sampleLabel,           ui->sampleComboBox,             ui->zParaLine,
            ui->resinLine};
}

void SliceSettingsWidget::setMachine(const LcdMachine& machine)
{
    mMachine = machine;
    mAutoConfigPara.AdjustRange(mMachine);
    QStringList counts;
    for (qint8 count : SliceAntiCount) {
        // Offers only the counts the machine can handle: with samples at 4, a count of 8 would be
        // left out.
        if (count <= machine.samples)
            counts << QString::number(count);
    }
    setAntiList(counts);
    emit autoConfigParaChanged(mAutoConfigPara);
}

void SliceSettingsWidget::setResinPara(const ResinPara& para)
{
    ResinParaWidget::setResinPara(para);
    mAutoConfigPara.para = para;
    emit autoConfigParaChanged(mAutoConfigPara);
}

// Sends the resin's own values, not the ones adjusted by a preference.
void SliceSettingsWidget::ResetResinParaClicked() { emit resinParaReset(resinPara); }

void SliceSettingsWidget::SetConfigMode(bool more)
{
    // Created on the first call only, so later calls add no second widget or connection.
    if (!mConfigSliceWidget) {
        mConfigSliceWidget = new ConfigSliceWidget(this);
        ui->verticalLayout->addWidget(mConfigSliceWidget);
        connect(mConfigSliceWidget, &ConfigSliceWidget::PreferChanged, this, &SliceSettingsWidget::PreferChanged);
    }
    for (QWidget* w : fullParameterWidgets())
        w->setVisible(more);
    mConfigSliceWidget->setVisible(!more);
    const int mode = more ? 1 : 0;
    // Only a real change of mode takes the resin's values over; a repeated call in full mode keeps
    // the values already in the record.
    if (mode != mAutoConfigPara.mode) {
        mAutoConfigPara.mode = mode;
        mAutoConfigPara.para = resinPara;
    }
    // isHidden reflects the setVisible call above even while the parent is not on screen;
    // isVisible would be false then and skip the adjustment.
    if (!mConfigSliceWidget->isHidden()) {
        // The preference's factors always apply to the resin's own values.
        mConfigSliceWidget->setPrefer(mAutoConfigPara.prefer);
        mAutoConfigPara.para = resinPara;
        // Starts from the fresh copy above, since factors would otherwise pile up: 0.5 applied
        // twice would give 0.25.
        mAutoConfigPara.AdjustPrefer(mAutoConfigPara.prefer, true);
    }
    qCDebug(lcTunepanel) << "*****> SliceSettingsWidget::SetConfigMode" << mAutoConfigPara.mode
                         << mAutoConfigPara.prefer << mAutoConfigPara.para.layerHeight;
    emit autoConfigParaChanged(mAutoConfigPara);
}

void SliceSettingsWidget::PreferChanged(int i)
{
    // Ignores a choice made in full mode, the current preference and numbers out of range. The
    // signal below goes out in these cases too.
    if (mAutoConfigPara.mode == 0 && i != mAutoConfigPara.prefer && isPreference(i)) {
        mAutoConfigPara.para = resinPara;
        mAutoConfigPara.AdjustPrefer(preferOf(i), false);
    }
    qCDebug(lcTunepanel) << "----> SliceSettingsWidget::PreferChanged" << mAutoConfigPara.mode
                         << mAutoConfigPara.prefer << mAutoConfigPara.para.layerHeight;
    emit autoConfigParaChanged(mAutoConfigPara);
}

void SliceSettingsWidget::setAutoConfigPara(AutoConfigSlicePara para)
{
    mAutoConfigPara = para;
    mAutoConfigPara.prefer = preferOf(para.prefer);
    // Any mode but 0 read from a file is the full parameter set; taken as such here, the
    // record keeps its own resin values instead of being handled as a switch of mode.
    mAutoConfigPara.mode = para.mode != 0 ? 1 : 0;
    qCDebug(lcTunepanel) << "====> SliceSettingsWidget::setAutoConfigPara" << mAutoConfigPara.mode
                         << mAutoConfigPara.prefer << mAutoConfigPara.para.layerHeight;
    // The record's mode is already set, so SetConfigMode sees no switch: a mode of 3 became 1,
    // matches, and the loaded values stay. With mode 0 they are replaced by resinPara adjusted to
    // the loaded preference.
    SetConfigMode(para.mode != 0);
}

// Copies resinPara as it is now, so each override below calls the base class first; the other way
// round, the record would go out with the values from before the edit.
void SliceSettingsWidget::pushResin()
{
    mAutoConfigPara.para = resinPara;
    emit autoConfigParaChanged(mAutoConfigPara);
}

void SliceSettingsWidget::PushResinType(const QString& restype)
{
    ResinParaWidget::PushResinType(restype);
    pushResin();
}

void SliceSettingsWidget::PushResinPrice()
{
    ResinParaWidget::PushResinPrice();
    pushResin();
}

void SliceSettingsWidget::PushResinPriceSymbol(int sym)
{
    ResinParaWidget::PushResinPriceSymbol(sym);
    pushResin();
}

void SliceSettingsWidget::PushResinVolume()
{
    ResinParaWidget::PushResinVolume();
    pushResin();
}

void SliceSettingsWidget::PushLayerThickness()
{
    ResinParaWidget::PushLayerThickness();
    pushResin();
}

void SliceSettingsWidget::PushNormalExpTime()
{
    ResinParaWidget::PushNormalExpTime();
    pushResin();
}

void SliceSettingsWidget::PushOffTime()
{
    ResinParaWidget::PushOffTime();
    pushResin();
}

void SliceSettingsWidget::PushBottTime()
{
    ResinParaWidget::PushBottTime();
    pushResin();
}

void SliceSettingsWidget::PushBottLayers()
{
    ResinParaWidget::PushBottLayers();
    pushResin();
}

void SliceSettingsWidget::PushZLiftDistance()
{
    ResinParaWidget::PushZLiftDistance();
    pushResin();
}

void SliceSettingsWidget::PushZLiftSpeed()
{
    ResinParaWidget::PushZLiftSpeed();
    pushResin();
}

void SliceSettingsWidget::PushZRetractSpeed()
{
    ResinParaWidget::PushZRetractSpeed();
    pushResin();
}

void SliceSettingsWidget::PushAntiAlias(int antiIndex)
{
    ResinParaWidget::PushAntiAlias(antiIndex);
    pushResin();
}
