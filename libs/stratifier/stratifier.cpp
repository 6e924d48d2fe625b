#include "stratifier.h"
#include "layerrings.h"
#include "stratifier_p.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcStratifier, "orl.stratifier", QtInfoMsg)

namespace {

// Edges whose extent along the axis is within this run parallel to the planes.
constexpr float kFlatTolerance = 1e-5f;
// Squared distance within which the ends of open chains are joined.
constexpr float kJoinTolerance = 1e-6f;

struct IntersectionCalc {
    int index = 0;
    float position = 0;
    const KEL::Mesh3D *mesh = nullptr;
    const KEL::Plane3D *plane = nullptr;
    Stratifier::LayerContours *layer = nullptr;
};

// An edge running from lo to hi along the axis is a candidate for the plane at c when c lies in
// [lo - 1e-5, hi - 1e-5), so that a vertex on a plane counts only for the edges leaving it
// upwards. The two tests below say on which side of that window c lies.
bool belowWindow(float lo, float c)
{
    return !(lo <= c || lo - c <= kFlatTolerance);
}

bool aboveWindow(float hi, float c)
{
    return !(c <= hi && hi - c > kFlatTolerance);
}

void intersectPlane(IntersectionCalc &job)
{
    const float *vertices = job.mesh->getSrcVertices().constData();
    for (SegIsc &cut : job.layer->cuts) {
        const QVector3D a = cut.seg->pointA(vertices);
        const QVector3D b = cut.seg->pointB(vertices);
        QVector3D point;
        cut.hasIsc = KEL::segmentPlaneIntersect(*job.plane, a, b, &point);
        if (cut.hasIsc)
            cut.point = point;
        else
            qCDebug(lcStratifier) << "与平面没有交点" << job.plane->point << job.plane->normal << job.index
                                  << job.position << a << b;
    }
    KEL::buildLayerRings(*job.layer, job.mesh, *job.plane, job.index, kJoinTolerance);
}

} // namespace

// Scratch data of one run, released when it ends.
class StratifierRun {
public:
    const KEL::Mesh3D *mesh = nullptr;
    double step = 1;
    Stratifier::SlicerDirs dirs;
    bool zFromZero = false;
    std::array<QVector<KEL::Plane3D>, 3> planes;
    // Plane positions per axis, ascending, for finding the planes an edge crosses.
    std::array<QVector<float>, 3> positions;
    QVector<IntersectionCalc> jobs;
    QFutureWatcher<void> *planning = nullptr;
    QFutureWatcher<void> *slicing = nullptr;
};

Stratifier::Stratifier(QObject *parent) : QObject(parent)
{
}

Stratifier::~Stratifier()
{
    if (!m_run)
        return;
    m_isCanceled = true;
    for (QFutureWatcher<void> *watcher : {m_run->planning, m_run->slicing}) {
        if (watcher) {
            watcher->cancel();
            watcher->waitForFinished();
            delete watcher;
        }
    }
}

const std::array<QVector<Stratifier::LayerContours>, 3> *Stratifier::getContours()
{
    return &m_contours;
}

void Stratifier::cancel()
{
    m_isCanceled = true;
    emit canceled();
}

void Stratifier::doSlicer(const KEL::Mesh3D *mesh, double step, QFlags<SlicerDir> dirs, bool zFromZero)
{
    if (m_run) {
        qCWarning(lcStratifier) << "a slicing run is already in progress; the new one is refused";
        return;
    }
    m_isCanceled = false;
    m_progress = 0;
    for (QVector<LayerContours> &layers : m_contours)
        layers.resize(0);

    if (!mesh || mesh->isEmpty()) {
        qCWarning(lcStratifier) << "mesh does not init.";
        emit finished(false);
        return;
    }
    if (!(step > 0) || !std::isfinite(step)) {
        qCWarning(lcStratifier) << "slicing step must be a positive number, got" << step;
        emit finished(false);
        return;
    }
    emit progressValueChanged(10);
    // Fills the box cache here, in the owner's thread, so the planning task only reads the mesh.
    mesh->getBound();

    m_run = std::make_unique<StratifierRun>();
    StratifierRun *run = m_run.get();
    run->mesh = mesh;
    run->step = step;
    run->dirs = dirs;
    run->zFromZero = zFromZero;
    run->planning = new QFutureWatcher<void>();
    connect(this, &Stratifier::canceled, run->planning, &QFutureWatcher<void>::cancel);
    connect(run->planning, &QFutureWatcher<void>::finished, this, &Stratifier::startPlaneJobs);
    run->planning->setFuture(QtConcurrent::run([this, run] { plan(run); }));
}

