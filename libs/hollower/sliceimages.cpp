/*
 * Turns the cut rings of each slice into a cavity image and cavity outlines. makeToImageJobs first
 * lays out one result slot per slice and hands each job pointers to its own slots; the jobs can
 * then run in parallel, because the inputs they share are only read. A job converts its rings to
 * integer paths, unites them, shrinks them by the shell, subtracts the lattice on Z slices, paints
 * the rest and finally stores the outlines in mm. A failed union or offset leaves the image black
 * and the outline list empty.
 */
#include "sliceimages.h"
#include "hollowerlog_p.h"

#include "pathops.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest integer point coordinate. Values past Clipper's range stay past it (and
// make the later union fail cleanly) instead of overflowing the 64-bit conversion.
ClipperLib::cInt toCInt(float v)
{
    // Above Clipper's coordinate limit of about 4.6e18, yet below 2^63, where converting a float
    // to the 64-bit integer would be undefined.
    constexpr float kLimit = 9.0e18f;
    return ClipperLib::cInt(std::clamp(roundf(v), -kLimit, kLimit));
}

// Image size and the mm position of pixel (0, 0) for the slices of an axis.
void imageFrame(int axis, int nX, int nY, int nZ, const KEL::Bbox3D &box, QSize *size, float *min1, float *min2)
{
    switch (axis) {
    case 0:
        *size = QSize(nY, nZ);
        *min1 = box.ymin();
        *min2 = box.zmin();
        break;
    case 1:
        *size = QSize(nX, nZ);
        *min1 = box.xmin();
        *min2 = box.zmin();
        break;
    default:
        *size = QSize(nX, nY);
        *min1 = box.xmin();
        *min2 = box.ymin();
        break;
    }
}

// The cross-section shrunk by |delta| units: outer contours move inward, holes outward.
bool offsetInward(const ClipperLib::PolyTree &tree, double delta, ClipperLib::Paths &out)
{
    // One delta serves both kinds of ring because the united tree yields outer contours and holes
    // with opposite orientations. Raw rings would not guarantee that. A section too thin for the
    // shell leaves out empty and still counts as success.
    ClipperLib::Paths rings;
    ClipperLib::PolyTreeToPaths(tree, rings);
    out.clear();
    try {
        // The miter limit squares off corners that would reach further than twice the offset. The
        // second value, the arc tolerance, has no effect on miter joins.
        ClipperLib::ClipperOffset offset(2.0, 0.25);
        offset.AddPaths(rings, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offset.Execute(out, delta);
    } catch (const ClipperLib::clipperException &e) {
        qCWarning(lcHollower) << "shell offset failed:" << e.what();
        out.clear();
        return false;
    }
    return true;
}

} // namespace

// b is the number of integer units per mm. With scale 1000000 and 0.5 mm voxels it is 2000000, so
// 1.5 mm becomes 3000000, which is three voxels.
PointConverter scaledPointConverter(float b)
{
    return [b](ClipperLib::IntPoint &p, float u, float v) {
        p.X = toCInt(u * b);
        p.Y = toCInt(v * b);
    };
}

// The jobs keep pointers into contours, offsetContours, images and gridSize, so these must outlive
// the jobs and the lists must not grow meanwhile. Jobs may start only after this returns, since
// each one reads all three slice counts.
QVector<ToImage> makeToImageJobs(const std::array<QVector<Stratifier::LayerContours>, 3> &contours,
                                 std::array<QList<QList<KEL::Polygon3D>>, 3> &offsetContours,
                                 std::array<QList<QImage>, 3> &images, int gridSize[3], const ToImage &prototype)
{
    QVector<ToImage> jobs(contours[0].size() + contours[1].size() + contours[2].size(), prototype);
    // Runs on across the axes: with 3 X, 4 Y and 5 Z slices, Y takes jobs 3 to 6 and Z takes 7 to
    // 11.
    int next = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const QVector<Stratifier::LayerContours> &layers = contours[axis];
        QList<QList<KEL::Polygon3D>> &outlines = offsetContours[axis];
        QList<QImage> &axisImages = images[axis];
        outlines.reserve(outlines.size() + layers.size());
        axisImages.reserve(axisImages.size() + layers.size());
        gridSize[axis] = layers.size();
        for (int k = 0; k < layers.size(); ++k) {
            outlines.append(QList<KEL::Polygon3D>());
            axisImages.append(QImage());
            ToImage &job = jobs[next++];
            job.layer = &layers[k];
            job.offsetContours = &outlines.last();
            job.image = &axisImages.last();
            job.axis = axis;
            job.index = k;
        }
    }
    return jobs;
}

void ringToPath(const KEL::Polygon3D &ring, ClipperLib::Path &out, const PointConverter &convert)
{
    // out may already hold points, so comparisons start at this ring's own first point. Equality
    // is tested after rounding, where distinct mm points can coincide: A A B C A becomes A B C,
    // and a ring that collapses to one point leaves nothing.
    const size_t first = out.size();
    for (const QVector2D &point : ring) {
        ClipperLib::IntPoint p;
        convert(p, point.x(), point.y());
        if (out.size() == first || !(out.back() == p))
            out.push_back(p);
    }
    if (out.size() > first && out.back() == out[first])
        out.pop_back();
}

