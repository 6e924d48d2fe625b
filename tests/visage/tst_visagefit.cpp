// The face wizard's fit without the wizard: the fit thread with its records, steps, cancel
// and result codes; the head mesh built from the coefficients; the progress window.

#include "facegenthread.h"
#include "headmesh.h"
#include "morphmodel.h"
#include "photofitfixtures.h"
#include "progressdialog.h"
#include "visagetesthelpers.h"

#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using OrlTest::FacePose;
using OrlTest::FaceView;

namespace {

// Every landmark lands inside its photograph (the nose points right in the right profile, left in the left).
const FacePose kPoses[3] = {{4, 500, 500}, {3.5, 400, 520}, {4.5, 650, 480}};

// A photograph with some picture in it, so that its pixels can be told apart.
QPixmap photo(int width, int height, QColor colour)
{
    // QPixmap needs a running QGuiApplication, which QTEST_MAIN sets up. For a 1000 x 1000
    // photograph the darker block starts at (250, 250) and is 500 wide and 333 high, so flipped or
    // shifted pixels would not compare equal.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 3), colour.darker(160));
    // The painter has to let go of the image before the image is read for the conversion to a
    // pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

// Three photographs and the marks of the test head on them.
struct Sitting {
    // Index 0 is the front view, 1 the right profile and 2 the left, in both arrays and in kPoses.
    std::array<QPixmap, 3> photos;
    std::array<QList<QPointF>, 3> marks;

    // The pointers lead into this object, so the Sitting must stay alive and in place for as long
    // as they are used. The tests keep it as a local declared before the thread, which is
    // therefore destroyed first.
    FaceGenThread::Marks markPointers() const { return {&marks[0], &marks[1], &marks[2]}; }
    FaceGenThread::Photos photoPointers() const { return {&photos[0], &photos[1], &photos[2]}; }
};

// Projects the head given by the coefficients into the three views, so the marks agree with one
// another and a fit can succeed. Tests that need bad marks spoil the result afterwards.
Sitting sitting(const Fg::LandmarkModel &model, const Fg::FaceCoefficients &c)
{
    Sitting s;
    const QColor colours[3] = {QColor(200, 170, 150), QColor(180, 150, 130), QColor(160, 140, 120)};
    const FaceView views[3] = {FaceView::Front, FaceView::Right, FaceView::Left};
    for (int v = 0; v < 3; ++v) {
        // Sizes differ by view: 1000 x 1000, 1040 x 970 and 1080 x 940. A record filled from the
        // wrong view, or with width and height swapped in a profile, then shows up in
        // recordsFromMarksAndPhotos.
        s.photos[std::size_t(v)] = photo(1000 + 40 * v, 1000 - 30 * v, colours[v]);
        s.marks[std::size_t(v)] = OrlTest::projectedMarks(model, c, views[v], kPoses[v]);
    }
    return s;
}

using Corners = QVector<int>;

} // namespace

// QTest::addColumn and QFETCH carry the mesh through a QVariant, which needs this declaration at
// global scope. Corners needs none, as Qt registers a QVector of int by itself.
Q_DECLARE_METATYPE(Fg::FaceMesh)

class TestVisageFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void threadRun_data();
    void threadRun();
    void cancelBeforeTheFirstReport();
    void refusedStart_data();
    void refusedStart();
    void recordsFromMarksAndPhotos();
    void startWhileRunning();
    void destructionWaitsForTheWorker();
    void messages_data();
    void messages();

    void flatten_data();
    void flatten();
    void buildFromHeadFiles_data();
    void buildFromHeadFiles();

    void progressDialog();

private:
    // Loaded once in initTestCase; the tests afterwards use it just to project marks.
    Fg::LandmarkModel m_model;
};

void TestVisageFit::initTestCase()
{
    // Folder and file name are joined without adding a separator, so one of the two has to bring
    // it. If this check fails, Qt Test skips the test functions.
    QVERIFY(Fg::readLandmarkModel(OrlTest::photofitModelFolder().toStdString() + Fg::kLandmarkModelFile, m_model));
}

void TestVisageFit::threadRun_data()
{
    QTest::addColumn<bool>("scattered");
    QTest::addColumn<int>("code");

    QTest::newRow("marks of a head") << false << 0;
    QTest::newRow("marks strewn over the photographs") << true << -3;
}

