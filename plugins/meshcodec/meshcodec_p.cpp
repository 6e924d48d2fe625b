#include "meshcodec_p.h"

#include "mappedread_p.h"
#include "meshcodec.h"
#include "stlasciireader_p.h"
#include "stlwelder_p.h"

#include <QDataStream>
#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcMeshCodec, "orl.meshcodec", QtInfoMsg)

namespace {

constexpr float kProgressStep = 0.01f;

// Takes the pages of a mapped file that lie wholly inside [begin, end) out of this process's
// memory once they are read; they stay in the page cache, so nothing is read twice from disk.
void releaseMappedPages(const char *begin, const char *end)
{
#ifdef Q_OS_LINUX
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(begin) + page - 1) & ~(page - 1);
    const quintptr to = quintptr(end) & ~(page - 1);
    if (from < to)
        madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_DONTNEED);
#else
    Q_UNUSED(begin)
    Q_UNUSED(end)
#endif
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
        const bool counted = file->seek(kHeaderSize);
        out << quint32(trianglesWritten);
        // Hosts open the file as soon as they hear of completion, before Close() runs. A file
        // that could not be written whole (a full disk) holds no usable triangle.
        if (!file->flush() || !counted || out.status() != QDataStream::Ok) {
            qCWarning(lcMeshCodec) << "could not write" << path << file->errorString();
            trianglesWritten = 0;
        }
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
        // The file is read where it lies; a file system that cannot map it gets it copied.
        MappedRead mapping(file, fileSize);
        QByteArray copy;
        if (!mapping.data()) {
            if (!file->seek(0))
                return {};
            copy = file->readAll();
        }
        const char *data = mapping.data() ? mapping.data() : copy.constData();
        const qint64 size = mapping.data() ? fileSize : qint64(copy.size());
        const bool mapped = mapping.data();
        QSharedPointer<OlTriMesh> mesh;
        if (StlAsciiReader::recognises(data, size)) {
            mesh = readAscii(data, size, [&] {
                mapping.release();
                copy.clear();
            });
        } else {
            mesh = readBinary(data, size, mapped);
        }
        if (mapping.lost()) {
            qCWarning(lcMeshCodec) << "the file shrank while it was read:" << path;
            return {};
        }
        return mesh;
    } catch (const std::bad_alloc &) {
        qCDebug(lcMeshCodec) << "too big !!??";
        return {};
    }
}

QSharedPointer<OlTriMesh> MeshCodecPrivate::readAscii(const char *data, qint64 size,
                                                      const std::function<void()> &releaseText)
{
    const StlAsciiReader::Progress progress = [this](float fraction) { reportProgress(fraction); };
    StlAsciiReader reader(data, size, progress);
    if (!reader.read())
        return {};
    // The text is not needed for welding.
    releaseText();
    return StlWelder::weld({reader.triangles(), reader.triangleCount(), StlWelder::kTriangleBytes});
}

QSharedPointer<OlTriMesh> MeshCodecPrivate::readBinary(const char *data, qint64 size, bool mapped)
{
    // A file too short to hold a count holds no triangles.
    const quint32 count = size >= kRecordsOffset ? qFromLittleEndian<quint32>(data + kHeaderSize) : 0;
    const qint64 needed = kRecordsOffset + qint64(kRecordSize) * count;
    if (size > needed + kTrailingSlack)
        return {};
    // A count that claims more records than the file holds is a truncated or foreign file;
    // nothing is allocated from it.
    if (count > 0 && size < needed) {
        qCDebug(lcMeshCodec) << "triangle count" << count << "needs" << needed << "bytes, file has" << size;
        return {};
    }
    const StlWelder::Triangles triangles{data + kRecordsOffset + kCornerOffset[0], count, kRecordSize};
    return StlWelder::weld(triangles, [this](float fraction) { reportProgress(fraction); },
                           mapped ? StlWelder::Release(releaseMappedPages) : StlWelder::Release());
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
