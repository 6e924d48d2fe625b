#pragma once
// The modal progress dialog of every long operation. Owners feed it through its slots, often
// connected by signature text ("setProgress(qint64,qint64)", "setValue(int)"), and treat its
// rejection (the Cancel button) as the request to stop.

#include "uiparts_global.h"

#include <QDialog>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

class UIPARTS_EXPORT LoadingBar : public QDialog {
    Q_OBJECT
public:
    LoadingBar();
    LoadingBar(int min, int max, bool showNow);

public slots:
    void setMax(int max);
    void setMin(int min);
    void setValue(int val);
    void setDescription(QString str);
    void setProgress(qint64 fraction, qint64 total);
    void useCancelButton(bool use);
    int GetValue();

private:
    void SetupUI(bool showNow);
    void SetupConnections();

    QHBoxLayout* horizontalLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* pushButton = nullptr;
};
