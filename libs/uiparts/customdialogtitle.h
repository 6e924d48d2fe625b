#pragma once
// The title strip of frameless dialogs. The dialog adds the frameless and stays-on-top hints,
// creates the strip with height 48 as its child, sets its window title and puts the strip at
// the top of its layout; the strip then mirrors that title, closes the dialog from its button
// and drags the dialog when pressed.

#include "uiparts_global.h"

#include <QWidget>

class FramelessHelper;
namespace Ui {
class CustomDialogTitle;
}

class UIPARTS_EXPORT CustomDialogTitle : public QWidget {
    Q_OBJECT
public:
    CustomDialogTitle(int height, QWidget* parent);
    ~CustomDialogTitle() override;

    void retranslateUi();
    // Makes the strip's height the title band of every frameless helper.
    void setHelper(FramelessHelper* filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onClicked();

private:
    Ui::CustomDialogTitle* ui = nullptr;
};
