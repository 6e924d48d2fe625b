#pragma once
// Extrudo, the filament engine: turns a scene of triangle meshes into layer paths and G-code
// text for a filament printer. It writes no file.
//
// Terms:
// - object: one mesh of the scene, cut in its own coordinates (build plate at z = 0);
// - layer: everything printed at one height; its key is the height in hundredths of a mm;
// - contour ring: a closed loop where a cutting plane meets an object's surface, in mm;
// - outline: a ring made integer (1 mm = 1,000,000 units) and moved inward by half a line
//   width, so that it is the centre line of the outermost wall;
// - part: one island of a layer, an outer ring with its holes, with its wall loops (shells),
//   its solid and sparse fill regions and, for support islands, a support flag;
// - line width: the width of one extruded line, the larger of layer height and nozzle;
// - fill lines: parallel lines over the whole scene, clipped into a region at an angle that
//   turns from layer to layer and grouped into runs printed as one zig-zag.
//
// A host fills scene(), adjusts settings(), calls doSlicer(), waits for finished(true) and then
// asks saveToGCodeFile() for the program.

#include "extrudo_global.h"
#include "kelsettings.h"
#include "slicedlayer.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class KelScene;
class KelSceneSlicer;

class EXTRUDO_EXPORT Extrudo : public QObject {
    Q_OBJECT
public:
    explicit Extrudo(QObject *parent = nullptr);
    // Saves the settings.
    ~Extrudo() override;

    KelScene *scene();
    KelSceneSlicer *sceneSlicer();
    // A change affects the next run and is saved when the engine is destroyed.
    KelSettings &settings();

    // Returns at once; finished() ends the run, also when it cannot start (no objects, a null
    // or empty mesh, a mesh out of the engine's range, a layer height or line width that is not
    // a positive number): then finished(false) arrives after doSlicer has returned.
    void doSlicer();
    // Appends the G-code program of the last run, one element per line or block of lines, each
    // ending with a line feed. Without layers it is the start and end blocks only. Wall loops
    // are turned in place to start at their seams; a second call works on the turned loops.
    void saveToGCodeFile(QStringList &lines);
    // The layers of the last successful run, keyed by height in hundredths of a mm; empty
    // during a run and after a failed one.
    const QMap<int, SlicedLayer> &layers() const;

signals:
    void progressChanged(const QString &info, int value, int total);
    void finished(bool success);

private:
    void onSceneSliced(bool ok);
    void buildLayers();
    bool canSlice() const;
    void failLater();

    QMap<int, SlicedLayer> m_layers;
    KelScene *m_scene = nullptr;
    KelSceneSlicer *m_sceneSlicer = nullptr;
    KelSettings m_settings;
};
