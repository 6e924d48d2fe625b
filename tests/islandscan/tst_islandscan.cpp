/*
 * Checks region labelling and island colouring of layer images, first on the labelling and
 * colouring code directly and then through the two sources that show a layer by its number. Small
 * grids of characters become images; an independent flood fill judges the labels, and drawn
 * results judge the colours. The source tests set the island mode, ask for a layer with
 * ValueChanged and watch CheckImageChanged: a plain image comes within the call, a coloured one
 * later from a worker thread through the event loop. The helpers share one convention, that opaque
 * black is unlit and any other value is lit. The scratch folders made in initTestCase must exist
 * before the live slicer test runs.
 */
#include "boxmesh.h"
#include "../layerview/fakeslicedfile.h"
#include "checklandthread.h"
#include "conncomanalysis.h"
#include "gpuslicer.h"
#include "orltest.h"
#include "scene.h"
#include "slicedfile.h"
#include "slicedislandimage.h"
#include "slicinglandimage.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

// The data tables use a grid of rows as a column type, and QTest handles columns through their
// metatype.
Q_DECLARE_METATYPE(QVector<QByteArray>)

namespace {

// Compared with the result of QImage::pixel, which reports black as opaque for formats without
// alpha as well, so one constant serves the converted images too. Transparent black is 0 and
// differs from it, hence counts as lit.
constexpr QRgb kUnlit = 0xFF000000u;

// Rows of characters: '.' unlit (opaque black), '#' white, 't' transparent black and 'g' grey,
// the last two lit as well.
QImage imageFromRows(const QVector<QByteArray> &rows, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    // The first row sets the width, so the other rows must be at least as long or the indexing
    // below runs past their end. No rows at all give a null image.
    QImage image(rows.isEmpty() ? 0 : rows.first().size(), rows.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, c == '.' ? kUnlit : c == 't' ? 0u : c == 'g' ? 0xFF808080u : 0xFFFFFFFFu);
        }
    }
    return format == image.format() ? image : image.convertToFormat(format);
}

// Guards the checks in formats without alpha: there a 't' turns into opaque black, so a lit pixel
// would become unlit and the expected regions would no longer hold.
bool hasTransparency(const QVector<QByteArray> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const QByteArray &row) { return row.contains('t'); });
}

// Draws one random number per pixel, row by row, so a generator with a fixed seed gives the same
// images on each run. The density is the chance of a pixel being lit: 0 gives a black image, 1 a
// fully lit one.
QImage randomImage(QRandomGenerator &random, int w, int h, double density)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generateDouble() < density ? 0xFFFFFFFFu : kUnlit);
    }
    return image;
}

// Region index per pixel by flood fill (-1 where unlit), and the region count.
int floodFill(const QImage &image, std::vector<int> &regions)
{
    const int w = image.width();
    const int h = image.height();
    // The region grid doubles as the visited mark: -1 on a lit pixel means that no fill has
    // reached it yet.
    regions.assign(size_t(w) * size_t(h), -1);
    int count = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (regions[size_t(start)] != -1 || image.pixel(start % w, start / w) == kUnlit)
            continue;
        // Pixels are marked when pushed, not when popped, so none gets onto the stack twice.
        regions[size_t(start)] = count;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w;
            const int y = at / w;
            // Four neighbours, no diagonals: pixels that touch by a corner stay in separate
            // regions.
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &n : next) {
                // The range check has to come before the index is formed. With a width of 5, the
                // right neighbour of 4,0 would be index 5, which is pixel 0,1 on the next row, and
                // regions would join across the image edge.
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h)
                    continue;
                const int i = n[1] * w + n[0];
                if (regions[size_t(i)] == -1 && image.pixel(n[0], n[1]) != kUnlit) {
                    regions[size_t(i)] = count;
                    stack.push_back(i);
                }
            }
        }
        ++count;
    }
    return count;
}

int countColour(const QImage &image, QRgb colour);

