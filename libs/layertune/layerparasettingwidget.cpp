/*
 * Builds the form for one layer range and turns finished edits into change signals. Values enter
 * through setLayerPara or setLayerRange, which keep a copy in mLayerRange and display it. When an
 * edit field is left, its Push slot compares the text with that copy; a difference is written into
 * mLayerRange and the whole range is emitted. showPara and showRangePara display without storing,
 * so a later edit is still compared with the stored copy, not with what they showed.
 */
#include "layerparasettingwidget.h"

#include "formteardown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace Ui {

// Holds pointers only. The widgets belong to the form through Qt's parent tree, so deleting this
// object leaves them alive until the form itself goes.
class LayerParaSettingWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* zLiftDistanceLabel = nullptr;
    QLineEdit* zLiftDistanceEdit = nullptr;
    QLabel* zLiftSpeedLabel = nullptr;
    QLineEdit* zLiftSpeedEdit = nullptr;
    QLabel* expTimeLabel = nullptr;
    QLineEdit* expTimeEdit = nullptr;
    QLabel* zLayerHeightLabel = nullptr;
    QLineEdit* zLayerHeightEdit = nullptr;
    QLabel* rangeStartLabel = nullptr;
    QSpinBox* rangeStartSpinBox = nullptr;
    QLabel* rangeEndLabel = nullptr;
    QSpinBox* rangeEndSpinBox = nullptr;

    // verticalLayout must exist before the first row call, because row appends to it;
    // retranslateUi comes last, because it writes to labels that the rows create.
    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("LayerParaSettingWidget"));
        form->resize(313, 210);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        row(form, "horizontalLayout", "zLiftDistanceLabel", zLiftDistanceLabel, zLiftDistanceEdit, "zLiftDistanceEdit");
        row(form, "horizontalLayout_2", "zLiftSpeedLabel", zLiftSpeedLabel, zLiftSpeedEdit, "zLiftSpeedEdit");
        row(form, "horizontalLayout_3", "expTimeLabel", expTimeLabel, expTimeEdit, "expTimeEdit");
        row(form, "horizontalLayout_4", "zLayerHeightLabel", zLayerHeightLabel, zLayerHeightEdit, "zLayerHeightEdit");
        row(form, "horizontalLayout_5", "rangeStartLabel", rangeStartLabel, rangeStartSpinBox, "rangeStartSpinBox");
        row(form, "horizontalLayout_6", "rangeEndLabel", rangeEndLabel, rangeEndSpinBox, "rangeEndSpinBox");
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("LayerParaSettingWidget", text); };
        form->setWindowTitle(tr("Form"));
        zLiftDistanceLabel->setText(tr("Z Lift Distance(mm):"));
        zLiftSpeedLabel->setText(tr("Z Lift Speed(mm/s):"));
        expTimeLabel->setText(tr("Exposure Time(s):"));
        zLayerHeightLabel->setText(tr("Z Layer Height(mm):"));
        rangeStartLabel->setText(tr("Range Start:"));
        rangeEndLabel->setText(tr("Range End:"));
    }

private:
    // Creates one label and field pair and stores both through the references into the caller's
    // members. Field is deduced from the pointer passed in, so the same code makes a QLineEdit or
    // a QSpinBox.
    template <typename Field>
    void row(QWidget* form, const char* layoutName, const char* labelName, QLabel*& label, Field*& field,
             const char* fieldName)
    {
        auto* layout = new QHBoxLayout;
        layout->setObjectName(QString::fromLatin1(layoutName));
        label = new QLabel(form);
        label->setObjectName(QString::fromLatin1(labelName));
        field = new Field(form);
        field->setObjectName(QString::fromLatin1(fieldName));
        layout->addWidget(label);
        layout->addWidget(field);
        verticalLayout->addLayout(layout);
    }
};

} // namespace Ui

namespace {

// The qproperty-alignment entries set the fields' alignment from the sheet, so no code does it.
// Equal minimum and maximum widths pin the fields to 128 pixels.
const char* const kStyleSheet =
    "QWidget:disabled{background: rgb(128, 128, 128);}\n"
    "QLineEdit{qproperty-alignment: AlignRight; background: rgb(83, 83, 83); color: white;"
    " selection-background-color: rgb(18, 237, 237); border: 2px solid #8f8f91; border-radius: 6px;"
    " font: 10pt; min-width: 128px; max-width: 128px;}\n"
    "QLabel{background: rgb(83, 83, 83); color: white; font: 10pt;}\n"
    "QSpinBox{qproperty-alignment: AlignRight; background: rgb(78, 78, 78); color: white;"
    " selection-background-color: rgb(18, 237, 237); border: 2px solid #8f8f91; border-radius: 6px;"
    " font: 10pt; min-width: 128px; max-width: 128px;}\n"
    "QSpinBox::up-button{subcontrol-origin: border; subcontrol-position: right; width: 14px; height: 22px;"
    " image: url(:/Platform/Icon/spin_up.png);}\n"
    "QSpinBox::down-button{subcontrol-origin: border; subcontrol-position: left; width: 14px; height: 22px;"
    " image: url(:/Platform/Icon/spin_down.png);}";

// Fixed notation with three decimals: 0.05 becomes "0.050". take compares against this same text,
// so display and comparison must keep using one format.
QString shown(float value) { return QString::number(value, 'f', 3); }

// "nan", "inf" and numbers past the float range are no exposure or lift a printer can take;
// like any other text that is not a number they read as 0.
float numberOf(const QLineEdit* edit)
{
    // toFloat reads in the C locale, so a decimal comma as in "1,5" is not a number and gives 0.
    const float value = edit->text().toFloat();
    return std::isfinite(value) ? value : 0.0f;
}

// Leaving a field whose text still shows the stored value is no edit: reading the text back
// would cut the value to the three decimals shown and hand the whole range on as changed.
bool take(const QLineEdit* edit, float& field)
{
    // A stored 0.12345 shows as "0.123"; leaving that text alone returns false and the stored
    // value keeps all its digits.
    if (edit->text() == shown(field))
        return false;
    field = numberOf(edit);
    return true;
}

} // namespace

