/*
 * Declares the object a host drives in one of two sequences. To write, it sets parameters, layer
 * count and preview, calls Open, stores layer files under GetLayerFileName and ends with
 * WriteFile. To read, it calls Open and ReadHeaders before the getters and exports, which work on
 * the fields those filled.
 */
#pragma once
// One orlins container, written from the slicer's layer files or opened for reading. Its
// layers have no table of positions: reading indexes them by scanning in order.

#include "slicedfile.h"

class OrlinsFilePrivate;

class OrlinsFile : public SlicedFile {
    Q_OBJECT

public:
    explicit OrlinsFile(const QStringList &suffixes);
    ~OrlinsFile() override;

    QObject *GetQObject() override;
    QString GetFilePath() const override;
    void SetStepCallback(std::function<void(int)> callback) override;
    bool SetMachineFile(const QString &iniPath) override;
    bool SetSliceParaFile(const QString &iniPath) override;
    void SetLayerCount(int count) override;
    bool SetLayerParaFile(const QString &path) override;
    // Changes image in place to the preview's size.
    bool SetPreviewImage(QImage &image) override;
    bool WriteFile(const QString &layerDir) override;
    bool Open(const QString &path, QIODevice::OpenMode mode) override;
    bool Close() override;
    QString GetLayerFileName(int layer) const override;
    bool ReadHeaders(const QString &dir) override;
    bool ExtractFiles(const QString &dir) override;
    bool ExportMachineFile(const QString &iniPath) override;
    bool ExportSliceParaFile(const QString &iniPath) override;
    bool ExportPrintInfo(const QString &iniPath) override;
    bool GetPreviewImage(QImage &out, const QString &dir) override;
    bool GetLayerImage(QImage *out, int layer) override;
    bool GetLayerBits(QBitArray &out, int layer) override;
    bool GetPerLayerPara(PerLayerPara &out, int layer) override;
    bool GetLayerParaState(bool *inUse) override;
    int GetLayerCount() const override;

signals:
    // fraction is the index of the layer just copied, total the layer count.
    void setProgress(qint64 fraction, qint64 total);
    // Sent at every end of WriteFile, failed or not, and by each Close.
    void fileClosed();

private:
    friend class OrlinsFilePrivate;
    // Owned; deleted in the destructor.
    OrlinsFilePrivate *d;
};
