#pragma once
// The "Machine Information" form of one printer model. Inside the settings tab it lets the user
// change the pixel pitch and the build height; without a parent it is a small frameless window
// that shows the model of an opened sliced file.

#include "lcdmachine.h"

#include <QWidget>

namespace Ui {
class MachineSettingsWidget;
}

class MachineSettingsWidget : public QWidget {
    Q_OBJECT
public:
    explicit MachineSettingsWidget(QWidget* parent);
    ~MachineSettingsWidget() override;

    void setMachine(const LcdMachine& machine);
    LcdMachine getMachine() const;
    // false also enables the three display edits, whose text nothing reads.
    void setReadOnly(bool readOnly);
    void showMachine();
    void createMachineWigets();
    void retranslateUi();

signals:
    void MachineSettingsChanged(LcdMachine& machine);
    void MachineSettingsReset(LcdMachine& machine);

public slots:
    void PushXyPixelSize();
    void PushMachineZSize();
    void ResetMachineClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::MachineSettingsWidget* ui = nullptr;
    LcdMachine machine;
};
