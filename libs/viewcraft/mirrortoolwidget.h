#pragma once
// The mirror panel: flips the current model along X, Y or Z and reports the mirror state
// before the flip, for undo.

#include "toolbarwidget.h"

#include <QVector4D>

class QPushButton;

class VIEWCRAFT_EXPORT MirrorToolWidget : public ToolBarWidget {
    Q_OBJECT

public:
    MirrorToolWidget(QString name, Scene *scene, QWidget *parent);

    void UpdateWidgets(unsigned int *editedIndex) override;
    void SelectedInstChange() override;
    void retranslateUi() override;

signals:
    void mirrInstCmd(BaseNode *mirrInst, const QVector4D &mirr);

public slots:
    void XMirror();
    void YMirror();
    void ZMirror();

private:
    void mirror(int axis);

    QPushButton *mMirrorButtons[3] = {};
};
