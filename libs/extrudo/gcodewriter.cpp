/*
 * Writes the program text while keeping a model of the printer in m_nozzle: position in mm and
 * total filament pushed. Moves in x and y go through extrudeTo and travelTo, which measure from
 * m_nozzle with moveTo, append text and then store the new state. The choice of the next part,
 * loop or run also starts from m_nozzle, so the order of calls shapes the output. Within a part
 * the walls come before the fill, and wall loops are turned in place so that the layer above can
 * find their seams.
 */
#include "gcodewriter.h"
#include "extrudo_p.h"
#include "gcodeline.h"
#include "loopgeometry.h"
#include "printorder.h"

#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace ClipperLib;

namespace {

constexpr float kUnitsPerMm = 1000000.0f;
constexpr float kMmPerUnit = 0.000001f;
// Moves shorter than this (mm) are not worth a line; the nozzle stays where it was.
constexpr double kShortestMove = double(0.01f);
// Below this (mm of filament) an extruding move writes no E word.
constexpr float kSmallestExtrusion = 0.00001f;
// A lift whose size is not above this, in either direction, counts as no lift.
constexpr float kSmallestLift = 0.00001f;
// From this layer on the part-cooling fan runs.
constexpr int kFanLayer = 20;
// Applies to layer index 0, which the skirt uses too.
constexpr float kFirstLayerExtrusion = 1.1f;
// Fill lines are no outermost loop, so their speed is not the outer walls'.
constexpr int kFillShell = 1;

// Feed rates are whole mm/min; a speed no printer has must not overflow the conversion.
qint64 feedOf(float speed, int factor)
{
    // The fraction of the speed is dropped before the multiplication: 12.7 with a factor of 60
    // gives 720.
    return qint64(std::clamp(speed, -1e9f, 1e9f)) * factor;
}

// One value that is not finite stops the whole program, as it would spread through the sums into
// the text. The diameter must be above 0 because its section is a divisor in extrudeTo.
bool usable(const KelSettings &s)
{
    for (float v : {s.thickness, s.diameterFilament, s.toolTemp, s.bedTemp, s.supportThickness, s.supportSpeed,
                    s.speedDraw, s.speedTravel, s.speedBase, s.speedSheel, s.retraThreshold, s.retraSpeed,
                    s.retraLength, s.retraRestoreSpeed, s.retraZUp, s.skirtDistance, s.lineWidth()}) {
        if (!std::isfinite(v))
            return false;
    }
    return s.diameterFilament > 0;
}

} // namespace

// Line width, filament section and the three feeds are worked out once here, while other settings
// are read at each move, so settings should not change during the writer's life. A diameter of
// 1.75 mm gives a section of about 2.405 square mm. lines is held by reference as well and must
// outlive the writer.
GCodeWriter::GCodeWriter(const KelSettings &settings, QStringList &lines)
    : m_settings(settings), m_lines(lines), m_lineWidth(settings.lineWidth()),
      m_filamentSection(M_PI * std::pow(double(settings.diameterFilament * 0.5f), 2)),
      m_travelFeed(feedOf(settings.speedTravel, 60)), m_retractFeed(feedOf(settings.retraSpeed, 60)),
      // The restore runs at half the given speed.
      m_restoreFeed(feedOf(settings.retraRestoreSpeed, 30))
{
}

void GCodeWriter::write(QMap<int, SlicedLayer> &layers)
{
    // Leaves before anything is appended, so lines stays as it was.
    if (!usable(m_settings)) {
        qCWarning(lcExtrudo) << "no G-code: a setting is not a number, or the filament diameter is not above 0";
        return;
    }
    writeStart();
    // The filament position of 0 matches the G92 E0 that ends the start block. The skirt is drawn
    // at half the layer thickness, for example at Z0.100 for 0.2 mm.
    m_nozzle = QVector4D();
    m_nozzle.setZ(m_settings.thickness * 0.5f);
    m_lines << GCodeLine().text("G1 Z").fixed(m_nozzle.z(), 3).text(" F1500").lineFeed().toString();
    writeSkirt(layers);
    int layerIndex = 0;
    // Points into the map, whose set of layers must not change during the loop. By the time it is
    // used, the loops below already start at their seams.
    const QList<LayerPart *> *previousParts = nullptr;
    for (SlicedLayer &layer : layers) {
        writeLayer(layer, previousParts, layerIndex++);
        previousParts = &layer.layerParts;
    }
    m_lines << m_settings.endGCode;
}

