/*
 * Hollows a mesh in a chain of asynchronous stages: slicing along three axes, drawing the contours
 * into images, filling a voxel grid from them and meshing the cavity. The end of each stage is
 * handled in the tool's thread, where data no longer needed is released and the next stage
 * started. Working data lives in a HollowRun made for one job, while the resulting vertices,
 * indices and offset contours stay in the private object. One job runs at a time, and each
 * accepted job that reaches its end does so through endRun, which emits finished.
 */
#include "hollower.h"
#include "hollower_p.h"
#include "hollowerlog_p.h"

#include "latticepattern.h"
#include "mesh3d.h"
#include "stratifier.h"

#include <QSettings>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcHollower, "orl.hollower", QtInfoMsg)

namespace {

const char *const kGroup = "Hollower";
constexpr float kDefaultVoxelSize = 0.5f;

// A voxel size that cannot pitch a slicing run falls back to the default.
float usableVoxelSize(float voxelSize)
{
    // The comparison is false for NaN as well as for zero and negative sizes; isfinite then rules
    // out infinity.
    if (voxelSize > 0 && std::isfinite(voxelSize))
        return voxelSize;
    qCWarning(lcHollower) << "voxel size" << voxelSize << "is not usable; using" << kDefaultVoxelSize << "mm";
    return kDefaultVoxelSize;
}

// The box of a mesh passes over NaN coordinates, so the vertices themselves are checked.
bool allFinite(const QVector<float> &xyz)
{
    return std::all_of(xyz.cbegin(), xyz.cend(), [](float c) { return std::isfinite(c); });
}

// The watcher of a stage about to start on the pool: a cancel stops the stage and waits for
// it (logging note first, when given), and its end runs next in the tool's thread.
QFutureWatcher<void> *watchStage(Hollower *tool, HollowRun &run, const std::function<void()> &next,
                                 const char *note = nullptr)
{
    auto *watcher = new QFutureWatcher<void>;
    run.watcher = watcher;
    // With the watcher as context the connection dies with it, so a later cancel does not reach a
    // stage that was released.
    QObject::connect(tool, &Hollower::canceled, watcher, [watcher, note] {
        if (note)
            qCDebug(lcHollower) << note;
        // Cancelling a map skips the jobs not yet started, but a function started with
        // QtConcurrent::run goes on until it returns, so the wait can last that long.
        watcher->cancel();
        watcher->waitForFinished();
    });
    QObject::connect(watcher, &QFutureWatcher<void>::finished, tool, next);
    return watcher;
}

// Releases the watcher of the stage that has ended; true when that stage was cancelled.
bool endStage(HollowRun &run)
{
    const bool cancelled = run.watcher->isCanceled();
    // This runs inside a slot called by the watcher's own finished signal, so the watcher must not
    // be deleted on the spot.
    run.watcher->deleteLater();
    run.watcher = nullptr;
    return cancelled;
}

} // namespace

Hollower::Hollower(QObject *parent)
    : QObject(parent)
    , d_ptr(new HollowerPrivate)
{
    readSettings();
}

Hollower::~Hollower()
{
    Q_D(Hollower);
    ensureReady();
    // The signal that ends a cancelled stage normally arrives through the event loop, which the
    // destructor does not wait for, so the run can still be here.
    if (d->run) {
        // Waits for the slicer's pool tasks; the mesh goes with it.
        delete d->run->stratifier.data();
        d->run.reset();
    }
    writeSettings();
    releaseConfigureWindow();
}

void Hollower::readSettings()
{
    Q_D(Hollower);
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    HollowPara &p = d->para;
    // The keys must match those in writeSettings, or stored values are passed over for the
    // defaults. Text that is not a number converts to 0, which usableVoxelSize replaces.
    p.voxelSize = usableVoxelSize(settings.value(QStringLiteral("voxelSize"), 0.5).toFloat());
    p.shellThinkness = settings.value(QStringLiteral("shellThinkness"), -2).toFloat();
    p.isActiveFilling = settings.value(QStringLiteral("isActiveFilling"), true).toBool();
    p.nEdge = settings.value(QStringLiteral("nEdge"), 6).toInt();
    p.honeycombDiameter = settings.value(QStringLiteral("honeycombDiameter"), 10).toFloat();
    p.honeycombLineWidth = settings.value(QStringLiteral("honeycombLineWidth"), 1).toFloat();
    p.isReverseFilling = settings.value(QStringLiteral("isReverseFilling"), false).toBool();
}

void Hollower::writeSettings() const
{
    Q_D(const Hollower);
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    const HollowPara &p = d->para;
    settings.setValue(QStringLiteral("voxelSize"), p.voxelSize);
    settings.setValue(QStringLiteral("shellThinkness"), p.shellThinkness);
    settings.setValue(QStringLiteral("isActiveFilling"), p.isActiveFilling);
    settings.setValue(QStringLiteral("nEdge"), p.nEdge);
    settings.setValue(QStringLiteral("honeycombDiameter"), p.honeycombDiameter);
    settings.setValue(QStringLiteral("honeycombLineWidth"), p.honeycombLineWidth);
    settings.setValue(QStringLiteral("isReverseFilling"), p.isReverseFilling);
}