void Stratifier::plan(StratifierRun *run)
{
    const KEL::Bbox3D box = run->mesh->getBound();
    const QVector3D centre = box.center();
    const double step = run->step;
    bool sliced[3] = {false, false, false};

    for (int a = 0; a < 3; ++a) {
        if (m_isCanceled)
            return;
        const SlicerDir flag = SlicerDir(1 << a);
        if (!run->dirs.testFlag(flag))
            continue;
        float lo = box.min(a);
        const float hi = box.max(a);
        if (!(run->zFromZero && a == 2 && hi <= 0)) {
            if (run->zFromZero && a == 2) {
                lo = std::max(lo, 0.0f);
                if (lo > 0)
                    lo = float(std::floor(lo / step) * step);
            }
            const float first = float(lo + step / 2);
            const float span = hi - first;
            const double n = std::floor(span / step);
            // A step so small that the plane count would not fit an int is a caller's error;
            // the axis then gets no planes rather than an overflowing count.
            const int planes = n >= 0 && n < double(std::numeric_limits<int>::max()) ? int(n) + 1 : 0;
            sliced[a] = true;
            run->planes[a].resize(planes);
            run->positions[a].resize(planes);
            m_contours[a].resize(planes);
            for (int k = 0; k < planes; ++k) {
                const float position = float(k * step + first);
                QVector3D point = centre;
                point[a] = position;
                QVector3D normal;
                normal[a] = 1;
                run->planes[a][k] = KEL::Plane3D(point, normal);
                run->positions[a][k] = position;
                m_contours[a][k].position = position;
                m_contours[a][k].dir = flag;
            }
        }
    }

    const int xCount = m_contours[0].size();
    const int yCount = m_contours[1].size();
    run->jobs.resize(xCount + yCount + m_contours[2].size());
    const int offsets[3] = {0, xCount, xCount + yCount};
    for (int a = 0; a < 3; ++a) {
        for (int k = 0; k < m_contours[a].size(); ++k) {
            IntersectionCalc &job = run->jobs[offsets[a] + k];
            job.index = k;
            job.position = m_contours[a][k].position;
            job.mesh = run->mesh;
            job.plane = &run->planes[a][k];
            job.layer = &m_contours[a][k];
        }
    }
    emit progressValueChanged(30);

    const float *vertices = run->mesh->getSrcVertices().constData();
    for (int a = 0; a < 3; ++a) {
        if (!sliced[a])
            continue;
        const bool fromZero = run->zFromZero && a == 2;
        const QVector<float> &positions = run->positions[a];
        const int count = positions.size();
        const double first = count > 0 ? double(positions.first()) : 0;
        QVector<LayerContours> &layers = m_contours[a];
        for (const KEL::Segment3D *segment : run->mesh->getHalfSegments()) {
            if (m_isCanceled)
                return;
            const float ca = vertices[segment->offsetA + a];
            const float cb = vertices[segment->offsetB + a];
            float lo = std::min(ca, cb);
            const float hi = std::max(ca, cb);
            // Asked so that an edge with a NaN end is passed over too: its plane index is
            // undefined.
            if (!(std::fabs(hi - lo) > kFlatTolerance))
                continue;
            if (fromZero) {
                if (hi < 0)
                    continue;
                lo = std::max(lo, 0.0f);
            }
            // The planes an edge may cross, c in [lo - 1e-5, hi - 1e-5), form one run of the
            // evenly spaced positions: start near the computed index and step to the exact
            // start, instead of testing every plane.
            const double estimate = std::floor((double(lo) - kFlatTolerance - first) / step) - 1;
            int k = int(std::clamp(estimate, 0.0, double(count)));
            while (k > 0 && !belowWindow(lo, positions[k - 1]))
                --k;
            while (k < count && belowWindow(lo, positions[k]))
                ++k;
            for (; k < count && !aboveWindow(hi, positions[k]); ++k) {
                if (positions[k] < lo || positions[k] > hi)
                    qCDebug(lcStratifier) << "err";
                layers[k].cuts.append(SegIsc(segment));
            }
        }
        emit progressValueChanged((a + 11) * 3);
    }
}

void Stratifier::startPlaneJobs()
{
    StratifierRun *run = m_run.get();
    if (m_isCanceled) {
        delete run->planning;
        m_run.reset();
        emit finished(false);
        return;
    }
    run->slicing = new QFutureWatcher<void>();
    connect(this, &Stratifier::canceled, run->slicing, &QFutureWatcher<void>::cancel);
    connect(run->slicing, &QFutureWatcher<void>::progressValueChanged, this, &Stratifier::reportJobProgress);
    connect(run->slicing, &QFutureWatcher<void>::finished, this, &Stratifier::finishRun);
    run->slicing->setFuture(QtConcurrent::map(run->jobs, intersectPlane));
    run->planning->deleteLater();
    run->planning = nullptr;
}

void Stratifier::reportJobProgress(int done)
{
    if (!m_run || m_run->jobs.isEmpty())
        return;
    const int p = done * 100 / m_run->jobs.size();
    const int v = int(p * 0.6 + 40);
    if (v != m_progress) {
        m_progress = v;
        emit progressValueChanged(v);
    }
}

void Stratifier::finishRun()
{
    QFutureWatcher<void> *watcher = m_run->slicing;
    m_run.reset();
    watcher->deleteLater();
    emit finished(!m_isCanceled);
}
