/*
 * These tests drive the 2D layer view with Qt events and direct slot calls, then read the outcome
 * from the scene: which image it holds, and the scale and position of its item. Layer files and
 * sliced files are written into a temporary folder, so reading them back goes through the same
 * image formats and plugin host as the viewer. Each test gets a new folder, scene and 400 x 300
 * view from init(), and cleanup() takes them down in reverse order. Expected fitted scales are
 * computed by fittedScale(), apart from the viewer's own arithmetic.
 */
#include "checklandthread.h"
#include "orltest.h"
#include "pluginhost.h"
#include "slicedfile.h"
#include "slicedfixtures.h"
#include "slicedimageitem.h"
#include "slicedimagenavigate.h"
#include "slicedimagescene.h"
#include "slicedimageviewer.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Answers the viewer's dialogs the way a test asks it to.
class ScriptedViewer : public SlicedImageViewer {
public:
    // An empty string stands for a cancelled dialog.
    QString dialogAnswer;
    int cannotRead = 0;

protected:
    QString askImageFile() override { return dialogAnswer; }
    void showCannotRead() override { ++cannotRead; }
};

// Returns the first match, or null while the scene has no image item. Tests keep the pointer
// across later image changes, which relies on the scene reusing its item.
SlicedImageItem *imageItem(SlicedImageScene &scene)
{
    for (QGraphicsItem *item : scene.items()) {
        if (auto *image = dynamic_cast<SlicedImageItem *>(item))
            return image;
    }
    return nullptr;
}

// The coloured block covers the middle half in each direction: for 32 x 24 it fills columns 8 to
// 23 and rows 6 to 17. The painter is a temporary, so it has finished with the image before the
// image is returned.
QImage patternImage(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter(&image).fillRect(w / 4, h / 4, w / 2, h / 2, colour);
    return image;
}

// A delta of 120 is one wheel notch. sendEvent() delivers synchronously, so callers can check the
// result on the next line.
void sendWheel(QWidget *viewport, const QPoint &at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// The fitted scale of an image in a view of the given size: margins of 6 and 8 more below.
qreal fittedScale(const QSize &view, const QSize &image)
{
    // The tighter direction decides. For a 640 x 200 image in a 400 x 300 view the candidates are
    // 388 / 640 = 0.60625 and 280 / 200 = 1.4, so the scale is 0.60625.
    return qMin((view.width() - 12.0) / image.width(), (view.height() - 20.0) / image.height());
}

// The format is taken from the file suffix, so the matching image plugin must be available;
// without a writer for it the result is false.
bool writeLayerFile(const QString &path, const QImage &image)
{
    QImageWriter writer(path, QFileInfo(path).suffix().toLatin1());
    return writer.write(image);
}

} // namespace

class TestSlicedImageViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wheelZoomsAboutCursor_data();
    void wheelZoomsAboutCursor();
    void fitAndActualSizeTakeTurns();
    void naturalOrderOfLayerFiles();
    void openFile_data();
    void openFile();
    void controlStepsThroughFolder();
    void dropOpensFirstLocalFile();
    void slicedFileLayers();

private:
    // Declared in order of dependence: members are destroyed from the last to the first, so the
    // view goes before the scene it points to, and the scratch folders outlive the rest.
    std::unique_ptr<OrlTest::ScratchFolders> m_folders;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<SlicedImageScene> m_scene;
    std::unique_ptr<ScriptedViewer> m_view;
};

void TestSlicedImageViewer::initTestCase()
{
    m_folders = std::make_unique<OrlTest::ScratchFolders>();
}

void TestSlicedImageViewer::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_scene = std::make_unique<SlicedImageScene>();
    m_view = std::make_unique<ScriptedViewer>();
    m_view->resize(400, 300);
    m_view->SetScene(m_scene.get());
    m_view->show();
    // The view has to be on screen before a test sends events to it or relies on its 400 x 300
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestSlicedImageViewer::cleanup()
{
    // The view holds a plain pointer to the scene, so it has to go first.
    m_view.reset();
    m_scene.reset();
    m_work.reset();
}

