#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// A progress bar with a cancel button. A click on the button disables it, shows the cancelling
// text and emits cancel(); each showing starts again with the bar at 0 and the button enabled.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(const QString &cancelText, const QString &cancellingText, QWidget *parent, Qt::WindowFlags flags);

    int value() const;

signals:
    void cancel();

public slots:
    void setRange(int min, int max);
    void setValue(int value);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_button;
    const QString m_cancelText;
    const QString m_cancellingText;
};