// The cells hold label numbers rather than colours, so the 32 bits are read raw. The image must
// have a 32-bit format; compareWithFloodFill checks that before it calls this.
qint32 labelAt(const QImage &labels, int x, int y)
{
    return reinterpret_cast<const qint32 *>(labels.constScanLine(y))[x];
}

// Empty when the label grid partitions the lit pixels exactly as the flood fill does.
QString compareWithFloodFill(const QImage &image, const QImage &labels, int *regionCount = nullptr)
{
    // Checked first because the loops below read both grids by the image's coordinates and take
    // each label as 32 bits. On this return regionCount is left untouched.
    if (labels.size() != image.size() || labels.format() != QImage::Format_ARGB32_Premultiplied)
        return QString("label grid of size %1x%2, format %3")
            .arg(labels.width())
            .arg(labels.height())
            .arg(labels.format());
    std::vector<int> regions;
    const int count = floodFill(image, regions);
    if (regionCount)
        *regionCount = count;
    // Two maps, because one direction is not enough: the first finds a region that carries two
    // labels, the second a label shared by two regions. The label numbers themselves are free, as
    // long as they pair up one to one.
    QMap<int, qint32> labelOfRegion;
    QMap<qint32, int> regionOfLabel;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int region = regions[size_t(y * image.width() + x)];
            const qint32 label = labelAt(labels, x, y);
            if (region < 0) {
                if (label != 0)
                    return QString("unlit pixel %1,%2 has label %3").arg(x).arg(y).arg(label);
                continue;
            }
            // Labels of regions start at 2; 0 stands for unlit and 1 for lit but not yet labelled,
            // so a 1 left in the result is a fault.
            if (label < 2)
                return QString("lit pixel %1,%2 has label %3").arg(x).arg(y).arg(label);
            // The default of value() is the label just read, so the first pixel of a region passes
            // and later ones are held to what it stored.
            if (labelOfRegion.value(region, label) != label)
                return QString("region at %1,%2 has labels %3 and %4").arg(x).arg(y).arg(labelOfRegion[region]).arg(label);
            if (regionOfLabel.value(label, region) != region)
                return QString("label %1 at %2,%3 spans two regions").arg(label).arg(x).arg(y);
            labelOfRegion[region] = label;
            regionOfLabel[label] = region;
        }
    }
    return QString();
}

// Lets the tests call the worker's colouring directly.
class ColouringThread : public CheckLandThread {
public:
    using CheckLandThread::Composition;
};

// A layer image whose layer number can be read back: a row of `layer` lit pixels on a fully lit
// lower layer, so that the result of layer k has k green pixels.
RequestCheckStruct countedRequest(int layer)
{
    // The layer may be at most 64, the image width, for the count to be true. Layer 4 lights 0,3
    // to 3,3, and as the lower layer is lit everywhere the result has exactly 4 green pixels and
    // no yellow or red ones.
    RequestCheckStruct request;
    request.currentImage = QImage(64, 8, QImage::Format_ARGB32_Premultiplied);
    request.currentImage.fill(kUnlit);
    for (int x = 0; x < layer; ++x)
        request.currentImage.setPixel(x, 3, 0xFFFFFFFFu);
    request.belowImage = QImage(64, 8, QImage::Format_ARGB32_Premultiplied);
    request.belowImage.fill(0xFFFFFFFFu);
    request.layer = layer;
    return request;
}

int countColour(const QImage &image, QRgb colour)
{
    // Matches all 32 bits, alpha included. It therefore also counts cells of a label grid, where
    // the colour passed is a label number.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// Three layers: a plate, a block on part of it, and a layer with a supported block and a
// floating dot.
const QVector<QImage> &threeLayers()
{
    // Layer 2 over layer 1 shows the three cases at once: 2,0 lies on a lit pixel and is
    // supported, 3,0 belongs to the same region but hangs over, and 5,2 has nothing under its
    // region. The static keeps the returned reference valid.
    static const QVector<QImage> layers{imageFromRows({"######", "######", "......"}),
                                        imageFromRows({"###...", "###...", "......"}),
                                        imageFromRows({"..##..", "......", ".....#"})};
    return layers;
}

QSharedPointer<FakeSlicedFile> threeLayerFile(const QSet<int> &unreadable = {})
{
    auto file = QSharedPointer<FakeSlicedFile>::create(3);
    file->setLayerImages(threeLayers(), unreadable);
    return file;
}

// Counts the queued calls delivered to an object, so that a test can wait until a result of the
// worker has been handed over, whether or not it is passed on.
class QueuedCallCounter : public QObject {
public:
    // Goes up before the object handles the event, since a filter runs first. A test that waits
    // for it with QTRY_COMPARE looks again after event processing has returned, and by then the
    // call has been handled.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued signals and calls arrive as MetaCall events; timers and other events are not
        // counted. Returning false lets the event go on to the object, so watching does not change
        // the outcome.
        count += event->type() == QEvent::MetaCall;
        return false;
    }
};

} // namespace

