#pragma once
// The values of a scene file: little-endian, single-precision floats, strings as QDataStream
// writes them. Readers check every count against the bytes left on the device before they
// allocate, refuse floats that are not finite and tree branches deeper than kMaxTreeDepth, and
// report a breach through the stream's status, so a caller checks the status once at the end.

#include "supportrecords.h"
#include "treeinfo.h"
#include "vec.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <vector>

namespace SceneStream {

// Joints above joints; far more than a support tree ever has, few enough for the recursion.
constexpr int kMaxTreeDepth = 256;
// A TreeShapePara at the least: five empty strings and twelve floats.
constexpr qint64 kTreeShapeBytes = 5 * 4 + 12 * 4;

// Little-endian with single-precision floats, as every part of the file is written.
void setup(QDataStream &stream);
// Marks the stream corrupt (unless it already failed) and returns false.
bool fail(QDataStream &stream);
bool ok(const QDataStream &stream);
qint64 bytesLeft(const QDataStream &stream);

// An int32 count of records that take at least recordBytes each; fails when it is negative
// or the records cannot fit in what is left.
bool readCount(QDataStream &stream, qint32 &count, qint64 recordBytes);
bool readFloat(QDataStream &stream, float &value);
bool readPoint(QDataStream &stream, MV_AutoSupport::Vec3f &point);
void writePoint(QDataStream &stream, const MV_AutoSupport::Vec3f &point);
bool readString(QDataStream &stream, QString &text);

// An int32 count, then that many records read by readOne(stream, record), each taking at
// least recordBytes.
template <class T, class ReadOne>
bool readList(QDataStream &stream, std::vector<T> &list, qint64 recordBytes, ReadOne readOne)
{
    qint32 count = 0;
    if (!readCount(stream, count, recordBytes))
        return false;
    list.resize(size_t(count));
    for (T &record : list) {
        if (!readOne(stream, record))
            return false;
    }
    return true;
}

// count 32-bit words (floats or ints) in file order.
void writeWords(QDataStream &stream, const void *words, qint64 count);
bool readWords(QDataStream &stream, void *words, qint64 count);

// The bytes [offset, offset + length) of the stream's device; fails unless all are there.
QByteArray readSection(QDataStream &stream, quint32 offset, quint32 length);

} // namespace SceneStream

QDataStream &operator<<(QDataStream &stream, const TreeShapePara &shape);
QDataStream &operator>>(QDataStream &stream, TreeShapePara &shape);

namespace MV_AutoSupport {
// Pins and bars that do not have exactly two points are neither counted nor written.
QDataStream &operator<<(QDataStream &stream, const TreeInfo &info);
// The branch trees read belong to the caller; on a failure they are freed and info is left
// empty.
QDataStream &operator>>(QDataStream &stream, TreeInfo &info);
}
