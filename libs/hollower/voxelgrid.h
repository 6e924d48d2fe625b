#pragma once
// Stages 3 and 4 of a hollowing run: the voxel grid filled from the three slice image stacks,
// and the cavity mesh built from the faces its boundary voxels expose.
//
// A voxel is cavity when the X, Y and Z images through its centre are all set there. A cavity
// voxel with a non-cavity neighbour (or on the border of the grid) is a boundary voxel, and its
// face mask tells which of its six faces are exposed. The mesher turns the exposed faces into
// welded triangles whose normals point into the cavity.

#include "hollower_global.h"

#include "bbox3d.h"

#include <QImage>
#include <QList>
#include <QVector>

#include <atomic>
#include <functional>
#include <vector>

struct VoxelCell {
    enum State : quint8 { Outside = 0, Cavity = 1, Boundary = 2 };
    // Bit 0 -X, bit 1 +X, bit 2 -Y, bit 3 +Y, bit 4 -Z, bit 5 +Z.
    enum Face : quint8 { MinusX = 1, PlusX = 2, MinusY = 4, PlusY = 8, MinusZ = 16, PlusZ = 32 };
    quint8 state = Outside;
    quint8 faceMask = 0;
};
Q_DECLARE_TYPEINFO(VoxelCell, Q_PRIMITIVE_TYPE);

// grid[z][y][x]: nZ layers of nY rows of nX cells.
using VoxelGrid = QList<QList<QVector<VoxelCell>>>;

// Called with a step number; the caller maps it to a percentage.
using VoxelProgress = std::function<void(unsigned)>;

// Grid and images of a run above this are too large for the machine: the run raises its voxel
// size until they fit.
constexpr double kVoxelMemoryBudget = 1.5 * 1024 * 1024 * 1024;

// An all-outside grid.
HOLLOWER_EXPORT VoxelGrid makeVoxelGrid(int nX, int nY, int nZ);

// The planes a slicing run puts along an extent of len mm at a pitch of voxelSize.
HOLLOWER_EXPORT int slicePlaneCount(float len, float voxelSize);
// Bytes of the grid and the three image stacks of a run over box at voxelSize.
HOLLOWER_EXPORT double voxelMemoryBytes(const KEL::Bbox3D &box, float voxelSize);
// voxelSize when grid and images fit budget, else the smallest voxel size that fits.
HOLLOWER_EXPORT float fitVoxelSize(const KEL::Bbox3D &box, float voxelSize, double budget);

// Pass 1 marks the cavity from the images (a byte other than 0 is set), pass 2 the boundary
// voxels and their exposed faces; progress(z) after each layer of pass 1, progress(nZ + z)
// after each layer of pass 2. Images that do not match the grid leave it untouched.
HOLLOWER_EXPORT void fillVoxels(VoxelGrid &grid, const QList<QImage> &xImages, const QList<QImage> &yImages,
                                const QList<QImage> &zImages, const VoxelProgress &progress);

// Appends the exposed faces of the boundary voxels as triangles: two per face, corners welded
// by their exact coordinates, vertex numbers from baseIndex in the order corners are first met.
// Voxel centres are box minimum + voxelSize / 2 plus a running float sum of voxelSize per
// index; a corner shared by neighbouring voxels is computed once, so the surface is welded at
// any voxel size. progress(z) after each layer. Polls cancel and stops when it is set, keeping
// what was appended.
HOLLOWER_EXPORT void buildCavityMesh(std::vector<float> &vertices, std::vector<int> &indices, const KEL::Bbox3D &box,
                                     float voxelSize, const VoxelGrid &grid, const int gridSize[3],
                                     const std::atomic<bool> &cancel, const VoxelProgress &progress, int baseIndex);