// QTest runs the private slots in the order of their declaration, initTestCase before the rest,
// and calls a slot ending in _data to fill the table for the slot of the same name.
class TestIslandScan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twoPassLabelsRegions_data();
    void twoPassLabelsRegions();
    void twoPassAgreesWithFloodFill();
    void labelColourIsOpaquePerLabel();
    void composition_data();
    void composition();
    void heldResultsStayIntact();
    void newestRequestEndsLast();
    void fileSource_data();
    void fileSource();
    void fileSourceColoursOnWorker();
    void fileSourceReplacedFile();
    void lateColouringAfterPlainImage_data();
    void lateColouringAfterPlainImage();
    void liveSource();

private:
    // Created in initTestCase and kept until the test object goes, so the folder handed to the
    // slicer in liveSource outlasts the slicer.
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
};

void TestIslandScan::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
    // Images travel in queued signals and are stored as variants by QSignalSpy, both of which need
    // the type known at run time.
    qRegisterMetaType<QImage>();
}

void TestIslandScan::twoPassLabelsRegions_data()
{
    QTest::addColumn<QVector<QByteArray>>("rows");
    QTest::addColumn<int>("regions");
    QTest::newRow("all black") << QVector<QByteArray>{"....", "....", "...."} << 0;
    QTest::newRow("one row") << QVector<QByteArray>{"##.#..###"} << 3;
    QTest::newRow("one column") << QVector<QByteArray>{"#", "#", ".", "#", "."} << 2;
    QTest::newRow("one lit pixel") << QVector<QByteArray>{"#"} << 1;
    // In a scan from the top left the arms look like two regions until the last row joins them, so
    // labels given earlier have to be merged.
    QTest::newRow("U whose arms meet below") << QVector<QByteArray>{"#...#", "#...#", "#####"} << 1;
    QTest::newRow("corner contact keeps two") << QVector<QByteArray>{"#..", ".#.", "..#"} << 3;
    QTest::newRow("fully transparent is lit") << QVector<QByteArray>{"ttt", "ttt"} << 1;
    // The first three pixels of the top row form one region despite their different values; the
    // grey one at 3,1 touches it by a corner and stays the second.
    QTest::newRow("grey and transparent join") << QVector<QByteArray>{"g#t.", "...g"} << 2;
    // Merging by overwriting table entries left this one region with two labels.
    QTest::newRow("roots must be linked")
        << QVector<QByteArray>{"...#..#", "...#..#", "..##.##", "..#..#.", "..####."} << 1;
    QTest::newRow("comb joined at the bottom")
        << QVector<QByteArray>{"#.#.#.#.#", "#.#.#.#.#", "#########"} << 1;
    // Pixel 0,2 has nothing lit above or to the left of it, and its link to the top row runs
    // around the outside through the bottom row. The merge thus comes at the very end.
    QTest::newRow("spiral") << QVector<QByteArray>{"#######", "......#", "#####.#", "#...#.#", "#.###.#", "#.....#",
                                                   "#######"}
                            << 1;
    // From the second row on, a row opens with a pixel that has no lit neighbour above or to the
    // left, and the next pixel then touches the row above. Seven rows so need six merges in a
    // chain.
    QTest::newRow("staircase merging right to left")
        << QVector<QByteArray>{"......#", ".....##", "....##.", "...##..", "..##...", ".##....", "##....."} << 1;
}

