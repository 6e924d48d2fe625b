#include "meshcodec_p.h"

#include "meshcodec.h"

#include <QDataStream>
#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

Q_LOGGING_CATEGORY(lcMeshCodec, "orl.meshcodec")

using StlWeld::Vertex;

namespace {

constexpr float kProgressStep = 0.01f;

// The record block is parsed in place rather than through a stream: it is the hot loop of
// every import.
void cornerAt(const char *record, int offset, float *corner)
{
    for (int i = 0; i < 3; ++i)
        corner[i] = qFromLittleEndian<float>(record + offset + 4 * i);
}

// "vertex x y z" after simplification; extra fields are ignored.
bool parseVertex(const QByteArray &line, float *corner)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 4 || fields.at(0) != "vertex")
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        corner[i] = fields.at(i + 1).toFloat(&ok);
        if (!ok)
            return false;
    }
    return true;
}

void appendTriangle(std::vector<Vertex> &corners, const float (&p)[3][3])
{
    const qint32 first = qint32(corners.size());
    for (int i = 0; i < 3; ++i)
        corners.push_back({p[i][0], p[i][1], p[i][2], first + i});
}

} // namespace

constexpr int MeshCodecPrivate::kCornerOffset[3];
constexpr char MeshCodecPrivate::kHeaderText[];

MeshCodecPrivate::MeshCodecPrivate(MeshCodec *owner) : owner(owner) {}

MeshCodecPrivate::~MeshCodecPrivate()
{
    closeFile();
}

void MeshCodecPrivate::closeFile()
{
    if (!file)
        return;
    file->close();
    delete file;
    file = nullptr;
}

void MeshCodecPrivate::run()
{
    mutex.lock();
    const Mode runMode = mode;
    const QList<QSharedPointer<OlTriMesh>> queue = writeQueue;
    mutex.unlock();

    if (runMode == ReadMode) {
        const QSharedPointer<OlTriMesh> mesh = read();
        emit owner->ReadCompleted(mesh, path);
        return;
    }
    if (file && file->isOpen()) {
        QDataStream out(file);
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (const QSharedPointer<OlTriMesh> &mesh : queue) {
            if (mesh)
                writeMesh(out, *mesh);
        }
        file->seek(kHeaderSize);
        out << quint32(trianglesWritten);
        // Hosts open the file as soon as they hear of completion, before Close() runs.
        file->flush();
    }
    emit owner->WriteCompleted(uint(trianglesWritten));
}

QSharedPointer<OlTriMesh> MeshCodecPrivate::read()
{
    if (!file || !file->isOpen())
        return {};
    fileSize = file->size();
    if (fileSize == 0)
        return {};
    lastProgress = 0.0f;
    try {
        const bool ascii = isAscii();
        if (!file->seek(0))
            return {};
        return ascii ? readAscii() : readBinary();
    } catch (const std::bad_alloc &) {
        qCDebug(lcMeshCodec) << "too big !!??";
        return {};
    }
}

bool MeshCodecPrivate::isAscii()
{
    if (!file->seek(0) || file->read(5) != "solid")
        return false;
    file->readLine();
    const QByteArray second = file->readLine().trimmed();
    return second.startsWith("facet") || second.startsWith("endsolid");
}

QSharedPointer<OlTriMesh> MeshCodecPrivate::readAscii()
{
    file->readLine();
    std::vector<Vertex> corners;
    while (!file->atEnd()) {
        const QByteArray facet = file->readLine().simplified();
        if (facet.startsWith("endsolid"))
            break;
        if (!facet.startsWith("facet normal"))
            return {};
        if (!file->readLine().simplified().startsWith("outer loop"))
            return {};
        float p[3][3];
        for (float *corner : p) {
            if (!parseVertex(file->readLine(), corner))
                return {};
        }
        if (!file->readLine().trimmed().startsWith("endloop"))
            return {};
        if (!file->readLine().trimmed().startsWith("endfacet"))
            return {};
        if (!StlWeld::isDegenerate(p[0], p[1], p[2]))
            appendTriangle(corners, p);
        reportProgress(float(file->pos()) / float(fileSize));
    }
    return StlWeld::weld(corners);
}