void TestVisageFit::threadRun()
{
    QFETCH(bool, scattered);
    QFETCH(int, code);

    Sitting s = sitting(m_model, OrlTest::faceCoefficients({{0, 1}, {1, -0.6f}}, {{0, 0.8f}}));
    if (scattered) {
        // k runs on through the three views, giving (20, 40), (417, 251), (814, 462), (311, 673)
        // and so on. x stays within 20 to 919 and y within 40 to 939, inside even the 940 high
        // left photograph, so the marks are refused for their arrangement and not for lying
        // outside.
        int k = 0;
        for (auto &marks : s.marks) {
            for (QPointF &p : marks)
                p = QPointF((k * 397) % 900 + 20, (k * 211) % 900 + 40), ++k;
        }
    }
    FaceGenThread thread(nullptr);
    auto prompts = std::make_shared<RecordingPrompts>();
    thread.setPrompts(prompts);
    // The spies must be in place before the start, or early steps could be missed.
    QSignalSpy progress(&thread, &FaceGenThread::progressChanged);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), code);
    QVERIFY(prompts->messages.isEmpty());

    // Model loaded, images set, one step per report of the fit, and one more for the coefficients.
    QList<int> steps;
    for (const QList<QVariant> &args : qAsConst(progress))
        steps << args.first().toInt();
    // A good run gives at least four steps: model, images, one report of the fit, coefficients. A
    // fit that fails never reaches the last, which leaves three.
    QVERIFY2(steps.size() >= (code == 0 ? 4 : 3), qPrintable(QString("steps %1").arg(steps.size())));
    // Steps count 1, 2, 3 without gaps or repeats, however many reports the fit makes.
    for (int i = 0; i < steps.size(); ++i)
        QCOMPARE(steps[i], i + 1);
    QVERIFY2(steps.last() <= 9, "the wizard's bar ends at 9");
    // The coefficients start at zero and a failed fit leaves them so; a nonzero first value
    // therefore tells that a result was stored.
    const bool fitted = thread.coefficients().symmetricShape.data[0] != 0;
    QCOMPARE(fitted, code == 0);
    // faceGenFinished is emitted before the thread itself has ended, so its end is awaited
    // separately.
    QVERIFY(thread.wait(5000));
}

void TestVisageFit::cancelBeforeTheFirstReport()
{
    Sitting s = sitting(m_model, Fg::FaceCoefficients());
    FaceGenThread thread(nullptr);
    // A cancel between loading the model and the fit's first report stops it at that report.
    connect(&thread, &FaceGenThread::progressChanged, &thread, [&](int step) {
        // The direct connection runs this in the emitting thread before the emission returns, so
        // the request is in place before the worker goes on. A queued call would arrive at some
        // later, unpredictable step.
        if (step == 1)
            thread.cancelFaceGen();
    }, Qt::DirectConnection);
    QSignalSpy progress(&thread, &FaceGenThread::progressChanged);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toInt(), 1);
    // Step 1 is the loaded model, 2 the images and 3 the fit's first report, where the cancel
    // takes effect. No step for the coefficients follows.
    QCOMPARE(progress.count(), 3);
    QCOMPARE(progress.last().first().toInt(), 3);
    // A cancelled run keeps the coefficients of the last one that ended well (none yet).
    QVERIFY(thread.coefficients().symmetricShape.data == Fg::FaceCoefficients().symmetricShape.data);
}

void TestVisageFit::refusedStart_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("spoil"); // 0 one y for all, 1 one x for all, 2 a single mark, 3 no marks

    QTest::newRow("front marks on one line") << 0 << 0;
    QTest::newRow("right marks in one column") << 1 << 1;
    QTest::newRow("left view with one mark") << 2 << 2;
    QTest::newRow("front view without marks") << 0 << 3;
}

