#pragma once
// One mesh handed out by the voxel generator: the four lists of a trimesh::TriMesh, which the
// receiver moves out. The record itself stays its generator's.

#include "TriMesh.h"

#include <vector>

struct Object3DData {
    std::vector<trimesh::Vec<3, float>> vertices;
    std::vector<trimesh::TriMesh::Face> faces;
    std::vector<trimesh::TriMesh::Color> colors;
    std::vector<trimesh::TriMesh::TexCoord> texcoords;
};
