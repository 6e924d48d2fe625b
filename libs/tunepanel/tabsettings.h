#pragma once
// The settings page of the parameter panel: "Slice Settings" (resin, exposure and the automatic
// slice configuration) above "Machine Settings" (the printer model), both collapsible. Every
// change leaves the page as a whole record in a signal.

#include "autoconfigslicepara.h"
#include "lcdmachine.h"
#include "resinpara.h"

#include <QStringList>
#include <QWidget>

class ArrowToolButton;
class MachineSettingsWidget;
class QPushButton;
class QVBoxLayout;
class SliceSettingsWidget;

class TabSettings : public QWidget {
    Q_OBJECT
public:
    explicit TabSettings(QWidget* parent = nullptr);
    ~TabSettings() override;

    void createMachineWigets();
    void createSliceWigets();
    void initConnects();
    void retranslateUi();

signals:
    void MachineSettingsChanged(LcdMachine machine);
    void MachineSettingsReset(LcdMachine& machine);
    void resinTypeChanged(QString resType);
    void resinParaChanged(ResinPara para);
    void resinParaReset(ResinPara para);
    void autoConfigParaChanged(AutoConfigSlicePara para);

public slots:
    void SetMachine(LcdMachine machine);
    void SetResinTypeList(QStringList resinList);
    void SetResinPara(ResinPara para);
    void SetAutoConfigPara(AutoConfigSlicePara para);

protected:
    void changeEvent(QEvent* event) override;

private:
    ArrowToolButton* m_sliceHeader = nullptr;
    QPushButton* m_moreButton = nullptr;
    QPushButton* m_sliceReset = nullptr;
    QVBoxLayout* m_sliceLayout = nullptr;
    ArrowToolButton* m_machineHeader = nullptr;
    QPushButton* m_machineReset = nullptr;
    QVBoxLayout* m_machineLayout = nullptr;
    MachineSettingsWidget* mMachineSettings = nullptr;
    SliceSettingsWidget* mSliceSettings = nullptr;
};
