/*
 * Shows one printer model in five line edits and reports changes to its pixel pitch and build
 * height. setMachine stores a record and showMachine writes it into the edits; the other way, a
 * finished edit runs a Push slot, which updates the record and emits it. The Ui class builds the
 * rows and sets their texts, and is run again when the language changes. Without a parent the
 * constructor also turns the form into a window with its own title bar.
 */
#include "machinesettingswidget.h"

#include "customdialogtitle.h"
#include "formteardown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

class MachineSettingsWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QLabel* label_24 = nullptr;
    QLineEdit* resolutionLineEdit = nullptr;
    QLabel* label_32 = nullptr;
    QLineEdit* xyPixSizeLineEdit = nullptr;
    QLabel* label_25 = nullptr;
    QLineEdit* xsizeLineEdit = nullptr;
    QLabel* label_26 = nullptr;
    QLineEdit* ysizeLineEdit = nullptr;
    QLabel* label_27 = nullptr;
    QLineEdit* zsizeLineEdit = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("MachineSettingsWidget"));
        form->resize(305, 245);
        // Equal minimum and maximum fix the height at 245; only the width can follow the
        // surroundings.
        form->setMinimumHeight(245);
        form->setMaximumHeight(245);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        titleLayout = new QHBoxLayout;
        titleLayout->setObjectName(QStringLiteral("titleLayout"));
        verticalLayout->addLayout(titleLayout);
        // row() hands back its layout so that this one line can be given its own spacing.
        row(form, "horizontalLayout_11", label_24, "label_24", resolutionLineEdit, "resolutionLineEdit")->setSpacing(6);
        row(form, "horizontalLayout_12", label_32, "label_32", xyPixSizeLineEdit, "xyPixSizeLineEdit");
        row(form, "horizontalLayout_13", label_25, "label_25", xsizeLineEdit, "xsizeLineEdit");
        row(form, "horizontalLayout_14", label_26, "label_26", ysizeLineEdit, "ysizeLineEdit");
        row(form, "horizontalLayout_15", label_27, "label_27", zsizeLineEdit, "zsizeLineEdit");
        verticalLayout->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Expanding));
        resolutionLineEdit->setEnabled(false);
        xsizeLineEdit->setEnabled(false);
        ysizeLineEdit->setEnabled(false);
        // Comes last because it writes to labels that exist only once the rows are built.
        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("MachineSettingsWidget", text); };
        form->setWindowTitle(tr("Form"));
        label_24->setText(tr("Resolution(pixels):"));
        label_32->setText(tr("XY-Pixel size(um):"));
        label_25->setText(tr("X size(mm):"));
        label_26->setText(tr("Y size(mm):"));
        label_27->setText(tr("Z size(mm):"));
    }

private:
    // Builds one line of the form. The label and edit pointers are taken by reference, so the call
    // fills the members themselves; verticalLayout must exist already, as it takes over the new
    // layout.
    QHBoxLayout* row(QWidget* form, const char* layoutName, QLabel*& label, const char* labelName, QLineEdit*& edit,
                     const char* editName)
    {
        auto* layout = new QHBoxLayout;
        layout->setObjectName(QString::fromLatin1(layoutName));
        layout->setContentsMargins(9, 0, 9, 0);
        label = new QLabel(form);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(form);
        edit->setObjectName(QString::fromLatin1(editName));
        layout->addWidget(label);
        layout->addWidget(edit);
        verticalLayout->addLayout(layout);
        return layout;
    }
};

} // namespace Ui