LayerParaSettingWidget::LayerParaSettingWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::LayerParaSettingWidget)
{
    ui->setupUi(this);
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    for (QSpinBox* box : {ui->rangeStartSpinBox, ui->rangeEndSpinBox}) {
        box->setEnabled(false);
        // Start limits until setRange replaces them. QSpinBox clamps to its range, so a bound
        // outside it would show as the nearest limit.
        box->setRange(0, 10000);
    }
    // Puts the stored values into the fields, so that text and mLayerRange agree from the start;
    // take needs this to tell an edit from a mere change of focus.
    showRangePara(mLayerRange);
    setWidgetsEnable(false);
    // Lets the range travel through queued connections, which look the type up at run time.
    qRegisterMetaType<LayerParaRange>("LayerParaRange");
    // editingFinished comes on Return and also when the field loses focus, so the slots run
    // without an edit too and leave the decision to take.
    connect(ui->zLiftDistanceEdit, &QLineEdit::editingFinished, this, &LayerParaSettingWidget::PushZLiftDistance);
    connect(ui->zLiftSpeedEdit, &QLineEdit::editingFinished, this, &LayerParaSettingWidget::PushZLiftSpeed);
    connect(ui->expTimeEdit, &QLineEdit::editingFinished, this, &LayerParaSettingWidget::PushExpTime);
}

LayerParaSettingWidget::~LayerParaSettingWidget()
{
    // Runs while the form's widgets are still alive; they are destroyed later, by the QWidget base
    // destructor.
    silenceForTeardown(this);
    delete ui;
}

void LayerParaSettingWidget::showPara(const PerLayerPara& para)
{
    // Blocks this widget's own signals, not those of the fields. setText does not raise
    // editingFinished, so the Push slots stay out of it.
    const QSignalBlocker blocker(this);
    ui->expTimeEdit->setText(shown(para.exposureTime));
    ui->zLiftDistanceEdit->setText(shown(para.zLiftDistance));
    ui->zLiftSpeedEdit->setText(shown(para.zLiftSpeed));
    ui->zLayerHeightEdit->setText(shown(para.layerHeight));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->rangeStartLabel, ui->rangeStartSpinBox, ui->rangeEndLabel,
                                                       ui->rangeEndSpinBox})
        w->setVisible(mEditMode);
}

// Outside edit mode the hidden spin boxes keep their old numbers. LayerParaEditMode calls this
// again after switching, which brings them up to date from mLayerRange.
void LayerParaSettingWidget::showRangePara(const LayerParaRange& range)
{
    {
        const QSignalBlocker blocker(this);
        if (mEditMode) {
            ui->rangeStartSpinBox->setValue(range.start);
            ui->rangeEndSpinBox->setValue(range.end);
        }
    }
    showPara(range.para);
}

// Takes the limits in either order: setRange(9, 2) allows 2 to 9.
void LayerParaSettingWidget::setRange(int a, int b)
{
    for (QSpinBox* box : {ui->rangeStartSpinBox, ui->rangeEndSpinBox})
        box->setRange(qMin(a, b), qMax(a, b));
}

void LayerParaSettingWidget::LayerParaEditMode(bool trigger)
{
    mEditMode = trigger;
    showRangePara(mLayerRange);
}

void LayerParaSettingWidget::setWidgetsEnable(bool enable)
{
    ui->zLiftDistanceEdit->setEnabled(enable);
    ui->zLiftSpeedEdit->setEnabled(enable);
    ui->expTimeEdit->setEnabled(enable);
    // The layer height stays read-only whatever enable says; no slot is connected to take an edit
    // of it.
    ui->zLayerHeightEdit->setEnabled(false);
}

void LayerParaSettingWidget::setLayerPara(PerLayerPara& para)
{
    // Replaces the values only. The stored start and end stay and go out with the next edit.
    mLayerRange.para = para;
    showPara(para);
}

void LayerParaSettingWidget::setLayerRange(LayerParaRange range)
{
    mLayerRange = range;
    showRangePara(range);
}

void LayerParaSettingWidget::PushZLiftDistance()
{
    if (take(ui->zLiftDistanceEdit, mLayerRange.para.zLiftDistance))
        emit LayerParaRangeChanged(mLayerRange);
}

void LayerParaSettingWidget::PushZLiftSpeed()
{
    if (take(ui->zLiftSpeedEdit, mLayerRange.para.zLiftSpeed))
        emit LayerParaRangeChanged(mLayerRange);
}

void LayerParaSettingWidget::PushExpTime()
{
    if (take(ui->expTimeEdit, mLayerRange.para.exposureTime))
        emit LayerParaRangeChanged(mLayerRange);
}

void LayerParaSettingWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the title and the labels are rewritten, so a half-typed value survives a change of
    // language.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
