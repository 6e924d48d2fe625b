/*
 * Passes the clicks of its two buttons on as signals and removes nothing itself; whoever is
 * connected must do the deletion.
 */
#include "embosserdelpage.h"

#include "ui_embosserdelpage.h"

#include <QToolButton>

EmbosserDelPage::EmbosserDelPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::EmbosserDelPage)
{
    ui->setupUi(this);
    connect(ui->delSelButton, &QToolButton::clicked, this, &EmbosserDelPage::delSelectedTextStr);
    connect(ui->delAllButton, &QToolButton::clicked, this, &EmbosserDelPage::delAllTextStr);
}

EmbosserDelPage::~EmbosserDelPage()
{
    delete ui;
}