// Changes made through this reference apply from the next run on, since doMeshHollow copies the
// values when it starts. The destructor stores them.
Hollower::HollowPara &Hollower::getHollowPara()
{
    Q_D(Hollower);
    return d->para;
}

const std::vector<float> *Hollower::addHollowVerticesTo(std::vector<float> *out) const
{
    Q_D(const Hollower);
    out->insert(out->end(), d->vertices.begin(), d->vertices.end());
    return out;
}

const std::vector<int> *Hollower::addHollowIndicesTo(std::vector<int> *out) const
{
    Q_D(const Hollower);
    // The indices go in as stored; they are not shifted by what out already holds.
    out->insert(out->end(), d->indices.begin(), d->indices.end());
    return out;
}

const std::vector<float> &Hollower::getHollowVertices() const
{
    Q_D(const Hollower);
    return d->vertices;
}

const std::vector<int> &Hollower::getHollowIndices() const
{
    Q_D(const Hollower);
    return d->indices;
}

std::array<QList<QList<KEL::Polygon3D>>, 3> &Hollower::getD3OffsetContours()
{
    Q_D(Hollower);
    return d->offsetContours;
}

void Hollower::cancel()
{
    Q_D(Hollower);
    // The flag is set before the signal because the signal's handler blocks until the stage ends,
    // and the mesh builder is handed this flag to look at meanwhile.
    d->cancel = true;
    emit canceled();
}

bool Hollower::isCanceled() const
{
    Q_D(const Hollower);
    return d->cancel;
}

void Hollower::ensureReady()
{
    Q_D(Hollower);
    if (d->running)
        cancel();
}

void Hollower::reportProgress(int value)
{
    Q_D(Hollower);
    // Pool threads call this too; the exchange stores the new value and yields the old one in a
    // single step, so a repeated value is not emitted again.
    if (d->progress.exchange(value) != value)
        emit progressValueChanged(value);
}

void Hollower::doMeshHollow(const float *xyz, int nFloats, const int *indices, int nIndices, int baseIndex)
{
    Q_D(Hollower);
    if (d->running) {
        qCWarning(lcHollower) << "a hollowing run is already in progress; the new one is refused";
        return;
    }
    d->running = true;
    d->cancel = false;
    d->baseIndex = baseIndex;
    d->run = std::make_unique<HollowRun>();
    HollowRun &run = *d->run;
    run.para = d->para;
    // Checked again because getHollowPara lets callers change the value after readSettings.
    run.para.voxelSize = usableVoxelSize(run.para.voxelSize);
    run.scale = int(std::pow(10, 6));

    auto *stratifier = new Stratifier(this);
    auto *mesh = new KEL::Mesh3D(stratifier);
    run.stratifier = stratifier;
    run.mesh = mesh;
    connect(this, &Hollower::canceled, stratifier, &Stratifier::cancel);
    // Slicing takes the first fifth of the scale: a slicer value of 50 is reported as 10.
    connect(stratifier, &Stratifier::progressValueChanged, this, [this](int v) { reportProgress(int(v * 0.2)); });
    // Queued, so that a slicer failing at once still ends the run after this call returns.
    connect(stratifier, &Stratifier::finished, this, &Hollower::startSliceImages, Qt::QueuedConnection);

    mesh->init(xyz, nFloats, indices, nIndices, false);
    if (!mesh->isEmpty()) {
        if (!allFinite(mesh->getSrcVertices())) {
            qCWarning(lcHollower) << "model coordinates are not finite; nothing is hollowed";
            // There is no early return: the slicer is started on the emptied mesh as well, since
            // its finished signal is what leads to endRun and clears running.
            mesh->clear();
        } else {
            const KEL::Bbox3D box = mesh->getBound();
            const float fitted = fitVoxelSize(box, run.para.voxelSize, kVoxelMemoryBudget);
            if (fitted != run.para.voxelSize) {
                qCInfo(lcHollower).nospace() << "voxel size raised from " << run.para.voxelSize << " to " << fitted
                                             << " mm so that the voxel grid and slice images of a " << box.xlen()
                                             << " x " << box.ylen() << " x " << box.zlen() << " mm model fit in "
                                             << kVoxelMemoryBudget / (1024 * 1024) << " MiB";
                // Only the run's copy is raised; the size the user chose stays in d->para.
                run.para.voxelSize = fitted;
            }
        }
    }
    stratifier->doSlicer(mesh, run.para.voxelSize, Stratifier::DirX | Stratifier::DirY | Stratifier::DirZ, false);
}

