/*
 * Runs the slicing path of the world window from the save dialog to the written file, with the
 * user's answers supplied by the test. SlicingWindow overrides the three dialog hooks, records
 * what they were given and returns values set beforehand. A run goes on in the event loop after
 * doSlice or GenerateSlicedImages returns, so the tests wait with the QTRY macros until a report
 * or failure is recorded. The WorkingDir setting and the output folder are the state around the
 * tests, and init resets both.
 */
#include "viewfixture.h"

#include "gpuslicer.h"
#include "loadingbar.h"
#include "pluginhost.h"
#include "renderworldwindow.h"
#include "renderworldwindow_slice_p.h"
#include "slicedfile.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ViewTest;

namespace {

// The world window with the slicing run's dialogs answered by the test.
class SlicingWindow : public RenderWorldWindow {
public:
    using RenderWorldWindow::loadingBar;

    // What the save dialog was given, and the path it answers with (empty: cancelled).
    QString proposed;
    QString filter;
    int dialogs = 0;
    QString answer;
    // The reports shown, with the progress dialog's title and visibility at the time.
    QStringList reports;
    QString titleAtReport;
    // Starts true, so a check for a hidden dialog passes only if the report hook ran and saw it
    // hidden.
    bool barVisibleAtReport = true;
    // The answer to the preview question; with true the window emits processFile for the written
    // file.
    bool preview = false;
    QStringList failures;

protected:
    QString askSlicedFilePath(const QString &path, const QString &filterText) override
    {
        ++dialogs;
        proposed = path;
        filter = filterText;
        return answer;
    }
    bool askPreviewSlicedFile(const QString &report) override
    {
        reports << report;
        // Read during the call, because the dialog's state at the moment of the report can't be
        // recovered afterwards.
        titleAtReport = loadingBar->windowTitle();
        barVisibleAtReport = loadingBar->isVisible();
        return preview;
    }
    void showSlicingFailed(const QString &message) override { failures << message; }
};

using Slicing = ShownWindow<SlicingWindow>;

LcdMachine slicingPlate(const QString &suffix)
{
    LcdMachine machine = testPlate(120, 68, 150);
    machine.suffix = suffix;
    return machine;
}

// A 20 mm box named after a model file, sliced at 0.1 mm without anti-aliasing.
InstNode *addNamedBox(Slicing &w, const QString &filePath)
{
    AutoConfigSlicePara para;
    para.para.layerHeight = 0.1f;
    para.para.antiCount = 1;
    w.window->autoConfigParaChanged(para);
    w.window->AddTriMesh(boxMesh({0, 0, 0}, {20, 20, 20}), QStringLiteral("InstNode"), 3, filePath);
    return w.scene()->GetLastSelectedNode();
}

} // namespace

class TestWorldSlicing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void reportText_data();
    void reportText();
    void saveDialog_data();
    void saveDialog();
    void runWritesFileAndReports();
    void cancelStopsRun();
    void unknownSuffixIsSaidOnce();
    void failedRunSaysSo();

private:
    std::unique_ptr<QTemporaryDir> m_out;
};

// Qt Test calls this before each test function and again before each data row.
void TestWorldSlicing::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, which removes its folder and the
    // files of the test before.
    m_out = std::make_unique<QTemporaryDir>();
    // saveDialog stores this key and QSettings keeps it; left in place, "/prints" from one row
    // would reach the row that expects no working folder.
    QSettings().remove(QStringLiteral("WorkingDir"));
}

void TestWorldSlicing::reportText_data()
{
    QTest::addColumn<uint>("seconds");
    QTest::addColumn<float>("volume");
    QTest::addColumn<QString>("hoursAndMinutes");
    QTest::addColumn<QString>("millilitres");
    // 3725 s is 3600 + 2 * 60 + 5, and the 5 s are dropped; 12.3456 rounds up to 12.346.
    QTest::newRow("an hour and two minutes") << 3725u << 12.3456f << "1Hour 2Min " << "12.346ml";
    QTest::newRow("under a minute") << 59u << 0.0f << "0Hour 0Min " << "0.000ml";
    QTest::newRow("minutes truncated, not rounded") << 7199u << 0.0004f << "1Hour 59Min " << "0.000ml";
    // 90061 s is 25 * 3600 + 61, so the hours run past 24 instead of turning into days.
    QTest::newRow("a long print") << 90061u << 1234.5f << "25Hour 1Min " << "1234.500ml";
}

