#pragma once
// Layers of an opened sliced file, decoded on the GUI thread.

#include "checkimageland.h"

#include <QSharedPointer>

class SlicedFile;

class SlicedIsLandImage : public CheckImageLand {
    Q_OBJECT

public:
    // The file is shared for the source's lifetime or until replaced; the viewer sets the
    // current one before every layer change.
    explicit SlicedIsLandImage(QSharedPointer<SlicedFile> file);
    ~SlicedIsLandImage() override;

    void SetSlicedFile(QSharedPointer<SlicedFile> file);

public slots:
    bool GetLayerImage(int layer) override;
    virtual bool GetGroundImage(QImage &image);

private:
    QSharedPointer<SlicedFile> mFile;
};