void Hollower::startSliceImages(bool ok)
{
    Q_D(Hollower);
    HollowRun &run = *d->run;
    // The slicer's signal is queued, so a cancel can still come in after it has reported success.
    if (!ok || d->cancel) {
        endRun(false);
        return;
    }
    // Copied out of the mesh because the mesh goes away with the slicer in startVoxelFill, while
    // buildCavityMesh still needs the box.
    d->modelBox = run.mesh->getBound();
    const HollowPara &p = run.para;
    if (p.isActiveFilling)
        latticePaths(run.lattice, d->modelBox, 2, p.nEdge, p.isReverseFilling, p.honeycombDiameter,
                     p.honeycombLineWidth, run.scale, p.voxelSize);

    ToImage prototype;
    prototype.scale = run.scale;
    prototype.voxelSize = p.voxelSize;
    prototype.shellThinkness = p.shellThinkness;
    prototype.isActiveFilling = p.isActiveFilling;
    prototype.gridSize = run.gridSize;
    // The jobs keep pointers to the box and the lattice, so both must stay in place until the
    // image stage has ended.
    prototype.modelBox = &d->modelBox;
    prototype.lattice = &run.lattice;
    run.jobs = makeToImageJobs(*run.stratifier->getContours(), d->offsetContours, run.images, run.gridSize, prototype);

    QFutureWatcher<void> *watcher = watchStage(this, run, [this] { startVoxelFill(); });
    const int n = run.jobs.size();
    connect(watcher, &QFutureWatcher<void>::progressValueChanged, this, [this, n](int v) {
        // Multiplying before dividing keeps the fraction: 1 of 3 jobs gives 20 + 20 / 3 = 26,
        // where 1 / 3 would be 0.
        if (n > 0)
            reportProgress(20 + (v * 20) / n);
    });
    // The future is set after the connections, so that no signal of a fast stage is missed. The
    // jobs run in place in run.jobs, which must not change until then.
    watcher->setFuture(QtConcurrent::map(run.jobs, [](ToImage &job) { job(); }));
}

void Hollower::startVoxelFill()
{
    Q_D(Hollower);
    HollowRun &run = *d->run;
    const bool cancelled = endStage(run);
    // What the image jobs read is released even after a cancel; the voxel fill needs only the
    // images and the grid size.
    run.stratifier->deleteLater();
    run.stratifier = nullptr;
    run.lattice = ClipperLib::Paths();
    run.jobs = QVector<ToImage>();
    if (cancelled) {
        endRun(false);
        return;
    }

    QFutureWatcher<void> *watcher = watchStage(this, run, [this] { startCavityMesh(); }, "not destroy fw_calcImgMap");
    const int nX = run.gridSize[0], nY = run.gridSize[1], nZ = run.gridSize[2];
    // Spreads 30 points over 2 * nZ steps from 40 on: with nZ = 150, f is 0.1 and step 100 reports
    // 50. An empty grid would divide by zero.
    const float f = nZ > 0 ? 30.0f / float(2 * nZ) : 0.0f;
    // The pool function reaches the run through a plain pointer. This holds because the run is
    // reset only after the stage has ended, and a cancel waits for that end.
    HollowRun *r = &run;
    watcher->setFuture(QtConcurrent::run([this, r, nX, nY, nZ, f] {
        r->grid = makeVoxelGrid(nX, nY, nZ);
        fillVoxels(r->grid, r->images[0], r->images[1], r->images[2],
                   [this, f](unsigned k) { reportProgress(int(40 + float(k) * f)); });
    }));
}

void Hollower::startCavityMesh()
{
    Q_D(Hollower);
    HollowRun &run = *d->run;
    const bool cancelled = endStage(run);
    // The voxel grid now carries what the images held, so their memory is given back before
    // meshing.
    run.images = std::array<QList<QImage>, 3>();
    if (cancelled) {
        // endRun destroys the run, so the reference run must not be used after this call.
        endRun(false);
        qCDebug(lcHollower) << "has destroy fw_calcImgMap";
        return;
    }

    QFutureWatcher<void> *watcher = watchStage(this, run, [this] { finishRun(); });
    const int nZ = run.gridSize[2];
    const float f = nZ > 0 ? 30.0f / float(nZ) : 0.0f;
    HollowRun *r = &run;
    HollowerPrivate *p = d;
    watcher->setFuture(QtConcurrent::run([this, p, r, f] {
        buildCavityMesh(p->vertices, p->indices, p->modelBox, r->para.voxelSize, r->grid, r->gridSize, p->cancel,
                        [this, f](unsigned k) { reportProgress(int(70 + float(k) * f)); }, p->baseIndex);
    }));
}

void Hollower::finishRun()
{
    Q_D(Hollower);
    // endStage has to read the watcher before endRun resets the run that holds it; as the
    // argument, it is evaluated first.
    endRun(!endStage(*d->run));
}

void Hollower::endRun(bool ok)
{
    Q_D(Hollower);
    // running is cleared and the run reset before finished is emitted, so a slot can start the
    // next job straight away.
    d->running = false;
    // Still set when the run ends in startSliceImages; from startVoxelFill on it is null.
    if (d->run->stratifier)
        d->run->stratifier->deleteLater();
    d->run.reset();
    emit finished(ok);
}
