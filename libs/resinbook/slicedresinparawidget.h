#pragma once
// The resin form of the sliced-file viewer: the parameters stored in an opened sliced file,
// without the resin's commercial data, with layer thickness and anti-aliasing locked. Every edit
// is reported as a changed slicing configuration, which the viewer writes into the file.

#include "autoconfigslicepara.h"
#include "lcdmachine.h"
#include "resinparawidget.h"

class SlicedResinParaWidget : public ResinParaWidget {
    Q_OBJECT
public:
    explicit SlicedResinParaWidget(QWidget* parent = nullptr);
    ~SlicedResinParaWidget() override;

    void setMachine(const LcdMachine& m);
    // true: every layer after the bottom layers gets its own lift (mode 0).
    void setUseIndividual(bool individual);

signals:
    void autoConfigParaChanged(const AutoConfigSlicePara& para);

public slots:
    void setAutoConfigPara(const AutoConfigSlicePara& p);
    void PushLayerThickness() override;
    void PushNormalExpTime() override;
    void PushOffTime() override;
    void PushBottTime() override;
    void PushBottLayers() override;
    void PushZLiftDistance() override;
    void PushZLiftSpeed() override;
    void PushZRetractSpeed() override;

private:
    void pushResin();

    AutoConfigSlicePara autoPara;
    LcdMachine machine;
};