void GCodeWriter::writeStart()
{
    // The nozzle and the bed are hot before any line of the start block can extrude.
    m_lines << GCodeLine().text("M104 S").shortForm(double(m_settings.toolTemp)).lineFeed().toString();
    // M104 and M140 set the targets without waiting, so nozzle and bed heat together; M109 and
    // M190 then wait for them.
    m_lines << GCodeLine().text("M140 S").shortForm(double(m_settings.bedTemp)).lineFeed().toString();
    m_lines << GCodeLine().text("M109 S").shortForm(double(m_settings.toolTemp)).lineFeed().toString();
    m_lines << GCodeLine().text("M190 S").shortForm(double(m_settings.bedTemp)).lineFeed().toString();
    m_lines << m_settings.startGCode;
    // Absolute extrusion, millimetres, absolute coordinates and a zeroed E are what the later
    // numbers rely on. Coming after the start block, these lines override other modes it may have
    // set.
    for (const char *line : {"M82\n", "G21\n", "G90\n", "G92 E0\n"})
        add(line);
}

void GCodeWriter::writeSkirt(const QMap<int, SlicedLayer> &layers)
{
    qCDebug(lcExtrudo) << "skirtPaths start";
    Paths loops = skirtPaths(layers, m_settings.skirtDistance);
    qCDebug(lcExtrudo) << "skirtPaths finished";
    for (Path &loop : loops) {
        startLoopAt(loop, nearestPointOnLoop(nozzlePoint(), loop));
        if (loop.empty())
            continue;
        // Travel to the loop first, as before a support loop: extruding from where the nozzle
        // stands would draw a line across the plate.
        travelTo(loop.front(), true, true, nullptr);
        // The first point is where the travel ended, so its move has no length and writes nothing;
        // the call after the loop closes the skirt. The arguments select the support speed, slowed
        // by the first-layer and outer-wall factors.
        for (const IntPoint &v : loop)
            extrudeTo(v, 0, 1, 0);
        extrudeTo(loop.front(), 0, 1, 0);
    }
    qCDebug(lcExtrudo) << "skirt finished";
}

void GCodeWriter::writeLayer(SlicedLayer &layer, const QList<LayerPart *> *previousParts, int layerIndex)
{
    // Moves take their z from the model, so it has to follow the Z line written next.
    m_nozzle.setZ(layer.height);
    m_lines << GCodeLine().text("G1 Z").fixed(layer.height, 3).text(" F600").lineFeed().toString();
    // Layer index 19 still writes M107 (fan off), index 20 is the first with M106 (fan on).
    add(layerIndex < kFanLayer ? "M107\n" : "M106\n");
    // A copy of the pointer list: taking parts out of it leaves layer.layerParts whole for use as
    // the next layer's reference.
    QList<LayerPart *> pending = layer.layerParts;
    const LayerPart *printed = nullptr;
    while (!pending.isEmpty()) {
        // The farthest part first, then always the nearest.
        const QList<LayerPart *> ranked = orderParts(pending, nozzlePoint());
        LayerPart *part = printed ? ranked.first() : ranked.last();
        pending.removeOne(part);
        // The first layer has nothing below it, so its seams depend on the nozzle position alone.
        const LayerPart *reference = previousParts ? referencePart(*previousParts, *part, printed) : nullptr;
        writeWallLoops(*part, reference, layerIndex);
        add(";TYPE:SKIN\n");
        writeFillRuns(*part, layerIndex);
        printed = part;
    }
}

