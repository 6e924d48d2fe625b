#pragma once
// Hollowing of a solid model with an optional lattice infill.
//
// Terms: the shell is the material kept under the model's surface, |shellThinkness| mm deep;
// the cavity is everything deeper. The lattice is a pattern of prismatic cells standing along Z
// whose walls stay material inside the cavity (reversed: whose cells stay material as pillars).
// Voxels are cubes of voxelSize mm centred where the slicing planes of the three axes meet.
// The result is the cavity's surface, a voxel mesh whose faces point into the cavity; beside
// the model it turns the solid into a shell.
//
// A run chains four stages on Qt's global thread pool: slicing the model along X, Y and Z
// (progress 0-20), one image per slice (20-40), the voxel grid filled from the three image
// stacks (40-70) and the mesh of its boundary (70-100). Every stage starts in the Hollower's
// own thread when the previous one has ended; finished(true) ends a complete run.

#include "hollower_global.h"

#include "bbox3d.h"
#include "polygon3d.h"

#include <QList>
#include <QObject>
#include <QScopedPointer>

#include <array>
#include <vector>

class QDialog;
class QWidget;
class HollowerPrivate;

class HOLLOWER_EXPORT Hollower : public QObject {
    Q_OBJECT
public:
    // The parameters, stored in the settings group "Hollower" under the field names.
    struct HollowPara {
        // mm; slice pitch on all three axes and voxel edge.
        float voxelSize = 0.5f;
        // mm, stored negative (an inward offset).
        float shellThinkness = -2;
        bool isActiveFilling = true;
        // Sides of a lattice cell: 4 square, 6 hexagon, 64 circle.
        int nEdge = 6;
        // mm; twice a cell's circumradius.
        float honeycombDiameter = 10;
        // mm; wall width between neighbouring cells.
        float honeycombLineWidth = 1;
        // Cells stay solid and the walls become cavity.
        bool isReverseFilling = false;
    };

    // Reads the parameters from the settings store.
    explicit Hollower(QObject *parent = nullptr);
    // Cancels a running run and waits for its stage, then stores the parameters.
    ~Hollower() override;

    // The live parameters; the dialog writes them as its controls change.
    HollowPara &getHollowPara();

    // Starts a run on the model arrays (mm, three floats per vertex, three indices per
    // triangle) and returns at once; finished(bool) always follows, never from inside this call.
    // The cavity's first vertex gets the number baseIndex. One run per object.
    void doMeshHollow(const float *xyz, int nFloats, const int *indices, int nIndices, int baseIndex);

    // Append the cavity behind the old content of out and return out.
    const std::vector<float> *addHollowVerticesTo(std::vector<float> *out) const;
    const std::vector<int> *addHollowIndicesTo(std::vector<int> *out) const;
    // Cavity vertices (x, y, z in mm) and triangles; read them after finished(true).
    const std::vector<float> &getHollowVertices() const;
    const std::vector<int> &getHollowIndices() const;
    // For X, Y and Z, one list per slice of that slice's cavity outlines.
    std::array<QList<QList<KEL::Polygon3D>>, 3> &getD3OffsetContours();

    // The frame window hosting the parameter dialog, built on the first call (later calls
    // return it and keep the first box). modelBox sizes the preview; a reset box previews a
    // default 40 x 40 x 20 mm box.
    QDialog *getConfigureWindow(QWidget *parent, const KEL::Bbox3D &modelBox);

    void cancel();
    bool isCanceled() const;

    // Re-applies the dialog's texts on a change of language.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void progressValueChanged(int value);
    void canceled();
    void finished(bool isFinished);

private:
    void ensureReady();
    void readSettings();
    void writeSettings() const;
    void reportProgress(int value);
    void startSliceImages(bool ok);
    void startVoxelFill();
    void startCavityMesh();
    void finishRun();
    void endRun(bool ok);

    void buildConfigureWindow(QWidget *parent, const KEL::Bbox3D &modelBox);
    void releaseConfigureWindow();
    void computeVoxelSize();
    void updatePreview(const KEL::Bbox3D &modelBox);

    QScopedPointer<HollowerPrivate> d_ptr;
    Q_DECLARE_PRIVATE(Hollower)
};
