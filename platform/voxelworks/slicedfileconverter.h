#pragma once
// Opens a sliced file for a viewer and saves it again in another (or the same) format of its
// machine. Opening fills the scene's machine, slice parameters and preview from the file and
// leaves its "print.info" in the work folder. Saving runs in two stages, both on worker
// threads: GenerateLayerImages stores every layer of the opened file as a layer file of the
// target's format in the work folder, then ZipFiles has the target's plugin assemble the
// container from them with the scene's parameters as they are then (the user may have edited
// them) and the per-layer parameters of "layerparas.csv" when the work folder holds one.
// The signals arrive on the converter's (GUI) thread. Deleting the converter stops and joins
// its workers.

#include "voxelworks_global.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

class Scene;
class SlicedFile;
class SlicedFileConverterPrivate;

class VOXELWORKS_EXPORT SlicedFileConverter : public QObject {
    Q_OBJECT

public:
    // workFolder ends with a separator; the converter writes only inside it.
    SlicedFileConverter(Scene *scene, const QString &workFolder, QObject *parent = nullptr);
    ~SlicedFileConverter() override;

    // False when no plugin serves the file or it cannot be read; GetSlicedFile() is then null
    // and the scene is left as it was.
    bool OpenSourceFile(const QString &path);
    QSharedPointer<SlicedFile> GetSlicedFile() const;

    // Starts the first stage; false (after generateImagesComplete(0)) when it cannot start.
    bool GenerateLayerImages(const QString &path);
    // The target of the current save, null when there is none.
    QSharedPointer<SlicedFile> GetSaveFile() const;
    QString GetSavedFilePath() const;
    // Starts the second stage with the layer files in dir (the work folder); ends with
    // writeComplete whether the container could be completed or not.
    bool ZipFiles(const QString &dir);
    // Abandons a save that has not been completed: the workers stop, the layer files go and
    // nothing takes the target's name (a file that had it stays as it was). A completed target
    // is left alone. True when a save was abandoned.
    bool deleteDestFile();

signals:
    void setProgress(qint64 done, qint64 total);
    // The layer count, or 0 when the layers could not be stored.
    void generateImagesComplete(quint32 layers);
    void writeComplete();

private:
    friend class SlicedFileConverterPrivate;
    SlicedFileConverterPrivate *d;
};
