#include "slicedfilepreview.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

// The 48-byte file header, the 96-byte parameter section and the preview section's 12-byte
// name come first; then the section length, the width, four unused bytes and the height.
constexpr qint64 kPreviewSectionOffset = 48 + 96 + 12;
constexpr qint64 kPixelDataOffset = kPreviewSectionOffset + 16;
// The section length counts the width, the unused bytes and the height before the pixels.
constexpr qint32 kSectionFixedSize = 12;
// Far above any printer's preview; keeps a damaged size from asking for a huge picture.
constexpr qint32 kMaxPreviewSide = 4096;
constexpr int kBytesPerPixel = 2;

// Five or six bits stretched to eight, the way the encoder's colour reduction is undone.
int expand5(int v) { return (v << 3) | (v >> 2); }
int expand6(int v) { return (v << 2) | (v >> 4); }

} // namespace

QImage readSlicedFilePreview(const QString &path)
{
    // A pipe or device under a sliced-file name would block the reader or never end.
    if (!QFileInfo(path).isFile())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kPreviewSectionOffset))
        return QImage();
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 length = 0, width = 0, height = 0;
    in >> length >> width;
    in.skipRawData(4);
    in >> height;
    if (in.status() != QDataStream::Ok || length <= kSectionFixedSize || width <= 0 || height <= 0
        || width > kMaxPreviewSide || height > kMaxPreviewSide)
        return QImage();

    // Every size is checked against the file before anything is allocated.
    const qint64 dataSize = qint64(length) - kSectionFixedSize;
    if (dataSize > file.size() - kPixelDataOffset)
        return QImage();
    const qint64 rowBytes = qint64(width) * kBytesPerPixel;
    const qint64 stride = (rowBytes + 3) / 4 * 4;
    const qint64 needed = stride * (height - 1) + rowBytes;
    if (dataSize < needed)
        return QImage();
    const QByteArray data = file.read(needed);
    if (data.size() != needed)
        return QImage();

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    for (int y = 0; y < height; ++y) {
        const uchar *row = bytes + y * stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Blue in bits 11 to 15, green in 5 to 10, red in 0 to 4.
            const int v = row[2 * x] | (row[2 * x + 1] << 8);
            out[x] = qRgb(expand5(v & 0x1f), expand6((v >> 5) & 0x3f), expand5(v >> 11));
        }
    }
    return image;
}