void TestIslandScan::twoPassLabelsRegions()
{
    QFETCH(QVector<QByteArray>, rows);
    QFETCH(int, regions);
    QImage image = imageFromRows(rows);
    QImage labels;
    QVERIFY(ConnComAnalysis().TwoPass(image, labels));
    int found = -1;
    const QString fault = compareWithFloodFill(image, labels, &found);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(found, regions);

    // A grid is written over in place only when nobody else holds it.
    const QImage held = labels;
    QImage blank = imageFromRows(QVector<QByteArray>(rows.size(), QByteArray(rows.first().size(), '.')));
    ConnComAnalysis().TwoPass(blank, labels);
    // A grid reused for a black image must be cleared completely; a leftover label from the
    // previous run would show here.
    QCOMPARE(countColour(labels, 0), labels.width() * labels.height());
    QVERIFY(compareWithFloodFill(image, held).isEmpty());
    ConnComAnalysis().TwoPass(image, labels);
    QVERIFY(compareWithFloodFill(image, labels).isEmpty());

    // The layer codecs may hand over other depths (without transparency); black stays unlit.
    if (hasTransparency(rows))
        return;
    QImage grey = imageFromRows(rows, QImage::Format_RGB32);
    QImage greyLabels;
    ConnComAnalysis().TwoPass(grey, greyLabels);
    // Stricter than comparing regions: the label numbers must be the same too, so the numbering
    // may not depend on the pixel format.
    QCOMPARE(greyLabels, labels);
}

void TestIslandScan::twoPassAgreesWithFloodFill()
{
    // The fixed seed makes a failure repeatable. The generator runs on through cases and rounds,
    // so the rounds of one case get different images.
    QRandomGenerator random(32);
    const struct {
        int w, h;
        double density;
    } cases[] = {{1, 40, 0.6}, {40, 1, 0.6}, {33, 17, 0.3}, {64, 64, 0.5}, {64, 64, 0.59}, {97, 61, 0.7}, {128, 96, 0.45}};
    // Seven sizes with four rounds make 28 images. The strips one pixel wide or high have no
    // neighbour in one direction at all, and the odd sizes catch mixed up widths and heights.
    for (const auto &c : cases) {
        for (int round = 0; round < 4; ++round) {
            QImage image = randomImage(random, c.w, c.h, c.density);
            QImage labels;
            ConnComAnalysis().TwoPass(image, labels);
            const QString fault = compareWithFloodFill(image, labels);
            QVERIFY2(fault.isEmpty(), qPrintable(QString("%1x%2 at %3, round %4: %5")
                                                     .arg(c.w)
                                                     .arg(c.h)
                                                     .arg(c.density)
                                                     .arg(round)
                                                     .arg(fault)));
        }
    }
}

void TestIslandScan::labelColourIsOpaquePerLabel()
{
    QRandomGenerator random(7);
    QImage image = randomImage(random, 80, 60, 0.4);
    QImage labels;
    ConnComAnalysis analysis;
    analysis.TwoPass(image, labels);
    // A value of 1 (lit, not yet labelled) paints black like 0.
    reinterpret_cast<qint32 *>(labels.scanLine(0))[0] = 1;

    QImage colours;
    QVERIFY(analysis.LabelColor(labels, colours));
    QCOMPARE(colours.size(), labels.size());
    QCOMPARE(colours.format(), QImage::Format_ARGB32_Premultiplied);
    QMap<qint32, QRgb> colourOfLabel;
    QSet<QRgb> distinct;
    for (int y = 0; y < labels.height(); ++y) {
        for (int x = 0; x < labels.width(); ++x) {
            const qint32 label = labelAt(labels, x, y);
            const QRgb colour = colours.pixel(x, y);
            if (label < 2) {
                QCOMPARE(colour, kUnlit);
                continue;
            }
            QVERIFY2(qAlpha(colour) == 255, qPrintable(QString("colour %1 is not opaque").arg(colour, 8, 16)));
            // As above, the default lets the first pixel of a label pass and holds the later ones
            // to its colour.
            QCOMPARE(colourOfLabel.value(label, colour), colour);
            colourOfLabel[label] = colour;
            distinct.insert(colour);
        }
    }
    // Makes the next check meaningful, which a handful of labels would not. That check allows for
    // some chance collisions: with 60 labels, at least 55 different colours are needed.
    QVERIFY(colourOfLabel.size() > 50);
    // The channels spread over 0 .. 255 instead of sticking to a few values.
    QVERIFY2(distinct.size() > colourOfLabel.size() * 9 / 10, qPrintable(QString::number(distinct.size())));
}

