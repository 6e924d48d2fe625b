/*
 * Stores triangle and quad meshes as tagged, versioned binary files. Reading goes from readTri
 * through readMesh to readFaces on one shared BinaryReader, so each step has to consume exactly
 * the fields that writeTri puts out, in the same order. A mesh is accepted only if the reader also
 * ends cleanly after the last surface.
 */
#include "facemesh.h"
#include "binaryio_p.h"
#include "photofitlog_p.h"

namespace Fg {

namespace {
// "PFTR", version, vertex count, surface count, the vertices as x, y, z floats, then per surface
// its triangle and quad counts and their vertex indices.
constexpr char kTriTag[] = "PFTR";
constexpr quint32 kTriVersion = 1;

template <std::size_t N>
bool readFaces(BinaryReader &in, quint32 count, std::uint32_t vertexCount, std::vector<std::array<std::uint32_t, N>> &faces)
{
    // Has to precede the resize, so that a count the input cannot back does not size the vector.
    if (!in.holds(count, N * sizeof(quint32)))
        return false;
    faces.resize(count);
    for (auto &face : faces) {
        for (std::uint32_t &index : face) {
            quint32 v = 0;
            in.stream() >> v;
            // With 4 vertices, index 3 passes and 4 fails. A read past the end leaves v at 0,
            // which can pass here; the stream status after the loops catches that case.
            if (v >= vertexCount)
                return false;
            index = v;
        }
    }
    return in.stream().status() == QDataStream::Ok;
}

bool readMesh(BinaryReader &in, FaceMesh &mesh)
{
    quint32 vertexCount = 0;
    quint32 surfaceCount = 0;
    if (!in.readCount(vertexCount) || !in.readCount(surfaceCount) || !in.readFloats(std::size_t(vertexCount) * 3, mesh.vertices))
        return false;
    // Each surface takes at least its two counts.
    if (!in.holds(surfaceCount, 2 * sizeof(quint32)))
        return false;
    mesh.surfaces.resize(surfaceCount);
    for (FaceSurface &surface : mesh.surfaces) {
        quint32 triangles = 0;
        quint32 quads = 0;
        if (!in.readCount(triangles) || !in.readCount(quads) || !readFaces(in, triangles, vertexCount, surface.triangles)
            || !readFaces(in, quads, vertexCount, surface.quads))
            return false;
    }
    return in.atCleanEnd();
}
} // namespace

bool readTri(const std::string &path, FaceMesh &mesh)
{
    mesh = {};
    BinaryReader in;
    if (!in.open(path, kTriTag, kTriVersion))
        return false;
    if (readMesh(in, mesh))
        return true;
    qCWarning(lcPhotofit) << "mesh file" << localPath(path) << "is damaged";
    // readMesh may have stopped halfway, with vertices and some surfaces already stored.
    mesh = {};
    return false;
}

bool writeTri(const std::string &path, const FaceMesh &mesh)
{
    BinaryWriter out(kTriTag, kTriVersion);
    // vertexCount() is the float count divided by 3, so the vertices must be whole triples for the
    // surfaces to start where readMesh looks for them.
    out.stream() << quint32(mesh.vertexCount()) << quint32(mesh.surfaces.size());
    out.writeFloats(mesh.vertices);
    for (const FaceSurface &surface : mesh.surfaces) {
        out.stream() << quint32(surface.triangles.size()) << quint32(surface.quads.size());
        for (const auto &t : surface.triangles)
            out.stream() << t[0] << t[1] << t[2];
        for (const auto &q : surface.quads)
            out.stream() << q[0] << q[1] << q[2] << q[3];
    }
    return out.save(path);
}

} // namespace Fg