void TestVisageFit::refusedStart()
{
    QFETCH(int, view);
    QFETCH(int, spoil);

    Sitting s = sitting(m_model, Fg::FaceCoefficients());
    // A reference, so the spoiling reaches the list that markPointers hands out below.
    QList<QPointF> &marks = s.marks[std::size_t(view)];
    // Cases 0 and 1 leave the marks without height or without width; a single mark has neither,
    // and an empty list has no extent at all.
    switch (spoil) {
    case 0:
        for (QPointF &p : marks)
            p.setY(300);
        break;
    case 1:
        for (QPointF &p : marks)
            p.setX(300);
        break;
    case 2: marks = marks.mid(0, 1); break;
    case 3: marks.clear(); break;
    }
    FaceGenThread thread(nullptr);
    auto prompts = std::make_shared<RecordingPrompts>();
    thread.setPrompts(prompts);
    QSignalSpy progress(&thread, &FaceGenThread::progressChanged);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    // The refusal happens inside startFaceGen itself: the message is already recorded on return
    // and no worker has been started.
    QVERIFY(!thread.isRunning());
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(prompts->messages[0].title, QStringLiteral("错误"));
    QCOMPARE(prompts->messages[0].text,
             QStringLiteral("Incorrect placement of markers on face photoHit the 'cancel' button and re-try, following "
                            "the example images."));
    // Delivers anything still queued, so that the zero counts below mean that nothing was emitted.
    QCoreApplication::processEvents();
    QCOMPARE(progress.count(), 0);
    QCOMPARE(finished.count(), 0);
}

void TestVisageFit::recordsFromMarksAndPhotos()
{
    Sitting s = sitting(m_model, Fg::FaceCoefficients());
    // These values tell truncation from its alternatives: rounding would turn 10.9 into 11, and
    // rounding down would turn -0.5 into -1.
    s.marks[0][0] = QPointF(10.9, 300.2);
    s.marks[0][1] = QPointF(400.4, -0.5);
    FaceGenThread thread(nullptr);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    // The result code is left unchecked, because the records have to be right whether or not the
    // moved marks can be fitted.
    QVERIFY(finished.wait(10000));

    const auto &records = thread.images();
    for (int v = 0; v < 3; ++v) {
        const Fg::PhotofitImage &r = records[std::size_t(v)];
        const QImage expected = s.photos[std::size_t(v)].toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(r.width, expected.width());
        QCOMPARE(r.height, expected.height());
        // The stride counts pixels, not bytes: an ARGB32 row is four times as many bytes long.
        QCOMPARE(r.rowStride, r.width);
        QCOMPARE(r.pointCount, s.marks[std::size_t(v)].size());
        // The pixels stay readable after the run: the record points at an image the thread keeps.
        QVERIFY(r.pixels);
        // One comparison covers the whole image because ARGB32 rows have no padding. The right
        // view, for example, is 1040 * 970 * 4 = 4035200 bytes.
        QVERIFY2(memcmp(r.pixels, expected.constBits(), std::size_t(expected.sizeInBytes())) == 0,
                 qPrintable(QString("view %1 pixels").arg(v)));
    }
    // Marks are truncated toward zero.
    QCOMPARE(records[0].x[0], 10);
    QCOMPARE(records[0].y[0], 300);
    QCOMPARE(records[0].x[1], 400);
    QCOMPARE(records[0].y[1], 0);
    // An unaltered mark from another view, to show that each record took the marks of its own
    // photograph.
    QCOMPARE(records[1].x[8], int(s.marks[1][8].x()));
}

void TestVisageFit::startWhileRunning()
{
    Sitting s = sitting(m_model, Fg::FaceCoefficients());
    FaceGenThread thread(nullptr);
    auto prompts = std::make_shared<RecordingPrompts>();
    thread.setPrompts(prompts);
    QSemaphore inside;
    // The worker holds at its first step until someone asks it to stop.
    holdWorkerAtStep(&thread, 1, inside);
    QSignalSpy finished(&thread, &FaceGenThread::faceGenFinished);
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    // Once this succeeds the worker is known to be held at step 1, so the second start below
    // surely meets a running thread.
    QVERIFY(inside.tryAcquire(1, 10000));
    // The second start does not begin another run: it tells the user to wait and asks the first
    // one to stop, which releases the worker and ends it with code 1.
    thread.startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    QCOMPARE(prompts->messages.size(), 1);
    QCOMPARE(prompts->messages[0].icon, QMessageBox::Information);
    QCOMPARE(prompts->messages[0].title, QStringLiteral("等待"));
    QCOMPARE(prompts->messages[0].text, QStringLiteral("正在停止，请等待"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toInt(), 1);
    QVERIFY(thread.wait(5000));
    // With the thread ended and its events delivered, a second finish would have been counted by
    // now.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
}

void TestVisageFit::destructionWaitsForTheWorker()
{
    Sitting s = sitting(m_model, Fg::FaceCoefficients());
    auto *thread = new FaceGenThread(nullptr);
    QSemaphore inside;
    // Written by the worker and read by the test thread, hence atomic. The start value -100 is
    // none of the codes tested here, so it would reveal that the signal never came.
    std::atomic<int> code{-100};
    holdWorkerAtStep(thread, 1, inside);
    // Must be direct: a queued call to an object being destroyed would be dropped, and the code
    // would stay at -100.
    connect(thread, &FaceGenThread::faceGenFinished, thread, [&](int c) { code = c; }, Qt::DirectConnection);
    thread->startFaceGen(nullptr, s.markPointers(), s.photoPointers());
    QVERIFY(inside.tryAcquire(1, 10000));
    // Destroying a running QThread aborts the program; the destructor stops the fit and waits.
    delete thread;
    QCOMPARE(code.load(), 1);
}

void TestVisageFit::messages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("model folder missing") << -1 << QStringLiteral("缺少必要的文件");
    QTest::newRow("out of memory") << -2 << QStringLiteral("没有足够的内存可用，请尝试较小的图像或安装64位版本");
    QTest::newRow("marks do not fit")
        << -3 << QStringLiteral("面部照片上标记位置不正确, 点击“上一步”按钮，查看你的位置。");
    // Codes without a text of their own, positive or negative, fall back to a general message that
    // ends in the number.
    QTest::newRow("cancelled") << 1 << QStringLiteral("错误返回代码 1");
    QTest::newRow("images refused") << -4 << QStringLiteral("错误返回代码 -4");
    QTest::newRow("any other") << 17 << QStringLiteral("错误返回代码 17");
}