void TestIslandScan::composition_data()
{
    QTest::addColumn<QVector<QByteArray>>("below");
    QTest::addColumn<QVector<QByteArray>>("current");
    // 'G' green, 'Y' yellow, 'R' red; other characters are pixels of the current layer kept.
    QTest::addColumn<QVector<QByteArray>>("expected");
    QTest::newRow("resting region, overhanging part")
        << QVector<QByteArray>{"##...", "##..."} << QVector<QByteArray>{"####.", "....."}
        << QVector<QByteArray>{"GGYY.", "....."};
    QTest::newRow("floating region is red throughout")
        << QVector<QByteArray>{"#....", "#...."} << QVector<QByteArray>{"#..##", "...#."}
        << QVector<QByteArray>{"G..RR", "...R."};
    // Support is decided for the region, not per pixel: the single contact at 4,0 keeps even the
    // far pixel 0,1 yellow instead of red.
    QTest::newRow("region touching its support by one pixel")
        << QVector<QByteArray>{"....#", "....."} << QVector<QByteArray>{"#####", "#...."}
        << QVector<QByteArray>{"YYYYG", "Y...."};
    QTest::newRow("transparent below still supports")
        << QVector<QByteArray>{"t....", "....."} << QVector<QByteArray>{"##...", "...#."}
        << QVector<QByteArray>{"GY...", "...R."};
    QTest::newRow("unlit pixels keep their value, lit grey is coloured")
        << QVector<QByteArray>{"#####", "#####"} << QVector<QByteArray>{"g.t..", "....."}
        << QVector<QByteArray>{"G.G..", "....."};
    // The lower layer covers 2x2 of the 4x2 pixels. Columns 2 and 3 have nothing to read below
    // them and come out yellow, not red, because their region rests on columns 0 and 1.
    QTest::newRow("smaller lower layer counts as unlit beyond it")
        << QVector<QByteArray>{"##", "##"} << QVector<QByteArray>{"####", "..##"}
        << QVector<QByteArray>{"GGYY", "..YY"};
    QTest::newRow("no lower layer makes every region an island")
        << QVector<QByteArray>{} << QVector<QByteArray>{"#.#", "#.."} << QVector<QByteArray>{"R.R", "R.."};
}

void TestIslandScan::composition()
{
    QFETCH(QVector<QByteArray>, below);
    QFETCH(QVector<QByteArray>, current);
    QFETCH(QVector<QByteArray>, expected);
    QImage belowImage = below.isEmpty() ? QImage() : imageFromRows(below);
    QImage currentImage = imageFromRows(current);
    // A deep copy, since a plain assignment would share the pixels and might not reveal a write
    // into them.
    const QImage untouched = currentImage.copy();
    QImage out;
    ColouringThread worker;
    QVERIFY(worker.Composition(out, belowImage, currentImage));
    QCOMPARE(currentImage, untouched);
    QCOMPARE(out.size(), currentImage.size());
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const char c = expected[y][x];
            const QRgb want = c == 'G'   ? CheckLandThread::kSupported
                              : c == 'Y' ? CheckLandThread::kOverhang
                              : c == 'R' ? CheckLandThread::kIsland
                                         : currentImage.pixel(x, y);
            QVERIFY2(out.pixel(x, y) == want, qPrintable(QString("pixel %1,%2 is %3, expected %4")
                                                             .arg(x)
                                                             .arg(y)
                                                             .arg(out.pixel(x, y), 8, 16)
                                                             .arg(want, 8, 16)));
        }
    }

    // A null current layer is no error: the call succeeds and the result is null, whatever the
    // lower layer holds.
    QImage nullImage;
    QImage nullOut;
    QVERIFY(worker.Composition(nullOut, belowImage, nullImage));
    QVERIFY(nullOut.isNull());

    // The codecs' other depths (without transparency) colour the same.
    if (hasTransparency(below + current))
        return;
    QImage rgb = currentImage.convertToFormat(QImage::Format_RGB32);
    // The two layers get different formats on purpose of the check, so neither may be read with
    // the pixel size of the other.
    QImage belowRgb = belowImage.isNull() ? QImage() : belowImage.convertToFormat(QImage::Format_Grayscale8);
    QImage outRgb;
    worker.Composition(outRgb, belowRgb, rgb);
    QCOMPARE(countColour(outRgb, CheckLandThread::kIsland), countColour(out, CheckLandThread::kIsland));
    QCOMPARE(countColour(outRgb, CheckLandThread::kSupported), countColour(out, CheckLandThread::kSupported));
}

