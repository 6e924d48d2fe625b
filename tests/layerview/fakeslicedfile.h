/*
 * Test code fills this object through its setters, and the code under test reads it back through
 * the SlicedFile interface. The layer count, the parameters and the images are separate pieces of
 * state: the count and the parameter list are sized once by the constructor, while the image list
 * has whatever length the test supplies. A layer can therefore exist for GetLayerCount() and still
 * have no image. No disk access takes place, so the path is just a label.
 */
#pragma once
// A sliced file held in memory for the panel and island-check tests: a layer count, per-layer
// parameters and whether the format carries them, layer images (one of which may be made
// unreadable), with every other operation failing.

#include "slicedfile.h"

#include <QSet>
#include <QVector>

class FakeSlicedFile : public SlicedFile {
public:
    explicit FakeSlicedFile(int layers, const QString &path = QStringLiteral("/nowhere/fake.olk"))
        : m_path(path), m_layers(layers), m_paras(layers)
    {
    }

    // Layers [first, last] get these values.
    void setParas(int first, int last, const PerLayerPara &para)
    {
        // The range is clipped at the end of the list: with 5 layers, setParas(3, 9) writes layers
        // 3 and 4. first has to be 0 or more.
        for (int i = first; i <= last && i < m_paras.size(); ++i)
            m_paras[i] = para;
    }
    // Layer i reads as images[i]; a layer listed in unreadable cannot be decoded.
    void setLayerImages(const QVector<QImage> &images, const QSet<int> &unreadable = {})
    {
        // Both members are replaced, so a call without the second argument makes earlier
        // unreadable layers readable again.
        m_images = images;
        m_unreadable = unreadable;
    }
    void setLayerParaState(bool has, bool inUse)
    {
        m_has = has;
        m_inUse = inUse;
    }

    QObject *GetQObject() override { return this; }
    QString GetFilePath() const override { return m_path; }
    void SetStepCallback(std::function<void(int)>) override {}
    bool SetMachineFile(const QString &) override { return false; }
    bool SetSliceParaFile(const QString &) override { return false; }
    void SetLayerCount(int) override {}
    bool SetLayerParaFile(const QString &) override { return false; }
    bool SetPreviewImage(QImage &) override { return false; }
    bool WriteFile(const QString &) override { return false; }
    bool Open(const QString &, QIODevice::OpenMode) override { return false; }
    bool Close() override { return false; }
    QString GetLayerFileName(int layer) const override { return QStringLiteral("fake_%1.png").arg(layer); }
    bool ReadHeaders(const QString &) override { return false; }
    bool ExtractFiles(const QString &) override { return false; }
    bool ExportMachineFile(const QString &) override { return false; }
    bool ExportSliceParaFile(const QString &) override { return false; }
    bool ExportPrintInfo(const QString &) override { return false; }
    bool GetPreviewImage(QImage &, const QString &) override { return false; }
    bool GetLayerImage(QImage *out, int layer) override
    {
        // The bound is the number of images, not m_layers. On failure *out keeps its old content.
        if (layer < 0 || layer >= m_images.size() || m_unreadable.contains(layer))
            return false;
        *out = m_images.at(layer);
        return true;
    }
    bool GetLayerBits(QBitArray &, int) override { return false; }
    bool GetPerLayerPara(PerLayerPara &out, int layer) override
    {
        // Unlike GetLayerImage(), a layer out of range overwrites out, with default parameters,
        // before false is returned.
        out = layer >= 0 && layer < m_paras.size() ? m_paras.at(layer) : PerLayerPara();
        return layer >= 0 && layer < m_paras.size();
    }
    bool GetLayerParaState(bool *inUse) override
    {
        // The two flags are independent: inUse is reported even when the return value says the
        // file has no layer parameters.
        if (inUse)
            *inUse = m_inUse;
        return m_has;
    }
    int GetLayerCount() const override { return m_layers; }

private:
    QString m_path;
    int m_layers;
    QVector<PerLayerPara> m_paras;
    QVector<QImage> m_images;
    QSet<int> m_unreadable;
    bool m_has = false;
    bool m_inUse = false;
};
