#pragma once
// Cuts the objects of a scene one after another into horizontal contour rings, with one
// plane-stack slicer reused for every object, and keeps every object's rings until the next run.

#include "extrudo_global.h"
#include "stratifier.h"

#include <QMap>
#include <QObject>
#include <QVector>

#include <array>

class KelScene;
struct KelMeshObj;

// One object's cuts across X, Y and Z; the engine fills only [2], one entry per plane in
// ascending z. The rings point into their layer's cut list, so read it through const access:
// a detaching write would leave the rings pointing into the other copy.
using MeshContours = std::array<QVector<Stratifier::LayerContours>, 3>;

class EXTRUDO_EXPORT KelSceneSlicer : public QObject {
    Q_OBJECT
public:
    explicit KelSceneSlicer(const KelScene *scene, QObject *parent = nullptr);
    ~KelSceneSlicer() override;

    // Connects the plane-stack slicer anew, so that each of its reports arrives once however
    // often the scene is set.
    void setScene(const KelScene *scene);
    // Returns at once. Every plane lies in the middle of its layer on one grid from z = 0, so
    // objects at different heights share their planes. A scene without objects only empties
    // the results; a call during a run is refused.
    void doSlicer(float layerHeight);
    bool isRunning() const;
    // Keyed by object pointer, so iteration follows pointer order, not scene order. Valid until
    // the next doSlicer or until the scene is cleared.
    const QMap<const KelMeshObj *, MeshContours> &meshContoursMap() const;

public slots:
    void processNext();

signals:
    void progressChanged(int value);
    void finished(bool isFinished);
    void meshSlicerd(const KelMeshObj *mesh, MeshContours *contours);

private:
    void startCut(int index);
    void onSlicerProgress(int v);
    void onSlicerFinished(bool ok);
    int objectCount() const;

    int m_current = 0;
    float m_layerHeight = 0.2f;
    const KelScene *m_scene = nullptr;
    Stratifier *m_slicer = nullptr;
    QMap<const KelMeshObj *, MeshContours> m_meshContoursMap;
    bool m_running = false;
};
