/*
 * Switches the scene into support editing and turns key presses into tool changes. Entry narrows
 * the selection to the last selected model, refreshes that model and sets the render mode, which
 * happens even with nothing selected. Later presses are looked up in the calling tool's table and
 * leave as scene signals, so no tool is called directly from here.
 */
#include "supporttoolsteps_p.h"

#include "instnode.h"
#include "scene.h"

#include <QKeyEvent>

namespace SupportToolSteps {

void EnterSupportMode(Scene *scene)
{
    InstNode *last = scene->GetLastSelectedNode();
    // A local copy of the list, so deselecting nodes cannot disturb the loop whatever it does to
    // the scene's own list.
    const QList<BaseNode *> selected = scene->GetSelectedNodes();
    for (BaseNode *node : selected) {
        node->SetSelected(false, QStringLiteral("SupportNode"));
        if (node != last)
            node->SetSelected(false, QStringLiteral("InstAllNode"));
    }
    if (last) {
        // The list follows the flags: a model shown unselected must not move with the next
        // drag of the select tool.
        scene->SelectedOnly(last, QStringLiteral("InstNode"));
        last->SpaceSpatial(nullptr);
    }
    scene->mRenderMode = 1;
}

void KeyPress(Scene *scene, QKeyEvent *event, const KeyTable &table)
{
    const int key = event->key();
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    // Recorded before the signal goes out, so a directly connected slot already sees the new
    // value. Delete stores 0 here and still runs its table action.
    scene->mHeldKey = letter ? key : 0;
    KeyAction action = KeyAction::None;
    switch (key) {
    case Qt::Key_Delete:
        action = table.deleteKey;
        break;
    case Qt::Key_A:
        action = table.a;
        break;
    case Qt::Key_D:
        action = table.d;
        break;
    case Qt::Key_E:
        action = table.e;
        break;
    default:
        break;
    }
    switch (action) {
    case KeyAction::None:
        break;
    case KeyAction::ToAdd:
        emit scene->setToolSupportAdd();
        break;
    case KeyAction::ToModify:
        emit scene->setToolSupportModify();
        break;
    case KeyAction::ToDelete:
        emit scene->setToolSupportDelete();
        break;
    case KeyAction::DeleteMarked:
        emit scene->DeleteKeyPressed();
        break;
    }
}

} // namespace SupportToolSteps
