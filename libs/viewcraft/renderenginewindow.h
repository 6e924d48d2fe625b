#pragma once
// The interactive 3D view: the base window with the direction pad, the tool bar and the layer
// slider over it, camera presets, a clip range along Z driven by the slider, and the input
// handed to the scene's mouse tool of the current editing mode. The model workspace and the
// sliced-file viewer derive from it.
//
// Extension points for subclasses: `scene` and `ui` directly; every event handler,
// initializeGL, paintGL, resizeEvent and initConnect callable as the base implementation; an
// override of initConnect() is called again by the subclass's own constructor and makes only
// its own connections.

#include "renderbasewindow.h"
#include "uiresources.h"
#include "viewcraft_global.h"

#include <QMap>
#include <QString>

class CameraInterface;
struct LcdMachine;
class MouseActionBase;
class MouseActionInterface;
namespace Ui {
class RenderEngineWindow;
}

class VIEWCRAFT_EXPORT RenderEngineWindow : public RenderBaseWindow {
    Q_OBJECT

public:
    explicit RenderEngineWindow(QWidget *parent = nullptr);
    ~RenderEngineWindow() override;

    // Clips at the scene's current top and bottom bounds, except where a slider handle sits at
    // its end (no limit there); the heights applied are written to non-null arguments.
    void UpdateClipRange(float *upper, float *lower);
    // The tool bar's actions by name with their icon paths, for the shell's own icons.
    QMap<QString, UIResources::ActionIconPath> &getLightActionMap();

signals:
    void upValueChanged(float upvalue);
    void lowerValueChanged(float lowervalue);

public slots:
    void TopView();
    void BottomView();
    // Cycles "CENTER_TOP", "CENTER_FACTORY", "HOME_VIEWER", "CENTER"; after a direction
    // preset the next call gives "CENTER".
    void CenterView();
    void LeftView();
    void RightView();
    // Slider range in layer indices; both handles go to the ends, which means no limit.
    void SetClipRange(int lower, int upper);
    void SetUpValue(int upvalue);
    void SetLowerValue(int lower);
    void RangeSliderMouseReleased(int value, bool isUpValue);
    // Shows the model cut at one layer: upper handle there, lower handle at 0.
    void ValueChanged(int value);
    void sceneBoundUpdated();
    void SetMachine(const LcdMachine &machine);
    void RemoveSeletedNodeAllSupports();
    void DeleteSelectedNodes();
    void ClearAllModels();

protected:
    // Each input event goes to the tool of the scene's mouse mode (none for an unknown mode),
    // then the view repaints. A move first stores its position as the scene's mouse position,
    // where picking reads it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void initializeGL() override;
    void paintGL() override;
    virtual void initConnect();

    // One new tool per editing mode for this window's scene; the tools made before are deleted.
    void createMouseActions();
    void destroyMouseActions();

    Ui::RenderEngineWindow *ui = nullptr;
    QMap<QString, MouseActionBase *> mouseActions;

private:
    // Hands the event to the tool of the scene's mouse mode, if it has one, and repaints.
    template <class Event>
    void toCurrentTool(void (MouseActionInterface::*handler)(Event *), Event *event);
    // Plate width and depth in mm.
    QSizeF plateSize() const;
    // Names the view and turns the camera to it, telling it whether the plate is wider than deep.
    void directionView(const QString &name, void (CameraInterface::*turn)(bool));
    // The scene's clip range from the given heights (null: no limit on that side), repainted.
    void applyClip(float *upper, float *lower);
};
