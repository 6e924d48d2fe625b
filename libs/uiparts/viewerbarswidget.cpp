/*
 * Turns clicks on the five buttons of its form into view signals and paints a pad image behind
 * them, from which it also takes its size.
 */
#include "viewerbarswidget.h"

#include "styledbackground_p.h"
#include "viewerbarswidget_p.h"

#include <QEvent>
#include <QPainter>

namespace {
const QString kPad = QStringLiteral(":/Platform/Icon/viewbars.png");
}

ViewerBarsWidget::ViewerBarsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ViewerBarsWidget)
{
    ui->setupUi(this);
    connect(ui->UpButton, &QPushButton::clicked, this, &ViewerBarsWidget::UpView);
    connect(ui->DownButton, &QPushButton::clicked, this, &ViewerBarsWidget::DownView);
    connect(ui->CenterButton, &QPushButton::clicked, this, &ViewerBarsWidget::CenterView);
    connect(ui->LeftButton, &QPushButton::clicked, this, &ViewerBarsWidget::LeftView);
    connect(ui->RightButton, &QPushButton::clicked, this, &ViewerBarsWidget::RightView);
}

// Frees only the struct of pointers; the buttons and the layout are children of this widget, and
// Qt deletes them with it.
ViewerBarsWidget::~ViewerBarsWidget() { delete ui; }

void ViewerBarsWidget::FitWorldView(const QSize& viewSize)
{
    const QSize pad = QPixmap(kPad).size();
    setGeometry(viewSize.width() - (pad.width() + 2) - 35, 42, pad.width() + 2, pad.height() + 2);
}

void ViewerBarsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, QPixmap(kPad).scaled(size(), Qt::IgnoreAspectRatio));
    // Comes after the pixmap, so anything the style sheet draws lies on top of the pad image.
    drawStyledBackground(this, painter);
}

void ViewerBarsWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
