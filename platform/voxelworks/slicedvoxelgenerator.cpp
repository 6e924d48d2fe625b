/*
 * Builds a mesh from the layers of a sliced file on a worker thread and hands it over piece by
 * piece on the generator's own thread. The worker reads a group of layers, meshes it together with
 * its neighbours and queues the result; a posted call to deliver then empties the queue through
 * signals. The queue and its end mark are shared under the mutex, and terminate stops both sides
 * early. GenerateMesh starts the worker once, and a terminated generator does not start again.
 */
#include "slicedvoxelgenerator.h"

#include "object3ddata.h"
#include "scene.h"
#include "slicedfile.h"
#include "voxelmesher_p.h"
#include "voxelworkslog_p.h"

#include <QBitArray>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QWaitCondition>

#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <thread>

using VoxelMesher::LayerBits;

namespace {
// Meshes made ahead of the GUI thread; the worker waits beyond that, so a slow receiver does
// not make the generator hold the whole file's mesh.
constexpr size_t kMaxQueued = 3;
}

class SlicedVoxelGeneratorPrivate {
public:
    explicit SlicedVoxelGeneratorPrivate(SlicedVoxelGenerator *owner) : q(owner) {}

    void run();
    LayerBits read(int layer) const;
    // Appends the meshes of layers [first, last) given the layers first - 1 .. last.
    void meshGroup(const std::vector<LayerBits> &window, int first, Object3DData &out) const;
    bool push(std::unique_ptr<Object3DData> mesh, int layersDone);

    SlicedVoxelGenerator *q;
    QSharedPointer<SlicedFile> file;
    QString path;
    VoxelMesher::Geometry geometry;
    int layerCount = 0;
    std::thread worker;
    std::atomic<bool> terminate{false};
    bool completedSent = false;

    // Guarded by mutex: the meshes made and not yet delivered, the layers they cover, the end.
    QMutex mutex;
    QWaitCondition space;
    std::deque<std::unique_ptr<Object3DData>> ready;
    // Kept in step with ready: each entry is the number of layers done once that mesh is
    // delivered.
    std::deque<int> readyLayers;
    bool finished = false;
};

// Tries the packed bits first and falls back to the image, which has to match the geometry's size
// exactly. A layer that gives neither becomes an empty one, so it does not end the run. The
// parallel loop in run may call this for several layers at a time.
LayerBits SlicedVoxelGeneratorPrivate::read(int layer) const
{
    QBitArray bits;
    if (file->GetLayerBits(bits, layer)) {
        LayerBits fromBits = VoxelMesher::fromBitArray(bits, geometry.width, geometry.height);
        if (fromBits.width > 0)
            return fromBits;
    }
    QImage image;
    if (file->GetLayerImage(&image, layer) && image.width() == geometry.width && image.height() == geometry.height)
        return VoxelMesher::fromImage(image);
    qCWarning(lcVoxelWorks) << "layer" << layer << "of" << path << "could not be read; it shows empty";
    return LayerBits();
}

// The window holds one more layer at each end than is meshed, so five entries give three parts.
// Each thread fills only its own part, and joining them afterwards in layer order keeps the result
// independent of the scheduling.
void SlicedVoxelGeneratorPrivate::meshGroup(const std::vector<LayerBits> &window, int first, Object3DData &out) const
{
    const int count = int(window.size()) - 2;
    std::vector<Object3DData> parts(size_t(std::max(count, 0)));
#pragma omp parallel for schedule(dynamic)
    for (int i = 0; i < count; ++i) {
        const LayerBits &layer = window[size_t(i) + 1];
        if (!layer.valid())
            continue;
        // A neighbour that could not be read, or of another size, counts as unlit.
        auto usable = [&](const LayerBits &other) { return other.valid() && other.sameSize(layer) ? &other : nullptr; };
        VoxelMesher::meshLayer(usable(window[size_t(i)]), layer, usable(window[size_t(i) + 2]), first + i, geometry,
                               parts[size_t(i)]);
    }
    for (Object3DData &part : parts) {
        // Faces count vertices from the start of their own part: with 8 vertices already in out,
        // face 0 1 2 becomes 8 9 10.
        const int base = int(out.vertices.size());
        out.vertices.insert(out.vertices.end(), part.vertices.begin(), part.vertices.end());
        for (const trimesh::TriMesh::Face &f : part.faces)
            out.faces.emplace_back(f[0] + base, f[1] + base, f[2] + base);
    }
}

// Waits while the queue is full. False means that the generator was terminated and the mesh is
// dropped.
bool SlicedVoxelGeneratorPrivate::push(std::unique_ptr<Object3DData> mesh, int layersDone)
{
    {
        QMutexLocker lock(&mutex);
        while (ready.size() >= kMaxQueued && !terminate)
            space.wait(&mutex);
        if (terminate)
            return false;
        ready.push_back(std::move(mesh));
        readyLayers.push_back(layersDone);
    }
    QMetaObject::invokeMethod(q, "deliver", Qt::QueuedConnection);
    return true;
}

