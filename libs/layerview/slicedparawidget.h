#pragma once
// The right-hand panel of the sliced-file window: the slice parameters of the opened file
// above, the per-layer parameters of the selected layer below. Where the format carries
// per-layer parameters the user can switch them on and edit them range by range; before the
// file is saved again the panel writes them, one line per layer, as "layerparas.csv" into the
// work folder of the opened file.

#include "layerview_global.h"

#include <QSharedPointer>
#include <QWidget>

struct AutoConfigSlicePara;
struct LayerParaRange;
struct LcdMachine;
class LayerParaRanges;
class SlicedFile;
namespace Ui {
class SlicedParaWidget;
}

class LAYERVIEW_EXPORT SlicedParaWidget : public QWidget {
    Q_OBJECT

public:
    explicit SlicedParaWidget(QWidget *parent = nullptr);
    ~SlicedParaWidget() override;

    void retranslateUi();

signals:
    void autoConfigParaChanged(const AutoConfigSlicePara &para);

public slots:
    void LayerParaEditMode(bool trigger);
    void SetAutoConfigPara(const AutoConfigSlicePara &para);
    void SetMachine(const LcdMachine &machine);
    void SetLayerRange(const LayerParaRange &range);
    // The switch is usable with has; the editor's fields only when the parameters are in use.
    void SetLayerParaWidgetsEnable(bool enable, bool checked);
    void SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir);
    void ValueChanged(int value);
    void SingleLayerRadioButtonToggled(bool toggle);
    void SaveLayerParas();
    void LayerParaRangeChanged(const LayerParaRange &rangePara);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Answers the message when the parameter file cannot be written; a seam for the tests.
    virtual void showCannotWrite(const QString &path);

private:
    Ui::SlicedParaWidget *ui;
    LayerParaRanges *mLayerRanges = nullptr;
    QString mWorkFolder;
};
