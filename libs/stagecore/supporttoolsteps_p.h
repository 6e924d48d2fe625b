#pragma once
// What the three support tools share: entering a support mode, and the letter keys that switch
// between the three modes through the scene's signals.

class QKeyEvent;
class Scene;

namespace SupportToolSteps {

// What a key of the table does besides being recorded as the held letter.
enum class KeyAction { None, ToAdd, ToModify, ToDelete, DeleteMarked };

struct KeyTable {
    KeyAction deleteKey;
    KeyAction a;
    KeyAction d;
    KeyAction e;
};

// Only the current model stays selected, none of its supports; its ray-hit index is brought
// up to date and overhanging faces are lit.
void EnterSupportMode(Scene *scene);
// Letters are recorded as the held key, every other key clears it; then the table's action.
void KeyPress(Scene *scene, QKeyEvent *event, const KeyTable &table);

} // namespace SupportToolSteps
