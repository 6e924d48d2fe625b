#pragma once
// The sliced-file plugin interface. A sliced file is what a printer reads: the print parameters,
// a small preview and one encoded image per layer in one container. A plugin's root object
// implements SlicedFileInterface and hands out one SlicedFile per container.
//
// Calling orders the hosts follow:
//   write (the slicer): Open(path, WriteOnly); GetLayerFileName(i) per layer while the layer
//     images are stored in the layer folder; SetPreviewImage, SetMachineFile, SetSliceParaFile
//     (the machine first: the plate's pixel count comes from its resolution), SetLayerCount,
//     connect fileClosed and setProgress, WriteFile(layer folder); then ExportPrintInfo.
//   read (viewers, converter): Open(path, ReadOnly), ReadHeaders(folder), then the layer,
//     preview, parameter and export operations.
// Implementations declare the signals setProgress(qint64 fraction, qint64 total) and
// fileClosed(); hosts connect them through GetQObject(). SlicedFile has no meta-object of its
// own so that it can be shared as a header. Folder arguments are prefixes: file names are
// appended to them directly, so they end with a separator.

#include "perlayerpara.h"

#include <QBitArray>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class SlicedFile : public QObject {
public:
    explicit SlicedFile(const QStringList &suffixes = QStringList()) : m_suffixes(suffixes) {}

    virtual QStringList GetSuffixes() const { return m_suffixes; }
    virtual void SetSuffixes(const QStringList &suffixes) { m_suffixes = suffixes; }

    virtual QObject *GetQObject() = 0;
    // The path given to the last successful Open.
    virtual QString GetFilePath() const = 0;
    virtual void SetStepCallback(std::function<void(int)> callback) = 0;
    virtual bool SetMachineFile(const QString &iniPath) = 0;
    virtual bool SetSliceParaFile(const QString &iniPath) = 0;
    virtual void SetLayerCount(int count) = 0;
    virtual bool SetLayerParaFile(const QString &path) = 0;
    // Scales image to 224 x 168 (image is replaced by the scaled picture) and keeps it encoded.
    virtual bool SetPreviewImage(QImage &image) = 0;
    // Assembles the container from the stored values and the layer files in layerDir, emits
    // fileClosed and closes the file. True only when the container is complete; otherwise no
    // file is left under the target name.
    virtual bool WriteFile(const QString &layerDir) = 0;
    virtual bool Open(const QString &path, QIODevice::OpenMode mode) = 0;
    // Emits fileClosed; false when no file was open.
    virtual bool Close() = 0;
    // "<base name>_<layer>.<layer image key>"; safe to call from writer threads while open.
    virtual QString GetLayerFileName(int layer) const = 0;
    virtual bool ReadHeaders(const QString &dir) = 0;
    virtual bool ExtractFiles(const QString &dir) = 0;
    virtual bool ExportMachineFile(const QString &iniPath) = 0;
    virtual bool ExportSliceParaFile(const QString &iniPath) = 0;
    virtual bool ExportPrintInfo(const QString &iniPath) = 0;
    virtual bool GetPreviewImage(QImage &out, const QString &dir) = 0;
    virtual bool GetLayerImage(QImage *out, int layer) = 0;
    // One bit per pixel, row by row, set where the layer is lit.
    virtual bool GetLayerBits(QBitArray &out, int layer) = 0;
    // Fills out with the values stored for the layer; a layer the file cannot supply reads as
    // zeros.
    virtual bool GetPerLayerPara(PerLayerPara &out, int layer) = 0;
    // Whether the format carries per-layer parameters; through inUse, whether they are used.
    virtual bool GetLayerParaState(bool *inUse) = 0;
    // The layer count of the opened file, from the object's state.
    virtual int GetLayerCount() const = 0;

private:
    QStringList m_suffixes;
};

class SlicedFileInterface {
public:
    virtual ~SlicedFileInterface() = default;
    // The suffixes served, without the dot, in a fixed order.
    virtual QStringList GetSuffixes() const = 0;
    // A new closed file object, released through QObject::deleteLater by its last holder.
    virtual QSharedPointer<SlicedFile> Create() = 0;
};

#define SlicedFileInterface_iid "com.velmoria3d.Orlindesk.SlicedFileInterface"
Q_DECLARE_INTERFACE(SlicedFileInterface, SlicedFileInterface_iid)
