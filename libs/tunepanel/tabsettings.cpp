/*
 * Lays out the two settings sections in a scroll area and passes records between them and the
 * owner of the page. Records come in through the Set slots, which hand them to the section
 * widgets; changes come back as signals that initConnects ties directly to the page's own. The
 * constructor depends on its order: layouts and headers first, then the section widgets placed in
 * them, then the connections, which need both widgets to exist.
 */
#include "tabsettings.h"

#include "arrowtoolbutton.h"
#include "formparts_p.h"
#include "formteardown.h"
#include "machinesettingswidget.h"
#include "slicesettingswidget_p.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using FormParts::named;
using FormParts::line;
using FormParts::iconButton;

TabSettings::TabSettings(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TabSettings"));
    resize(364, 666);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* scroll = named<QScrollArea>(this, "settingScrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area sizes the content from here on, so the geometry given to it below is only a
    // starting size.
    scroll->setWidgetResizable(true);
    auto* content = named<QWidget>(scroll, "settingScrollAreaContent");
    content->setGeometry(0, 0, 346, 648);
    auto* rows = new QVBoxLayout(content);
    rows->setObjectName(QStringLiteral("verticalLayout_3"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* sliceRow = new QHBoxLayout;
    sliceRow->setSpacing(3);
    m_sliceHeader = named<ArrowToolButton>(content, "sliceSettingsButton");
    m_sliceHeader->setMinimumHeight(32);
    sliceRow->addWidget(m_sliceHeader);
    sliceRow->addStretch();
    m_moreButton = iconButton(content, "moreButton", 24);
    // Checked stands for mode 1 and unchecked for mode 0 of the slice configuration;
    // SetAutoConfigPara keeps the button in step.
    m_moreButton->setCheckable(true);
    m_moreButton->setAutoFillBackground(true);
    sliceRow->addWidget(m_moreButton);
    m_sliceReset = iconButton(content, "sliceParaResetButton", 24);
    sliceRow->addWidget(m_sliceReset);
    rows->addLayout(sliceRow);
    rows->addWidget(line(content, "sliceSettingsLine"));
    m_sliceLayout = new QVBoxLayout;
    m_sliceLayout->setObjectName(QStringLiteral("sliceLayout"));
    m_sliceLayout->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(m_sliceLayout);

    auto* machineRow = new QHBoxLayout;
    m_machineHeader = named<ArrowToolButton>(content, "machineSettingsButton");
    m_machineHeader->setMinimumHeight(32);
    machineRow->addWidget(m_machineHeader);
    machineRow->addStretch();
    m_machineReset = iconButton(content, "machineParaResetButton", 32);
    machineRow->addWidget(m_machineReset);
    rows->addLayout(machineRow);
    rows->addWidget(line(content, "machineSettingsLine"));
    m_machineLayout = new QVBoxLayout;
    m_machineLayout->setObjectName(QStringLiteral("machineLayout"));
    m_machineLayout->setContentsMargins(0, 9, 0, 0);
    rows->addLayout(m_machineLayout);
    // The expanding spacer takes the free height, so the sections stay at the top when they are
    // collapsed.
    rows->addItem(new QSpacerItem(20, 597, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(content);
    layout->addWidget(scroll);

    // The creation order does not decide the position on the page: the slice section is created
    // second but sits on top, because its layout was added first.
    createMachineWigets();
    createSliceWigets();
    QFile sheet(QStringLiteral(":/TabSettings.qss"));
    // If the resource cannot be opened, the page simply goes without a style sheet of its own.
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // Connected last, so signals the sections emit while they are built and their headers clicked
    // do not leave the page.
    initConnects();
    retranslateUi();
}

TabSettings::~TabSettings() { silenceForTeardown(this); }

void TabSettings::createMachineWigets()
{
    mMachineSettings = new MachineSettingsWidget(this);
    // The layout belongs to the scrolled content, so adding the widget moves it from this page to
    // that parent, which then owns it.
    m_machineLayout->addWidget(mMachineSettings);
    m_machineHeader->BindWidget(mMachineSettings, tr("Machine Settings"));
    m_machineHeader->click();
}

void TabSettings::createSliceWigets()
{
    mSliceSettings = new SliceSettingsWidget(this);
    m_sliceLayout->addWidget(mSliceSettings);
    m_sliceHeader->BindWidget(mSliceSettings, tr("Slice Settings"));
    m_sliceHeader->click();
}

void TabSettings::initConnects()
{
    connect(m_machineReset, &QPushButton::clicked, mMachineSettings, &MachineSettingsWidget::ResetMachineClicked);
    connect(m_sliceReset, &QPushButton::clicked, mSliceSettings, &SliceSettingsWidget::ResetResinParaClicked);
    // clicked carries the new checked state, so SetConfigMode gets true when the button goes down.
    // It is emitted for a click but not for setChecked.
    connect(m_moreButton, &QPushButton::clicked, mSliceSettings, &SliceSettingsWidget::SetConfigMode);
    connect(mMachineSettings, &MachineSettingsWidget::MachineSettingsChanged, this, &TabSettings::MachineSettingsChanged);
    // The record travels as a non-const reference through both signals, so a directly connected
    // receiver writes into the very object the machine section passed.
    connect(mMachineSettings, &MachineSettingsWidget::MachineSettingsReset, this, &TabSettings::MachineSettingsReset);
    connect(mSliceSettings, &ResinParaWidget::resinTypeChanged, this, &TabSettings::resinTypeChanged);
    connect(mSliceSettings, &ResinParaWidget::resinParaChanged, this, &TabSettings::resinParaChanged);
    connect(mSliceSettings, &SliceSettingsWidget::resinParaReset, this, &TabSettings::resinParaReset);
    connect(mSliceSettings, &SliceSettingsWidget::autoConfigParaChanged, this, &TabSettings::autoConfigParaChanged);
}

// Also called on each language change, which is why the header texts are set here again after
// BindWidget received them.
void TabSettings::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_sliceHeader->setText(tr("Slice Settings"));
    m_machineHeader->setText(tr("Machine Settings"));
}

void TabSettings::SetMachine(LcdMachine machine)
{
    // Both sections get the same machine, so neither is left with settings for another printer.
    mMachineSettings->setMachine(machine);
    mSliceSettings->setMachine(machine);
}

void TabSettings::SetResinTypeList(QStringList resinList) { mSliceSettings->setTypeList(resinList); }

void TabSettings::SetResinPara(ResinPara para) { mSliceSettings->setResinPara(para); }

void TabSettings::SetAutoConfigPara(AutoConfigSlicePara para)
{
    // Any mode other than 0 shows as checked. setChecked does not emit clicked, so loading a
    // record does not run SetConfigMode; the section gets its mode from the record below.
    m_moreButton->setChecked(para.mode != 0);
    mSliceSettings->setAutoConfigPara(para);
}

void TabSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