void GCodeWriter::writeWallLoops(LayerPart &part, const LayerPart *reference, int layerIndex)
{
    const int n = shellCount(part);
    // pending[k] holds the indices of shell k's loops that are still to print. The loops
    // themselves stay in place, so the indices remain valid while others are erased.
    std::vector<std::vector<int>> pending(size_t(std::max(n, 0)));
    int remaining = 0;
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < int(part.shells.at(k).size()); ++i)
            pending[size_t(k)].push_back(i);
        remaining += int(part.shells.at(k).size());
    }
    const Paths *seams = nullptr;
    if (reference && !reference->shells.isEmpty() && !reference->shells.first().empty())
        seams = &reference->shells.first();
    // One cycle prints at most one loop of each shell: with two loops in shell 0 and one in shell
    // 1, the first cycle prints one of each and the second the loop left over. Over j from 0 to n
    // - 1, shellPrintOrder must reach every shell that has loops, or remaining does not get to 0.
    while (remaining > 0) {
        bool opensCycle = true;
        for (int j = 0; j < n; ++j) {
            const int k = shellPrintOrder(n, j, m_settings.sheelOrder);
            if (k < 0 || k >= n || pending[size_t(k)].empty())
                continue;
            std::vector<int> &loops = pending[size_t(k)];
            Paths &shell = part.shells[k];
            const IntPoint from = nozzlePoint();
            auto chosen = loops.begin();
            LoopPoint seam = nearestPointOnLoop(from, shell[size_t(*chosen)]);
            for (auto it = std::next(loops.begin()); it != loops.end(); ++it) {
                const LoopPoint candidate = nearestPointOnLoop(from, shell[size_t(*it)]);
                // On equal distance the loop with the lower index stays chosen.
                if (candidate.distance < seam.distance) {
                    chosen = it;
                    seam = candidate;
                }
            }
            Path &loop = shell[size_t(*chosen)];
            // The seam of the nearest loop below, so that seams line up from layer to layer.
            if (seams && !loop.empty()) {
                // Which loop is printed is already settled by the nozzle position; this changes
                // just the point where it starts. The front of the lower loop is its seam, because
                // startLoopAt turned it when that layer was written.
                const LoopPoint below = nearestLoops(loop.front(), *seams).first();
                if (!below.loop->empty())
                    seam = nearestPointOnLoop(below.loop->front(), loop);
            }
            startLoopAt(loop, seam);
            emitWallLoop(loop, layerIndex, part.isSupport, k, opensCycle);
            opensCycle = false;
            loops.erase(chosen);
            --remaining;
        }
    }
}

void GCodeWriter::writeFillRuns(const LayerPart &part, int layerIndex)
{
    // runs and ends are parallel: entry.run indexes both, so an element has to leave both
    // together. The pointers lead into part's own lists.
    QVector<const Paths *> runs;
    QVector<RunEnds> ends;
    for (const QList<Paths> *kind : {&part.solidLines, &part.infillLines}) {
        for (const Paths &run : *kind) {
            // runEnds gets only runs whose first and last lines have points; an empty line in
            // between is skipped by emitRun.
            if (!run.empty() && !run.front().empty() && !run.back().empty()) {
                runs << &run;
                ends << runEnds(run);
            }
        }
    }
    static const Paths kNoOutline;
    const Paths &outline = part.shells.isEmpty() ? kNoOutline : part.shells.first();
    // Solid and sparse runs share one pool and are taken by distance, with the search repeated
    // from wherever the last run left the nozzle.
    while (!runs.isEmpty()) {
        const RunEntry entry = nearestRunEntry(ends, nozzlePoint());
        const Paths *run = runs.takeAt(entry.run);
        ends.remove(entry.run);
        emitRun(outline, *run, entry.reverseOrder(), entry.reverseEach(), layerIndex, part.isSupport);
    }
}

