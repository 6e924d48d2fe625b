/*
 * Builds a form around one record, m_para. Each edit slot copies its own control into its own
 * field and emits the whole record, so the other fields go out as last stored. The run buttons set
 * the fill field, emit the record and only then request the run, so directly connected receivers
 * already have the settings when the request arrives.
 */
#include "autosupportparaedit_p.h"

#include "formparts_p.h"
#include "formteardown.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using FormParts::named;

AutoSupportParaEdit::AutoSupportParaEdit(QWidget* parent)
    : QWidget(parent)
{
    // Signals carrying the record can be queued between threads only when its type is registered
    // under this name.
    qRegisterMetaType<AutoSupportParameter>("AutoSupportParameter");
    setObjectName(QStringLiteral("AutoSupportParaEdit"));
    auto* layout = new QVBoxLayout(this);
    auto* typeRow = new QHBoxLayout;
    m_hollow = named<QRadioButton>(this, "hollowMeshRadioButton");
    m_typeLabel = named<QLabel>(this, "label");
    m_typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_type = named<QComboBox>(this, "supportTypeComboBox");
    typeRow->addWidget(m_hollow);
    typeRow->addWidget(m_typeLabel);
    typeRow->addWidget(m_type);
    layout->addLayout(typeRow);
    auto* runRow = new QHBoxLayout;
    m_fill = named<QPushButton>(this, "autoFillButton");
    m_platform = named<QPushButton>(this, "autoPlatformButton");
    runRow->addWidget(m_fill);
    runRow->addWidget(m_platform);
    layout->addLayout(runRow);
    auto* values = new QGridLayout;
    m_angleLabel = named<QLabel>(this, "label_21");
    m_angle = named<QDoubleSpinBox>(this, "autoAngleDoubleSpinBox");
    m_densityLabel = named<QLabel>(this, "label_20");
    m_density = named<QDoubleSpinBox>(this, "autoDensityDoubleSpinBox");
    m_minLengthLabel = named<QLabel>(this, "label_19");
    m_minLength = named<QDoubleSpinBox>(this, "autoMinLenDoubleSpinBox");
    values->addWidget(m_angleLabel, 0, 0);
    values->addWidget(m_angle, 0, 1);
    values->addWidget(m_densityLabel, 1, 0);
    values->addWidget(m_density, 1, 1);
    values->addWidget(m_minLengthLabel, 2, 0);
    values->addWidget(m_minLength, 2, 1);
    layout->addLayout(values);

    // The items start without text because retranslateUi() names them by index. Both must exist
    // before that call, and their count also sets which styles setAutoSupportPara() accepts.
    m_type->addItem(QString());
    m_type->addItem(QString());
    m_angle->setRange(0, 80);
    m_angle->setValue(30);
    m_minLength->setValue(5);
    // The range comes before the value because a spin box clamps to its current range; the default
    // maximum of 99.99 would not let the density reach 100.
    m_density->setRange(0, 100);
    m_density->setValue(15);
    retranslateUi();
    // Runs after the ranges and items are in place and overrides the values set above: the density
    // goes from 15 to the default record's 30.
    setAutoSupportPara(autoArborPara);

    // Connected last, so filling in the defaults emits nothing. editingFinished comes on Enter or
    // loss of focus, not on setValue(), so loading a record does not pass through the three number
    // slots.
    connect(m_angle, &QDoubleSpinBox::editingFinished, this, &AutoSupportParaEdit::PushAutoSupportAngle);
    connect(m_density, &QDoubleSpinBox::editingFinished, this, &AutoSupportParaEdit::PushAutoSupportDensity);
    connect(m_minLength, &QDoubleSpinBox::editingFinished, this, &AutoSupportParaEdit::PushAutoSupportDistance);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AutoSupportParaEdit::PushAutoSupportStyle);
    connect(m_hollow, &QRadioButton::clicked, this, &AutoSupportParaEdit::PushHollowRadioButton);
    connect(m_fill, &QPushButton::clicked, this, &AutoSupportParaEdit::AutoFillSupport);
    connect(m_platform, &QPushButton::clicked, this, &AutoSupportParaEdit::AutoPlatformSupport);
}

AutoSupportParaEdit::~AutoSupportParaEdit() { silenceForTeardown(this); }

void AutoSupportParaEdit::setAutoSupportPara(const AutoSupportParameter& para)
{
    // Stored before any control changes, because selecting another style below runs
    // PushAutoSupportStyle(), which emits m_para and must find the new values there. A style of 7
    // with two items becomes 0.
    m_para = para;
    // A style no item stands for, read from a damaged file, is the default one: the box would
    // otherwise show nothing and hand its index -1 on as the style.
    if (m_para.style < 0 || m_para.style >= m_type->count())
        m_para.style = autoArborPara.style;
    // The boxes clamp and round only what they show. m_para keeps the given number until the
    // matching slot reads the box back.
    m_angle->setValue(para.angle);
    m_minLength->setValue(para.distance);
    m_density->setValue(para.density);
    // Not blocked: a record whose style differs reaches the receivers like a user's choice.
    m_type->setCurrentIndex(m_para.style);
}

void AutoSupportParaEdit::setUiMode(const QString& mode)
{
    // Only the exact string "SupportEdit" turns the buttons off; any other mode, an empty one
    // included, turns them on.
    const bool run = mode != QLatin1String("SupportEdit");
    m_fill->setEnabled(run);
    m_platform->setEnabled(run);
}

void AutoSupportParaEdit::PushAutoSupportAngle()
{
    m_para.angle = float(m_angle->value());
    emit ChangeAutoSupportPara(m_para);
}

void AutoSupportParaEdit::PushAutoSupportDensity()
{
    m_para.density = float(m_density->value());
    emit ChangeAutoSupportPara(m_para);
}

void AutoSupportParaEdit::PushAutoSupportDistance()
{
    m_para.distance = float(m_minLength->value());
    emit ChangeAutoSupportPara(m_para);
}

void AutoSupportParaEdit::PushAutoSupportStyle(int type)
{
    // The item index is stored directly as the style, so reordering the items would change the
    // meaning of saved records.
    m_para.style = type;
    emit ChangeAutoSupportPara(m_para);
}

void AutoSupportParaEdit::PushHollowRadioButton()
{
    m_para.hollow = m_hollow->isChecked();
    emit ChangeAutoSupportPara(m_para);
}

void AutoSupportParaEdit::AutoFillSupport()
{
    // The fill field is what tells the two kinds of run apart, since AutoSupport() carries no
    // argument. It stays set afterwards and goes out with later edits too.
    m_para.fill = 1;
    emit ChangeAutoSupportPara(m_para);
    emit AutoSupport();
}

void AutoSupportParaEdit::AutoPlatformSupport()
{
    m_para.fill = 0;
    emit ChangeAutoSupportPara(m_para);
    emit AutoSupport();
}

void AutoSupportParaEdit::retranslateUi()
{
    m_hollow->setText(tr("Hollow Mesh"));
    m_typeLabel->setText(tr("Type:"));
    // Renaming items in place keeps the selection and does not emit currentIndexChanged, so a
    // language switch leaves the style alone.
    m_type->setItemText(0, tr("Vertical"));
    m_type->setItemText(1, tr("Tree"));
    m_fill->setText(tr("Fill"));
    m_platform->setText(tr("Platform"));
    m_angleLabel->setText(tr("AutoSupportAngle:"));
    m_densityLabel->setText(tr("Support Density(%):"));
    m_minLengthLabel->setText(tr("Support Min Length(mm):"));
}

void AutoSupportParaEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