void TestWorldSlicing::reportText()
{
    QFETCH(uint, seconds);
    QFETCH(float, volume);
    QFETCH(QString, hoursAndMinutes);
    QFETCH(QString, millilitres);
    QCOMPARE(WorldSlicing::printReport(seconds, volume),
             "The estimated total print time is approximately: " + hoursAndMinutes +
                 "\r\nThe estimated total print volume is approximately: " + millilitres);
}

void TestWorldSlicing::saveDialog_data()
{
    QTest::addColumn<QString>("suffixes");
    QTest::addColumn<QString>("modelFile");
    QTest::addColumn<QString>("workingDir");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("filter");
    // The proposal joins the working folder, the model's base name and the first suffix of the
    // machine; the filter lists each suffix.
    QTest::newRow("one suffix, working folder set")
        << "olk" << "/models/part one.stl" << "/prints" << "/prints/part one.olk" << "Sliced File(*.olk );;";
    QTest::newRow("two suffixes, loose spacing")
        << "  olk   olp " << "/models/bracket.stl" << "/prints" << "/prints/bracket.olk" << "Sliced File(*.olk *.olp );;";
    // With no model file the base name becomes "unknow", and with no working folder the path is
    // just a slash and that name.
    QTest::newRow("model without a file, no working folder") << "orlins" << QString() << QString() << "/unknow.orlins"
                                                             << "Sliced File(*.orlins );;";
}

void TestWorldSlicing::saveDialog()
{
    QFETCH(QString, suffixes);
    QFETCH(QString, modelFile);
    QFETCH(QString, workingDir);
    QFETCH(QString, proposed);
    QFETCH(QString, filter);
    if (!workingDir.isEmpty())
        QSettings().setValue(QStringLiteral("WorkingDir"), workingDir);
    Slicing w(slicingPlate(suffixes));
    QVERIFY(w.ready());

    // Nothing selected: no dialog at all.
    w.window->doSlice();
    QCOMPARE(w.window->dialogs, 0);

    addNamedBox(w, modelFile);
    w.window->doSlice();
    QCOMPARE(w.window->dialogs, 1);
    QCOMPARE(w.window->proposed, proposed);
    QCOMPARE(w.window->filter, filter);
    // Cancelled: no run starts.
    QVERIFY(!w.window->loadingBar);
}

void TestWorldSlicing::runWritesFileAndReports()
{
    Slicing w(slicingPlate("olk"));
    QVERIFY(w.ready());
    addNamedBox(w, "/models/box.stl");
    const QString path = m_out->path() + "/box.olk";
    w.window->answer = path;
    w.window->preview = true;
    // A spy records just the signals emitted after it is made, so it has to exist before the run
    // starts.
    QSignalSpy opened(w.window.get(), &RenderWorldWindow::processFile);

    // The slice button of the tool bar starts it.
    auto *slice = w.window->findChild<QToolButton *>(QStringLiteral("sliceButton"));
    QVERIFY(slice);
    slice->click();
    QCOMPARE(w.window->dialogs, 1);
    // The click has already returned here with the dialog still up: the run goes on in the event
    // loop.
    QVERIFY(w.window->loadingBar && w.window->loadingBar->isVisible());
    QCOMPARE(w.window->loadingBar->windowTitle(), QString("box.olk:Generating Sliced Images..."));
    // A QPointer turns null when the slicer is deleted, which shows further down that the second
    // run replaced it.
    QPointer<GpuSlicer> run = w.window->GetSlicer();
    QTRY_COMPARE_WITH_TIMEOUT(w.window->reports.size(), 1, 120000);
    QCOMPARE(w.window->titleAtReport, QString("box.olk:Now Saving Sliced file..."));
    QVERIFY(!w.window->barVisibleAtReport);
    QVERIFY(w.window->failures.isEmpty());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), path);

    // The report gives what the written file's print information says.
    QSharedPointer<SlicedFile> file = PluginHost::createFile<SlicedFileInterface>("olk");
    QVERIFY(file->Open(path, QIODevice::ReadOnly));
    QVERIFY(file->ReadHeaders(m_out->path() + "/"));
    // 20 mm at 0.1 mm is 200 steps, and the file holds one layer more than that.
    QCOMPARE(file->GetLayerCount(), 201);
    QVERIFY(file->ExportPrintInfo(m_out->path() + "/print.info"));
    QSettings info(m_out->path() + "/print.info", QSettings::IniFormat);
    const uint seconds = info.value("printinfo/print_time").toUInt();
    QVERIFY(seconds > 0);
    QCOMPARE(w.window->reports.first(),
             WorldSlicing::printReport(seconds, info.value("printinfo/volume").toFloat()));
    // The layers left the temporary folder when they went into the container.
    const QString temp = qEnvironmentVariable("ORLINDESK_TEMP_DIR");
    QVERIFY2(QDir(temp).entryList({"*Img"}, QDir::Files).isEmpty(), qPrintable(temp));

    // The live layer view borrows this run's slicer; a second run replaces it.
    QCOMPARE(w.window->GetSlicer(), run.data());
    w.window->preview = false;
    w.window->GenerateSlicedImages(m_out->path() + "/again.olk");
    // Checked without waiting: the first slicer is gone by the time the second run has been
    // started.
    QVERIFY(run.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(w.window->reports.size(), 2, 120000);
    // preview is false for the second run, so processFile isn't emitted again.
    QCOMPARE(opened.count(), 1);
    QVERIFY(QFile::exists(m_out->path() + "/again.olk"));
}

