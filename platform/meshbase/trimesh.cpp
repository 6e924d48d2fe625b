/*
 * Fills a mesh from optional lists and measures its extent by feeding each vertex to a Box.
 */
#include "TriMesh.h"

namespace trimesh {

TriMesh::TriMesh(const std::vector<Vec<3, float>> *vertexList, const std::vector<Face> *faceList,
                 const std::vector<Color> *colorList, const std::vector<TexCoord> *texcoordList)
{
    if (vertexList) vertices = *vertexList;
    if (faceList) faces = *faceList;
    if (colorList) colors = *colorList;
    if (texcoordList) texcoords = *texcoordList;
}

Box<3, float> TriMesh::bounds() const
{
    Box<3, float> box;
    // Without vertices the box stays invalid, so callers must check valid first.
    for (const auto &v : vertices) box += v;
    return box;
}

} // namespace trimesh
