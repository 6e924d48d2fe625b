/*
 * Slices small meshes with the full engine, has the G-code written and checks both the layers and
 * the text of the program. parse splits the text into lines with their words, and the tests walk
 * those lines while tracking position, extrusion and retraction. Nearly all layers come from
 * sliced, which runs an engine to its end; the test of the printing order builds a layer by hand
 * and calls GCodeWriter directly. Lengths in layers are Clipper integers, while the program is in
 * millimetres.
 */
#include "extrudo.h"
#include "extrudotest.h"
#include "gcodewriter.h"
#include "kelscene.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <set>

using namespace ExtrudoTest;
using namespace ClipperLib;

namespace {

using Setup = std::function<void(KelSettings &)>;

// One G-code line with its words.
struct Line {
    QString text;
    QString code;
    QHash<QChar, QString> words;

    bool has(QChar w) const { return words.contains(w); }
    // A missing word reads as 0, just like a written 0, so ask has first where the difference
    // matters.
    double value(QChar w) const { return words.value(w).toDouble(); }
    // Only a change in X or Y counts. A bare height change or retraction is a G1 too, but not a
    // move in this sense.
    bool moves() const { return (code == "G0" || code == "G1") && (has('X') || has('Y')); }
    bool extrudes() const { return code == "G1" && moves() && has('E'); }
};

// One element may hold several lines, as a start block can, so each is split at line breaks and
// empty lines are dropped. The first token becomes the code; each later one is stored under its
// first letter, and a repeated letter keeps its last value.
QVector<Line> parse(const QStringList &elements)
{
    QVector<Line> lines;
    for (const QString &element : elements) {
        for (const QString &text : element.split('\n', Qt::SkipEmptyParts)) {
            Line line;
            line.text = text;
            const QStringList tokens = text.split(' ', Qt::SkipEmptyParts);
            line.code = tokens.value(0);
            for (const QString &token : tokens.mid(1))
                line.words.insert(token.at(0), token.mid(1));
            lines << line;
        }
    }
    return lines;
}

// Matches the whole line, not a part of it, and returns -1 if there is none.
int indexOf(const QVector<Line> &lines, const QString &text, int from = 0)
{
    for (int i = from; i < lines.size(); ++i) {
        if (lines[i].text == text)
            return i;
    }
    return -1;
}

// Two boxes as one mesh.
std::unique_ptr<KEL::Mesh3D> twoBoxes(const QVector3D &lo, const QVector3D &hi, const QVector3D &lo2,
                                      const QVector3D &hi2)
{
    Fixture::Arrays a = Fixture::box(lo, hi);
    const Fixture::Arrays b = Fixture::box(lo2, hi2);
    // The vertex count of the first box, three coordinates to a vertex. It has to be taken before
    // the second box is appended, since that box's indices start at 0 and must be shifted past the
    // first box's vertices.
    const int offset = a.xyz.size() / 3;
    a.xyz << b.xyz;
    for (int i : b.indices)
        a.indices << i + offset;
    return mesh(a);
}

// Scenes and data rows hold raw pointers to these meshes, so they stay alive for the whole
// program.
struct Meshes {
    std::unique_ptr<KEL::Mesh3D> cube = box({0, 0, 0}, {10, 10, 10});
    std::unique_ptr<KEL::Mesh3D> nextCube = box({30, 0, 0}, {40, 10, 10});
    std::unique_ptr<KEL::Mesh3D> twoIslands = twoBoxes({0, 0, 0}, {10, 10, 4}, {40, 0, 0}, {44, 4, 4});
    // Two 2 mm blocks, one from 0 to 1 mm, one from 2 to 3 mm.
    std::unique_ptr<KEL::Mesh3D> gap = twoBoxes({0, 0, 0}, {2, 2, 1}, {0, 0, 2}, {2, 2, 3});
    // A column 2 mm wide and 3 mm high carries a 20 mm slab 1 mm thick. Nearly all of the slab
    // hangs free, which calls for support.
    std::unique_ptr<KEL::Mesh3D> slabOnColumn = twoBoxes({9, 9, 0}, {11, 11, 3}, {0, 0, 3}, {20, 20, 4});
};

Meshes &meshes()
{
    static Meshes m;
    return m;
}

// Returns null when the run fails or takes longer than a minute, so callers check the pointer
// before using it. The setup is applied before slicing, because the settings shape the layers.
std::unique_ptr<Extrudo> sliced(const QVector<const KEL::Mesh3D *> &objects, const Setup &setup = {})
{
    auto engine = std::make_unique<Extrudo>();
    for (const KEL::Mesh3D *m : objects)
        engine->scene()->insertMeshObject(QString(), m, QMatrix4x4());
    if (setup)
        setup(engine->settings());
    QSignalSpy finished(engine.get(), &Extrudo::finished);
    engine->doSlicer();
    if (!finished.wait(60000) || !finished.first().first().toBool())
        return nullptr;
    return engine;
}

// Turns a box into text in millimetres, so boxes can be kept in a sorted set and read easily when
// a comparison fails.
QString boxText(const BBox &b)
{
    return QString("%1,%2-%3,%4")
        .arg(b.minPt.X / kUnits)
        .arg(b.minPt.Y / kUnits)
        .arg(b.maxPt.X / kUnits)
        .arg(b.maxPt.Y / kUnits);
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(QVector<const KEL::Mesh3D *>)

class TestGCodeProgram : public QObject {
    Q_OBJECT
private slots:
    void init();
    void withoutLayersTheShortProgram();
    void programInvariants_data();
    void programInvariants();
    void cubeLayers();
    void twoObjectsShareTheirLayers();
    void planesMeetingNothingStillMakeLayers();
    void seamsLineUpFromLayerToLayer();
    void farthestPartFirstThenTheNearest();
    void supportIslandsUnderASlab_data();
    void supportIslandsUnderASlab();
    void unusableSettingsWriteNothing();
};

void TestGCodeProgram::init()
{
    clearSettingsStore();
}

// With no layers the program is just heating, start block, preparation and end block. The writer
// appends, so the line already in the list must stay first. M104 and M140 set the temperatures
// without waiting; M109 and M190 then wait for them.
void TestGCodeProgram::withoutLayersTheShortProgram()
{
    Extrudo engine;
    QStringList lines{"kept\n"};
    engine.saveToGCodeFile(lines);
    QStringList expected{"kept\n", "M104 S190\n", "M140 S60\n", "M109 S190\n", "M190 S60\n"};
    expected << KelSettings::defaultStartGCode() << "M82\n"
             << "G21\n"
             << "G90\n"
             << "G92 E0\n"
             << "G1 Z0.100 F1500\n"
             << KelSettings::defaultEndGCode();
    QCOMPARE(lines, expected);
}

// The rows vary what could upset the extrusion count or the layer structure: islands, a lift
// during retraction, support, wall order and layer height. An empty Setup leaves the defaults.
void TestGCodeProgram::programInvariants_data()
{
    QTest::addColumn<QVector<const KEL::Mesh3D *>>("objects");
    QTest::addColumn<Setup>("setup");
    QTest::newRow("a cube") << QVector<const KEL::Mesh3D *>{meshes().cube.get()} << Setup();
    QTest::newRow("two islands, with a lift on retraction")
        << QVector<const KEL::Mesh3D *>{meshes().twoIslands.get()} << Setup([](KelSettings &s) { s.retraZUp = 0.5f; });
    QTest::newRow("a slab on a column with support")
        << QVector<const KEL::Mesh3D *>{meshes().slabOnColumn.get()}
        << Setup([](KelSettings &s) { s.supportMode = KelSettings::AllSupport; });
    QTest::newRow("two cubes, inner walls first, thick layers")
        << QVector<const KEL::Mesh3D *>{meshes().cube.get(), meshes().nextCube.get()} << Setup([](KelSettings &s) {
               s.thickness = 0.5f;
               s.sheelOrder = KelSettings::Inner_Inter_Outer;
           });
}

void TestGCodeProgram::programInvariants()
{
    QFETCH(QVector<const KEL::Mesh3D *>, objects);
    QFETCH(Setup, setup);
    const std::unique_ptr<Extrudo> engine = sliced(objects, setup);
    QVERIFY(engine);
    const KelSettings &s = engine->settings();
    QStringList elements;
    engine->saveToGCodeFile(elements);
    for (const QString &element : qAsConst(elements))
        QVERIFY2(element.endsWith('\n'), qPrintable(element));
    const QVector<Line> lines = parse(elements);

    // Hot before anything can extrude; the start block's own priming comes after.
    const int heated = indexOf(lines, "M109 S190");
    QVERIFY(heated > 0);
    QCOMPARE(indexOf(lines, "M104 S190"), 0);
    for (int i = 0; i < heated; ++i)
        QVERIFY2(!lines[i].has('E'), qPrintable(lines[i].text));

    // The generated part: from the last "G92 E0" of the start up to the end block.
    const int skirt = indexOf(lines, QString("G1 Z%1 F1500").arg(double(s.thickness * 0.5f), 0, 'f', 3));
    QVERIFY(skirt > 0);
    QCOMPARE(lines[skirt - 1].text, QString("G92 E0"));
    // Counts back from the end, which relies on each entry of the end block being one line of the
    // program.
    const int end = lines.size() - s.endGCode.size();
    QCOMPARE(lines[end].text + '\n', s.endGCode.first());

    // E falls only on a retraction, by the retraction length, and the restore writes the
    // value from before it as it was written.
    QString lastE = "0.000000";
    // Tells the three uses of E apart. After a retraction the next E must be the restore;
    // otherwise a smaller E is a retraction, and anything else must be an extruding move, whose
    // value becomes the new reference.
    bool retracted = false;
    for (int i = skirt; i < end; ++i) {
        const Line &l = lines[i];
        if (!l.has('E'))
            continue;
        const double e = l.value('E');
        if (retracted) {
            QVERIFY2(l.text == QString("G1 F%1 E%2").arg(int(s.retraRestoreSpeed) * 30).arg(lastE),
                     qPrintable(QString("line %1: %2 after a retraction from %3").arg(i).arg(l.text, lastE)));
            retracted = false;
        } else if (e < lastE.toDouble()) {
            QVERIFY2(l.code == "G1" && l.value('F') == int(s.retraSpeed) * 60 && !l.moves(), qPrintable(l.text));
            // E is written with six decimals, so the difference can be off by a rounding step.
            QVERIFY2(std::abs(lastE.toDouble() - s.retraLength - e) < 1e-5, qPrintable(l.text));
            retracted = true;
        } else {
            QVERIFY2(l.extrudes(), qPrintable(l.text));
            lastE = l.words.value('E');
        }
    }
    // A retraction still open here would leave the end block to start with the filament pulled
    // back.
    QVERIFY(!retracted);

    // Every skirt loop starts with a travel to its start and closes there.
    const int firstLayer =
        indexOf(lines, QString("G1 Z%1 F600").arg(double(engine->layers().first().height), 0, 'f', 3), skirt);
    QVERIFY(firstLayer > skirt);
    // NaN means that no travel has been seen yet, which the check below uses to reject an
    // extrusion before the first travel.
    QPointF travelledTo(qQNaN(), qQNaN());
    QPointF at(0, 0);
    int loops = 0;
    for (int i = skirt + 1; i < firstLayer; ++i) {
        const Line &l = lines[i];
        if (!l.moves())
            continue;
        // A move may leave out the coordinate that does not change; the last known one is used
        // then.
        const QPointF to(l.has('X') ? l.value('X') : at.x(), l.has('Y') ? l.value('Y') : at.y());
        if (l.code == "G0") {
            travelledTo = to;
        } else {
            QCOMPARE(l.words.value('F'), QString("399.6"));
            QVERIFY2(!qIsNaN(travelledTo.x()), "a skirt loop without a travel to its start");
            // Back at the point of the last travel, the loop is closed.
            if (to == travelledTo)
                ++loops;
        }
        at = to;
    }
    QVERIFY(loops >= 1);

    // One height line and one fan line per layer, the heights ascending; one type line per part.
    QVector<double> heights;
    QVector<QString> fans;
    int typeLines = 0;
    for (int i = firstLayer; i < end; ++i) {
        // Height lines are recognised by Z together with feed 600, and the fan line must follow
        // directly after.
        if (lines[i].code == "G1" && lines[i].has('Z') && lines[i].value('F') == 600) {
            heights << lines[i].value('Z');
            fans << lines[i + 1].text;
        }
        typeLines += lines[i].text == ";TYPE:SKIN" ? 1 : 0;
    }
    const QList<SlicedLayer> layers = engine->layers().values();
    QCOMPARE(heights.size(), layers.size());
    int parts = 0;
    for (int i = 0; i < layers.size(); ++i) {
        // Heights are written with three decimals, so the layer's own value is rounded the same
        // way before comparing. The map is sorted by key, which gives the order from bottom to
        // top.
        QCOMPARE(heights[i], std::round(double(layers[i].height) * 1000) / 1000);
        // The fan stays off for the first 20 layers and is on from the 21st.
        QCOMPARE(fans[i], QString(i < 20 ? "M107" : "M106"));
        parts += layers[i].layerParts.size();
    }
    // Support parts count as well, so each needs its type line just like the model's parts.
    QCOMPARE(typeLines, parts);
}

void TestGCodeProgram::cubeLayers()
{
    const std::unique_ptr<Extrudo> engine = sliced({meshes().cube.get()});
    QVERIFY(engine);
    const QMap<int, SlicedLayer> &layers = engine->layers();
    QCOMPARE(layers.size(), 50);
    QCOMPARE(layers.firstKey(), 10);
    QCOMPARE(layers.lastKey(), 990);
    int position = 0;
    for (auto it = layers.cbegin(); it != layers.cend(); ++it, ++position) {
        // Keys are hundredths of a millimetre at the middle of a layer: 10 is 0.1 mm, and the last
        // of 50 layers at 0.2 mm lies at 9.9 mm, key 990.
        QCOMPARE(it.key(), 10 + 20 * position);
        QCOMPARE(it->layerParts.size(), 1);
        const LayerPart &part = *it->layerParts.first();
        QCOMPARE(part.shells.size(), 3);
        QCOMPARE(part.isSupport, 0);
        // The outer loop runs 0.2 mm inside the wall on each side, which leaves 9.6 of the 10 mm.
        QCOMPARE(areaMm2(part.shells[0]), 9.6 * 9.6);
        // Four layers at the bottom and four at the top are solid covers; the 42 between them
        // carry only infill. A layer of this cube never has both.
        const bool cover = position < 4 || position >= 46;
        QVERIFY2(cover == !part.solidArea.empty() && cover == part.infillArea.empty(),
                 qPrintable(QString("layer %1").arg(position)));
        QCOMPARE(part.solidLines.isEmpty(), !cover);
        QCOMPARE(part.infillLines.isEmpty(), cover);
    }
}

void TestGCodeProgram::twoObjectsShareTheirLayers()
{
    const std::unique_ptr<Extrudo> engine = sliced({meshes().cube.get(), meshes().nextCube.get()});
    QVERIFY(engine);
    // The parts follow the objects' pointer order, so each layer is compared as a set.
    const std::set<QString> expected{"0.2,0.2-9.8,9.8", "30.2,0.2-39.8,9.8"};
    for (const SlicedLayer &layer : engine->layers()) {
        std::set<QString> boxes;
        for (const LayerPart *part : layer.layerParts)
            boxes.insert(boxText(GetPathsBound(part->shells[0])));
        QCOMPARE(boxes, expected);
    }
    QCOMPARE(engine->layers().size(), 50);
}

void TestGCodeProgram::planesMeetingNothingStillMakeLayers()
{
    const std::unique_ptr<Extrudo> engine = sliced({meshes().gap.get()});
    QVERIFY(engine);
    const QList<SlicedLayer> layers = engine->layers().values();
    QCOMPARE(layers.size(), 15);
    // At 0.2 mm the 3 mm height gives 15 layers. Layers 5 to 9 cut the gap between 1 and 2 mm:
    // they have no parts but must still be there.
    for (int i = 0; i < layers.size(); ++i)
        QCOMPARE(layers[i].layerParts.size(), i >= 5 && i < 10 ? 0 : 1);
    // The block above the gap starts with its bottom cover again.
    QVERIFY(!layers[10].layerParts[0]->solidArea.empty());
    QVERIFY(layers[10].layerParts[0]->infillArea.empty());
}

// The shells are read after the program is written, so the check sees the start points as the
// writer left them. Layer 1 is the reference, and the bottom layer is not compared.
void TestGCodeProgram::seamsLineUpFromLayerToLayer()
{
    const std::unique_ptr<Extrudo> engine = sliced({meshes().cube.get()});
    QVERIFY(engine);
    QStringList lines;
    engine->saveToGCodeFile(lines);
    const QList<SlicedLayer> layers = engine->layers().values();
    for (int k = 0; k < 3; ++k) {
        const IntPoint seam = layers[1].layerParts[0]->shells[k][0].front();
        for (int i = 1; i < layers.size(); ++i)
            QCOMPARE(layers[i].layerParts[0]->shells[k][0].front(), seam);
    }
}

void TestGCodeProgram::farthestPartFirstThenTheNearest()
{
    // One layer of three islands in a row. The skirt starts nearest to the origin, beside the
    // island at x = 0, so the one at x = 60 is printed first, then the nearest to it.
    QMap<int, SlicedLayer> layers;
    SlicedLayer &layer = layers[10];
    layer.height = 0.1f;
    // The order in the list differs from the expected printing order, so writing the parts as they
    // come would fail.
    for (double x : {0.0, 60.0, 20.0}) {
        auto *part = new LayerPart;
        part->shells << Paths{rectPath(x, 0, 4, 4)};
        layer.layerParts << part;
    }
    KelSettings settings;
    QStringList elements;
    GCodeWriter(settings, elements).write(layers);
    QPointF at(0, 0);
    QVector<double> partsAt;
    for (const Line &l : parse(elements)) {
        if (l.moves())
            at = QPointF(l.has('X') ? l.value('X') : at.x(), l.has('Y') ? l.value('Y') : at.y());
        // The wipe after the outer loop leaves the nozzle on the part just printed.
        if (l.text == ";TYPE:SKIN")
            partsAt << std::floor(at.x() / 20) * 20;
    }
    QCOMPARE(partsAt, (QVector<double>{60, 20, 0}));
}

void TestGCodeProgram::supportIslandsUnderASlab_data()
{
    QTest::addColumn<float>("density");
    QTest::addColumn<bool>("lines");
    QTest::newRow("support with its fill") << 0.1f << true;
    QTest::newRow("support density 0: outlines only") << 0.0f << false;
}

// The 3 mm under the slab are 15 layers with one support island each, and the 5 layers of the slab
// itself have none. Density 0 keeps the outline of the support and drops just its fill.
void TestGCodeProgram::supportIslandsUnderASlab()
{
    QFETCH(float, density);
    QFETCH(bool, lines);
    const std::unique_ptr<Extrudo> engine = sliced({meshes().slabOnColumn.get()}, [density](KelSettings &s) {
        s.supportMode = KelSettings::AllSupport;
        s.supportDensity = density;
    });
    QVERIFY(engine);
    const QList<SlicedLayer> layers = engine->layers().values();
    QCOMPARE(layers.size(), 20);
    for (int i = 0; i < layers.size(); ++i) {
        const QList<LayerPart *> &parts = layers[i].layerParts;
        const int supports =
            int(std::count_if(parts.cbegin(), parts.cend(), [](const LayerPart *p) { return p->isSupport; }));
        QCOMPARE(supports, i < 15 ? 1 : 0);
        for (int k = 0; k < parts.size(); ++k) {
            const LayerPart &part = *parts[k];
            if (!part.isSupport)
                continue;
            // With one support island per layer, being last in the list means that all model parts
            // come before it.
            QVERIFY2(k == parts.size() - 1, "support islands come after the model's");
            QVERIFY(part.solidArea.empty() && part.infillArea.empty() && part.solidLines.isEmpty());
            QCOMPARE(part.shells.size(), 1);
            QCOMPARE(part.infillLines.isEmpty(), !lines);
        }
    }
    QStringList elements;
    engine->saveToGCodeFile(elements);
    // Moves at F3600 must come and go with the support fill, while those at F1080 stay in both
    // rows.
    QCOMPARE(elements.filter(QRegularExpression("^G1 F3600 X")).isEmpty(), !lines);
    QVERIFY(!elements.filter(QRegularExpression("^G1 F1080 X")).isEmpty());
}

// The settings are spoiled after a good run, so the writer must check them itself. The list must
// stay empty, without even the heating lines or the start block.
void TestGCodeProgram::unusableSettingsWriteNothing()
{
    const std::unique_ptr<Extrudo> engine = sliced({meshes().cube.get()});
    QVERIFY(engine);
    engine->settings().diameterFilament = 0;
    QStringList lines;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no G-code"));
    engine->saveToGCodeFile(lines);
    QVERIFY(lines.isEmpty());
}

// Hands out a new instance to code that can't see the class, as it is defined only in this file.
QObject *makeGCodeProgramTest()
{
    return new TestGCodeProgram;
}

#include "tst_gcodeprogram.moc"