QSharedPointer<OlTriMesh> MeshCodecPrivate::readBinary()
{
    // A file too short to hold a count holds no triangles.
    quint32 count = 0;
    if (fileSize >= kRecordsOffset) {
        if (!file->seek(kHeaderSize))
            return {};
        QDataStream in(file);
        in.setByteOrder(QDataStream::LittleEndian);
        in >> count;
        if (in.status() != QDataStream::Ok)
            return {};
    }
    const qint64 blockSize = qint64(kRecordSize) * count;
    const qint64 needed = kRecordsOffset + blockSize;
    if (fileSize > needed + kTrailingSlack)
        return {};
    // A count that claims more records than the file holds is a truncated or foreign file;
    // nothing is allocated from it.
    if (count > 0 && fileSize < needed) {
        qCDebug(lcMeshCodec) << "triangle count" << count << "needs" << needed << "bytes, file has" << fileSize;
        return {};
    }

    std::unique_ptr<char[]> block(new (std::nothrow) char[size_t(blockSize)]);
    if (!block) {
        qCDebug(lcMeshCodec) << "too big !!??";
        return {};
    }
    if (file->read(block.get(), blockSize) != blockSize)
        return {};

    std::vector<Vertex> corners;
    corners.reserve(3 * size_t(count));
    qCDebug(lcMeshCodec) << "we wants:" << 3 * qint64(count) << "capacity:" << qint64(corners.capacity());

    const float total = float(count);
    for (quint32 i = 0; i < count; ++i) {
        const char *record = block.get() + qint64(kRecordSize) * i;
        float p[3][3];
        for (int c = 0; c < 3; ++c)
            cornerAt(record, kCornerOffset[c], p[c]);
        if (!StlWeld::isDegenerate(p[0], p[1], p[2]))
            appendTriangle(corners, p);
        reportProgress(float(i) / total);
    }
    block.reset();
    return StlWeld::weld(corners);
}

void MeshCodecPrivate::reportProgress(float fraction)
{
    if (fraction > lastProgress + kProgressStep) {
        lastProgress = fraction;
        emit owner->setProgress(qint64(fraction * 100.0f), 100);
    }
}

bool MeshCodecPrivate::writeHeader()
{
    if (!file || !file->isOpen())
        return false;
    QByteArray header(kHeaderSize, '\0');
    std::memcpy(header.data(), kHeaderText, sizeof(kHeaderText) - 1);
    QDataStream out(file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(header.constData(), kHeaderSize);
    out << quint32(0);
    trianglesWritten = 0;
    return out.status() == QDataStream::Ok;
}

void MeshCodecPrivate::writeMesh(QDataStream &out, const OlTriMesh &mesh)
{
    const int vertexCount = int(mesh.vertices.size());
    for (const trimesh::TriMesh::Face &face : mesh.faces) {
        // A face that points past the vertex list is skipped rather than read out of bounds.
        if (face[0] < 0 || face[1] < 0 || face[2] < 0 || face[0] >= vertexCount || face[1] >= vertexCount
            || face[2] >= vertexCount)
            continue;
        const trimesh::vec3 &a = mesh.vertices[size_t(face[0])];
        const trimesh::vec3 &b = mesh.vertices[size_t(face[1])];
        const trimesh::vec3 &c = mesh.vertices[size_t(face[2])];
        const trimesh::vec3 u = b - a;
        const trimesh::vec3 v = c - a;
        trimesh::vec3 n(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        n = length == 0.0f ? trimesh::vec3(0.0f, 0.0f, 1.0f) : n * (1.0f / length);
        const trimesh::vec3 *fields[] = {&n, &a, &b, &c};
        for (const trimesh::vec3 *p : fields)
            out << (*p)[0] << (*p)[1] << (*p)[2];
        out << quint16(0);
        ++trianglesWritten;
    }
}
