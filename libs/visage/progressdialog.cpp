/*
 * Shows a progress bar beside a cancel button. A click only emits cancel and locks the button;
 * stopping the work and closing the window are left to the receiver, and the next showing resets
 * both widgets.
 */
#include "progressdialog.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

ProgressDialog::ProgressDialog(const QString &cancelText, const QString &cancellingText, QWidget *parent,
                               Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_bar(new QProgressBar(this))
    , m_button(new QPushButton(cancelText, this))
    , m_cancelText(cancelText)
    , m_cancellingText(cancellingText)
{
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bar->setMinimumWidth(200);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Disabled before the signal goes out, so one showing can't request the cancel twice.
        m_button->setEnabled(false);
        m_button->setText(m_cancellingText);
        emit cancel();
    });
}

int ProgressDialog::value() const
{
    return m_bar->value();
}

void ProgressDialog::setRange(int min, int max)
{
    m_bar->setRange(min, max);
}

void ProgressDialog::setValue(int value)
{
    m_bar->setValue(value);
}

// Undoes the cancelling state and the old progress before the dialog appears, so it can be shown
// again for another run.
void ProgressDialog::showEvent(QShowEvent *event)
{
    m_button->setEnabled(true);
    m_button->setText(m_cancelText);
    m_bar->setValue(0);
    QDialog::showEvent(event);
}
