#pragma once
// The handler states and options every codec shares. A codec derives from CodecImageHandler,
// passes its traits and implements write() and decodeBody(); everything about the header, the
// states and the options lives here.
//
// States: 0 header not read yet, 1 header read and valid, 2 error (every later read fails).

#include "codecframe.h"

#include <QImage>
#include <QImageIOHandler>
#include <QVector>

class CodecImageHandler : public QImageIOHandler {
public:
    enum class Kind { Layer, Preview };
    enum class KeyTest {
        Exact,            // the first bytes equal the key over its length
        LowerCaseContains // the zero-terminated text, lower-cased, contains the lower-cased key
    };
    struct Traits {
        const char *key;
        const char *handlerName;
        QDataStream::ByteOrder byteOrder;
        Kind kind;
        KeyTest keyTest;
    };

    explicit CodecImageHandler(const Traits &traits);

    QByteArray name() const override;
    bool canRead() const override;
    bool read(QImage *image) override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // The static header test: peeks, so the device stays where it was.
    static bool canRead(QIODevice *device, const Traits &traits);

protected:
    // Decodes what follows the header into image, which has the header's size and is black.
    virtual bool decodeBody(QDataStream &in, QImage *image) = 0;

    const Traits &traits() const { return m_traits; }
    const CodecFrame::FileHeader &header() const { return m_header; }
    // The level count to write: the Quality option, at least 1.
    quint32 writeLevelCount() const { return m_levelCount < 1 ? 1u : quint32(m_levelCount); }
    void setRecords(const QVector<CodecFrame::LayerRecord> &records) { m_records = records; }
    void addRecord(const CodecFrame::LayerRecord &record) { m_records.append(record); }

    // A header for an image about to be written; false when the image cannot be stored.
    bool startWrite(const QImage &image, CodecFrame::FileHeader *header) const;
    // Writes a complete encoded file at the device position and leaves the device after the
    // field a patch-in-place writer would have written last (lastFieldEnd, from the file start).
    bool finishWrite(const QByteArray &file, int lastFieldEnd);

private:
    bool readFileHeader();

    Traits m_traits;
    int m_state = 0;
    CodecFrame::FileHeader m_header;
    qint64 m_headerPos = 0;
    qint64 m_levelCount = 0; // the Quality option, or the header's field once read
    QVector<CodecFrame::LayerRecord> m_records;
};
