// The slicing run of the world window: the output path, the layers rendered and stored by the
// slicer, the container packed by the file plugin, and the report of print time and volume.
// One run at a time, on the GUI thread. The slicer's reports arrive queued, with the slicer as
// their context: a cancelled run (its slicer deleted) hears nothing more, and no dialog opens
// inside the slicer's own calls.
#include "renderworldwindow.h"
#include "renderworldwindow_slice_p.h"

#include "basenode.h"
#include "gpuslicer.h"
#include "lcdmachine.h"
#include "loadingbar.h"
#include "os_wrapper_functions.h"
#include "pluginhost.h"
#include "scene.h"
#include "slicedfile.h"
#include "viewcraftlog_p.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <memory>

namespace {

QString temporaryFolder()
{
    return OS_Wrapper_Functions::CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR")) + QLatin1Char('/');
}

} // namespace

QString WorldSlicing::printReport(uint seconds, float volume)
{
    const int hours = int(seconds / 60.0 / 60.0);
    const int minutes = int(seconds / 60.0 - hours * 60.0);
    return tr("The estimated total print time is approximately: ") + QString::number(hours) + tr("Hour ") +
           QString::number(minutes) + tr("Min ") + QStringLiteral("\r\n") +
           tr("The estimated total print volume is approximately: ") + QString::number(double(volume), 'f', 3) +
           tr("ml");
}

QString WorldSlicing::suffixFilter(const QStringList &suffixes)
{
    QString filter = tr("Sliced File") + QLatin1Char('(');
    for (const QString &suffix : suffixes)
        filter += QStringLiteral("*.") + suffix + QLatin1Char(' ');
    return filter + QStringLiteral(");;");
}

QString RenderWorldWindow::GetPrefixFileName()
{
    BaseNode *model = GetLastSelectedNode();
    if (!model)
        return QStringLiteral("/");
    const QString name = model->getFileName();
    return QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("unknow") : name);
}

GpuSlicer *RenderWorldWindow::GetSlicer()
{
    if (!slicer)
        slicer = new GpuSlicer(scene, QString());
    return slicer;
}

QString RenderWorldWindow::askSlicedFilePath(const QString &proposed, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, tr("Save Orlins file"), proposed, filter);
}

void RenderWorldWindow::doSlice()
{
    const QString prefix = GetPrefixFileName();
    if (prefix == QLatin1String("/"))
        return;
    const QString workingDir = QSettings().value(QStringLiteral("WorkingDir")).toString();
    const LcdMachine machine = scene->getMachine();
    const QStringList suffixes = machine.suffix.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString path = askSlicedFilePath(workingDir + prefix + QLatin1Char('.') + suffixes.value(0),
                                           WorldSlicing::suffixFilter(suffixes));
    if (!path.isEmpty())
        GenerateSlicedImages(path);
}

void RenderWorldWindow::GenerateSlicedImages(const QString &filepath)
{
    // The slicer's renderer makes its own context current to release its buffers.
    delete slicer;
    slicer = nullptr;
    makeCurrent();
    scene->SetPreviewImage(PreviewImage(800, 600));
    const QString folder = temporaryFolder();
    slicer = new GpuSlicer(scene, folder);
    qCDebug(lcViewcraft) << "GenerateSlicedImages" << folder;

    delete loadingBar;
    loadingBar = new LoadingBar(0, 100, true);
    loadingBar->useCancelButton(true);
    loadingBar->setDescription(QFileInfo(filepath).fileName() + tr(":Generating Sliced Images..."));

    connect(slicer, SIGNAL(setProgress(qint64, qint64)), loadingBar, SLOT(setProgress(qint64, qint64)));
    GpuSlicer *run = slicer;
    // The slot takes no count; a count of 0 is a failed run, which has nothing to pack.
    connect(
        slicer, &GpuSlicer::generateImagesComplete, run,
        [this, run](uint layers) {
            if (slicer != run)
                return;
            if (layers > 0)
                SaveSlicedFile();
            else
                slicingFailed(run->GetFilePath());
        },
        Qt::QueuedConnection);
    connect(loadingBar, &QDialog::rejected, this, [this] {
        if (!slicer)
            return;
        slicer->deleteLater();
        slicer = nullptr;
    });
    slicer->GenerateLayerImages(filepath);
}

void RenderWorldWindow::SaveSlicedFile()
{
    if (!slicer)
        return;
    loadingBar->setValue(0);
    loadingBar->useCancelButton(true);
    loadingBar->setDescription(QFileInfo(slicer->GetFilePath()).fileName() + tr(":Now Saving Sliced file..."));

    const QString folder = temporaryFolder();
    GpuSlicer *run = slicer;
    // The plugin reports the file closed even when the container came out incomplete; only a
    // complete one is reported as written.
    auto written = std::make_shared<bool>(false);
    connect(
        slicer, &GpuSlicer::writeComplete, run,
        [this, run, folder, written] {
            if (slicer == run && *written)
                slicingComplete(folder);
        },
        Qt::QueuedConnection);
    *written = slicer->ZipFiles(folder);
    if (!*written && slicer == run)
        slicingFailed(run->GetFilePath());
}

void RenderWorldWindow::slicingComplete(const QString &folder)
{
    const QString path = slicer->GetFilePath();
    uint seconds = 0;
    float volume = 0;
    slicer->GetPrintInfo(folder + QStringLiteral("print.info"), seconds, volume);
    loadingBar->accept();
    if (askPreviewSlicedFile(WorldSlicing::printReport(seconds, volume)))
        emit processFile(path);
}

void RenderWorldWindow::slicingFailed(const QString &path)
{
    loadingBar->accept();
    // Without a plugin for the suffix the slicer has told the user already.
    if (!PluginHost::createFile<SlicedFileInterface>(QFileInfo(path).suffix(), PluginHost::Search::FirstServing))
        return;
    showSlicingFailed(tr("The sliced file could not be written: ") + QDir::toNativeSeparators(path));
}

bool RenderWorldWindow::askPreviewSlicedFile(const QString &report)
{
    QMessageBox box;
    box.setText(report);
    QPushButton *preview = box.addButton(tr("Preview"), QMessageBox::AcceptRole);
    box.addButton(tr("OK"), QMessageBox::YesRole);
    box.exec();
    return box.clickedButton() == preview;
}

void RenderWorldWindow::showSlicingFailed(const QString &message)
{
    QMessageBox::warning(this, tr("Error"), message);
}
