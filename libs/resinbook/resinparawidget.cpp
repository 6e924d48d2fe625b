/*
 * Shows one resin record in a form and keeps a working copy, resinPara, in step with it. Setting a
 * record fills the fields while the form's own signals are blocked; an edit runs the matching Push
 * slot, which writes one field into the copy and emits the whole record. A type choice takes a
 * separate path and emits a stored name alone. The combo boxes run on string list models owned by
 * the form. The currency and anti-alias lists must keep the order of CurrencySymbol and
 * SliceAntiCount, because the slots use the box's row as the table index.
 */
#include "resinparawidget.h"

#include "formteardown.h"
#include "resinbooklog_p.h"
#include "resinparaconversation.h"
#include "resinparawidget_p.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyleOption>

#include <iterator>

namespace {

// Text that does not parse, such as an empty field, gives 0, because toFloat() returns 0 on
// failure.
float numberOf(const QLineEdit* edit) { return edit->text().toFloat(); }

// A text the box does not offer leaves its selection alone.
void selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Keeps the box's current text across a new item list; a text the list lacks gives way to the
// list's first entry. The box stays silent: the choice was not the user's.
void replaceItems(QComboBox* box, QStringListModel* model, const QStringList& items, const QString& current)
{
    // With items {"A", "B"} a current "B" is kept, while "C" becomes "A". With an empty list the
    // old text stays in keep, findText() gives -1 and the box ends up with no selection.
    const QString keep = items.contains(current) || items.isEmpty() ? current : items.first();
    const QSignalBlocker blocker(box);
    model->setStringList(items);
    box->setCurrentIndex(box->findText(keep));
}

} // namespace