void GCodeWriter::emitWallLoop(const Path &loop, int layerIndex, int isSupport, int shellIndex, bool opensCycle)
{
    if (loop.size() < 3)
        return;
    // Support loops are closed by a last move back to their first point, unlike the wall loops
    // below.
    if (isSupport) {
        travelTo(loop.front(), true, true, nullptr);
        for (const IntPoint &v : loop)
            extrudeTo(v, layerIndex, isSupport, shellIndex);
        extrudeTo(loop.front(), layerIndex, isSupport, shellIndex);
        return;
    }
    // The loop stops half a line width before its seam and is not closed, so the seam gets no
    // double layer of material.
    LoopCursor cursor{&loop, 0, loop.front()};
    // At a line width of 0.4 mm the cursor moves 200,000 units back from the seam. If the walk
    // fails, the loop is not printed.
    if (!walkAlongLoop(cursor, qint64(m_lineWidth * -0.5f * kUnitsPerMm)))
        return;
    // Keeps the points up to the start of the edge the cursor stands on, then adds the stop point.
    // A 10 mm square from (0,0) by way of (10,0) and (10,10) to (0,10) becomes five points, the
    // last at (0,0.2).
    Path copy(loop.begin(), loop.begin() + cursor.edge + 1);
    if (!(cursor.point == copy.back()))
        copy.push_back(cursor.point);
    // Cutting the end off a tiny loop can leave too few points to print.
    if (copy.size() < 3)
        return;
    // The first loop of a cycle is approached at its end, with a retraction if one is due; the
    // next travel then crosses the small gap to its start. Later loops of the cycle are reached
    // directly and without retraction.
    if (opensCycle)
        travelTo(copy.back(), true, true, nullptr);
    travelTo(copy.front(), false, false, nullptr);
    for (size_t k = 1; k < copy.size(); ++k)
        extrudeTo(copy[k], layerIndex, isSupport, shellIndex);
    // Onto the material beside the seam, so the nozzle leaves no blob on the outer surface.
    if (shellIndex == 0)
        travelTo(wipePoint(copy.back(), copy[0], copy[1], m_lineWidth), false, false, nullptr);
}

void GCodeWriter::emitRun(const Paths &outline, const Paths &run, bool reverseOrder, bool reverseEach, int layerIndex,
                          int isSupport)
{
    const int count = int(run.size());
    for (int i = 0; i < count; ++i) {
        const Path &line = run[size_t(reverseOrder ? count - 1 - i : i)];
        if (line.empty())
            continue;
        const int points = int(line.size());
        const auto at = [&](int k) -> const IntPoint & { return line[size_t(reverseEach ? points - 1 - k : k)]; };
        // The links between lines are travels without material; passing the outline limits
        // retraction to long links that cross it.
        travelTo(at(0), true, true, &outline);
        for (int k = 1; k < points; ++k)
            extrudeTo(at(k), layerIndex, isSupport, kFillShell);
    }
}

void GCodeWriter::extrudeTo(const IntPoint &target, int layerIndex, int isSupport, int shellIndex)
{
    const auto [t, dx, dy, length] = moveTo(target);
    // Since the nozzle stays put, the next move is measured from the old position, so a chain of
    // tiny steps adds up instead of getting lost.
    if (length < kShortestMove)
        return;
    const KelSettings &s = m_settings;
    const double c = layerIndex == 0 ? double(s.speedBase) : 1.0;
    const double d = shellIndex == 0 ? double(s.speedSheel) : 1.0;
    const double v = isSupport ? double(s.supportSpeed) : double(s.speedDraw);
    // The two factors multiply: a draw speed of 50 mm/s with 0.5 for the first layer and 0.8 for
    // the outer wall gives F1200.
    const float feed = float(c * d * v * 60);
    // The line's volume as a box, divided by the filament section, is the filament length: 0.4 x
    // 10 x 0.2 mm is 0.8 cubic mm, or about 0.333 mm of 1.75 mm filament. On layer 0 the extra
    // tenth makes it 0.366.
    float extrusion = float(double(m_lineWidth) * length * double(s.thickness) / m_filamentSection);
    if (isSupport == 1 && layerIndex != 0)
        extrusion *= s.supportThickness;
    if (layerIndex == 0)
        extrusion *= kFirstLayerExtrusion;
    // E is absolute. An amount too small for an E word is still added to the total, so the next E
    // word that is written includes it.
    const float e = m_nozzle.w() + extrusion;
    GCodeLine line;
    line.text("G1 F").text(feedText(feed)).text(" X").fixed(t.x(), 3).text(" Y").fixed(t.y(), 3);
    if (extrusion > kSmallestExtrusion)
        line.text(" E").fixed(e, 6);
    m_lines << line.lineFeed().toString();
    m_nozzle = QVector4D(t.x(), t.y(), m_nozzle.z(), e);
}

