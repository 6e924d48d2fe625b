// Saving from the sliced-file viewer: again as a sliced file of the file's machine, in two
// stages through the converter, or the voxel meshes as a mesh file through a mesh plugin.

#include "slicedimage3dviewer.h"

#include "instnode.h"
#include "layerviewlog_p.h"
#include "lcdmachine.h"
#include "loadingbar.h"
#include "maininstfilter.h"
#include "modelfile.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedfileconverter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kWorkingDirKey = QStringLiteral("WorkingDir");

QString patterns(const QStringList &suffixes)
{
    QString text;
    for (const QString &suffix : suffixes)
        text += QStringLiteral(" *.") + suffix + QLatin1Char(' ');
    return text;
}

// The slicing dialog opens its file dialog here, so a folder is stored, never a file.
void rememberFolder(const QString &path)
{
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(kWorkingDirKey, QFileInfo(path).absolutePath());
}

} // namespace

QStringList SlicedImage3DViewer::slicedSuffixes() const
{
    const QString source = QFileInfo(mConverter->GetSlicedFile()->GetFilePath()).suffix();
    QStringList suffixes;
    for (const LcdMachine &row : LcdMachineTypes) {
        suffixes = row.suffix.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (suffixes.contains(source, Qt::CaseSensitive))
            break;
    }
    // After the walk without a match, the last row's list stands.
    return suffixes;
}

void SlicedImage3DViewer::SaveFile()
{
    if (!mConverter || !mConverter->GetSlicedFile())
        return;
    const QStringList sliced = slicedSuffixes();
    const QStringList meshes = {QStringLiteral("obj"), QStringLiteral("stl")};
    const QString filter = tr("Sliced file") + QLatin1Char('(') + patterns(sliced) + QStringLiteral(");;")
                           + tr("Mesh file") + QLatin1Char('(') + patterns(meshes) + QStringLiteral(");;");
    const QString start = QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
                              .value(kWorkingDirKey)
                              .toString();
    const QString path = askSaveFileName(tr("Save Sliced file"), start, filter);
    if (path.isEmpty())
        return;
    rememberFolder(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (sliced.contains(suffix))
        GenerateSlicedImages(path);
    else if (meshes.contains(suffix))
        SaveModelFile(path);
}

void SlicedImage3DViewer::GenerateSlicedImages(const QString &path)
{
    if (!mConverter)
        return;
    auto *bar = new LoadingBar(0, 100, true);
    bar->setValue(0);
    bar->useCancelButton(true);
    bar->setDescription(QFileInfo(path).fileName() + tr(":Generating Sliced Images..."));
    connect(mConverter, &SlicedFileConverter::setProgress, bar, &LoadingBar::setProgress, Qt::UniqueConnection);
    // Tied to the window: once it is gone, a late report reaches nothing.
    QPointer<LoadingBar> window(bar);
    connect(mConverter, &SlicedFileConverter::generateImagesComplete, bar, [this, window, path](quint32 layers) {
        if (!window)
            return;
        SaveSlicedFile(window);
        // No layers stored: the target could not be opened or a layer not be stored; the window
        // has closed as after a save, so the user is told.
        if (layers == 0)
            reportUnsaved(path);
    });
    connect(bar, &QDialog::finished, bar, &QObject::deleteLater);
    SlicedFileConverter *converter = mConverter;
    connect(bar, &QDialog::finished, converter, [converter] { converter->deleteDestFile(); });
    mConverter->GenerateLayerImages(path);
}

void SlicedImage3DViewer::SaveSlicedFile(LoadingBar *processBar)
{
    if (!mConverter || !mConverter->GetSaveFile()) {
        if (processBar)
            processBar->close();
        return;
    }
    qCDebug(lcLayerView) << "SaveSlicedFile Called" << mConverter->GetSavedFilePath();
    if (processBar) {
        processBar->setValue(0);
        processBar->useCancelButton(true);
        processBar->setDescription(QFileInfo(mConverter->GetSavedFilePath()).fileName()
                                   + tr(":Now Saving Sliced file..."));
        connect(mConverter, &SlicedFileConverter::setProgress, processBar, &LoadingBar::setProgress,
                Qt::UniqueConnection);
        connect(mConverter, &SlicedFileConverter::writeComplete, processBar, &QWidget::close, Qt::UniqueConnection);
        // The converter drops a target it could not complete. A save the user abandoned has
        // lost its window by then, and with it this report.
        const QString path = mConverter->GetSavedFilePath();
        connect(mConverter, &SlicedFileConverter::writeComplete, processBar, [this, path] {
            if (mConverter && !mConverter->GetSaveFile())
                reportUnsaved(path);
        });
    }
    if (!mConverter->ZipFiles(workFolder()) && processBar)
        processBar->close();
}

bool SlicedImage3DViewer::loadPlugin(const QString &suffix)
{
    mModelFile = PluginHost::createFile<ModelFileInterface>(suffix, PluginHost::Search::FirstServing);
    return !mModelFile.isNull();
}

bool SlicedImage3DViewer::SaveModelFile(const QString &path)
{
    qCDebug(lcLayerView) << "SlicedImage3DViewer::SaveModelFile" << path;
    if (!loadPlugin(QFileInfo(path).suffix())) {
        information(tr("Error"), tr("Could not support the file format"));
        return false;
    }
    rememberFolder(path);
    auto *bar = new LoadingBar(0, 100, true);
    bar->useCancelButton(false);
    bar->setDescription(tr("Saving model file:") + QFileInfo(path).fileName());
    connect(bar, &QDialog::finished, bar, &QObject::deleteLater);
    QObject *file = mModelFile->GetQObject();
    connect(file, SIGNAL(WriteCompleted(quint32)), this, SLOT(WriteCompleted(quint32)));
    connect(file, SIGNAL(WriteCompleted(quint32)), bar, SLOT(close()));
    connect(file, SIGNAL(setProgress(qint64, qint64)), bar, SLOT(setProgress(qint64, qint64)));
    // A target that cannot be created would leave the window waiting for a write that never runs.
    if (!mModelFile->Open(path, QIODevice::WriteOnly)) {
        bar->close();
        reportUnsaved(path);
        return false;
    }
    mModelFile->WriteHeader();
    if (InstNode *root = scene ? scene->GetMeshRoot() : nullptr)
        MainInstFilter::SaveModelFile(root, mModelFile, false);
    mModelFile->StartWrite();
    return true;
}

void SlicedImage3DViewer::WriteCompleted(quint32 tricount)
{
    if (tricount != 0)
        information(tr("Write Model File"), tr("Export Model File Completed."));
}

void SlicedImage3DViewer::reportUnsaved(const QString &path)
{
    information(tr("Error"), tr("Could not write the file:") + QLatin1Char(' ') + path);
}

QString SlicedImage3DViewer::askSaveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, caption, folder, filter);
}