void TestIslandScan::heldResultsStayIntact()
{
    // The worker writes new results over old ones nobody holds any more; the ones still shown
    // must never change.
    ColouringThread worker;
    // The key is the layer and, through countedRequest, also the number of green pixels its image
    // must keep.
    QMap<int, QImage> held;
    for (int layer = 1; layer <= 5; ++layer) {
        RequestCheckStruct request = countedRequest(layer);
        QImage out;
        worker.Composition(out, request.belowImage, request.currentImage);
        held.insert(layer, out);
        // Checks the older results again after each new one. Once layer 3 has dropped 1 and 2,
        // their memory is free for layers 4 and 5, while the image of layer 3 must still count 3.
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            QCOMPARE(countColour(it.value(), CheckLandThread::kSupported), it.key());
        // Let go of all but the newest, as the view does.
        if (layer == 3)
            held = {{3, out}};
    }
}

void TestIslandScan::newestRequestEndsLast()
{
    QVector<int> results;
    // The first semaphore tells the test that the worker is inside its first result, the second
    // keeps it there until the new requests are in. Both are declared outside the block, like the
    // results, because the connected lambda uses them as long as the worker lives.
    QSemaphore busy;
    QSemaphore release;
    {
        CheckLandThread worker;
        // Holds the worker inside its first result, so that the next requests arrive while it
        // is busy.
        connect(
            &worker, &CheckLandThread::CheckedImage, &worker,
            [&](const QImage &image) {
                // With the direct connection this runs on the thread that emits, which is what
                // lets the wait below block the worker and not the test.
                results.append(countColour(image, CheckLandThread::kSupported));
                if (results.size() == 1) {
                    busy.release();
                    release.acquire();
                }
            },
            Qt::DirectConnection);
        RequestCheckStruct first = countedRequest(4);
        worker.setRequest(first);
        // The time limit turns a worker that does not start into a failed test instead of a hang.
        QVERIFY(busy.tryAcquire(1, 10000));
        // All three arrive while the worker is held, so a newer one replaces the one waiting: 5
        // and 6 are dropped and 7 remains.
        for (int layer : {5, 6, 7}) {
            RequestCheckStruct request = countedRequest(layer);
            worker.setRequest(request);
        }
        release.release();
        QTRY_COMPARE(results.size(), 2);
        // The destructor joins a sleeping worker.
    }
    // Compared after the worker is gone, so a stray third result could not slip in later.
    QCOMPARE(results, (QVector<int>{4, 7}));
}