void GCodeWriter::travelTo(const IntPoint &target, bool mayRetract, bool restoreAfter, const Paths *outline)
{
    const auto [t, dx, dy, length] = moveTo(target);
    if (length < kShortestMove)
        return;
    const KelSettings &s = m_settings;
    const bool lifts = std::fabs(s.retraZUp) > kSmallestLift;
    // The outline test comes last, so short travels and those that may not retract skip it.
    const bool retracts = mayRetract && length > double(s.retraThreshold)
                          && crossesOutline(QPointF(m_nozzle.x(), m_nozzle.y()), QPointF(t.x(), t.y()), outline);
    if (retracts) {
        GCodeLine retraction;
        // The model's filament position is left alone: at 12.5 with a length of 1 this writes
        // E11.5, and the restore returns to E12.5. Without a restore, the next absolute E word
        // makes up the difference.
        retraction.text("G1 F").integer(m_retractFeed).text(" E").fixed(m_nozzle.w() - s.retraLength, 6).lineFeed();
        // length is at least 0.01 here, so the division below is defined. With a threshold of 2, a
        // width of 0.4 and a travel of 10 mm, the wipe covers 0.04 of the way.
        if (lifts) {
            // A short wipe towards the target before the lift.
            const float reach = float(std::min(double(s.retraThreshold), double(m_lineWidth)) / length);
            retraction.text("G0 F").integer(m_travelFeed);
            retraction.text(" X").fixed(m_nozzle.x() + reach * dx, 6).text(" Y").fixed(m_nozzle.y() + reach * dy, 6);
            retraction.lineFeed().text("G1 Z").fixed(m_nozzle.z() + s.retraZUp, 6).lineFeed();
        }
        m_lines << retraction.toString();
    }
    GCodeLine travel;
    travel.text("G0 F").integer(m_travelFeed);
    // An unchanged coordinate can be left out even after the wipe, because its difference is 0 and
    // the wipe did not shift it either.
    if (t.x() != m_nozzle.x())
        travel.text(" X").fixed(t.x(), 3);
    if (t.y() != m_nozzle.y())
        travel.text(" Y").fixed(t.y(), 3);
    m_lines << travel.lineFeed().toString();
    // Done at the target: the nozzle goes down to the layer's height first, then the filament is
    // pushed back.
    if (retracts && restoreAfter) {
        GCodeLine restore;
        if (lifts)
            restore.text("G1 Z").fixed(m_nozzle.z(), 3).lineFeed();
        restore.text("G1 F").integer(m_restoreFeed).text(" E").fixed(m_nozzle.w(), 6).lineFeed();
        m_lines << restore.toString();
    }
    // z and the filament position stay as they were; the lift and the retraction exist in the text
    // alone.
    m_nozzle.setX(t.x());
    m_nozzle.setY(t.y());
}

void GCodeWriter::add(const char *line)
{
    m_lines << QString::fromLatin1(line);
}

// Comparing floats exactly works because the same settings multiply to the same value. The
// reference lasts until a call adds another rate, as the vector may then move its elements, so use
// it at once.
const std::string &GCodeWriter::feedText(float feed)
{
    for (const auto &known : m_feedTexts) {
        if (known.first == feed)
            return known.second;
    }
    m_feedTexts.emplace_back(feed, GCodeLine().shortForm(double(feed)).toString().toStdString());
    return m_feedTexts.back().second;
}

GCodeWriter::Move GCodeWriter::moveTo(const IntPoint &target) const
{
    // The model stores these same converted values, so a move to the point the nozzle last reached
    // has a length of exactly 0.
    const QVector2D to(float(target.X) * kMmPerUnit, float(target.Y) * kMmPerUnit);
    const float dx = to.x() - m_nozzle.x();
    const float dy = to.y() - m_nozzle.y();
    // In double from the single-precision differences, so that a move of exactly 0.01 mm is
    // not taken for a shorter one.
    return {to, dx, dy, std::sqrt(double(dx) * dx + double(dy) * dy)};
}

// Good for distance searches, not for comparing points: near 120 mm a float steps by 8 units, and
// the conversion drops the fraction.
IntPoint GCodeWriter::nozzlePoint() const
{
    return IntPoint(cInt(m_nozzle.x() * kUnitsPerMm), cInt(m_nozzle.y() * kUnitsPerMm));
}
