/*
 * Builds a test solid from five axis-aligned boxes, writes it as a binary STL, and reads such a
 * file back for its triangle count and bounds. Writing goes down from block to face to grid cell
 * to triangle record, and the counts handed back up go into the header, so the body is built in
 * memory first. Each stream is set to little-endian, and to single precision where floats pass,
 * because QDataStream defaults to big-endian doubles.
 */
#include "bridgemodel.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <array>
#include <cfloat>

namespace EndToEnd {

// Together the blocks span x -24 to 34, y -5 to 22 and z 0 to 20. The tests compare the opened
// model with 58 x 27 x 20, so a moved corner can break them.
const Block kPillarLeft{{-24, -5, 0}, {-16, 5, 15}};
const Block kPillarRight{{16, -5, 0}, {24, 5, 15}};
const Block kDeck{{-24, -5, 15}, {24, 5, 20}};
const Block kOverhang{{-8, 12, 10}, {8, 22, 14}};
const Block kSmallPart{{28, -3, 0}, {34, 3, 6}};

namespace {

// Cells per face edge: five blocks of 6 faces of 2 * 29 * 29 triangles are 50,460 triangles.
constexpr int kCells = 29;

void writeTriangle(QDataStream &out, const QVector3D &a, const QVector3D &b, const QVector3D &c)
{
    const QVector3D n = QVector3D::normal(a, b, c);
    out << n.x() << n.y() << n.z();
    for (const QVector3D &p : {a, b, c})
        out << p.x() << p.y() << p.z();
    // Closes a record of 12 floats and 2 bytes, the 50 bytes that the size check in
    // stlTriangleCount counts on.
    out << quint16(0);
}

// One face of a block as a grid: origin corner and two edge vectors, wound so that the
// normal u x v points out of the block.
int writeFace(QDataStream &out, const QVector3D &origin, const QVector3D &u, const QVector3D &v)
{
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            // Corners come from the cell indices, not a running sum, so neighbouring cells compute
            // identical shared points and leave no cracks.
            const QVector3D p00 = origin + u * (float(i) / kCells) + v * (float(j) / kCells);
            const QVector3D p10 = origin + u * (float(i + 1) / kCells) + v * (float(j) / kCells);
            const QVector3D p01 = origin + u * (float(i) / kCells) + v * (float(j + 1) / kCells);
            const QVector3D p11 = origin + u * (float(i + 1) / kCells) + v * (float(j + 1) / kCells);
            writeTriangle(out, p00, p10, p11);
            writeTriangle(out, p00, p11, p01);
        }
    }
    return 2 * kCells * kCells;
}

int writeBlock(QDataStream &out, const Block &b)
{
    const QVector3D d = b.max - b.min;
    const QVector3D x(d.x(), 0, 0), y(0, d.y(), 0), z(0, 0, d.z());
    int count = 0;
    // The order of the two edges sets the facing: y x x gives -z, and swapping them would turn the
    // face inward.
    count += writeFace(out, b.min, y, x);                  // bottom, facing -z
    count += writeFace(out, b.min + z, x, y);              // top, facing +z
    count += writeFace(out, b.min, x, z);                  // front, facing -y
    count += writeFace(out, b.min + y, z, x);              // back, facing +y
    count += writeFace(out, b.min, z, y);                  // left, facing -x
    count += writeFace(out, b.min + x, y, z);              // right, facing +x
    return count;
}

} // namespace

int writeBridgeStl(const QString &path)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    int count = 0;
    for (const Block *block : {&kPillarLeft, &kPillarRight, &kDeck, &kOverhang, &kSmallPart})
        count += writeBlock(out, *block);

    QByteArray head(80, ' ');
    // Append keeps the 80 header bytes and puts the count at offset 80, where the readers seek.
    QDataStream headOut(&head, QIODevice::Append);
    headOut.setByteOrder(QDataStream::LittleEndian);
    headOut << quint32(count);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() || file.write(body) != body.size())
        return 0;
    return count;
}

int stlTriangleCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 84)
        return -1;
    file.seek(80);
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 count = 0;
    in >> count;
    // Widened to 64 bits so that a huge count cannot wrap. For 50,460 triangles the size must be
    // 2,523,084 bytes.
    return file.size() == 84 + 50 * qint64(count) ? int(count) : -1;
}

bool stlBounds(const QString &path, QVector3D &min, QVector3D &max)
{
    const int count = stlTriangleCount(path);
    QFile file(path);
    if (count <= 0 || !file.open(QIODevice::ReadOnly))
        return false;
    file.seek(84);
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    min = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
    max = -min;
    for (int triangle = 0; triangle < count; ++triangle) {
        float values[12];
        for (float &value : values)
            in >> value;
        quint16 attributes;
        in >> attributes;
        // Starts at 1 because values 0 to 2 hold the normal; the corners fill 3 to 11.
        for (int corner = 1; corner < 4; ++corner) {
            const QVector3D point(values[3 * corner], values[3 * corner + 1], values[3 * corner + 2]);
            for (int axis = 0; axis < 3; ++axis) {
                min[axis] = std::min(min[axis], point[axis]);
                max[axis] = std::max(max[axis], point[axis]);
            }
        }
    }
    return in.status() == QDataStream::Ok;
}

} // namespace EndToEnd
