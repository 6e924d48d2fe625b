// Files the user opens: the dialog, the command line, the recent files and drops on the 3D
// window all go through ProcessFile; a mesh file is read by the mesh plugin of its suffix on the
// plugin's own thread.

#include "modelmainwindow.h"

#include "loadingbar.h"
#include "modelfile.h"
#include "pluginhost.h"
#include "renderworldwindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {
const QString kWorkingDir = QStringLiteral("WorkingDir");
} // namespace

void ModelMainWindow::OpenFile()
{
    openFiles(QStringList());
}

void ModelMainWindow::openFiles(const QStringList& files)
{
    QString meshFilter;
    for (const QString& suffix : mModelSuffixes)
        meshFilter += QLatin1String(" *.") + suffix;
    mSlicedSuffixes.clear();
    for (const LcdMachine& row : LcdMachineTypes) {
        for (const QString& suffix : row.suffix.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!mSlicedSuffixes.contains(suffix))
                mSlicedSuffixes << suffix;
        }
    }
    QString slicedFilter;
    for (const QString& suffix : mSlicedSuffixes)
        slicedFilter += QLatin1String(" *.") + suffix + QLatin1Char(' ');

    QStringList names = files;
    if (names.isEmpty()) {
        const QString folder = QSettings().value(kWorkingDir).toString();
        const QString filter = tr("All files") + QLatin1Char('(') + meshFilter + slicedFilter + QLatin1String(");;")
            + tr("mesh files") + QLatin1Char('(') + meshFilter + QLatin1String(");;") + tr("Sliced files")
            + QLatin1Char('(') + slicedFilter + QLatin1String(");;");
        names = QFileDialog::getOpenFileNames(this, tr("Open File"), folder, filter);
    }
    for (const QString& name : names)
        ProcessFile(name);
}

void ModelMainWindow::ProcessFile(QString filename)
{
    if (filename.isEmpty() || !QFileInfo(filename).isFile())
        return;
    const bool ok = mModelSuffixes.contains(QFileInfo(filename).suffix().toLower()) ? importModelFile(filename)
                                                                                    : openSlicedFile(filename);
    if (!ok)
        QMessageBox::information(this, tr("Error"), tr("Could not support the file format"), QMessageBox::Ok);
    addRecentFile(filename);
}

void ModelMainWindow::OpenRecent()
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        ProcessFile(action->data().toString());
}

bool ModelMainWindow::loadModelPlugin(const QString& suffix)
{
    mModelFile = PluginHost::createFile<ModelFileInterface>(suffix);
    return !mModelFile.isNull();
}

LoadingBar* ModelMainWindow::startModelFile(const QFileInfo& info, const QString& description)
{
    if (!loadModelPlugin(info.suffix()))
        return nullptr;
    QSettings().setValue(kWorkingDir, info.absolutePath());

    auto* bar = new LoadingBar(0, 100, true);
    bar->setAttribute(Qt::WA_DeleteOnClose);
    bar->useCancelButton(false);
    bar->setDescription(description + info.fileName());
    connect(mModelFile->GetQObject(), SIGNAL(setProgress(qint64,qint64)), bar, SLOT(setProgress(qint64,qint64)));
    // The window holds only the newest file object; one still running when the next open or
    // save replaces it would be released under its worker.
    mRunningFiles << mModelFile;
    return bar;
}

void ModelMainWindow::releaseRunningFile(QObject* source)
{
    // Its deleter is deferred, so the object outlives the signal being delivered.
    for (int i = 0; i < mRunningFiles.size(); ++i) {
        if (mRunningFiles.at(i)->GetQObject() == source)
            mRunningFiles.removeAt(i--);
    }
}

bool ModelMainWindow::importModelFile(const QString& path)
{
    LoadingBar* bar = startModelFile(QFileInfo(path), tr("Importing stl file:"));
    if (!bar)
        return false;
    QSharedPointer<ModelFile> file = mModelFile;
    QObject* source = file->GetQObject();
    connect(source, SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>,QString)), this,
            SLOT(LoadedMesh(QSharedPointer<OlTriMesh>,QString)));
    connect(source, SIGNAL(ReadCompleted(QSharedPointer<OlTriMesh>,QString)), bar, SLOT(close()));

    file->Open(path, QIODevice::ReadOnly);
    file->StartRead();
    return true;
}

void ModelMainWindow::LoadedMesh(QSharedPointer<OlTriMesh> mesh, QString filepath)
{
    releaseRunningFile(sender());
    // A damaged or truncated file gives no mesh or one without faces: say so, add nothing.
    if (!mesh || mesh->faces.empty()) {
        QMessageBox::information(this, tr("Error"), tr("Could not read the file:") + QLatin1Char(' ') + filepath,
                                 QMessageBox::Ok);
        return;
    }
    mRenderWorldWindow->AddTriMesh(mesh, QStringLiteral("InstNode"), 3, filepath);
}
