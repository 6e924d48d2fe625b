#pragma once
// State of a Hollower. The run's scratch data lives in HollowRun, created by doMeshHollow and
// released stage by stage; what a caller reads afterwards lives in HollowerPrivate.

#include "hollower.h"
#include "sliceimages.h"
#include "voxelgrid.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <memory>

class FramelessWindow;
class QDialog;
class Stratifier;
namespace KEL {
class Mesh3D;
}
namespace Ui {
class Hollower_dialog;
}

struct HollowRun {
    // The run's copy of the parameters; its voxel size may have been raised to fit memory.
    Hollower::HollowPara para;
    int scale = 0;
    // A child of the Hollower, so that no path leaves it behind; the mesh is its child.
    QPointer<Stratifier> stratifier;
    QPointer<KEL::Mesh3D> mesh;
    ClipperLib::Paths lattice;
    QVector<ToImage> jobs;
    // (nX, nY, nZ); the jobs point at it.
    int gridSize[3] = {0, 0, 0};
    std::array<QList<QImage>, 3> images;
    VoxelGrid grid;
    // The watcher of the stage that runs on the pool. It has no parent, so that a receiver of
    // finished() may delete the Hollower while the watcher is still signalling.
    QFutureWatcher<void> *watcher = nullptr;

    HollowRun() = default;
    HollowRun(const HollowRun &) = delete;
    HollowRun &operator=(const HollowRun &) = delete;
    // Only reached with the watcher's work finished or waited for.
    ~HollowRun() { delete watcher; }
};

class HollowerPrivate {
public:
    Hollower::HollowPara para;
    KEL::Bbox3D modelBox;
    std::vector<float> vertices;
    std::vector<int> indices;
    std::array<QList<QList<KEL::Polygon3D>>, 3> offsetContours;
    bool running = false;
    // Written by the owner's thread, polled by the mesher.
    std::atomic<bool> cancel{false};
    int baseIndex = 0;
    // Stages 3 and 4 report from a pool thread.
    std::atomic<int> progress{0};
    std::unique_ptr<HollowRun> run;

    QPointer<FramelessWindow> frame;
    QPointer<QDialog> dialog;
    Ui::Hollower_dialog *ui = nullptr;
};