ResinParaWidget::ResinParaWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ResinParaWidget)
    , resinPara(VelmoriaResinPara[0])
{
    setObjectName(QStringLiteral("ResinParaWidget"));
    QFile sheet(QStringLiteral(":/uistyle/ResinParaWidget.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    ui->setupUi(this);
    // A queued connection has to copy its arguments, so the record's type must be registered
    // before resinParaChanged can be delivered through one.
    qRegisterMetaType<ResinPara>("ResinPara");
    setValidator();
    // The boxes are filled before any signal is connected, so the selection a new model brings
    // does not run a Push slot.
    setCurrSymList({CurrencySymbol[0], CurrencySymbol[1]});
    QStringList counts;
    for (qint8 count : SliceAntiCount)
        counts << QString::number(count);
    setAntiList(counts);

    // The Push slots are virtual, so these connections made in the base constructor still reach a
    // derived form's override when the signal fires.
    connect(ui->resinTypeComboBox, &QComboBox::currentTextChanged, this, &ResinParaWidget::PushResinType);
    // editingFinished comes on Return or loss of focus, not on each keystroke, so a half-typed
    // number is not sent.
    connect(ui->resinPrinceLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushResinPrice);
    connect(ui->resinPriceComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ResinParaWidget::PushResinPriceSymbol);
    connect(ui->resinVolumeLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushResinVolume);
    connect(ui->LayerThickLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushLayerThickness);
    connect(ui->normalExposureLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushNormalExpTime);
    connect(ui->offTimeLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushOffTime);
    connect(ui->bottomExposureLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushBottTime);
    connect(ui->bottomLayersLineEdit, &QLineEdit::editingFinished, this, &ResinParaWidget::PushBottLayers);
    connect(ui->zHeightDoubleSpinBox, &QDoubleSpinBox::editingFinished, this, &ResinParaWidget::PushZLiftDistance);
    connect(ui->zSpeedDoubleSpinBox, &QDoubleSpinBox::editingFinished, this, &ResinParaWidget::PushZLiftSpeed);
    connect(ui->zRetractSpeedDoubleSpinBox, &QDoubleSpinBox::editingFinished, this,
            &ResinParaWidget::PushZRetractSpeed);
    connect(ui->sampleComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ResinParaWidget::PushAntiAlias);
}

ResinParaWidget::~ResinParaWidget()
{
    silenceForTeardown(this);
    // This frees the holder of the pointers. The widgets are children of the form and go with
    // QWidget's destructor.
    delete ui;
}

void ResinParaWidget::setResinPara(const ResinPara& p)
{
    // The copy is replaced before the fields: a box whose row changes below still runs its Push
    // slot, and that slot has to write into the new record.
    resinPara = p;
    // This blocks the signals of the form, not those of the boxes. Their slots still run, but what
    // they emit reaches nobody.
    const QSignalBlocker blocker(this);
    selectText(ui->resinTypeComboBox, ResinParaConversation::getString(p.type));
    // The texts are rounded, the copy is not: a price of 12.346 shows as 12.35, and resinPara
    // keeps 12.346 until this field next reports.
    ui->resinPrinceLineEdit->setText(QString::number(p.price, 'f', 2));
    ui->resinVolumeLineEdit->setText(QString::number(p.volume, 'f', 2));
    // A symbol from a file that the table lacks shows the table's first symbol.
    const int symbol = ResinParaConversation::getCurrSymIndex(p.currsym);
    ui->resinPriceComboBox->setCurrentIndex(symbol < int(std::size(CurrencySymbol)) ? symbol : 0);
    ui->LayerThickLineEdit->setText(QString::number(p.layerHeight, 'f', 3));
    ui->normalExposureLineEdit->setText(QString::number(p.normalExpTime, 'f', 2));
    ui->offTimeLineEdit->setText(QString::number(p.offTime, 'f', 2));
    ui->bottomExposureLineEdit->setText(QString::number(p.bottExpTime, 'f', 2));
    ui->bottomLayersLineEdit->setText(QString::number(p.bottLayers));
    ui->zHeightDoubleSpinBox->setValue(p.zLiftHeight);
    ui->zSpeedDoubleSpinBox->setValue(p.zLiftSpeed);
    ui->zRetractSpeedDoubleSpinBox->setValue(p.zRetractSpeed);
    // Likewise an anti-alias count outside the table shows the table's first count.
    const int anti = ResinParaConversation::getAntiTypeIndex(p.antiCount);
    ui->sampleComboBox->setCurrentIndex(anti < int(std::size(SliceAntiCount)) ? anti : 0);
}

void ResinParaWidget::setResinType(const QString& type)
{
    // Blocking the box instead of the form keeps PushResinType() from running at all.
    const QSignalBlocker blocker(ui->resinTypeComboBox);
    selectText(ui->resinTypeComboBox, ResinParaConversation::getString(type));
}

void ResinParaWidget::setTypeList(QStringList items)
{
    QStringList display;
    for (const QString& item : qAsConst(items))
        display << ResinParaConversation::getString(item);
    qCDebug(lcResinbook) << "ResinParaWidget::setTypeList" << display.size() << display;
    if (!typeModel) {
        typeModel = new QStringListModel(display, this);
        // The connections exist by now, so when a non-empty first list makes the box select an
        // entry, PushResinType() runs and a type is reported. Later lists go through
        // replaceItems(), which is silent.
        ui->resinTypeComboBox->setModel(typeModel);
        return;
    }
    if (typeModel->stringList() == display)
        return;
    replaceItems(ui->resinTypeComboBox, typeModel, display,
                 ResinParaConversation::getString(ui->resinTypeComboBox->currentText()));
}

void ResinParaWidget::setAntiList(const QStringList& items)
{
    qCDebug(lcResinbook) << "ResinParaWidget::setAntiList" << items.size() << items;
    if (!antiModel) {
        antiModel = new QStringListModel(items, this);
        ui->sampleComboBox->setModel(antiModel);
        return;
    }
    if (antiModel->stringList() == items)
        return;
    replaceItems(ui->sampleComboBox, antiModel, items, ui->sampleComboBox->currentText());
}

void ResinParaWidget::setCurrSymList(const QStringList& items)
{
    if (!currencyModel)
        currencyModel = new QStringListModel(this);
    currencyModel->setStringList(items);
    ui->resinPriceComboBox->setModel(currencyModel);
}

// Each validator is a child of its edit and dies with it. All seven fields share one rule, 0 to
// 1000000 with up to three decimals, including the bottom layer count, whose fraction
// PushBottLayers() cuts off.
void ResinParaWidget::setValidator()
{
    for (QLineEdit* edit : {ui->resinPrinceLineEdit, ui->resinVolumeLineEdit, ui->LayerThickLineEdit,
                            ui->normalExposureLineEdit, ui->offTimeLineEdit, ui->bottomExposureLineEdit,
                            ui->bottomLayersLineEdit}) {
        auto* validator = new QDoubleValidator(0, 1000000, 3, edit);
        // Standard notation refuses exponents such as 1e3, which the default notation accepts.
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
}

void ResinParaWidget::PushResinType(const QString& text)
{
    // A box without a selection reports an empty text, which names no type.
    if (text.isEmpty())
        return;
    // resinPara.type is left as it was, so later resinParaChanged signals carry the old type until
    // setResinPara() brings a new record.
    emit resinTypeChanged(ResinParaConversation::getEnString(text));
}

void ResinParaWidget::PushResinPrice()
{
    resinPara.price = numberOf(ui->resinPrinceLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushResinPriceSymbol(int index)
{
    // A list change reports index -1; only a symbol of the table is taken.
    if (index < 0 || index >= int(std::size(CurrencySymbol)))
        return;
    resinPara.currsym = CurrencySymbol[index];
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushResinVolume()
{
    resinPara.volume = numberOf(ui->resinVolumeLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushLayerThickness()
{
    resinPara.layerHeight = numberOf(ui->LayerThickLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushNormalExpTime()
{
    resinPara.normalExpTime = numberOf(ui->normalExposureLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushOffTime()
{
    resinPara.offTime = numberOf(ui->offTimeLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushBottTime()
{
    resinPara.bottExpTime = numberOf(ui->bottomExposureLineEdit);
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushBottLayers()
{
    // The field accepts decimals and the cast drops them: 6.9 becomes 6.
    resinPara.bottLayers = int(numberOf(ui->bottomLayersLineEdit));
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushZLiftDistance()
{
    resinPara.zLiftHeight = float(ui->zHeightDoubleSpinBox->value());
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushZLiftSpeed()
{
    resinPara.zLiftSpeed = float(ui->zSpeedDoubleSpinBox->value());
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushZRetractSpeed()
{
    resinPara.zRetractSpeed = float(ui->zRetractSpeedDoubleSpinBox->value());
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::PushAntiAlias(int index)
{
    // An index of -1 means no selection. A row beyond the table has no count to store and is
    // ignored too.
    if (index < 0 || index >= int(std::size(SliceAntiCount)))
        return;
    resinPara.antiCount = SliceAntiCount[index];
    emit resinParaChanged(resinPara);
}

void ResinParaWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // This renews the labels only. The entries of the type box live in typeModel and are
    // translated below; rows after the presets keep their text.
    ui->retranslateUi(this);
    if (typeModel) {
        // The owner lists the presets first, so the first rows are theirs.
        const int presets = qMin(int(std::size(VelmoriaResinPara)), typeModel->rowCount());
        for (int i = 0; i < presets; ++i)
            typeModel->setData(typeModel->index(i), ResinParaConversation::getString(VelmoriaResinPara[i].type));
    }
}

// A QWidget subclass does not draw the background and border of a style sheet by itself. Drawing
// PE_Widget with the current style does it.
void ResinParaWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
