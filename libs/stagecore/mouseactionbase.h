#pragma once
// What every mouse tool shares: wheel zoom, the camera drags, the base keys (Delete, Ctrl,
// Ctrl+A, R for the overhang highlight, the held letter the gizmo shortcuts read) and the
// three steps of a gizmo drag, which reports the model's value from before the drag for undo.
//
// Buttons: press and release read QMouseEvent::button(), moves read buttons(). Ctrl counts
// as held only when it is the one modifier down.

#include "basenode.h"
#include "mouseactioninterface.h"

#include <QPoint>
#include <QPointer>

class MouseActionBase : public MouseActionInterface {
    Q_OBJECT

public:
    explicit MouseActionBase(Scene *scene);
    ~MouseActionBase() override;

    // Every part of a selected model takes its model's selection; overhangs are no longer lit.
    void ResetState() override;
    // One notch (120) brings the camera 20 mm closer.
    void wheelEvent(QWheelEvent *event) override;
    // A right press leaves the preset views: the centre-view state becomes "FREE".
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

protected:
    // Starts a gizmo drag on the current model and keeps the value the undo step restores.
    virtual void mousePressGizmo(QMouseEvent *event);
    // Whether the gizmo took the move; a translation moves the selection to the gizmo.
    virtual bool mouseMoveGizmo(QMouseEvent *event);
    // Ends the drag and reports a rotation or scale with the value from the press.
    virtual void mouseReleaseGizmo(QMouseEvent *event);

    static bool CtrlHeld();
    // Whether the last frame found the cursor over a handle of the shown gizmo.
    static bool GizmoHot();

    // Right press: the orbit starts at the event position.
    void StartOrbit(QMouseEvent *event);
    // Right button held: orbit; else left or middle held: pan. Then RememberPosition.
    void StandardMove(QMouseEvent *event);
    void Orbit(const QPoint &position);
    // Pans by 0.4 of the pixels moved since the last move event, truncated, y up.
    void Pan(const QPoint &position);
    // Ends every move event; the next pan is measured from here.
    void RememberPosition(const QPoint &position);

    // The press steps of the select and rotate tools. Tool panels close on a press that
    // meets neither a model nor a gizmo.
    void HideToolsOffModels();
    // An unselected node becomes the selection, or joins it with Ctrl; returns whether it
    // was selected before.
    bool SelectOnPress(BaseNode *node);
    void LogPress();
    // The start of a press in the support tools: the base press, an orbit start on the right
    // button; true, with the pressed node set, only for a left press on a node.
    bool StartSupportPress(QMouseEvent *event);

    // The embossing and punching tools: the point and face normal under the cursor, while it
    // moves over a model and when it is clicked.
    void ReportSurfacePoint();
    void ClickSurfacePoint();
    // The text and cavity deleting tools: a click on a node of exactly that type toggles its
    // mark; Delete then removes the marked ones.
    void TogglePickedOfType(const QString &type);

    // The node under the cursor when the left button went down; weak, since a key may delete
    // it while the button is held.
    QPointer<BaseNode> mPressedNode;

private:
    QPoint mPrevPos;
    bool mHasPrevPos = false;
};
