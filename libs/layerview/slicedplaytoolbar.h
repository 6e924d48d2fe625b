#pragma once
// The strip under the views of the sliced-file window: the layer slider, the elapsed and total
// print time at the selected layer, and the play tools. The slider is the window's only source
// of layer changes, announced by valueChanged. The totals come from "print.info" in the work
// folder of the opened file; the elapsed time is estimated from the layer and the resin
// parameters last received.

#include "layerview_global.h"
#include "resinpara.h"

#include <QSharedPointer>
#include <QWidget>

struct AutoConfigSlicePara;
class SlicedFile;
namespace Ui {
class SlicedPlayToolBar;
}

class LAYERVIEW_EXPORT SlicedPlayToolBar : public QWidget {
    Q_OBJECT

public:
    explicit SlicedPlayToolBar(QWidget *parent = nullptr);
    ~SlicedPlayToolBar() override;

    void TerminateTimer();

signals:
    void valueChanged(int value);
    void NextRange(int value);
    void PrevRange(int value);
    void fitButtonClicked();

public slots:
    void callBack(int remainSteps);
    void ValueChanged(int value);
    void LayerParaEditMode(bool trigger);
    // Takes the resin parameters; the label follows at the next layer change.
    void SetAutoConfigPara(const AutoConfigSlicePara &para);
    void SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir);

private:
    // A value of group "printinfo" of the work folder's "print.info", or fallback.
    QVariant printInfo(const QString &key, const QVariant &fallback) const;

    Ui::SlicedPlayToolBar *ui;
    unsigned int mTotalHours = 0;
    unsigned int mTotalMinutes = 0;
    unsigned int mElapsedSeconds = 0;
    QString mWorkFolder;
    ResinPara mResinPara;
};