void SlicedVoxelGeneratorPrivate::run()
{
    const int group = SlicedVoxelGenerator::kLayersPerGroup;
    // window[0] is the layer below the group, window.back() the layer above it.
    std::vector<LayerBits> window(1);
    // With groups of 4 and 10 layers, the first window holds an empty layer, 0 to 3 and 4; the
    // second 3, 4 to 7 and 8; the last 7, 8, 9 and an empty layer on top.
    for (int first = 0; first < layerCount && !terminate; first += group) {
        const int last = std::min(first + group, layerCount);
        window.resize(size_t(last - first) + 2);
#pragma omp parallel for schedule(dynamic)
        for (int layer = first; layer <= last; ++layer) {
            // The group's first layer came over from the last group.
            if (layer == first && first > 0)
                continue;
            window[size_t(layer - first) + 1] = layer < layerCount && !terminate ? read(layer) : LayerBits();
        }
        if (terminate)
            break;
        std::unique_ptr<Object3DData> mesh(new Object3DData);
        meshGroup(window, first, *mesh);
        if (!push(std::move(mesh), last))
            break;
        // The group's top layer and the one above it start the next window.
        window.front() = std::move(window[window.size() - 2]);
        window[1] = std::move(window.back());
    }
    {
        // Reached without any layers as well, so the end is still announced; after a termination
        // deliver stays silent.
        QMutexLocker lock(&mutex);
        finished = true;
    }
    QMetaObject::invokeMethod(q, "deliver", Qt::QueuedConnection);
}

SlicedVoxelGenerator::SlicedVoxelGenerator(Scene *scene, QSharedPointer<SlicedFile> file, QObject *parent)
    : QObject(parent), d(new SlicedVoxelGeneratorPrivate(this))
{
    d->file = std::move(file);
    if (d->file) {
        d->path = d->file->GetFilePath();
        d->layerCount = std::max(d->file->GetLayerCount(), 0);
    }
    if (scene) {
        const LcdMachine &machine = scene->getMachine();
        d->geometry.width = machine.xRes;
        d->geometry.height = machine.yRes;
        // An xyPixel of 50 gives a pitch of 0.05; zero, negative or non-finite values leave the
        // geometry's default in place.
        const float pitch = machine.xyPixel * 0.001f;
        if (std::isfinite(pitch) && pitch > 0)
            d->geometry.pitchX = d->geometry.pitchY = pitch;
        const float height = scene->getAutoConfigPara().para.layerHeight;
        if (std::isfinite(height) && height > 0)
            d->geometry.layerHeight = height;
    }
}

SlicedVoxelGenerator::~SlicedVoxelGenerator()
{
    // Wakes a worker that waits for room in the queue; otherwise the join would not return, since
    // nothing empties the queue meanwhile.
    setTerminate();
    if (d->worker.joinable())
        d->worker.join();
    delete d;
}

void SlicedVoxelGenerator::GenerateMesh()
{
    // The worker stays joinable until the destructor, so a second call does nothing even after the
    // run has ended.
    if (!d->file || d->worker.joinable() || d->terminate)
        return;
    // A machine without a screen size takes it from the first layer image.
    if (d->geometry.width <= 0 || d->geometry.height <= 0) {
        QImage first;
        if (d->layerCount > 0 && d->file->GetLayerImage(&first, 0)) {
            d->geometry.width = first.width();
            d->geometry.height = first.height();
        }
    }
    qCDebug(lcVoxelWorks) << "meshing" << d->layerCount << "layers of" << d->path << "at" << d->geometry.width << "x"
                          << d->geometry.height;
    d->worker = std::thread([this] { d->run(); });
}

void SlicedVoxelGenerator::setTerminate()
{
    // The lock keeps the wake from falling between the worker's check of terminate and its wait,
    // where it would be lost.
    QMutexLocker lock(&d->mutex);
    d->terminate = true;
    d->space.wakeAll();
}

QString SlicedVoxelGenerator::GetFilePath()
{
    return d->path;
}

// One call empties the whole queue, so calls posted later may find nothing to do; completedSent
// keeps them from announcing the end twice.
void SlicedVoxelGenerator::deliver()
{
    // A receiver may release this generator (with deleteLater) or stop it from its slot.
    QPointer<SlicedVoxelGenerator> alive(this);
    while (alive && !d->terminate) {
        std::unique_ptr<Object3DData> mesh;
        int layersDone = 0;
        bool finished = false;
        {
            QMutexLocker lock(&d->mutex);
            if (!d->ready.empty()) {
                mesh = std::move(d->ready.front());
                d->ready.pop_front();
                layersDone = d->readyLayers.front();
                d->readyLayers.pop_front();
                d->space.wakeAll();
            }
            finished = d->finished && d->ready.empty();
        }
        if (!mesh) {
            if (finished && !d->completedSent) {
                d->completedSent = true;
                emit GenerateMeshCompleted();
            }
            return;
        }
        // The mesh is freed at the end of this pass, so a receiver has to take the lists while the
        // signal is being delivered.
        emit GenerateLayerMesh(mesh.get());
        if (alive && !d->terminate)
            emit setProgress(layersDone, d->layerCount);
    }
}
