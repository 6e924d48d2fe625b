/*
 * Narrows the resin form to the values of a sliced file and reports edits as a slicing
 * configuration. The base class's connections reach the overrides here; each lets the base update
 * resinPara and emit the record, then pushResin() copies resinPara into autoPara and emits that.
 * The order matters, since copying first would send the previous value.
 */
#include "slicedresinparawidget.h"

#include "formteardown.h"
#include "resinparawidget_p.h"

SlicedResinParaWidget::SlicedResinParaWidget(QWidget* parent)
    : ResinParaWidget(parent)
{
    // The element type is spelled out because the pointers are of different widget classes and
    // none could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->resinTypeLabel, ui->resinTypeComboBox, ui->resinPriceLabel,
                                                      ui->resinPrinceLineEdit, ui->resinPriceComboBox,
                                                      ui->resinVolumeLabel, ui->resinVolumeLineEdit, ui->resinLine})
        w->hide();
    ui->LayerThickLineEdit->setEnabled(false);
    ui->sampleComboBox->setEnabled(false);
}

SlicedResinParaWidget::~SlicedResinParaWidget() { silenceForTeardown(this); }

void SlicedResinParaWidget::setAutoConfigPara(const AutoConfigSlicePara& p)
{
    autoPara = p;
    // This fills the fields and makes resinPara equal to autoPara.para. pushResin() later copies
    // the whole record back, so both must start out the same.
    setResinPara(autoPara.para);
}

void SlicedResinParaWidget::setMachine(const LcdMachine& m)
{
    machine = m;
    autoPara.AdjustRange(machine);
    emit autoConfigParaChanged(autoPara);
}

void SlicedResinParaWidget::setUseIndividual(bool individual)
{
    autoPara.mode = individual ? 0 : 1;
    emit autoConfigParaChanged(autoPara);
}

void SlicedResinParaWidget::pushResin()
{
    autoPara.para = resinPara;
    emit autoConfigParaChanged(autoPara);
}

void SlicedResinParaWidget::PushLayerThickness()
{
    ResinParaWidget::PushLayerThickness();
    pushResin();
}

void SlicedResinParaWidget::PushNormalExpTime()
{
    ResinParaWidget::PushNormalExpTime();
    pushResin();
}

void SlicedResinParaWidget::PushOffTime()
{
    ResinParaWidget::PushOffTime();
    pushResin();
}

void SlicedResinParaWidget::PushBottTime()
{
    ResinParaWidget::PushBottTime();
    pushResin();
}

void SlicedResinParaWidget::PushBottLayers()
{
    ResinParaWidget::PushBottLayers();
    pushResin();
}

void SlicedResinParaWidget::PushZLiftDistance()
{
    ResinParaWidget::PushZLiftDistance();
    pushResin();
}

void SlicedResinParaWidget::PushZLiftSpeed()
{
    ResinParaWidget::PushZLiftSpeed();
    pushResin();
}

void SlicedResinParaWidget::PushZRetractSpeed()
{
    ResinParaWidget::PushZRetractSpeed();
    pushResin();
}
