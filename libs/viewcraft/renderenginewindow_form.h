#pragma once
// The form of RenderEngineWindow: the view-direction pad, the tool bar and the layer slider
// over the 3D view, laid out the way its designer file would be. The members are named after
// the widgets' object names; subclasses reach them through RenderEngineWindow::ui.

#include "leftbarswidget.h"
#include "rangeslider.h"
#include "viewerbarswidget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace Ui {

class RenderEngineWindow {
public:
    ::ViewerBarsWidget *viewBarsWidget = nullptr;
    ::LeftBarsWidget *leftBarsWidget = nullptr;
    ::RangeSlider *layerSlider = nullptr;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("WorldView"));
        form->resize(736, 563);
        viewBarsWidget = new ::ViewerBarsWidget(form);
        viewBarsWidget->setObjectName(QStringLiteral("viewBarsWidget"));
        viewBarsWidget->setGeometry(620, 0, 113, 113);
        viewBarsWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        leftBarsWidget = new ::LeftBarsWidget(form);
        leftBarsWidget->setObjectName(QStringLiteral("leftBarsWidget"));
        leftBarsWidget->setGeometry(0, 0, 80, 420);
        layerSlider = new ::RangeSlider(form);
        layerSlider->setObjectName(QStringLiteral("layerSlider"));
        layerSlider->setGeometry(700, 140, 31, 331);
        retranslateUi(form);
        QMetaObject::connectSlotsByName(form);
    }

    void retranslateUi(QWidget *form)
    {
        form->setWindowTitle(QCoreApplication::translate("Form", "WorldView"));
    }
};

} // namespace Ui
