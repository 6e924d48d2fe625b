// The 3D window makes every transform itself and reports it afterwards; each report becomes a
// command on the window's undo stack. Duplicating and deleting are not undoable.

#include "modelmainwindow.h"

#include "mirrorcommand.h"
#include "movecommand.h"
#include "renderworldwindow.h"
#include "rotatecommand.h"
#include "scalecommand.h"

#include <QUndoStack>

void ModelMainWindow::moveInstCmd(BaseNode* node, const QVector3D& oldPosition)
{
    mUndoStack->push(new MoveCommand(mRenderWorldWindow->getScene(), node, oldPosition));
    retranslateUi();
}

void ModelMainWindow::rotInstCmd(BaseNode* node, const QQuaternion& oldRotation)
{
    mUndoStack->push(new RotateCommand(mRenderWorldWindow->getScene(), node, oldRotation));
}

void ModelMainWindow::scaleInstCmd(BaseNode* node, const QVector3D& oldScale)
{
    mUndoStack->push(new ScaleCommand(mRenderWorldWindow->getScene(), node, oldScale));
}

void ModelMainWindow::mirrInstCmd(BaseNode* node, const QVector4D& oldMirror)
{
    mUndoStack->push(new MirrorCommand(mRenderWorldWindow->getScene(), node, oldMirror));
}

void ModelMainWindow::duplicateSelected()
{
    mRenderWorldWindow->DuplicateSelection();
}

void ModelMainWindow::deleteSelected()
{
    mRenderWorldWindow->DeleteSelectedNodes();
}

void ModelMainWindow::deleteAllModels()
{
    mRenderWorldWindow->ClearAllModels();
}
