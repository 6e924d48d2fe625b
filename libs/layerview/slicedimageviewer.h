#pragma once
// The layer view of the sliced-file window: shows the layers of the opened sliced file (plain
// or island-coloured), and single layer-image files opened from disk or dropped on it, whose
// folder it then steps through with Ctrl+arrows or Ctrl+wheel.

#include "layerimageview.h"
#include "slicedimagenavigate.h"

#include <QSharedPointer>

#include <memory>

class SlicedFile;
class SlicedIsLandImage;

class LAYERVIEW_EXPORT SlicedImageViewer : public LayerImageView {
    Q_OBJECT

public:
    explicit SlicedImageViewer(QWidget *parent = nullptr);
    ~SlicedImageViewer() override;

public slots:
    // Without a path, asks for one.
    void OpenFile(const QString *pFilePath = nullptr);
    void ValueChanged(int value);
    void SlicedFileOpened(QSharedPointer<SlicedFile> slicedfile, const QString &workdir);
    void SetIsLandCheck(bool trigger);
    void fitButtonClicked();

protected:
    void step(int direction) override;
    // Seams for the tests: the file dialog and the message for an unreadable file.
    virtual QString askImageFile();
    virtual void showCannotRead();

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void viewNextImage();
    void viewPrevImage();

    std::unique_ptr<SlicedIsLandImage> mIslandChecker;
    QSharedPointer<SlicedFile> mSlicedFile;
    QString mWorkFolder;
    SlicedImageNavigate mImageList;
};