void TestSlicedImageViewer::wheelZoomsAboutCursor_data()
{
    QTest::addColumn<qreal>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<qreal>("expected");
    // The factor is a float widened to double, which differs from 1.2 by about 5e-8. QCOMPARE on
    // doubles is stricter than that, so writing 1.2 here would fail.
    const qreal step = qreal(1.2f);
    QTest::newRow("in from 1") << 1.0 << 120 << step;
    // The limit is tested before the step, not applied to the result: 32 still grows to 38.4,
    // while 32.5 stays. The lower limit works the same way, with 0.1 shrinking to about 0.083 and
    // 0.09 staying.
    QTest::newRow("in at exactly 32 takes one more step") << 32.0 << 120 << 32 * step;
    QTest::newRow("in above 32 stops") << 32.5 << 120 << 32.5;
    QTest::newRow("out from 1") << 1.0 << -120 << 1 / step;
    QTest::newRow("out at exactly 0.1 takes one more step") << 0.1 << -120 << 0.1 / step;
    QTest::newRow("out below 0.1 stops") << 0.09 << -120 << 0.09;
}

void TestSlicedImageViewer::wheelZoomsAboutCursor()
{
    QFETCH(qreal, start);
    QFETCH(int, delta);
    QFETCH(qreal, expected);
    m_scene->loadedImage(patternImage(64, 48, Qt::white), true);
    SlicedImageItem *item = imageItem(*m_scene);
    QVERIFY(item);
    item->setScale(start);
    // A point of the image that lies inside the view at every starting scale.
    const QPointF imagePoint(0.5, 0.5);
    // Shifts the item so that the chosen image point lands on scene point (150, 120) whatever the
    // scale; at scale 32 the item goes to (134, 104).
    item->setPos(QPointF(150, 120) - imagePoint * start);
    const QPoint cursor = m_view->mapFromScene(item->mapToScene(imagePoint));
    sendWheel(m_view->viewport(), cursor, delta, Qt::NoModifier);
    QCOMPARE(item->scale(), expected);
    const QPointF after = item->mapFromScene(m_view->mapToScene(cursor));
    // The cursor is a whole pixel, so the point may be off by a fraction of a pixel in the view.
    // Dividing by the scale turns the allowance of 1.5 view pixels into image pixels: about 0.04
    // at scale 38.4, but 1.8 at 1 / 1.2.
    QVERIFY2((after - imagePoint).manhattanLength() < 1.5 / expected + 1e-9,
             qPrintable(QString("image point under the cursor moved to %1,%2").arg(after.x()).arg(after.y())));
}

