#pragma once
// The "Slice Settings" section: the resin form together with the automatic slice configuration.
// In mode 0 only the print preference is chosen and the layer height and exposure follow from
// it; in mode 1 every resin value is shown and edited. Every change goes out as the whole
// configuration, after the resin form's own signal.

#include "autoconfigslicepara.h"
#include "lcdmachine.h"
#include "resinparawidget.h"

class ConfigSliceWidget;

class SliceSettingsWidget : public ResinParaWidget {
    Q_OBJECT
public:
    explicit SliceSettingsWidget(QWidget* parent = nullptr);
    ~SliceSettingsWidget() override;

    void setMachine(const LcdMachine& machine);
    void setResinPara(const ResinPara& para);
    const AutoConfigSlicePara& autoConfigPara() const { return mAutoConfigPara; }

signals:
    void resinParaReset(ResinPara para);
    void autoConfigParaChanged(AutoConfigSlicePara para);

public slots:
    void ResetResinParaClicked();
    void SetConfigMode(bool more);
    void PreferChanged(int i);
    void setAutoConfigPara(AutoConfigSlicePara para);
    void PushResinType(const QString& restype) override;
    void PushResinPrice() override;
    void PushResinPriceSymbol(int sym) override;
    void PushResinVolume() override;
    void PushLayerThickness() override;
    void PushNormalExpTime() override;
    void PushOffTime() override;
    void PushBottTime() override;
    void PushBottLayers() override;
    void PushZLiftDistance() override;
    void PushZLiftSpeed() override;
    void PushZRetractSpeed() override;
    void PushAntiAlias(int antiIndex) override;

private:
    void pushResin();
    QList<QWidget*> fullParameterWidgets() const;

    AutoConfigSlicePara mAutoConfigPara;
    LcdMachine mMachine;
    ConfigSliceWidget* mConfigSliceWidget = nullptr;
};
