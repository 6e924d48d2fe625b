/*
 * Feeds the layer view from two sources. Image files picked, dropped or stepped to all pass
 * through OpenFile, which puts them straight into the scene. Layers of the opened sliced file go
 * through ValueChanged to the island checker, whose signal delivers the image to showCheckedImage.
 */
#include "slicedimageviewer.h"

#include "layerviewlog_p.h"
#include "slicedfile.h"
#include "slicedimagescene.h"
#include "slicedislandimage.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

} // namespace

SlicedImageViewer::SlicedImageViewer(QWidget *parent) : LayerImageView(parent)
{
    setAcceptDrops(true);
}

SlicedImageViewer::~SlicedImageViewer() = default;

QString SlicedImageViewer::askImageFile()
{
    // Where the last image came from, so that the next one is a click away.
    const QString folder = mImageList.GetImagePathDir();
    return QFileDialog::getOpenFileName(
        this, tr("Open Image File"),
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder, tr("Image Files (*.orlinImg *.olkImg *.orlinsImg *.olpImg)"));
}

void SlicedImageViewer::showCannotRead()
{
    QMessageBox box;
    box.setText(QStringLiteral("Can not read file"));
    box.exec();
}

void SlicedImageViewer::OpenFile(const QString *pFilePath)
{
    // A cancelled dialog yields an empty path, which ends the call with the view unchanged.
    const QString path = pFilePath ? *pFilePath : askImageFile();
    if (path.isEmpty())
        return;
    qCDebug(lcLayerView) << "OpenFile" << path;
    // No format named: the layer codecs recognise their files by content.
    QImageReader reader(path);
    const QImage image = reader.read();
    // A failed read leaves the shown image and the file list as they are. When stepping, the list
    // index has already moved, so the next step in that direction goes past the unreadable file.
    if (image.isNull()) {
        showCannotRead();
        return;
    }
    if (imageScene()) {
        imageScene()->loadedImage(image, true);
        fitImage();
    }
    mImageList.UpdateImageList(path);
}

void SlicedImageViewer::ValueChanged(int value)
{
    // Remembered so that SetIsLandCheck can request the same layer again in the other mode.
    mCurrentLayer = value;
    if (!mIslandChecker) {
        mIslandChecker = std::make_unique<SlicedIsLandImage>(mSlicedFile);
        connect(mIslandChecker.get(), &CheckImageLand::CheckImageChanged, this, &SlicedImageViewer::showCheckedImage);
    }
    // The checker is created once and kept across files, so it gets the current file and mode on
    // each call, before the layer is requested.
    mIslandChecker->SetSlicedFile(mSlicedFile);
    mIslandChecker->SetIslandMode(mIslandCheck);
    mIslandChecker->ValueChanged(value);
}

void SlicedImageViewer::SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir)
{
    mSlicedFile = std::move(slicedfile);
    mWorkFolder = workdir;
    // Reads mSlicedFile, so the new file has to be stored first.
    ValueChanged(0);
    fitImage();
}

void SlicedImageViewer::SetIsLandCheck(bool trigger)
{
    mIslandCheck = trigger;
    ValueChanged(mCurrentLayer);
}

void SlicedImageViewer::fitButtonClicked()
{
    toggleFitAndActualSize();
}

void SlicedImageViewer::step(int direction)
{
    if (direction > 0)
        viewNextImage();
    else
        viewPrevImage();
}

void SlicedImageViewer::viewNextImage()
{
    QString path;
    if (mImageList.GetNextImage(path))
        OpenFile(&path);
}

void SlicedImageViewer::viewPrevImage()
{
    QString path;
    if (mImageList.GetPrevImage(path))
        OpenFile(&path);
}

void SlicedImageViewer::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

void SlicedImageViewer::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(kUriList))
        event->acceptProposedAction();
}

void SlicedImageViewer::dropEvent(QDropEvent *event)
{
    // Opens the first local file and ignores the rest. A web address has an empty local path and
    // is passed over.
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) {
            event->acceptProposedAction();
            OpenFile(&path);
            return;
        }
    }
}
