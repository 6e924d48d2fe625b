#pragma once
// The tools under the layer slider of the sliced-file window: volume and cost of the print, a
// play button that steps through the layers on a timer, a layer spin box and a fit button. The
// widget never moves the shown layer itself: every change goes out through valueChanged to the
// slider, which is the one source of layer changes, and comes back through setValue.

#include "layerview_global.h"

#include <QWidget>

class QTimer;
namespace Ui {
class PlayToolsWidget;
}

class LAYERVIEW_EXPORT PlayToolsWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlayToolsWidget(QWidget *parent = nullptr);
    ~PlayToolsWidget() override;

    // The spin box then runs from 0 to maximum.
    void setRange(int minimum, int maximum);
    void setVolumeText(const QString &text);
    void setCostText(const QString &text);

signals:
    void valueChanged(int value);
    void nextRange(int value);
    void prevRange(int value);
    void fitButtonClicked();

public slots:
    void SlicedFileOpened();
    // Shows v without announcing it.
    void setValue(int v);
    void PlayLayers();
    void UpdatePlayLayers();
    void PrevClicked();
    void NextClicked();
    void LayerParaEditMode(bool trigger);
    // Stops the timer only: the button keeps showing what it showed.
    void TerminateTimer();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showValue();
    void setPlayIcon(bool playing);

    Ui::PlayToolsWidget *ui;
    int mMinimum = 0;
    int mMaximum = 100;
    int mValue = 0;
    bool mStopped = true;
    QTimer *mPlayTimer = nullptr;
    bool mRangeMode = false;
};