void TestVisageFit::messages()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(FaceGenThread::messageFor(code), text);
}

void TestVisageFit::flatten_data()
{
    QTest::addColumn<Fg::FaceMesh>("mesh");
    QTest::addColumn<Corners>("corners");

    // Vertex i sits at (i, 10 i, 100 i), so that every corner tells its vertex.
    const auto mesh = [](int vertices, const QList<Fg::FaceSurface> &surfaces) {
        Fg::FaceMesh m;
        for (int i = 0; i < vertices; ++i)
            m.vertices.insert(m.vertices.end(), {float(i), float(10 * i), float(100 * i)});
        m.surfaces.assign(surfaces.begin(), surfaces.end());
        return m;
    };
    Fg::FaceSurface quad;
    quad.quads = {{4, 5, 6, 7}};
    // The quad 4 5 6 7 becomes 4 5 6 and 6 7 4, sharing the diagonal from 4 to 6. Vertices 0 to 3
    // belong to no surface and must not appear in the output.
    QTest::newRow("a quad is two triangles sharing a diagonal") << mesh(8, {quad}) << Corners{4, 5, 6, 6, 7, 4};
    Fg::FaceSurface mixed;
    mixed.quads = {{0, 1, 2, 3}};
    mixed.triangles = {{3, 2, 4}, {4, 2, 1}};
    QTest::newRow("a surface's triangles come before its quads")
        << mesh(5, {mixed}) << Corners{3, 2, 4, 4, 2, 1, 0, 1, 2, 2, 3, 0};
    Fg::FaceSurface second;
    second.triangles = {{5, 6, 7}};
    QTest::newRow("surfaces one after another")
        << mesh(8, {quad, second}) << Corners{4, 5, 6, 6, 7, 4, 5, 6, 7};
    // Vertices alone produce nothing: without surfaces both arrays end up empty.
    QTest::newRow("no surfaces") << mesh(3, {}) << Corners{};
}

void TestVisageFit::flatten()
{
    QFETCH(Fg::FaceMesh, mesh);
    QFETCH(Corners, corners);

    // Arrays that held an earlier head are replaced, not appended to.
    std::vector<float> vertices;
    std::vector<int> indices{7, 7};
    HeadMesh::flatten(mesh, vertices, indices);
    // Corners are not shared: each gets its own three floats, even where two triangles meet in one
    // vertex. A single quad gives 6 corners, 18 floats and the indices 0 to 5.
    QCOMPARE(int(vertices.size()), 3 * corners.size());
    QCOMPARE(int(indices.size()), corners.size());
    for (int i = 0; i < corners.size(); ++i) {
        QCOMPARE(indices[std::size_t(i)], i);
        const float *p = &vertices[std::size_t(3 * i)];
        // Exact comparison is right here, since small whole numbers are exact in a float.
        QVERIFY2(p[0] == corners[i] && p[1] == 10 * corners[i] && p[2] == 100 * corners[i],
                 qPrintable(QString("corner %1 is not vertex %2").arg(i).arg(corners[i])));
    }
}