void TestIslandScan::fileSource_data()
{
    QTest::addColumn<bool>("island");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("brokenLayer");
    // -1: nothing is emitted; otherwise the layer emitted plain, at once.
    QTest::addColumn<int>("plainLayer");
    QTest::newRow("plain mode, middle layer") << false << 1 << -1 << 1;
    QTest::newRow("plain mode, top layer") << false << 2 << -1 << 2;
    QTest::newRow("plain mode, layer past the count") << false << 3 << -1 << -1;
    QTest::newRow("plain mode, negative layer") << false << -1 << -1 << -1;
    // Layer 0 has no layer below to compare with, so island mode shows it plain rather than red
    // all over.
    QTest::newRow("island mode, layer 0 is plain") << true << 0 << -1 << 0;
    QTest::newRow("island mode, layer at the count") << true << 3 << -1 << -1;
    QTest::newRow("island mode, current layer unreadable") << true << 2 << 2 << -1;
    // A lower layer that fails to load is not the same as none: colouring without one would paint
    // every region as an island, so nothing is shown.
    QTest::newRow("island mode, lower layer unreadable") << true << 2 << 1 << -1;
    QTest::newRow("plain mode, unreadable layer") << false << 1 << 1 << -1;
}

void TestIslandScan::fileSource()
{
    QFETCH(bool, island);
    QFETCH(int, layer);
    QFETCH(int, brokenLayer);
    QFETCH(int, plainLayer);
    // The layers are numbered 0 to 2, so a broken layer of -1 leaves all of them readable.
    SlicedIsLandImage source(threeLayerFile({brokenLayer}));
    QSignalSpy shown(&source, &CheckImageLand::CheckImageChanged);
    source.SetIslandMode(island);
    source.ValueChanged(layer);
    if (plainLayer < 0) {
        // Nothing now, and nothing from the worker later either.
        QTest::qWait(50);
        // The wait runs the event loop, without which a queued result would stay undelivered and
        // the check would pass for nothing.
        QCOMPARE(shown.count(), 0);
        return;
    }
    // No event loop has run since ValueChanged, so a count of 1 proves that the plain image was
    // emitted within the call.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).value<QImage>(), threeLayers()[plainLayer]);
}

void TestIslandScan::fileSourceColoursOnWorker()
{
    SlicedIsLandImage source(threeLayerFile());
    QVector<QImage> shown;
    QThread *deliveredOn = nullptr;
    connect(&source, &CheckImageLand::CheckImageChanged, this, [&](const QImage &image) {
        shown.append(image);
        deliveredOn = QThread::currentThread();
    });
    source.SetIslandMode(true);
    source.ValueChanged(2);
    // Holds even if the worker has finished already, because its result is delivered by the event
    // loop, which first runs in the next line.
    QCOMPARE(shown.size(), 0);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(deliveredOn, QThread::currentThread());
    QCOMPARE(shown[0].pixel(2, 0), QRgb(CheckLandThread::kSupported));
    QCOMPARE(shown[0].pixel(3, 0), QRgb(CheckLandThread::kOverhang));
    QCOMPARE(shown[0].pixel(5, 2), QRgb(CheckLandThread::kIsland));
    // Layer 2 has 6 x 3 = 18 pixels, 3 of them lit, which leaves 15 that must keep their black.
    QCOMPARE(countColour(shown[0], kUnlit), 15);

    // Island mode off again: the same layer comes plain and at once.
    source.SetIslandMode(false);
    source.ValueChanged(2);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1], threeLayers()[2]);
}

void TestIslandScan::fileSourceReplacedFile()
{
    SlicedIsLandImage source{QSharedPointer<SlicedFile>()};
    QSignalSpy shown(&source, &CheckImageLand::CheckImageChanged);
    // Without a file the request is ignored, and it is not kept for later either: after
    // SetSlicedFile the count is 1, from layer 1 alone.
    source.ValueChanged(0);
    QCOMPARE(shown.count(), 0);

    source.SetSlicedFile(threeLayerFile());
    source.ValueChanged(1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).value<QImage>(), threeLayers()[1]);
}

void TestIslandScan::lateColouringAfterPlainImage_data()
{
    QTest::addColumn<bool>("islandAfter");
    QTest::addColumn<int>("plainLayer");
    QTest::newRow("island check turned off") << false << 2;
    QTest::newRow("island mode, back to layer 0") << true << 0;
}

