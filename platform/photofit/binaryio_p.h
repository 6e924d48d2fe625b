#pragma once
// The shared frame of the layer's model files: a four-letter tag and a version, then
// little-endian fields. A reader checks every count against the bytes left before it allocates.

#include "morphmodel.h"

#include <QByteArray>
#include <QDataStream>

#include <memory>
#include <string>

class QBuffer;

namespace Fg {

class BinaryReader {
public:
    BinaryReader();
    ~BinaryReader();
    // Reads the whole file; false when it cannot be opened or does not start with tag and version.
    bool open(const std::string &path, const char *tag, quint32 version);
    QDataStream &stream() { return m_stream; }
    // Whether `count` items of `itemSize` bytes are still to be read.
    bool holds(quint64 count, quint64 itemSize) const;
    bool readCount(quint32 &count);
    bool readFloats(std::size_t count, std::vector<float> &values);
    // Morphs stored as a float step per morph and a 16-bit multiple of it per value.
    bool readQuantisedMorphs(quint32 morphCount, std::size_t valuesPerMorph, MorphSet &morphs);
    bool readFloatMorphs(quint32 morphCount, std::size_t valuesPerMorph, MorphSet &morphs);
    // True when every read succeeded and nothing is left over.
    bool atCleanEnd() const;
    const std::string &path() const { return m_path; }

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    QDataStream m_stream;
    std::string m_path;
};

class BinaryWriter {
public:
    BinaryWriter(const char *tag, quint32 version);
    QDataStream &stream() { return m_stream; }
    void writeFloats(const std::vector<float> &values);
    void writeQuantisedMorphs(const MorphSet &morphs);
    void writeFloatMorphs(const MorphSet &morphs);
    // Writes the collected bytes to path, replacing the file only once all of it was written.
    bool save(const std::string &path);

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

QString localPath(const std::string &path);

} // namespace Fg
