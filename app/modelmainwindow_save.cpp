// Files the window writes or reads whole: the models as one mesh file through the mesh plugin,
// the scene file of the 3D workspace, and the project settings as a configuration file.

#include "modelmainwindow.h"

#include "loadingbar.h"
#include "modelfile.h"
#include "projectfile.h"
#include "renderworldwindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QUndoStack>

namespace {
// Asks for a file name and hands the file to the object that writes or reads it; a cancelled
// dialog gives an empty name and ends the command. The dialogs start in the folder stored under
// this settings key, which startModelFile sets when a mesh file is opened or saved. A mesh export
// reports its end through WriteCompleted, while scene and configuration files are handled by a
// direct call. Opening a scene also clears the undo stack.
const QString kWorkingDir = QStringLiteral("WorkingDir");
const QString kConfSuffix = QStringLiteral("conf");

QString workingDir()
{
    return QSettings().value(kWorkingDir).toString();
}

// Covers the cancelled dialog too, through the empty name. The suffix is compared in lower case,
// so A.CONF passes.
bool isConfName(const QString& name)
{
    return !name.isEmpty() && QFileInfo(name).suffix().toLower() == kConfSuffix;
}
} // namespace

void ModelMainWindow::SaveAsFile()
{
    const QString name
        = QFileDialog::getSaveFileName(this, tr("Save As ..."), workingDir(), tr("Files (*.stl *.obj);;"));
    if (!name.isEmpty() && !exportModelFile(name))
        QMessageBox::information(this, tr("Error"), tr("Could not support the file format"), QMessageBox::Ok);
}

// False means that no plugin took the suffix and nothing was started. The order is fixed: the
// signals are connected before StartWrite so that the completion cannot be missed, and the header
// and the scene's models go in before the write starts.
bool ModelMainWindow::exportModelFile(const QString& path)
{
    LoadingBar* bar = startModelFile(QFileInfo(path), tr("Saving model file:"));
    if (!bar)
        return false;
    QSharedPointer<ModelFile> file = mModelFile;
    QObject* source = file->GetQObject();
    connect(source, SIGNAL(WriteCompleted(uint)), this, SLOT(WriteCompleted(quint32)));
    connect(source, SIGNAL(WriteCompleted(uint)), bar, SLOT(close()));

    file->Open(path, QIODevice::WriteOnly);
    file->WriteHeader();
    mRenderWorldWindow->SaveModelFile(file);
    file->StartWrite();
    return true;
}

// The file object is released whatever the result; a count of 0 shows no message.
void ModelMainWindow::WriteCompleted(quint32 tricount)
{
    releaseRunningFile(sender());
    if (tricount != 0)
        QMessageBox::information(this, tr("Write Model File"), tr("Export Model File Completed."), QMessageBox::Ok);
}

void ModelMainWindow::openSceneFile()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open Scene File"), workingDir(), tr("Files (*.scene)"));
    if (name.isEmpty())
        return;
    mRenderWorldWindow->OpenSceneFile(name);
    // The commands find their models by pick id, and a loaded scene numbers its models anew.
    mUndoStack->clear();
}

void ModelMainWindow::saveSceneFile()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save Scene ..."), workingDir(), tr("Files (*.scene);;"));
    if (!name.isEmpty())
        mRenderWorldWindow->SaveSceneFile(name);
}

void ModelMainWindow::exportFile()
{
    const QString proposed = workingDir() + QLatin1Char('/') + mMachine.type + QLatin1Char('.') + kConfSuffix;
    QString name = QFileDialog::getSaveFileName(this, tr("Save Configuration file ..."), proposed,
                                                tr("Configuration files (*.conf);;"));
    if (!isConfName(name))
        return;
    QMessageBox box;
    box.setText(mProject->SaveProject(&name) ? tr("Configuration File Export Complete!")
                                             : tr("Configuration File Export failed!"));
    box.exec();
}

void ModelMainWindow::importFile()
{
    QString name = QFileDialog::getOpenFileName(this, tr("Open Configuration file"), workingDir(),
                                                tr("All files (*.conf);;"));
    if (!isConfName(name))
        return;
    const bool loaded = mProject->LoadProject(&name);
    // Taken over whether or not the load succeeded, so the window matches what the project now
    // holds.
    mMachine = mProject->GetMachine();
    mRecentFiles = mProject->GetRecentFiles();
    // setChecked emits no triggered signal, so machineTypeSwitch does not run here. A type that is
    // not in the list leaves all entries unchecked.
    for (QAction* action : qAsConst(mMachineActs))
        action->setChecked(action->data().toString() == mMachine.type);
    pushProject();
    if (!loaded) {
        QMessageBox box;
        box.setText(tr("Configuration File Import failed!"));
        box.exec();
    }
}