void TestWorldSlicing::cancelStopsRun()
{
    Slicing w(slicingPlate("olk"));
    QVERIFY(w.ready());
    addNamedBox(w, "/models/box.stl");
    const QString path = m_out->path() + "/box.olk";
    w.window->GenerateSlicedImages(path);
    QPointer<GpuSlicer> run = w.window->GetSlicer();
    // The dialog's Cancel button.
    QVERIFY(w.window->loadingBar->findChild<QPushButton *>());
    w.window->loadingBar->findChild<QPushButton *>()->click();
    QVERIFY(!w.window->loadingBar->isVisible());
    // The slicer may be deleted some time after the click, so this waits instead of checking at
    // once.
    QTRY_VERIFY(run.isNull());
    // Gives late queued events time to arrive; a report or failure that slipped through after the
    // cancel would show up in the checks below.
    QTest::qWait(200);
    QVERIFY(w.window->reports.isEmpty());
    QVERIFY(w.window->failures.isEmpty());
    QVERIFY(!QFile::exists(path));
    // A layer view asking now gets a slicer of its own.
    QVERIFY(w.window->GetSlicer());
}

void TestWorldSlicing::unknownSuffixIsSaidOnce()
{
    Slicing w(slicingPlate("xyz"));
    QVERIFY(w.ready());
    addNamedBox(w, "/models/box.stl");
    w.window->answer = m_out->path() + "/box.xyz";
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    w.window->doSlice();
    QTRY_VERIFY(!w.window->loadingBar->isVisible());
    QTest::qWait(200);
    // Comparing the whole list also proves that the message came once.
    QCOMPARE(answerer.questions, QStringList{"Could not support the file format"});
    QVERIFY(w.window->failures.isEmpty());
    QVERIFY(w.window->reports.isEmpty());
}

void TestWorldSlicing::failedRunSaysSo()
{
    Slicing w(slicingPlate("olk"));
    QVERIFY(w.ready());
    addNamedBox(w, "/models/box.stl");
    // The parent folders don't exist, so the output file can't be created and the run has to fail.
    const QString path = m_out->path() + "/missing/folder/box.olk";
    w.window->GenerateSlicedImages(path);
    QTRY_COMPARE(w.window->failures.size(), 1);
    QVERIFY(w.window->failures.first().endsWith(QDir::toNativeSeparators(path)));
    QVERIFY(!w.window->loadingBar->isVisible());
    QTest::qWait(200);
    QCOMPARE(w.window->failures.size(), 1);
    QVERIFY(w.window->reports.isEmpty());
}

QObject *makeWorldSlicingTest()
{
    // The object has no parent, so the caller takes ownership.
    return new TestWorldSlicing;
}

#include "tst_worldslicing.moc"
