/*
 * Lets the user edit a printer's resolution, pixel size and build height and shows the resulting
 * plate size along the way. The dialog works on its own copy, machine: each spin box change is
 * written into it at once, and Ok or Cancel decides only the dialog's result, so the caller takes
 * the copy on acceptance. setMachineType() replaces the copy alone; showMachineType() has to
 * follow before the fields show it.
 */
#include "custommachinedialog.h"

#include "customdialogtitle.h"
#include "formteardown.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Ui {

// Pointers to the dialog's widgets, null until setupUi() has run. The widgets are children of the
// dialog and are not deleted with this object.
class CustomMachineDialog {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* resxLabel = nullptr;
    QSpinBox* resxSpinBox = nullptr;
    QLabel* resyLabel = nullptr;
    QSpinBox* resySpinBox = nullptr;
    QLabel* xyPixelLabel = nullptr;
    QDoubleSpinBox* xyPixelSpinBox = nullptr;
    QLabel* xsizeLabel = nullptr;
    QLineEdit* xsizeEdit = nullptr;
    QLabel* ysizeLabel = nullptr;
    QLineEdit* ysizeEdit = nullptr;
    QLabel* zsizeLabel = nullptr;
    QDoubleSpinBox* zsizeSpinBox = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CustomMachineDialog"));
        dialog->resize(341, 224);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        // Stays empty here; the dialog's constructor puts its own title bar into it.
        titleLayout = new QHBoxLayout;
        titleLayout->setObjectName(QStringLiteral("titleLayout"));
        verticalLayout->addLayout(titleLayout);
        // The expanding spacer takes up spare height, which keeps the title at the top and the
        // fields at the bottom.
        verticalLayout->addItem(new QSpacerItem(20, 37, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(12);
        horizontalLayout->setContentsMargins(9, 9, 9, 9);
        formLayout = new QFormLayout;
        formLayout->setObjectName(QStringLiteral("formLayout"));
        // The number is the row in formLayout, which must exist before the first field() call.
        resxSpinBox = field<QSpinBox>(dialog, 0, resxLabel, "resxLabel", "resxSpinBox");
        resySpinBox = field<QSpinBox>(dialog, 1, resyLabel, "resyLabel", "resySpinBox");
        xyPixelSpinBox = field<QDoubleSpinBox>(dialog, 2, xyPixelLabel, "xyPixelLabel", "xyPixelSpinBox");
        xsizeEdit = field<QLineEdit>(dialog, 3, xsizeLabel, "xsizeLabel", "xsizeEdit");
        ysizeEdit = field<QLineEdit>(dialog, 4, ysizeLabel, "ysizeLabel", "ysizeEdit");
        zsizeSpinBox = field<QDoubleSpinBox>(dialog, 5, zsizeLabel, "zsizeLabel", "zsizeSpinBox");
        // Set before any range or value, because a spin box rounds both to its decimals: 47.256
        // would be held as 47.26.
        xyPixelSpinBox->setDecimals(2);
        zsizeSpinBox->setDecimals(2);
        horizontalLayout->addLayout(formLayout);
        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        horizontalLayout->addWidget(line);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Vertical);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        horizontalLayout->addWidget(buttonBox);
        verticalLayout->addLayout(horizontalLayout);
        retranslateUi(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        auto tr = [](const char* text) { return QCoreApplication::translate("CustomMachineDialog", text); };
        // The dialog sets its own title after this, in its constructor and again in its
        // retranslateUi(). In the other order this text would replace it.
        dialog->setWindowTitle(tr("Dialog"));
        resxLabel->setText(tr("Resolution X:"));
        resyLabel->setText(tr("Resolution Y:"));
        xyPixelLabel->setText(tr("XY-Pixel Size(um):"));
        xsizeLabel->setText(tr("X Size(mm):"));
        ysizeLabel->setText(tr("Y Size(mm):"));
        zsizeLabel->setText(tr("Z Size(mm):"));
    }

private:
    // Field cannot be deduced from the arguments, so callers name it. The label comes back through
    // the reference, the field as the return value.
    template <typename Field>
    Field* field(QDialog* dialog, int row, QLabel*& label, const char* labelName, const char* fieldName)
    {
        label = new QLabel(dialog);
        label->setObjectName(QString::fromLatin1(labelName));
        auto* f = new Field(dialog);
        f->setObjectName(QString::fromLatin1(fieldName));
        formLayout->setWidget(row, QFormLayout::LabelRole, label);
        formLayout->setWidget(row, QFormLayout::FieldRole, f);
        return f;
    }
};

} // namespace Ui

