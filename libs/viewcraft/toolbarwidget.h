#pragma once
// The common frame of the floating transform panels of the 3D editing window: a small
// frameless dock over the view with a title label, a styled content area and two hint lines
// shown while nothing is selected. The panel object itself has no parent and is never shown;
// it owns the panel's state and receives its signals, while its dock is a child of the window
// given to the constructor. GUI thread only.
//
// Object names are the hooks of the style sheet ":/Tools/ToolWidget.qss" of this library:
// "ToolBarWidget" (the dock), "ToolBarWidgetTitle", "ToolBarContent", "ToolBarWidgetInfo1"
// and "ToolBarWidgetInfo2".

#include "viewcraft_global.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class BaseNode;
class InstNode;
class QDockWidget;
class QDoubleSpinBox;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class Scene;
class ToolBarContent;

class VIEWCRAFT_EXPORT ToolBarWidget : public QWidget {
    Q_OBJECT

public:
    // name is the key under which the window keeps the panel: the name of its tool action.
    ToolBarWidget(QString name, int itemIndex, int itemSpace, QWidget *parent);
    // Takes the dock with it when the window has not deleted it already.
    ~ToolBarWidget() override;

    // Re-reads the selected model; only the scale panel reads the argument (the index of the
    // control being edited, left as typed).
    virtual void UpdateWidgets(unsigned int *editedIndex);
    virtual void SelectedInstChange();
    // Moves the dock to point (in the window's coordinates) when given, and shows it.
    virtual void ShowWidgets(const QPoint *point);
    // Hides the dock and the transform gizmo.
    virtual void HideWidgets();
    virtual void retranslateUi();

    QString GetTitile();
    bool IsHidden() const;
    void SetScene(Scene *scene);
    int getItemIndex() const;
    int getItemSpace() const;

    // Sets the box without its change signals.
    static void showPos(QDoubleSpinBox *box, double value);
    // The rich-text captions of the three axes: red X, green Y, blue Z.
    static QString axisCaption(int axis);

protected:
    void changeEvent(QEvent *event) override;

    // An axis caption in the content area, of one width for all three so that rows align.
    QLabel *createAxisLabel(int axis);
    InstNode *selectedNode() const;
    // Asks before a change of a model with supports and removes them on OK; false when the
    // change must not go on (no model, or the user declined).
    bool confirmChange(BaseNode *node);
    // The hint lines while nothing is selected, the registered controls otherwise.
    void addEditControl(QWidget *control);
    void showSelectionState(bool hasSelection);
    // Scale and layout need 10 pixels more.
    void widenDock(int pixels);
    // Repaints the view the panel floats over after a change of the model.
    void repaintView();

    QLabel *mTitleLabel = nullptr;
    QLabel *mInfoLabel1 = nullptr;
    QLabel *mInfoLabel2 = nullptr;
    QPointer<QDockWidget> mDock;
    ToolBarContent *mContent = nullptr;
    QVBoxLayout *mMainLayout = nullptr;
    QVBoxLayout *mInnerLayout = nullptr;
    // Added by each panel after its own rows.
    QSpacerItem *mSpacer = nullptr;
    QSize mPanelSize{235, 225};
    Scene *mScene = nullptr;
    QString mName;
    QString mInfoText1;
    QString mInfoText2;
    bool mHidden = true;
    int mItemIndex = 0;
    int mItemSpace = 0;

private:
    QList<QWidget *> mEditControls;
};