void TestSlicedImageViewer::fitAndActualSizeTakeTurns()
{
    const QSize image(640, 200);
    m_scene->loadedImage(patternImage(image.width(), image.height(), Qt::white), true);
    SlicedImageItem *item = imageItem(*m_scene);
    const QRectF viewRect(0, 0, 400, 300);
    const qreal fit = fittedScale(QSize(400, 300), image);

    m_view->fitButtonClicked();
    QCOMPARE(item->scale(), fit);
    // Around the image the plain grey of the scene shows.
    QCOMPARE(m_view->grab().toImage().pixel(2, 2), qRgb(129, 131, 130));
    // Fitted images sit in the middle of the space left by the margins.
    QCOMPARE(item->mapToScene(item->boundingRect().center()), QPointF(200, 146));
    // At scale 1 the image is wider than the view and runs from -120 to 520, yet keeps the same
    // centre: (6 + 394) / 2 = 200 and (6 + 286) / 2 = 146.
    m_view->fitButtonClicked();
    QCOMPARE(item->scale(), 1.0);
    QCOMPARE(item->mapToScene(item->boundingRect().center()), QPointF(200, 146));

    // A resize and the model window's fit do not change which comes next.
    m_view->resize(500, 300);
    // Polled, because the resize may reach the view through the event loop. The new scale is 488 /
    // 640 = 0.7625.
    QTRY_COMPARE(item->scale(), fittedScale(QSize(500, 300), image));
    // This gets the old 400 x 300 rectangle on purpose. Space must then fit to the present 500 x
    // 300 view, and must not go to actual size as if this call had used up a turn.
    m_scene->viewFitImage(viewRect);
    QTest::keyClick(m_view.get(), Qt::Key_Space);
    QCOMPARE(item->scale(), fittedScale(QSize(500, 300), image));
    QTest::keyClick(m_view.get(), Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(item->scale(), 1.0);

    // Before any image the toggle does nothing and keeps its turn.
    SlicedImageScene empty;
    // If this call used up the turn, the one after loading would give scale 1 instead of the fit,
    // 280 / 48 or about 5.83.
    empty.changeImageViewType(viewRect);
    empty.loadedImage(patternImage(64, 48, Qt::white), true);
    empty.changeImageViewType(viewRect);
    QCOMPARE(imageItem(empty)->scale(), fittedScale(QSize(400, 300), QSize(64, 48)));
}

void TestSlicedImageViewer::naturalOrderOfLayerFiles()
{
    const QString dir = m_work->path();
    const QImage layer = patternImage(16, 12, Qt::white);
    // Numbers in the names count as numbers; plain text order would give 10, 100, 2, 9. The
    // .olkImg file, and the folder and link made below, have to stay out of the list.
    for (const QString &name : {"part_10.orlinImg", "part_9.orlinImg", "part_100.orlinImg", "part_2.orlinImg",
                                "other_1.olkImg"})
        QVERIFY(writeLayerFile(dir + "/" + name, layer));
    QVERIFY(QDir(dir).mkdir("folder.orlinImg"));
    QVERIFY(QFile::link(dir + "/part_2.orlinImg", dir + "/link_1.orlinImg"));

    SlicedImageNavigate list;
    list.UpdateImageList(dir + "/part_10.orlinImg");
    const QStringList expected{dir + "/part_2.orlinImg", dir + "/part_9.orlinImg", dir + "/part_10.orlinImg",
                               dir + "/part_100.orlinImg"};
    QCOMPARE(list.GetImageNameList(), expected);
    QCOMPARE(list.GetImagePathDir(), QDir(dir).absolutePath());
    QCOMPARE(list.GetIndex(), 2);

    QString path;
    QVERIFY(list.GetNextImage(path));
    QCOMPARE(path, expected[3]);
    // Stepping past the end fails and leaves the index on the last file.
    QVERIFY(!list.GetNextImage(path));
    QCOMPARE(list.GetIndex(), 3);

    // Another file of the folder listed already leaves the list and the index alone.
    list.UpdateImageList(dir + "/part_2.orlinImg");
    // part_2 is at position 0, so an index still at 3 shows that the call did not look it up.
    QCOMPARE(list.GetIndex(), 3);

    // A new folder opened through a file of another type: stepping starts at the first file.
    QTemporaryDir other;
    QVERIFY(writeLayerFile(other.path() + "/a_1.orlinImg", layer));
    QVERIFY(writeLayerFile(other.path() + "/b.olkImg", layer));
    list.UpdateImageList(other.path() + "/b.olkImg");
    // The position is before the first file here: going back fails, and the first step forward
    // delivers a_1 rather than skipping it.
    QVERIFY(!list.GetPrevImage(path));
    QVERIFY(list.GetNextImage(path));
    QCOMPARE(path, QDir(other.path()).absolutePath() + "/a_1.orlinImg");
    QVERIFY(!list.GetPrevImage(path));

    SlicedImageNavigate empty;
    QVERIFY(!empty.GetNextImage(path));
    QVERIFY(!empty.GetPrevImage(path));
}

void TestSlicedImageViewer::openFile_data()
{
    // content also selects how openFile() prepares the file: empty writes a proper layer file,
    // "cut" writes one and halves it, and more than 100 bytes are written as they are. "missing"
    // matches none of these, so no file is created.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fromDialog");
    QTest::addColumn<bool>("readable");
    QTest::newRow("layer file given") << "part_1.orlinImg" << QByteArray() << false << true;
    QTest::newRow("layer file from the dialog") << "part_1.olkImg" << QByteArray() << true << true;
    QTest::newRow("garbage under a layer suffix") << "bad_1.orlinImg" << QByteArray(300, '\x7f') << false << false;
    QTest::newRow("truncated layer file") << "cut_1.orlinImg" << QByteArray("cut") << false << false;
    QTest::newRow("missing file") << "missing.orlinImg" << QByteArray("missing") << false << false;
    QTest::newRow("dialog cancelled") << QString() << QByteArray() << true << false;
}

void TestSlicedImageViewer::openFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, fromDialog);
    QFETCH(bool, readable);
    const QImage shown = patternImage(64, 48, Qt::red);
    // A red image is put up first, so that a failed open can be told from one that replaced or
    // cleared the picture.
    m_scene->loadedImage(shown, true);

    const QString path = name.isEmpty() ? QString() : m_work->path() + "/" + name;
    const QImage layer = patternImage(32, 24, Qt::white);
    if (content.isEmpty() && !path.isEmpty()) {
        QVERIFY(writeLayerFile(path, layer));
    } else if (content == "cut") {
        QVERIFY(writeLayerFile(path, layer));
        QFile file(path);
        QVERIFY(file.resize(file.size() / 2));
    } else if (content.size() > 100) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    if (fromDialog) {
        m_view->dialogAnswer = path;
        m_view->OpenFile();
    } else {
        m_view->OpenFile(&path);
    }
    if (!readable) {
        // Cancelling the dialog is not an error and shows no message; each of the other unreadable
        // rows must report exactly once.
        QCOMPARE(m_view->cannotRead, name.isEmpty() ? 0 : 1);
        QCOMPARE(m_scene->getImage(), shown);
        return;
    }
    QCOMPARE(m_view->cannotRead, 0);
    QCOMPARE(m_scene->getImage().size(), layer.size());
    // (16, 12) lies inside the white block of the 32 x 24 pattern, so the pixels were decoded and
    // not just the size.
    QCOMPARE(m_scene->getImage().pixel(16, 12), qRgb(255, 255, 255));
    QCOMPARE(imageItem(*m_scene)->scale(), fittedScale(QSize(400, 300), layer.size()));
}