CustomMachineDialog::CustomMachineDialog(const LcdMachine& m, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CustomMachineDialog)
    , machine(m)
{
    // The dialog deletes itself once closed, so it has to be created with new, and
    // getMachineType() must not be called after that.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    // Without the system frame there is no title bar, hence the CustomDialogTitle below. Changing
    // the flags hides a visible window, so this is done before the dialog is shown.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* title = new CustomDialogTitle(48, this);
    // Installed ahead of setWindowTitle(), so the title object gets to see the event for that
    // change.
    installEventFilter(title);
    setWindowTitle(tr("Custom Machine Configure"));
    ui->titleLayout->addWidget(title);
    // Ranges come before showMachineType(), because a spin box clamps what it is given: with the
    // default maximum of 99 a resolution of 3840 would show as 99.
    ui->resxSpinBox->setRange(320, 7680);
    ui->resySpinBox->setRange(240, 4320);
    ui->xyPixelSpinBox->setRange(20, 800);
    ui->zsizeSpinBox->setRange(0, 1000);
    // The X and Y sizes are results of resolution and pixel size, so they are shown but cannot be
    // typed.
    ui->xsizeEdit->setEnabled(false);
    ui->ysizeEdit->setEnabled(false);
    QFile sheet(QStringLiteral(":/CustomMachineDialog.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // Filling the boxes before the connections exist keeps clamped values out of machine: an xRes
    // of 100 shows as 320, yet machine keeps 100 until the user changes the box.
    showMachineType();

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->resxSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CustomMachineDialog::resxSpinBoxValueChanged);
    connect(ui->resySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CustomMachineDialog::resySpinBoxValueChanged);
    connect(ui->xyPixelSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CustomMachineDialog::xyPixelSizeSpinBoxValueChanged);
    // The build height is kept in whole millimetres.
    connect(ui->zsizeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double value) { zsizeSpinBoxValueChanged(int(value)); });
}

CustomMachineDialog::~CustomMachineDialog()
{
    silenceForTeardown(this);
    delete ui;
}

const LcdMachine& CustomMachineDialog::getMachineType() const { return machine; }

void CustomMachineDialog::setMachineType(const LcdMachine& m) { machine = m; }

// When this is called after construction, each setValue() that changes a box also runs its slot,
// which writes the box's clamped or rounded value into machine.
void CustomMachineDialog::showMachineType()
{
    ui->resxSpinBox->setValue(machine.xRes);
    ui->resySpinBox->setValue(machine.yRes);
    ui->xyPixelSpinBox->setValue(machine.xyPixel);
    ui->zsizeSpinBox->setValue(machine.zSize);
    showSizes();
}

void CustomMachineDialog::showSizes()
{
    // Pixels times micrometres times 0.001 gives millimetres: 3840 pixels of 50 um make 3840 * 50
    // * 0.001 = 192.00.
    ui->xsizeEdit->setText(QString::number(machine.xRes * machine.xyPixel * 0.001, 'f', 2));
    ui->ysizeEdit->setText(QString::number(machine.yRes * machine.xyPixel * 0.001, 'f', 2));
}

void CustomMachineDialog::resxSpinBoxValueChanged(int value)
{
    // setRes() takes both sides, so the one that did not change is passed back as it is.
    machine.setRes(value, machine.yRes);
    showSizes();
}

void CustomMachineDialog::resySpinBoxValueChanged(int value)
{
    machine.setRes(machine.xRes, value);
    showSizes();
}

void CustomMachineDialog::xyPixelSizeSpinBoxValueChanged(double value)
{
    machine.xyPixel = float(value);
    showSizes();
}

// The connection in the constructor has already cut the fraction: 155.75 in the box arrives as
// 155.
void CustomMachineDialog::zsizeSpinBoxValueChanged(int value) { machine.zSize = float(value); }

void CustomMachineDialog::retranslateUi()
{
    ui->retranslateUi(this);
    setWindowTitle(tr("Custom Machine Configure"));
}

void CustomMachineDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
