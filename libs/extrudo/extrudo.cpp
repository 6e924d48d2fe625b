/*
 * Checks a slicing job, starts it and keeps its layers for the G-code writer. doSlicer drops the
 * old layers and lets canSlice judge settings and scene; it then either starts the scene slicer or
 * queues a failure. The slicer's finished signal leads to onSceneSliced, which fills m_layers
 * before reporting success. saveToGCodeFile works on whatever m_layers holds at that moment, so it
 * belongs after finished(true).
 */
#include "extrudo.h"
#include "extrudo_p.h"
#include "gcodewriter.h"
#include "kelscene.h"
#include "kelsceneslicer.h"
#include "mesh3d.h"

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcExtrudo, "orl.extrudo", QtInfoMsg)

namespace {

// No printer comes near these; beyond them the integer outlines and the plane stack of a
// hostile model would overflow or exhaust memory.
constexpr float kMaxCoordinate = 10000; // mm from the origin along any axis
constexpr double kMaxLayers = 100000;

bool isPositive(float value)
{
    // NaN fails the comparison and infinity fails isfinite, so neither gets through.
    return value > 0 && std::isfinite(value);
}

} // namespace

Extrudo::Extrudo(QObject *parent)
    : QObject(parent), m_scene(new KelScene(this)), m_sceneSlicer(new KelSceneSlicer(m_scene, this))
{
    connect(m_sceneSlicer, &KelSceneSlicer::progressChanged, this,
            [this](int value) { emit progressChanged(tr("切片"), value, 100); });
    connect(m_sceneSlicer, &KelSceneSlicer::finished, this, &Extrudo::onSceneSliced);
}

Extrudo::~Extrudo() = default;

KelScene *Extrudo::scene()
{
    return m_scene;
}

KelSceneSlicer *Extrudo::sceneSlicer()
{
    return m_sceneSlicer;
}

KelSettings &Extrudo::settings()
{
    return m_settings;
}

void Extrudo::doSlicer()
{
    // The refused call emits no finished() of its own; the one that arrives belongs to the run in
    // progress.
    if (m_sceneSlicer->isRunning()) {
        qCWarning(lcExtrudo) << "a slicing run is already in progress; the new one is refused";
        return;
    }
    // Cleared ahead of the checks, so that a job that cannot start does not leave the previous
    // job's layers to be written out.
    m_layers.clear();
    if (!canSlice()) {
        failLater();
        return;
    }
    m_sceneSlicer->doSlicer(m_settings.thickness);
}

const QMap<int, SlicedLayer> &Extrudo::layers() const
{
    return m_layers;
}

void Extrudo::saveToGCodeFile(QStringList &lines)
{
    GCodeWriter(m_settings, lines).write(m_layers);
}

bool Extrudo::canSlice() const
{
    if (!isPositive(m_settings.thickness) || !isPositive(m_settings.lineWidth())) {
        qCWarning(lcExtrudo) << "layer height" << m_settings.thickness << "and line width" << m_settings.lineWidth()
                             << "must be positive numbers";
        return false;
    }
    if (!isPositive(m_settings.diameterFilament)) {
        qCWarning(lcExtrudo) << "filament diameter" << m_settings.diameterFilament << "must be a positive number";
        return false;
    }
    const QList<KelMeshObj *> &objects = m_scene->meshObjs();
    if (objects.isEmpty()) {
        qCWarning(lcExtrudo) << "the scene holds no object to slice";
        return false;
    }
    for (const KelMeshObj *object : objects) {
        // Has to precede the vertex and bounds checks below, which use the mesh without a null
        // test.
        if (!object->mesh || object->mesh->isEmpty()) {
            qCWarning(lcExtrudo) << "object" << object->name << "has no mesh";
            return false;
        }
        const QVector<float> &xyz = object->mesh->getSrcVertices();
        const auto inRange = [](float c) { return std::isfinite(c) && std::fabs(c) <= kMaxCoordinate; };
        if (!std::all_of(xyz.cbegin(), xyz.cend(), inRange)) {
            qCWarning(lcExtrudo) << "object" << object->name << "has a point that is not a number or lies beyond"
                                 << kMaxCoordinate << "mm";
            return false;
        }
        const KEL::Bbox3D &box = object->mesh->getBound();
        // Only the part above the build plate counts, as a negative zmin is raised to 0: an object
        // from -5 to 20 mm at a layer height of 0.2 mm comes to about 100 layers, not 125.
        const double layers = (double(box.zmax()) - std::max(double(box.zmin()), 0.0)) / m_settings.thickness;
        if (layers > kMaxLayers) {
            qCWarning(lcExtrudo) << "object" << object->name << "would need more than" << kMaxLayers << "layers";
            return false;
        }
    }
    return true;
}

void Extrudo::failLater()
{
    // Queued, so the signal needs a running event loop; if this object is destroyed first, the
    // call is dropped.
    QMetaObject::invokeMethod(this, [this] { emit finished(false); }, Qt::QueuedConnection);
}
