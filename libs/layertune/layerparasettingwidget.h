#pragma once
// Shows one range of per-layer parameters: its four values and, in edit mode, its bounds. The
// lift distance, lift speed and exposure can be edited; every finished edit goes out at once as
// the whole changed range.

#include "layerpararanges.h"
#include "layertune_global.h"

#include <QWidget>

namespace Ui {
class LayerParaSettingWidget;
}

class LAYERTUNE_EXPORT LayerParaSettingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LayerParaSettingWidget(QWidget* parent = nullptr);
    ~LayerParaSettingWidget() override;

    void showPara(const PerLayerPara& para);
    void showRangePara(const LayerParaRange& range);
    void setRange(int a, int b);

signals:
    void LayerParaRangeChanged(LayerParaRange rangePara);

public slots:
    void LayerParaEditMode(bool trigger);
    void setWidgetsEnable(bool enable);
    void setLayerPara(PerLayerPara& para);
    void setLayerRange(LayerParaRange range);
    void PushZLiftDistance();
    void PushZLiftSpeed();
    void PushExpTime();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::LayerParaSettingWidget* ui = nullptr;
    bool mEditMode = true;
    LayerParaRange mLayerRange;
};
