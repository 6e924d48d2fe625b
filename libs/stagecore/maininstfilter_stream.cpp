// One model of a scene file: its mesh block and its run of sections.

#include "maininstfilter.h"

#include "instnode.h"
#include "object3d.h"
#include "scenenodeheaderdef.h"
#include "scenestream_p.h"
#include "supportinstfilter.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

namespace {
constexpr int kMeshReserved = 8;
constexpr qint64 kVertexBytes = 12;
constexpr qint64 kFaceBytes = 12;
constexpr qint64 kColourBytes = 16;
constexpr qint64 kUvBytes = 8;
// The state section holds two int32, the position section three floats.
constexpr quint32 kStateBytes = 8;
constexpr quint32 kPositionBytes = 12;
constexpr unsigned kWholeModel = MainInstFilter::Model | MainInstFilter::Hollow | MainInstFilter::Texts;

// Length of a list in 4-byte words, the unit of readWords and writeWords: 10 vertices of 12 bytes
// give 30. An empty list is fine, as sizeof does not evaluate list[0].
template <class List>
qint64 words(const List &list)
{
    return qint64(list.size() * sizeof(list[0]) / 4);
}

// Views the elements as plain floats, so it suits vertices, colours and texture coordinates but
// not faces, which hold integers.
template <class List>
bool allFinite(const List &list)
{
    const auto *values = reinterpret_cast<const float *>(list.data());
    const qint64 count = words(list);
    for (qint64 i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// With 8 vertices the indices 0 to 7 pass, while -1 and 8 do not. A mesh without faces passes.
bool facesInside(const OlTriMesh &mesh)
{
    const int count = int(mesh.vertices.size());
    for (const trimesh::TriMesh::Face &face : mesh.faces) {
        for (int i = 0; i < 3; ++i) {
            if (face[i] < 0 || face[i] >= count)
                return false;
        }
    }
    return true;
}
} // namespace

QDataStream &MainInstFilter::StreamOut(QDataStream &stream, QSharedPointer<OlTriMesh> &mesh)
{
    // A null mesh is written as an empty one: four zero counts and eight reserved zeros, 48 bytes
    // in all.
    static const OlTriMesh empty;
    const OlTriMesh &m = mesh ? *mesh : empty;
    // A mesh the reader would refuse is not written: the whole save fails instead.
    if (!facesInside(m)) {
        stream.setStatus(QDataStream::WriteFailed);
        return stream;
    }
    // The order of the counts, and of the four lists after them, is the file layout; StreamIn
    // reads them in the same order.
    stream << qint32(m.vertices.size()) << qint32(m.faces.size()) << qint32(m.colors.size())
           << qint32(m.texcoords.size());
    for (int i = 0; i < kMeshReserved; ++i)
        stream << qint32(0);
    SceneStream::writeWords(stream, m.vertices.data(), words(m.vertices));
    SceneStream::writeWords(stream, m.faces.data(), words(m.faces));
    SceneStream::writeWords(stream, m.colors.data(), words(m.colors));
    SceneStream::writeWords(stream, m.texcoords.data(), words(m.texcoords));
    return stream;
}

QDataStream &MainInstFilter::StreamIn(QDataStream &stream, QSharedPointer<OlTriMesh> &mesh)
{
    if (!mesh)
        mesh = QSharedPointer<OlTriMesh>::create();
    *mesh = OlTriMesh();
    qint32 counts[4] = {};
    stream >> counts[0] >> counts[1] >> counts[2] >> counts[3];
    for (int i = 0; i < kMeshReserved; ++i) {
        qint32 reserved = 0;
        stream >> reserved;
    }
    // The counts mean something only if the whole block header was read, so the status is checked
    // before they are used.
    if (!SceneStream::ok(stream))
        return stream;
    const qint64 bytes[4] = {kVertexBytes, kFaceBytes, kColourBytes, kUvBytes};
    qint64 total = 0;
    for (int i = 0; i < 4; ++i) {
        if (counts[i] < 0) {
            SceneStream::fail(stream);
            return stream;
        }
        // Summed in 64 bits, so even the largest counts cannot overflow. 8 vertices and 12 faces
        // need 96 + 144 = 240 bytes.
        total += counts[i] * bytes[i];
    }
    // Checked before the lists are resized, so a damaged count cannot ask for far more memory than
    // the data could fill.
    if (total > SceneStream::bytesLeft(stream)) {
        SceneStream::fail(stream);
        return stream;
    }
    // Filled apart from the caller's mesh, which stays empty until every check has passed.
    OlTriMesh read;
    read.vertices.resize(size_t(counts[0]));
    read.faces.resize(size_t(counts[1]));
    read.colors.resize(size_t(counts[2]));
    read.texcoords.resize(size_t(counts[3]));
    const bool whole = SceneStream::readWords(stream, read.vertices.data(), words(read.vertices))
                       && SceneStream::readWords(stream, read.faces.data(), words(read.faces))
                       && SceneStream::readWords(stream, read.colors.data(), words(read.colors))
                       && SceneStream::readWords(stream, read.texcoords.data(), words(read.texcoords));
    if (!whole)
        return stream;
    if (!allFinite(read.vertices) || !allFinite(read.colors) || !allFinite(read.texcoords) || !facesInside(read)) {
        SceneStream::fail(stream);
        return stream;
    }
    *mesh = std::move(read);
    return stream;
}

QDataStream &MainInstFilter::StreamOut(QDataStream &stream, InstNode *node, SceneNodeHeaderDef &header)
{
    SceneStream::setup(stream);
    const quint32 start = quint32(stream.device()->pos());
    header.start = start;
    std::memset(header.type, 0, sizeof(header.type));
    // Cut to one byte less than kTypeSize; as the field was cleared first, a zero follows the
    // name.
    const QByteArray type = node->GetType().toLatin1().left(SceneNodeHeaderDef::kTypeSize - 1);
    std::memcpy(header.type, type.constData(), size_t(type.size()));
    header.meshOffset = start;

    // Stored standing on the plate, supports included.
    const ObjectBBox box = GetBBox(node, node->GetBBox());
    // Has to come before the mesh is gathered, so that the stored vertices already stand at height
    // 0: a lowest point of 2.5 moves the model by -2.5. Without a valid, finite box the model
    // stays where it is.
    if (box.valid && std::isfinite(box.min[2]))
        node->MoveWPos(QVector3D(0, 0, -box.min[2]));

    QSharedPointer<OlTriMesh> mesh = GetTriMesh(node, kWholeModel);
    StreamOut(stream, mesh);
    header.meshLength = quint32(stream.device()->pos() - header.meshOffset);
    node->StreamOut(stream, header);
    SupportInstFilter::StreamOut(stream, node, header);
    return stream;
}

QDataStream &MainInstFilter::StreamIn(QDataStream &stream, InstNode *node, SceneNodeHeaderDef &header)
{
    SceneStream::setup(stream);
    // An offset of 0 means that no position section was stored. Sections too short for their
    // fields are refused here, before anything is built on the node.
    const bool hasPosition = header.sectionOffset[1] != 0;
    if (header.sectionLength[0] < kStateBytes || (hasPosition && header.sectionLength[1] < kPositionBytes)) {
        SceneStream::fail(stream);
        return stream;
    }
    if (header.meshLength != 0) {
        // The mesh is read from a copy of its own bytes, so its size check measures this block and
        // not the rest of the file. The second stream shares no settings with the first and needs
        // its own setup.
        QByteArray block = SceneStream::readSection(stream, header.meshOffset, header.meshLength);
        QDataStream blockStream(&block, QIODevice::ReadOnly);
        SceneStream::setup(blockStream);
        QSharedPointer<OlTriMesh> mesh;
        StreamIn(blockStream, mesh);
        // Either stream can fail: the outer one while fetching the block, the inner one while
        // reading the mesh. Both cases end as a failure of the outer stream, the one the caller
        // sees.
        if (!SceneStream::ok(stream) || !SceneStream::ok(blockStream)) {
            SceneStream::fail(stream);
            return stream;
        }
        // Post 3 stands the mesh centred on the plate; the position section then moves it back.
        node->SetObject3D(new Object3D(mesh, nullptr), hasPosition ? 3 : 0);
    }
    node->StreamIn(stream, header);
    if (!SceneStream::ok(stream))
        return stream;
    SupportInstFilter::StreamIn(stream, node, header);
    // After the supports, which are made deselected: a selected model comes back with its
    // supports selected, as it was saved.
    node->SetSelected(node->IsSelected(QStringLiteral("InstNode")), QStringLiteral("InstAllNode"));
    return stream;
}