void TestIslandScan::lateColouringAfterPlainImage()
{
    QFETCH(bool, islandAfter);
    QFETCH(int, plainLayer);
    SlicedIsLandImage source(threeLayerFile());
    QueuedCallCounter deliveries;
    // Installed before the request, so that the delivery cannot be missed. The source itself is
    // watched, since the worker's result reaches it before it decides whether to pass it on.
    source.installEventFilter(&deliveries);
    QVector<QImage> shown;
    connect(&source, &CheckImageLand::CheckImageChanged, this, [&](const QImage &image) { shown.append(image); });

    // The colouring of layer 2 is still on its way when the plain image is shown: it must not
    // cover that image once it arrives.
    source.SetIslandMode(true);
    source.ValueChanged(2);
    source.SetIslandMode(islandAfter);
    source.ValueChanged(plainLayer);
    QCOMPARE(shown.size(), 1);
    // Waits for the late result to reach the source. Only then does the unchanged count in the
    // next line mean that it was dropped and not merely still under way.
    QTRY_COMPARE(deliveries.count, 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.last(), threeLayers()[plainLayer]);

    // A colouring asked for afterwards is shown.
    source.SetIslandMode(true);
    source.ValueChanged(2);
    // Dropping the outdated result must not block the next one for the same layer.
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(shown.last().pixel(5, 2), QRgb(CheckLandThread::kIsland));
}

void TestIslandScan::liveSource()
{
    // Declared first and thus destroyed last: the scene shares this context, the slicer points to
    // the scene, and the source further down points to the slicer.
    OrlTest::GlContext gl;
    QVERIFY2(gl.isValid(), "no OpenGL context");
    Scene scene;
    scene.setShareContext(gl.context());
    scene.setMachine(LcdMachineTypes[0]);
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.5f;
    scene.SetAutoConfigPara(para);
    scene.AddTriMesh(boxMesh({0, 0, 0}, {10, 10, 10}), "InstNode", 3, nullptr);
    scene.GetUpdateBound(nullptr, nullptr, false);
    GpuSlicer slicer(&scene, m_folders->tempDir() + "/");
    const int count = slicer.GetLayerCount();
    // Layers 3 and 5 are asked for below and have to exist.
    QVERIFY2(count > 10, qPrintable(QString::number(count)));

    SlicingLandImage source(nullptr);
    QSignalSpy shown(&source, &CheckImageLand::CheckImageChanged);
    // With no slicer set the request gives no image, and setting one later does not bring it back,
    // as the count of 1 after layer 0 shows.
    source.ValueChanged(3);
    QCOMPARE(shown.count(), 0);

    source.SetGpuSlicer(&slicer);
    source.SetIslandMode(true);
    source.ValueChanged(0);
    QCOMPARE(shown.count(), 1);
    const QImage ground = shown.at(0).at(0).value<QImage>();
    const int lit = ground.width() * ground.height() - countColour(ground, kUnlit);
    QVERIFY2(lit > 1000, qPrintable(QString::number(lit)));

    // A box rests on itself all the way up: green where the layer is lit, nothing else.
    source.ValueChanged(5);
    // Returns as soon as the coloured image arrives; the 10 seconds are just the limit for a slow
    // machine.
    QVERIFY(shown.wait(10000));
    const QImage coloured = shown.at(1).at(0).value<QImage>();
    QCOMPARE(coloured.size(), ground.size());
    QImage layer5;
    QVERIFY(slicer.GetLayerImage(&layer5, 5));
    // The green count must equal the lit count of the plain layer, so a yellow pixel would fail
    // this as surely as a red one.
    QCOMPARE(countColour(coloured, CheckLandThread::kSupported), coloured.width() * coloured.height() - countColour(layer5, kUnlit));
    QCOMPARE(countColour(coloured, CheckLandThread::kIsland), 0);

    // Layers count from 0, so this is one past the last. The wait gives a late result the chance
    // to show up before the count is checked.
    source.ValueChanged(count);
    QTest::qWait(50);
    QCOMPARE(shown.count(), 2);
}

// Supplies main with an application object, which the event loop and the OpenGL context need. The
// moc output is included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestIslandScan)
#include "tst_islandscan.moc"