namespace {

// A resource that cannot be opened gives an empty string, which leaves the widget without a style
// of its own.
QString styleSheetOf(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString fixed3(double value) { return QString::number(value, 'f', 3); }

} // namespace

MachineSettingsWidget::MachineSettingsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MachineSettingsWidget)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MachineSettingsWidget"));
    if (!parent) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        auto* title = new CustomDialogTitle(48, this);
        ui->titleLayout->addWidget(title);
        // The title bar gets to see this widget's events before the widget does.
        installEventFilter(title);
        setWindowTitle(tr("Machine Information"));
        // On its own it has no dark panel beneath its white texts: it paints its own.
        setProperty("standalone", true);
        // A QWidget subclass does not paint a style sheet background unless this is set. The
        // property above is set before the sheet is applied further down, so selectors that test
        // it match at once.
        setAttribute(Qt::WA_StyledBackground);
    }
    // Registering the same type under the same name again is harmless.
    qRegisterMetaType<LcdMachine>("LcdMachine");
    createMachineWigets();
    setStyleSheet(styleSheetOf(QStringLiteral(":/MachineSettingsWidget.qss")));
    // editingFinished comes on Enter or when the focus leaves, not with each key, so a half-typed
    // number is not stored.
    connect(ui->xyPixSizeLineEdit, &QLineEdit::editingFinished, this, &MachineSettingsWidget::PushXyPixelSize);
    connect(ui->zsizeLineEdit, &QLineEdit::editingFinished, this, &MachineSettingsWidget::PushMachineZSize);
}

MachineSettingsWidget::~MachineSettingsWidget()
{
    // Done while ui still exists, since the slots read it. Deleting ui frees only the pointers:
    // the labels and edits are children of this widget and go later, with the QWidget base.
    silenceForTeardown(this);
    delete ui;
}

void MachineSettingsWidget::setMachine(const LcdMachine& m)
{
    machine = m;
    showMachine();
}

LcdMachine MachineSettingsWidget::getMachine() const { return machine; }

void MachineSettingsWidget::setReadOnly(bool readOnly)
{
    for (QLineEdit* edit : {ui->resolutionLineEdit, ui->xyPixSizeLineEdit, ui->xsizeLineEdit, ui->ysizeLineEdit,
                            ui->zsizeLineEdit})
        edit->setEnabled(!readOnly);
}

void MachineSettingsWidget::showMachine()
{
    // Blocks this widget's own signals, so that filling the edits is not reported as a change. The
    // edits are not blocked, but setText does not raise editingFinished.
    const QSignalBlocker blocker(this);
    ui->resolutionLineEdit->setText(machine.strRes());
    ui->xyPixSizeLineEdit->setText(fixed3(machine.xyPixel));
    ui->xsizeLineEdit->setText(fixed3(machine.xRes * machine.xyPixel * 0.001));
    ui->ysizeLineEdit->setText(fixed3(machine.yRes * machine.xyPixel * 0.001));
    ui->zsizeLineEdit->setText(fixed3(machine.zSize));
}

// Puts the form in its first state. In the constructor the record is still default-built, so the
// edits show "0x0" and "0.000" until setMachine is called.
void MachineSettingsWidget::createMachineWigets()
{
    ui->resolutionLineEdit->setEnabled(false);
    ui->xsizeLineEdit->setEnabled(false);
    ui->ysizeLineEdit->setEnabled(false);
    ui->resolutionLineEdit->setText(machine.strRes());
    showMachine();
}

void MachineSettingsWidget::retranslateUi()
{
    ui->retranslateUi(this);
    // Must follow the call above, which sets the title to "Form".
    setWindowTitle(tr("Machine Information"));
}

void MachineSettingsWidget::PushXyPixelSize()
{
    // toFloat expects a decimal point whatever the locale, as fixed3 writes it; text that is not a
    // number, "47,25" included, reads as 0.
    machine.xyPixel = ui->xyPixSizeLineEdit->text().toFloat();
    // The signal carries a reference to the member, so a directly connected slot can change the
    // record held here.
    emit MachineSettingsChanged(machine);
}

void MachineSettingsWidget::PushMachineZSize()
{
    machine.zSize = ui->zsizeLineEdit->text().toFloat();
    emit MachineSettingsChanged(machine);
}

// Only passes the request on: the record and the edits stay as they are.
void MachineSettingsWidget::ResetMachineClicked() { emit MachineSettingsReset(machine); }

void MachineSettingsWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
