#pragma once
// "Custom Machine Configure": resolution, pixel pitch and build height of the custom model. The
// dialog edits a copy of the record it was given and deletes itself once closed; its owner reads
// getMachineType() when it is accepted.

#include "lcdmachine.h"

#include <QDialog>

namespace Ui {
class CustomMachineDialog;
}

class CustomMachineDialog : public QDialog {
    Q_OBJECT
public:
    CustomMachineDialog(const LcdMachine& machine, QWidget* parent);
    ~CustomMachineDialog() override;

    const LcdMachine& getMachineType() const;
    // Replaces the record; the fields are not refreshed.
    void setMachineType(const LcdMachine& machine);
    void showMachineType();
    void retranslateUi();

public slots:
    void resxSpinBoxValueChanged(int value);
    void resySpinBoxValueChanged(int value);
    void xyPixelSizeSpinBoxValueChanged(double value);
    void zsizeSpinBoxValueChanged(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSizes();

    Ui::CustomMachineDialog* ui = nullptr;
    LcdMachine machine;
};
