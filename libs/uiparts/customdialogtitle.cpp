/*
 * Acts for the parent dialog from a child strip: an event filter on the parent feeds the title
 * label, while presses and the close button work on parentWidget(). Both act only when that parent
 * is a window.
 */
#include "customdialogtitle.h"

#include "customdialogtitle_p.h"
#include "framelesshelper_p.h"
#include "styledbackground_p.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

CustomDialogTitle::CustomDialogTitle(int height, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CustomDialogTitle)
{
    // Only title changes after this point reach the label, so a title set before the strip exists
    // is not shown.
    if (parent)
        parent->installEventFilter(this);
    ui->setupUi(this);
    // Overrides the starting height that setupUi gives the form.
    setFixedHeight(height);
    setObjectName(QStringLiteral("CustomDialogTitle"));
    retranslateUi();
    connect(ui->closeButton, &QPushButton::clicked, this, &CustomDialogTitle::onClicked);
}

CustomDialogTitle::~CustomDialogTitle() { delete ui; }

// Leaves the label alone: the form's own retranslateUi would replace the dialog's title with the
// default text.
void CustomDialogTitle::retranslateUi() { ui->closeButton->setToolTip(tr("Close")); }

void CustomDialogTitle::setHelper(FramelessHelper* filter) { filter->setTitleBandHeight(height()); }

bool CustomDialogTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            ui->titleLabel->setText(widget->windowTitle());
            // Ends the event here, so the dialog's own handlers do not see it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomDialogTitle::mousePressEvent(QMouseEvent* event)
{
    // The window system runs its own drag loop from here, as a press on a native caption would.
    // Only the dialog the strip belongs to is dragged, never a window it happens to sit in.
    QWidget* dialog = parentWidget();
    if (dialog && dialog->isWindow()) {
        // The handle is null until the dialog has a native window.
        if (QWindow* handle = dialog->windowHandle())
            handle->startSystemMove();
    }
    // Lets the press travel on to the parent widget.
    event->ignore();
}

void CustomDialogTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);
}

void CustomDialogTitle::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void CustomDialogTitle::onClicked()
{
    QWidget* dialog = parentWidget();
    // close() goes through the dialog's closeEvent, which may refuse it.
    if (sender() == ui->closeButton && dialog && dialog->isWindow())
        dialog->close();
}