void TestVisageFit::buildFromHeadFiles_data()
{
    QTest::addColumn<bool>("tri");
    QTest::addColumn<int>("egm"); // 0 missing, 1 as shipped, 2 cut short
    QTest::addColumn<bool>("built");

    QTest::newRow("mesh and morphs") << true << 1 << true;
    QTest::newRow("morphs missing") << true << 0 << false;
    QTest::newRow("morphs cut short") << true << 2 << false;
    QTest::newRow("mesh missing") << false << 1 << false;
    QTest::newRow("neither") << false << 0 << false;
}

void TestVisageFit::buildFromHeadFiles()
{
    QFETCH(bool, tri);
    QFETCH(int, egm);
    QFETCH(bool, built);

    QTemporaryDir dir;
    // The base path has no extension; the mesh and the morphs are found by adding .tri and .egm to
    // it.
    const QString base = dir.filePath("02");
    const QString shipped = OrlTest::headModelBase();
    if (tri)
        QVERIFY(QFile::copy(shipped + ".tri", base + ".tri"));
    if (egm != 0)
        QVERIFY(QFile::copy(shipped + ".egm", base + ".egm"));
    if (egm == 2)
        QVERIFY(QFile::resize(base + ".egm", 1000));

    const Fg::FaceCoefficients c = OrlTest::faceCoefficients({{0, 1.5f}}, {{2, -1}});
    // Filled beforehand, so that a failed build has to empty both arrays and a good one has to
    // replace what they held.
    std::vector<float> vertices{1, 2, 3};
    std::vector<int> indices{0};
    QCOMPARE(HeadMesh::build(base.toLocal8Bit().toStdString(), c, vertices, indices), built);
    if (!built) {
        QVERIFY(vertices.empty() && indices.empty());
        return;
    }
    Fg::FaceMesh mesh;
    Fg::MorphModel model;
    QVERIFY(Fg::readTri(shipped.toStdString() + ".tri", mesh) && Fg::loadMorphModel(shipped.toStdString(), model));
    std::size_t triangles = 0;
    // Each quad counts as two triangles, as in flatten. A triangle then takes 3 corners, so 3
    // indices and 9 floats.
    for (const Fg::FaceSurface &surface : mesh.surfaces)
        triangles += surface.triangles.size() + 2 * surface.quads.size();
    QCOMPARE(vertices.size(), 9 * triangles);
    QCOMPARE(indices.size(), 3 * triangles);
    QCOMPARE(indices.back(), int(3 * triangles - 1));
    // The first corner is vertex 0 of the evaluated head, not of the mean one.
    Fg::applyCoefficients(model, c, mesh);
    // Triangles come before quads, so the output starts with the first triangle of the first
    // surface. This relies on that surface having one.
    const std::uint32_t first = mesh.surfaces[0].triangles[0][0];
    for (int a = 0; a < 3; ++a)
        QCOMPARE(vertices[std::size_t(a)], mesh.vertices[3 * first + std::size_t(a)]);
    // Without a real difference from the mean head, the comparison above would also pass for a
    // build that ignored the coefficients.
    QVERIFY(mesh.vertices != model.base);
}

void TestVisageFit::progressDialog()
{
    ProgressDialog dialog(QStringLiteral("取消"), QStringLiteral("取消中..."), nullptr, Qt::WindowFlags());
    dialog.setRange(0, 9);
    auto *button = dialog.findChild<QPushButton *>();
    auto *bar = dialog.findChild<QProgressBar *>();
    QVERIFY(button && bar);
    QCOMPARE(bar->minimumWidth(), 200);
    QCOMPARE(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QSignalSpy cancel(&dialog, &ProgressDialog::cancel);
    // The second round checks that showing the dialog resets it: the first leaves the button
    // disabled with the cancelling text and the bar at 4.
    for (int showing = 0; showing < 2; ++showing) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("取消"));
        QCOMPARE(dialog.value(), 0);
        dialog.setValue(4);
        QCOMPARE(bar->value(), 4);
        dialog.setValue(12);
        // 12 lies outside the range 0 to 9, so the bar keeps its last valid value and is not
        // clamped to 9.
        QCOMPARE(bar->value(), 4);
        QTest::mouseClick(button, Qt::LeftButton);
        // The spy counts across both showings, so each click must add exactly one signal.
        QCOMPARE(cancel.count(), showing + 1);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("取消中..."));
        dialog.hide();
    }
}

QTEST_MAIN(TestVisageFit)
#include "tst_visagefit.moc"
