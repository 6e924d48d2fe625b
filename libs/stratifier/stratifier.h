#pragma once
// Slices one mesh by evenly spaced planes perpendicular to X, Y and/or Z into rings, on Qt's
// global thread pool.
//
// A run has two phases: planning (one pool task) places the planes and picks, for every plane,
// the mesh edges that may cross it; then one job per plane intersects those edges and joins the
// cuts into rings (closed rings first, then joined or open ones at mesh defects). Rings point
// into their layer's cut list, so a layer is read as a whole and never modified.

#include "mesh3d.h"
#include "plane3d.h"
#include "polygon3d.h"
#include "segisc.h"
#include "stratifier_global.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>

class StratifierRun;

class STRATIFIER_EXPORT Stratifier : public QObject {
    Q_OBJECT
public:
    enum SlicerDir { DirX = 1, DirY = 2, DirZ = 4 };
    Q_DECLARE_FLAGS(SlicerDirs, SlicerDir)
    Q_FLAG(SlicerDirs)

    struct LayerContours {
        QList<QVector<const SegIsc *>> rings;
        // Candidate cuts with their results, then their twins, sorted by facet.
        QVector<SegIsc> cuts;
        float position = 0;
        SlicerDir dir = DirZ;
    };

    explicit Stratifier(QObject *parent = nullptr);
    // Cancels a run still in progress and waits for its pool tasks.
    ~Stratifier() override;

    // Starts a run and returns at once; finished(bool) ends it. mesh must stay alive and
    // unchanged until then. With zFromZero, Z planes start on the step grid from z = 0 and
    // nothing below z = 0 is sliced.
    void doSlicer(const KEL::Mesh3D *mesh, double step, QFlags<SlicerDir> dirs, bool zFromZero);
    // X, Y and Z results; complete after finished(true), unchanged until the next run.
    const std::array<QVector<LayerContours>, 3> *getContours();

public slots:
    void cancel();

signals:
    void canceled();
    void progressValueChanged(int v);
    void finished(bool isFinished);

private:
    void plan(StratifierRun *run);
    void startPlaneJobs();
    void reportJobProgress(int done);
    void finishRun();

    std::array<QVector<LayerContours>, 3> m_contours;
    int m_progress = 0;
    std::atomic<bool> m_isCanceled{false};
    std::unique_ptr<StratifierRun> m_run;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Stratifier::SlicerDirs)

// The axis of the polygons a layer's rings make: X for DirX, Y for DirY, Z otherwise.
inline KEL::PolygonNormalAxis polygonAxisOf(Stratifier::SlicerDir dir)
{
    switch (dir) {
    case Stratifier::DirX:
        return KEL::AxisX;
    case Stratifier::DirY:
        return KEL::AxisY;
    default:
        return KEL::AxisZ;
    }
}
