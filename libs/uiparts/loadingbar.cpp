/*
 * Shows a progress bar beside a Cancel button in a modal dialog with a fixed maximum height. Both
 * constructors build the widgets first and then connect the button to reject(), so a cancel
 * reaches the owner as the dialog's rejected signal. The slots pass their values on to the
 * progress bar, and setProgress first fits 64-bit counts into its int range.
 */
#include "loadingbar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

LoadingBar::LoadingBar()
{
    SetupUI(true);
    SetupConnections();
}

LoadingBar::LoadingBar(int min, int max, bool showNow)
{
    SetupUI(showNow);
    progressBar->setMaximum(max);
    progressBar->setMinimum(min);
    SetupConnections();
}

void LoadingBar::SetupUI(bool showNow)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(364, 41);
    setMaximumHeight(41);

    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setValue(24);
    horizontalLayout->addWidget(progressBar);
    pushButton = new QPushButton(this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setText(QStringLiteral("Cancel"));
    horizontalLayout->addWidget(pushButton);

    // Set before show(), because a change of modality has no effect on a window that is already
    // visible.
    setModal(true);
    if (showNow)
        show();
}

void LoadingBar::SetupConnections()
{
    connect(pushButton, &QPushButton::clicked, this, &QDialog::reject);
}

void LoadingBar::setMax(int max) { progressBar->setMaximum(max); }

void LoadingBar::setMin(int min) { progressBar->setMinimum(min); }

void LoadingBar::setValue(int val) { progressBar->setValue(val); }

void LoadingBar::setDescription(QString str) { setWindowTitle(str); }

void LoadingBar::setProgress(qint64 fraction, qint64 total)
{
    // Byte counts of large files pass the int range; scaling both keeps the bar's proportion
    // where plain narrowing would wrap the total into a meaningless or negative maximum.
    constexpr qint64 kIntMax = std::numeric_limits<int>::max();
    if (total > kIntMax) {
        // Adding one makes sure the quotient fits an int. A total of 5,000,000,000 gives divisor 3
        // and total 1,666,666,666; a fraction of 2,500,000,000 becomes 833,333,333, still half.
        const qint64 divisor = total / kIntMax + 1;
        total /= divisor;
        fraction /= divisor;
    }
    // The maximum goes first, since the bar ignores a value outside its current range.
    progressBar->setMaximum(int(total));
    progressBar->setValue(int(qBound<qint64>(std::numeric_limits<int>::min(), fraction, kIntMax)));
}

void LoadingBar::useCancelButton(bool use)
{
    // Taking the button out first keeps repeated calls with true from adding it to the layout
    // twice. Removal alone would leave it visible, hence the hide() below.
    horizontalLayout->removeWidget(pushButton);
    if (use) {
        horizontalLayout->addWidget(pushButton);
        pushButton->show();
    } else {
        pushButton->hide();
    }
}

int LoadingBar::GetValue() { return progressBar->value(); }