void TestSlicedImageViewer::controlStepsThroughFolder()
{
    const QString dir = m_work->path();
    // Each file is told apart by its width.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(writeLayerFile(QString("%1/part_%2.orlinImg").arg(dir).arg(i * 10), patternImage(20 + i, 20, Qt::white)));
    // Files 10, 20 and 30 have widths 21, 22 and 23, so the width of the shown image tells which
    // one is open.
    const QString first = dir + "/part_10.orlinImg";
    m_view->OpenFile(&first);
    QCOMPARE(m_scene->getImage().width(), 21);

    const QPoint centre = m_view->viewport()->rect().center();
    // With Control held, wheel up goes to the next file and wheel down to the previous one.
    sendWheel(m_view->viewport(), centre, 120, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage().width(), 22);
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage().width(), 23);
    QTest::keyClick(m_view.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_scene->getImage().width(), 23);
    sendWheel(m_view->viewport(), centre, -120, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage().width(), 22);
    QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(m_scene->getImage().width(), 21);
    QTest::keyClick(m_view.get(), Qt::Key_Left, Qt::ControlModifier);
    // At the first file a further step back keeps the image; there is no wrapping round to width
    // 23.
    QCOMPARE(m_scene->getImage().width(), 21);
    // Arrows alone do not step.
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    QCOMPARE(m_scene->getImage().width(), 21);

    // With Shift held as well the wheel zooms the image instead.
    SlicedImageItem *item = imageItem(*m_scene);
    const qreal before = item->scale();
    sendWheel(m_view->viewport(), m_view->mapFromScene(item->mapToScene(item->boundingRect().center())), 120,
              Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_scene->getImage().width(), 21);
    QCOMPARE(item->scale(), before * qreal(1.2f));
}

