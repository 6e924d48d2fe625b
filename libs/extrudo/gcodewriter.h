#pragma once
// Turns the engine's layers into the text of a G-code program for a filament printer with
// absolute coordinates in mm and absolute extrusion: the heating lines, the start block, a
// skirt around the first layer, then layer by layer the wall loops and fill runs of every part,
// and the end block. It decides the order of parts, loops and runs, the seam of every loop,
// feed rates, extrusion amounts and retractions.
//
// Geometry comes in Clipper integer units (1 mm = 1,000,000 units); the nozzle is held in mm.

#include "extrudo_global.h"
#include "kelsettings.h"
#include "slicedlayer.h"

#include <QMap>
#include <QStringList>
#include <QVector2D>
#include <QVector4D>

#include <clipper.hpp>

#include <string>
#include <utility>
#include <vector>

class EXTRUDO_EXPORT GCodeWriter {
public:
    // Appends to lines, one element per G-code line or block of lines, each ending with a line
    // feed. settings must outlive the writer.
    GCodeWriter(const KelSettings &settings, QStringList &lines);

    // The whole program. Printed wall loops are turned in place to start at their seams, which
    // the loops of the next layer line up with.
    void write(QMap<int, SlicedLayer> &layers);

    // Moves under 0.01 mm write nothing and leave the nozzle where it was.
    void extrudeTo(const ClipperLib::IntPoint &target, int layerIndex, int isSupport, int shellIndex);
    // A travel longer than the retraction threshold that crosses outline (any travel that long
    // without an outline) retracts first when mayRetract, and restores after when restoreAfter.
    void travelTo(const ClipperLib::IntPoint &target, bool mayRetract, bool restoreAfter,
                  const ClipperLib::Paths *outline);
    void emitWallLoop(const ClipperLib::Path &loop, int layerIndex, int isSupport, int shellIndex, bool opensCycle);
    void emitRun(const ClipperLib::Paths &outline, const ClipperLib::Paths &run, bool reverseOrder, bool reverseEach,
                 int layerIndex, int isSupport);

    // x, y, z in mm and the absolute filament position e.
    QVector4D nozzle() const { return m_nozzle; }
    void setNozzle(const QVector4D &nozzle) { m_nozzle = nozzle; }

private:
    void writeStart();
    void writeSkirt(const QMap<int, SlicedLayer> &layers);
    void writeLayer(SlicedLayer &layer, const QList<LayerPart *> *previousParts, int layerIndex);
    void writeWallLoops(LayerPart &part, const LayerPart *reference, int layerIndex);
    void writeFillRuns(const LayerPart &part, int layerIndex);
    // From the nozzle to a target in integer units, in mm.
    struct Move {
        QVector2D to;
        float dx;
        float dy;
        double length;
    };
    Move moveTo(const ClipperLib::IntPoint &target) const;
    void add(const char *line);
    ClipperLib::IntPoint nozzlePoint() const;
    // A program has a handful of feed rates and millions of moves.
    const std::string &feedText(float feed);

    const KelSettings &m_settings;
    QStringList &m_lines;
    QVector4D m_nozzle;
    float m_lineWidth;
    double m_filamentSection;
    qint64 m_travelFeed;
    qint64 m_retractFeed;
    qint64 m_restoreFeed;
    std::vector<std::pair<float, std::string>> m_feedTexts;
};
