#pragma once
// Stage 2 of a hollowing run: one Grayscale8 image per slice of the model, 255 where the
// slice's cavity lies (the cross-section shrunk by the shell, and on Z slices with filling on,
// minus the lattice walls), 0 elsewhere, together with the cavity's outlines.
//
// A pixel of an image is a voxel position of its slice: along each axis the planes lie at
// min + voxelSize / 2 + n * voxelSize, so pixel (c, r) of an X image covers
// [ymin + c * voxelSize, ...) x [zmin + r * voxelSize, ...) and its centre is voxel (i, c, r).
//
//   axis | image size | column | row | pixel (0, 0) at
//   X    | nY x nZ    | y      | z   | (ymin, zmin)
//   Y    | nX x nZ    | x      | z   | (xmin, zmin)
//   Z    | nX x nY    | x      | y   | (xmin, ymin)
//
// Paths are Clipper integers in voxel units times the integer scale.

#include "hollower_global.h"

#include "bbox3d.h"
#include "polygon3d.h"
#include "stratifier.h"

#include <QBrush>
#include <QImage>
#include <QList>
#include <QPen>
#include <QVector>

#include <clipper.hpp>

#include <array>
#include <functional>

class QPainter;

// One slice's job; runs in a pool thread and writes only its own image and outline list.
struct HOLLOWER_EXPORT ToImage {
    const Stratifier::LayerContours *layer = nullptr;
    QList<KEL::Polygon3D> *offsetContours = nullptr;
    QImage *image = nullptr;
    int axis = 2;
    int index = 0;
    int scale = 1000000;
    float voxelSize = 0.5f;
    // mm, negative: an inward offset.
    float shellThinkness = -2;
    bool isActiveFilling = false;
    // (nX, nY, nZ), shared by all jobs of a run.
    const int *gridSize = nullptr;
    const KEL::Bbox3D *modelBox = nullptr;
    const ClipperLib::Paths *lattice = nullptr;

    // Paints the slice. A slice whose rings cannot be united is painted solid (all 0) and keeps
    // no outline, so a broken cross-section never opens the shell.
    void operator()() const;
};

// Sets p from the in-plane point (u, v) in mm.
using PointConverter = std::function<void(ClipperLib::IntPoint &p, float u, float v)>;

// (u, v) mm to the integer point (roundf(u * b), roundf(v * b)).
HOLLOWER_EXPORT PointConverter scaledPointConverter(float b);

// One job per slice of contours, X first, then Y, then Z. Appends one empty outline list to
// offsetContours and one null image to images per slice (after reserving room, so the jobs'
// pointers stay valid) and stores the slice counts in gridSize. Every job copies the numbers
// and shared pointers of prototype.
HOLLOWER_EXPORT QVector<ToImage> makeToImageJobs(const std::array<QVector<Stratifier::LayerContours>, 3> &contours,
                                                 std::array<QList<QList<KEL::Polygon3D>>, 3> &offsetContours,
                                                 std::array<QList<QImage>, 3> &images, int gridSize[3],
                                                 const ToImage &prototype);

// The rings of a slice as paths, each ring through ringToPath; rings that vanish are left out.
HOLLOWER_EXPORT void contoursToPaths(const Stratifier::LayerContours &layer, ClipperLib::Paths &out,
                                     const PointConverter &convert);
// Converts the ring's points, drops each point equal to the previous kept one and a last point
// equal to the first.
HOLLOWER_EXPORT void ringToPath(const KEL::Polygon3D &ring, ClipperLib::Path &out, const PointConverter &convert);

// Makes image the slice image of the axis (size from the table above) filled with the hole
// brush's colour, then paints the union of paths into it. False when the union fails; the
// image is then left filled.
HOLLOWER_EXPORT bool sliceToImage(QImage &image, const ClipperLib::Paths &paths, int axis, int nX, int nY, int nZ,
                                  const KEL::Bbox3D &box, int scale, float voxelSize, const QBrush &holeBrush,
                                  const QBrush &outerBrush, const QPen &pen, QImage::Format format);

// Paints node and its descendants, holes with holeBrush and outer contours with outerBrush,
// coordinates divided by scale, odd-even fill. True when anything was drawn.
HOLLOWER_EXPORT bool paintPolyTree(QPainter &painter, const ClipperLib::PolyNode &node, int scale,
                                   const QBrush &holeBrush, const QBrush &outerBrush, const QPen &pen);
