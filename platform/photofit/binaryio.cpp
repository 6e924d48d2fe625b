/*
 * Reads and writes tagged, versioned binary files that are held whole in memory. Reading starts
 * with open, which loads the bytes and checks the header; the read methods then consume fields in
 * file order from one stream, and atCleanEnd confirms the result. Writing collects header and
 * fields in a byte array that save puts on disk.
 */
#include "binaryio_p.h"
#include "photofitlog_p.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPhotofit, "orl.photofit", QtInfoMsg)

namespace Fg {

namespace {
constexpr int kTagSize = 4;
constexpr qint16 kQuantMax = std::numeric_limits<qint16>::max();

void prepare(QDataStream &stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    // QDataStream otherwise stores floats as eight-byte doubles, which would break the size checks
    // based on sizeof(float).
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}
} // namespace

QString localPath(const std::string &path)
{
    return QString::fromLocal8Bit(path.data(), int(path.size()));
}

BinaryReader::BinaryReader() = default;
BinaryReader::~BinaryReader() = default;

bool BinaryReader::open(const std::string &path, const char *tag, quint32 version)
{
    m_path = path;
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPhotofit) << "cannot open" << file.fileName() << file.errorString();
        return false;
    }
    m_bytes = file.readAll();
    // The buffer works directly on m_bytes, so the array must stay unchanged while fields are
    // read.
    m_buffer = std::make_unique<QBuffer>(&m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_stream.setDevice(m_buffer.get());
    prepare(m_stream);
    // Requires all eight header bytes first, so the version read below cannot run short.
    if (m_bytes.size() < kTagSize + int(sizeof(quint32)) || !m_bytes.startsWith(QByteArray(tag, kTagSize))) {
        qCWarning(lcPhotofit) << file.fileName() << "is not a" << tag << "file";
        return false;
    }
    m_stream.skipRawData(kTagSize);
    quint32 fileVersion = 0;
    m_stream >> fileVersion;
    if (fileVersion != version) {
        qCWarning(lcPhotofit) << file.fileName() << "has version" << fileVersion << "instead of" << version;
        return false;
    }
    return true;
}

bool BinaryReader::holds(quint64 count, quint64 itemSize) const
{
    const quint64 left = quint64(m_buffer->bytesAvailable());
    // Divides instead of multiplying, since count * itemSize could overflow on a corrupt count.
    // With 10 bytes left and 4-byte items, at most 2 fit.
    return itemSize == 0 || count <= left / itemSize;
}

bool BinaryReader::readCount(quint32 &count)
{
    m_stream >> count;
    return m_stream.status() == QDataStream::Ok;
}

bool BinaryReader::readFloats(std::size_t count, std::vector<float> &values)
{
    if (!holds(count, sizeof(float)))
        return false;
    values.resize(count);
    for (float &v : values)
        m_stream >> v;
    // NaN and infinity count as failure, so values are finite whenever this returns true.
    return m_stream.status() == QDataStream::Ok
           && std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool BinaryReader::readQuantisedMorphs(quint32 morphCount, std::size_t valuesPerMorph, MorphSet &morphs)
{
    // Each morph takes one float plus two bytes per value, so three values need 10 bytes.
    if (!holds(morphCount, sizeof(float) + valuesPerMorph * sizeof(qint16)))
        return false;
    morphs.assign(morphCount, std::vector<float>(valuesPerMorph));
    for (std::vector<float> &morph : morphs) {
        float step = 0;
        m_stream >> step;
        if (!std::isfinite(step))
            return false;
        for (float &v : morph) {
            qint16 q = 0;
            m_stream >> q;
            v = float(q) * step;
        }
    }
    return m_stream.status() == QDataStream::Ok;
}

bool BinaryReader::readFloatMorphs(quint32 morphCount, std::size_t valuesPerMorph, MorphSet &morphs)
{
    if (!holds(morphCount, valuesPerMorph * sizeof(float)))
        return false;
    morphs.assign(morphCount, {});
    for (std::vector<float> &morph : morphs) {
        if (!readFloats(valuesPerMorph, morph))
            return false;
    }
    return true;
}

bool BinaryReader::atCleanEnd() const
{
    // Leftover bytes also fail, which catches a file whose counts do not match its contents.
    return m_stream.status() == QDataStream::Ok && m_buffer->atEnd();
}

BinaryWriter::BinaryWriter(const char *tag, quint32 version) : m_stream(&m_bytes, QIODevice::WriteOnly)
{
    prepare(m_stream);
    m_stream.writeRawData(tag, kTagSize);
    m_stream << version;
}

void BinaryWriter::writeFloats(const std::vector<float> &values)
{
    for (float v : values)
        m_stream << v;
}

void BinaryWriter::writeQuantisedMorphs(const MorphSet &morphs)
{
    for (const std::vector<float> &morph : morphs) {
        float largest = 0;
        for (float v : morph)
            largest = std::max(largest, std::abs(v));
        // Maps the largest magnitude to 32767: a largest value of 3.2767 gives a step of 0.0001,
        // and 1.0 is stored as 10000. An all-zero morph takes step 1 to avoid dividing by zero.
        const float step = largest > 0 ? largest / kQuantMax : 1.0f;
        m_stream << step;
        // The clamp keeps a quotient that rounding pushed past the limit from wrapping in qint16.
        for (float v : morph)
            m_stream << qint16(std::lround(std::clamp(v / step, -float(kQuantMax), float(kQuantMax))));
    }
}

void BinaryWriter::writeFloatMorphs(const MorphSet &morphs)
{
    // No counts or lengths are written here; the caller must store them for the reader.
    for (const std::vector<float> &morph : morphs)
        writeFloats(morph);
}

bool BinaryWriter::save(const std::string &path)
{
    QSaveFile file(localPath(path));
    // The order matters: commit replaces the target only after the open and the full write
    // succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        qCWarning(lcPhotofit) << "cannot write" << file.fileName() << file.errorString();
        return false;
    }
    return true;
}

} // namespace Fg
