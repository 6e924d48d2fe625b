#pragma once
// The layout panel: a minimum gap and the requests to arrange every model along X, along Y or
// around the plate centre, or to duplicate the selection. It asks the window and leaves the
// scene alone; it works with nothing selected.

#include "toolbarwidget.h"

class QLabel;
class QPushButton;

class VIEWCRAFT_EXPORT LayoutToolWidget : public ToolBarWidget {
    Q_OBJECT

public:
    LayoutToolWidget(QString name, Scene *scene, QWidget *parent);

    void retranslateUi() override;

signals:
    void xSideLayout(float space);
    void ySideLayout(float space);
    void centerSideLayout(float space);
    void duplicateLayout();

private:
    QLabel *mSpaceLabel = nullptr;
    QDoubleSpinBox *mSpaceBox = nullptr;
    QPushButton *mXSideButton = nullptr;
    QPushButton *mYSideButton = nullptr;
    QPushButton *mCenterSideButton = nullptr;
    QPushButton *mDuplicateButton = nullptr;
};
