/*
 * Writes a four-triangle binary STL by hand: an 80-byte header, a 4-byte count and 50 bytes per
 * triangle, 284 bytes in all or 154 when truncated.
 */
#include "stlfixture.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>

namespace OrlTest {

bool writeTetrahedronStl(const QString &path, bool truncated)
{
    const float v[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // Corner order makes the faces point outwards: 0, 2, 1 has the normal (0, 0, -100), straight
    // down.
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this QDataStream would write floats as 8-byte doubles and break the 50-byte triangle
    // layout.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData(QByteArray(80, ' ').constData(), 80);
    out << quint32(4);
    for (const auto &face : faces) {
        out << 0.0f << 0.0f << 0.0f;
        for (int corner : face)
            out << v[corner][0] << v[corner][1] << v[corner][2];
        out << quint16(0);
    }
    // Header and count (84 bytes), one whole triangle (50) and part of the next.
    const QByteArray written = truncated ? bytes.left(84 + 50 + 20) : bytes;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(written) == written.size();
}

} // namespace OrlTest