void contoursToPaths(const Stratifier::LayerContours &layer, ClipperLib::Paths &out, const PointConverter &convert)
{
    const KEL::PolygonNormalAxis axis = polygonAxisOf(layer.dir);
    for (const QVector<const SegIsc *> &cuts : layer.rings) {
        KEL::Polygon3D ring;
        ring.setAxis(axis);
        ring.setAxisValue(layer.position);
        ring.reserve(cuts.size());
        // Cuts without an intersection are skipped, which joins their neighbours by a straight
        // edge.
        for (const SegIsc *cut : cuts) {
            if (cut && cut->hasIsc)
                ring << cut->point;
        }
        ClipperLib::Path path;
        ringToPath(ring, path, convert);
        if (!path.empty())
            out.push_back(std::move(path));
    }
}

bool paintPolyTree(QPainter &painter, const ClipperLib::PolyNode &node, int scale, const QBrush &holeBrush,
                   const QBrush &outerBrush, const QPen &pen)
{
    painter.setPen(pen);
    bool drawn = false;
    // The root of a PolyTree has no contour and only passes on to its children. A parent is
    // painted before its children, so a hole overwrites its outer contour and an island overwrites
    // the hole.
    if (!node.Contour.empty()) {
        painter.setBrush(node.IsHole() ? holeBrush : outerBrush);
        const float inv = 1.0f / float(scale);
        QPolygonF polygon;
        polygon.reserve(int(node.Contour.size()));
        for (const ClipperLib::IntPoint &p : node.Contour)
            polygon << QPointF(p.X * inv, p.Y * inv);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        drawn = true;
    }
    // The recursive call stands left of the || so that it runs even when something has already
    // been drawn.
    for (const ClipperLib::PolyNode *child : node.Childs)
        drawn = paintPolyTree(painter, *child, scale, holeBrush, outerBrush, pen) || drawn;
    return drawn;
}

bool sliceToImage(QImage &image, const ClipperLib::Paths &paths, int axis, int nX, int nY, int nZ,
                  const KEL::Bbox3D &box, int scale, float voxelSize, const QBrush &holeBrush, const QBrush &outerBrush,
                  const QPen &pen, QImage::Format format)
{
    QSize size;
    float min1 = 0, min2 = 0;
    imageFrame(axis, nX, nY, nZ, box, &size, &min1, &min2);
    image = QImage(size, format);
    // Filling comes before the union, so empty paths and a failed union both leave a complete
    // image in the hole colour.
    image.fill(holeBrush.color());
    if (paths.empty() || image.isNull())
        return true;
    ClipperLib::PolyTree tree;
    if (!ClipperLib::toPolyTree(paths, tree))
        return false;
    QPainter painter(&image);
    const float inv = 1 / voxelSize;
    // Moves the box minimum to pixel (0, 0). With a minimum of -20 mm and 0.5 mm voxels the shift
    // is 40 pixels, and the first plane at -19.75 mm falls on 0.5, the centre of the first pixel.
    painter.translate(-min1 * inv, -min2 * inv);
    paintPolyTree(painter, tree, scale, holeBrush, outerBrush, pen);
    return true;
}

void ToImage::operator()() const
{
    const float b = float(scale) / voxelSize;
    ClipperLib::Paths paths;
    contoursToPaths(*layer, paths, scaledPointConverter(b));
    offsetContours->clear();

    const QBrush black(Qt::black), white(Qt::white);
    // Empty paths give a black image of the slice's proper size, where an early return alone would
    // leave the null image from makeToImageJobs.
    auto paintSolid = [&] {
        sliceToImage(*image, ClipperLib::Paths(), axis, gridSize[0], gridSize[1], gridSize[2], *modelBox, scale,
                     voxelSize, black, white, Qt::NoPen, QImage::Format_Grayscale8);
    };

    ClipperLib::PolyTree tree;
    // The offset runs only on a successful union and replaces the raw rings in paths. Its delta is
    // in integer units: 2000000 per mm times -2 mm is -4000000, four voxels inward.
    if (!ClipperLib::toPolyTree(paths, tree) || !offsetInward(tree, double(b) * shellThinkness, paths)) {
        qCWarning(lcHollower) << "slice" << index << "of axis" << axis << "could not be united; it stays solid";
        paintSolid();
        return;
    }
    // The cells stand along Z, so only Z sections show the pattern's shape. X and Y images keep
    // the cavity without walls.
    if (axis == 2 && isActiveFilling && !paths.empty() && lattice)
        paths = paths - *lattice;

    // Painting comes before the outlines are stored, so a failure here leaves the slice without
    // outlines, in agreement with its black image.
    if (!sliceToImage(*image, paths, axis, gridSize[0], gridSize[1], gridSize[2], *modelBox, scale, voxelSize, black,
                      white, Qt::NoPen, QImage::Format_Grayscale8)) {
        qCWarning(lcHollower) << "cavity of slice" << index << "of axis" << axis << "could not be united; it stays solid";
        return;
    }

    const KEL::PolygonNormalAxis normal = polygonAxisOf(layer->dir);
    offsetContours->reserve(int(paths.size()));
    for (const ClipperLib::Path &path : paths) {
        QVector<QVector2D> points;
        points.reserve(int(path.size()) + 1);
        for (const ClipperLib::IntPoint &p : path)
            points << QVector2D(float(p.X) / b, float(p.Y) / b);
        // Clipper paths leave out the closing point, so the first one is repeated: a triangle is
        // stored as four points.
        if (points.size() > 2 && points.last() != points.first())
            points << points.first();
        offsetContours->append(KEL::Polygon3D(points, normal, layer->position));
    }
}
