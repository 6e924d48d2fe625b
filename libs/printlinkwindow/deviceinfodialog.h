#pragma once

#include "printlink.h"
#include "printlinkwindow_global.h"

#include <QDialog>

namespace Ui {
class DeviceInfoDialog;
}

// What a printer reports about its print (information tab) and its print parameters (control
// tab). The dialog never talks to the printer: it is filled through the setters and hands
// requests and edited parameters on through its signals.
class PRINTLINKWINDOW_EXPORT DeviceInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceInfoDialog(QWidget *parent);
    ~DeviceInfoDialog() override;

    void setBuildInfo(const OrlinBuildInfo &info);
    // A value outside a box's range shows at the nearer end of the range.
    void setBuildControl(const OrlinBuildControl &control);

signals:
    void buildControlChanged(OrlinBuildControl control);
    // Asked each time the user turns to the control tab.
    void requestBuildControl();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_tabWidget_currentChanged(int index);

private:
    void applyBuildControl();

    Ui::DeviceInfoDialog *ui;
};