void TestSlicedImageViewer::dropOpensFirstLocalFile()
{
    const QString path = m_work->path() + "/part_1.orlinImg";
    QVERIFY(writeLayerFile(path, patternImage(30, 20, Qt::white)));
    QMimeData mime;
    // The web address comes first, so taking the first URL blindly would fail; the viewer has to
    // pass over it to the local file.
    mime.setUrls({QUrl("https://example.invalid/part_9.orlinImg"), QUrl::fromLocalFile(path)});
    const QPoint at = m_view->viewport()->rect().center();

    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A graphics view receives drag and drop events on its viewport, so they are sent there and
    // not to the view itself.
    QApplication::sendEvent(m_view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &drop);
    QCOMPARE(m_scene->getImage().size(), QSize(30, 20));

    QMimeData text;
    text.setText("part_1.orlinImg");
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts from refused, so the event can end up accepted only if a handler accepts it.
    refused.ignore();
    QApplication::sendEvent(m_view->viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

void TestSlicedImageViewer::slicedFileLayers()
{
    // A plate, a block on part of it, and a layer with the block's top and a floating dot.
    OrlTest::SlicedFixture fixture;
    fixture.width = 64;
    fixture.height = 48;
    // Layer 0 is the plate, 56 x 40 pixels. Layer 1 is the block, columns 10 to 29. Layer 2 covers
    // columns 10 to 39, reaching ten columns beyond the block, and the dot is added at columns 50
    // to 52, rows 40 to 42.
    fixture.addLayers(1, QRect(4, 4, 56, 40));
    fixture.addLayers(1, QRect(10, 10, 20, 20));
    fixture.addLayers(1, QRect(10, 10, 30, 10));
    QPainter(&fixture.layers[2]).fillRect(50, 40, 3, 3, Qt::white);
    const QString path = m_work->path() + "/part.olk";
    QVERIFY(fixture.write(path));
    QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>("olk");
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(m_work->path() + "/"));

    // Before a file is opened, a layer shows nothing.
    m_view->ValueChanged(1);
    QVERIFY(m_scene->getImage().isNull());

    m_view->SlicedFileOpened(file, m_work->path() + "/");
    SlicedImageItem *item = imageItem(*m_scene);
    QVERIFY(item);
    QCOMPARE(OrlTest::litPixels(m_scene->getImage()), 56 * 40);
    QCOMPARE(item->scale(), fittedScale(QSize(400, 300), QSize(64, 48)));

    // Zoom and pan survive a layer change; a layer past the end leaves the image.
    item->setScale(3);
    item->setPos(-20, 15);
    m_view->ValueChanged(1);
    QCOMPARE(OrlTest::litPixels(m_scene->getImage()), 20 * 20);
    QCOMPARE(item->scale(), 3.0);
    QCOMPARE(item->pos(), QPointF(-20, 15));
    // Layers count from 0, so 3 is the first one past the end. The 400 lit pixels of layer 1 must
    // still be there.
    m_view->ValueChanged(3);
    QCOMPARE(OrlTest::litPixels(m_scene->getImage()), 20 * 20);

    m_view->ValueChanged(2);
    m_view->SetIsLandCheck(true);
    // Polled, since the colouring arrives after the call returns. The dot is an island although
    // the plate lies two layers down: only the layer directly below supports it.
    QTRY_COMPARE(m_scene->getImage().pixel(51, 41), QRgb(CheckLandThread::kIsland));
    const QImage coloured = m_scene->getImage();
    QCOMPARE(coloured.pixel(15, 15), QRgb(CheckLandThread::kSupported));
    // Column 35 is past the block's last column, 29, so nothing is directly below it, but it joins
    // the supported part at column 15 and is an overhang, not an island.
    QCOMPARE(coloured.pixel(35, 15), QRgb(CheckLandThread::kOverhang));
    QCOMPARE(item->scale(), 3.0);

    m_view->SetIsLandCheck(false);
    // Checked without waiting: switching the check off has to bring back the plain layer at once.
    QCOMPARE(m_scene->getImage().pixel(51, 41), qRgb(255, 255, 255));

    // Opening a file again fits its first layer, whatever the zoom was.
    m_view->SlicedFileOpened(file, m_work->path() + "/");
    QCOMPARE(item->scale(), fittedScale(QSize(400, 300), QSize(64, 48)));
}

QTEST_MAIN(TestSlicedImageViewer)
#include "tst_slicedimageviewer.moc"
