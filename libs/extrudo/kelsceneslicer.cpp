/*
 * Cuts a scene's objects in turn with one Stratifier, each successful finished signal leading to
 * the next cut. doSlicer starts at index 0; onSlicerFinished stores the rings, announces them,
 * advances m_current and goes on through processNext until the scene runs out. m_running stays set
 * between objects, so a doSlicer call from a meshSlicerd handler is refused.
 */
#include "kelsceneslicer.h"
#include "extrudo_p.h"
#include "kelscene.h"
#include "kelsceneslicer_p.h"

#include <cmath>

int sceneProgress(int current, int count, int v)
{
    // With four objects s is 25, so the second one at 50 percent gives 25 + 1250 / 100 = 37.5,
    // reported as 37.
    const float s = float(100.0 / count);
    const float done = float(current) * s;
    const float share = float(v) * s;
    return int(std::trunc(double(done) + double(share) / 100.0));
}

KelSceneSlicer::KelSceneSlicer(const KelScene *scene, QObject *parent)
    : QObject(parent), m_slicer(new Stratifier(this))
{
    if (scene)
        setScene(scene);
}

KelSceneSlicer::~KelSceneSlicer() = default;

void KelSceneSlicer::setScene(const KelScene *scene)
{
    m_scene = scene;
    disconnect(m_slicer, nullptr, this, nullptr);
    connect(m_slicer, &Stratifier::progressValueChanged, this, &KelSceneSlicer::onSlicerProgress);
    connect(m_slicer, &Stratifier::finished, this, &KelSceneSlicer::onSlicerFinished);
}

void KelSceneSlicer::doSlicer(float layerHeight)
{
    if (m_running) {
        qCWarning(lcExtrudo) << "a slicing run is already in progress; the new one is refused";
        return;
    }
    m_layerHeight = layerHeight;
    m_meshContoursMap.clear();
    m_current = 0;
    if (objectCount() > 0)
        startCut(0);
}

bool KelSceneSlicer::isRunning() const
{
    return m_running;
}

const QMap<const KelMeshObj *, MeshContours> &KelSceneSlicer::meshContoursMap() const
{
    return m_meshContoursMap;
}

void KelSceneSlicer::processNext()
{
    if (m_current < objectCount())
        startCut(m_current);
}

void KelSceneSlicer::startCut(int index)
{
    m_running = true;
    m_slicer->doSlicer(m_scene->meshObjs().at(index)->mesh, double(m_layerHeight), Stratifier::DirZ, true);
}

void KelSceneSlicer::onSlicerProgress(int v)
{
    // sceneProgress divides by the count, so nothing is reported once the scene has been emptied.
    const int count = objectCount();
    if (count > 0)
        emit progressChanged(sceneProgress(m_current, count, v));
}

void KelSceneSlicer::onSlicerFinished(bool ok)
{
    // The host may have emptied the scene while the object was cut.
    if (ok && m_current >= objectCount()) {
        qCWarning(lcExtrudo) << "the scene lost the object being sliced; the run is abandoned";
        ok = false;
    }
    if (!ok) {
        // Contours of objects cut before the failure stay in the map. The flag drops before the
        // signal, so a directly connected slot calling doSlicer is not refused.
        m_running = false;
        emit finished(false);
        return;
    }
    const KelMeshObj *object = m_scene->meshObjs().at(m_current);
    // Filled in place, so the pointer sent with meshSlicerd addresses the map's own entry.
    MeshContours &stored = m_meshContoursMap[object];
    stored = *m_slicer->getContours();
    emit meshSlicerd(object, &stored);
    ++m_current;
    if (m_current < objectCount()) {
        processNext();
        return;
    }
    m_running = false;
    emit finished(true);
}

int KelSceneSlicer::objectCount() const
{
    return m_scene ? m_scene->meshObjs().size() : 0;
}
