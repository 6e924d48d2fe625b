/*
 * Keeps the two mode buttons, the stacked page and the add page's tool in step. Page signals are
 * chained straight to the dialog's own, so the array pointers pass through unchanged, and incoming
 * calls go to the add page whichever page is showing.
 */
#include "embosserdialog.h"

#include "embosseraddpage.h"
#include "embosserdelpage.h"
#include "ui_embosserdialog.h"

EmbosserDialog::EmbosserDialog(QWidget* parent)
    : ToolDialog(QStringLiteral("EmbosserDialog"), parent)
    , ui(new Ui::EmbosserDialog)
{
    ui->setupUi(this);
    decorate(ui->titleLayout, tr("Text Mesh Paste Module"));
    ui->addButton->setCheckable(true);
    ui->delButton->setCheckable(true);
    // setChecked does not emit clicked, so the starting state sends no switchTextMeshMode.
    ui->addButton->setChecked(true);
    ui->stackedWidget->setCurrentIndex(0);

    connect(ui->addPage, &EmbosserAddPage::generateTextMesh, this, &EmbosserDialog::generateTextMesh);
    connect(ui->addPage, &EmbosserAddPage::ApplyTextMesh, this, &EmbosserDialog::ApplyTextMesh);
    connect(ui->delPage, &EmbosserDelPage::delSelectedTextStr, this, &EmbosserDialog::delSelectedTextStr);
    connect(ui->delPage, &EmbosserDelPage::delAllTextStr, this, &EmbosserDialog::delAllTextStr);
    connect(ui->addButton, &QToolButton::clicked, this, &EmbosserDialog::AddButtonClicked);
    connect(ui->delButton, &QToolButton::clicked, this, &EmbosserDialog::DelButtonClicked);
}

EmbosserDialog::~EmbosserDialog()
{
    delete ui;
}

void EmbosserDialog::initMesh(InstNode* node)
{
    ui->addPage->initMesh(node);
}

void EmbosserDialog::setTextPosition(const QVector3D& pos, const QVector3D& normal, bool fix)
{
    ui->addPage->setTextPosition(pos, normal, fix);
}

void EmbosserDialog::onGenerateMesh()
{
    ui->addPage->onGenerateMesh();
}

void EmbosserDialog::textMeshUpdate()
{
    ui->addPage->textMeshUpdate();
}

void EmbosserDialog::AddButtonClicked(bool)
{
    // A click toggles a checkable button, so clicking the active mode could leave it unchecked;
    // both states are set outright and the argument is ignored.
    ui->addButton->setChecked(true);
    ui->delButton->setChecked(false);
    ui->addPage->SwitchTextMeshMode(true);
    emit switchTextMeshMode(true);
    ui->stackedWidget->setCurrentIndex(0);
}

void EmbosserDialog::DelButtonClicked(bool)
{
    ui->addButton->setChecked(false);
    ui->delButton->setChecked(true);
    // With false the add page returns at once and keeps its text and fixed position.
    ui->addPage->SwitchTextMeshMode(false);
    emit switchTextMeshMode(false);
    ui->stackedWidget->setCurrentIndex(1);
}
