// The model window's files: mesh files opened and saved through the plugins beside the
// program, drops, configuration export and import, and the undo of transforms. The program
// folder of this test holds the STL plugin and a plugin for "obj" whose reads finish on command.

#include "firststart.h"
#include "instnode.h"
#include "modelmainwindow.h"
#include "orltest.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "scene.h"
#include "stlfixture.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMimeData>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <memory>

namespace {

// Answers every file dialog with the next queued name (an empty one cancels) and closes every
// message box, keeping what each showed.
class DialogAnswerer : public QObject {
public:
    // Works by polling, since a modal dialog blocks its caller but runs an event loop in which the
    // timer still fires. The object must therefore exist before the call that opens a dialog.
    DialogAnswerer()
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // A dialog that has been answered can stay in the list, hidden, until it is
                // deleted; without this check it would be answered and recorded again.
                if (!widget->isVisible())
                    continue;
                if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                    // Title and text in one string, such as "Error|Could not support the file
                    // format". A box without a title gives a string that begins with the bar.
                    boxes << box->windowTitle() + QLatin1Char('|') + box->text();
                    box->done(QMessageBox::Ok);
                } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                    // Read before the answer is selected, so it holds the name that the program
                    // itself proposed.
                    const QStringList selected = dialog->selectedFiles();
                    proposed << (selected.isEmpty() ? QString() : selected.first());
                    // Each dialog takes one answer from the front. A name has to be queued before
                    // the dialog opens, because an empty queue means cancel.
                    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
                    if (answer.isEmpty()) {
                        dialog->reject();
                    } else {
                        dialog->selectFile(answer);
                        // Called by name, because accept is protected in QFileDialog.
                        QMetaObject::invokeMethod(dialog, "accept");
                    }
                }
            }
        });
        // The waits of 50 ms in the tests are longer than this interval, so that a message box
        // nobody expects has time to be noticed.
        mTimer.start(20);
    }
    QStringList answers;
    QStringList proposed;
    QStringList boxes;

private:
    QTimer mTimer;
};

// Returns a snapshot of the child pointers, empty when the scene has no mesh root. The nodes still
// belong to the scene, so a pointer must not be used once its model is deleted.
std::vector<BaseNode*> models(ModelMainWindow& window)
{
    InstNode* root = window.renderWorldWindow()->getScene()->GetMeshRoot();
    return root ? root->GetChildren() : std::vector<BaseNode*>();
}

QObject* heldPlugin()
{
    // Plugin loaders for the same file share one root object, so this short-lived loader reaches
    // the very plugin that hands file objects to the window. The library is not unloaded when the
    // loader goes.
    return QPluginLoader(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/libheldfileplugin.so"))
        .instance();
}

int pendingReads()
{
    // Stays at -1 if the call does not get through, so that a failure cannot pass for "no reads".
    int count = -1;
    QMetaObject::invokeMethod(heldPlugin(), "pendingReads", Q_RETURN_ARG(int, count));
    return count;
}

void completeReads()
{
    QMetaObject::invokeMethod(heldPlugin(), "completeReads");
}

// A binary STL of a 10 mm cube: twelve triangles.
bool writeCubeStl(const QString& path)
{
    // Corners 0 to 3 run round the bottom and 4 to 7 stand above them at z = 10; each side of the
    // cube below is a pair of triangles.
    const float c[8][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                           {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // STL is little-endian with four-byte floats. QDataStream would by default write big-endian
    // and give every float eight bytes, so both settings are needed before the first number.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // The 80 header bytes are spaces, since a file that begins with "solid" could be taken for a
    // text STL. writeRawData adds no length in front, as operator<< would for a QByteArray.
    out.writeRawData(QByteArray(80, ' ').constData(), 80);
    out << quint32(12);
    for (const auto& face : faces) {
        // A zero normal leaves the direction to the order of the corners. With it a triangle takes
        // 12 + 36 + 2 = 50 bytes.
        out << 0.0f << 0.0f << 0.0f;
        for (int corner : face)
            out << c[corner][0] << c[corner][1] << c[corner][2];
        out << quint16(0);
    }
    return out.status() == QDataStream::Ok;
}

// Counts the bars that exist, hidden ones too, so zero means they have been deleted and not just
// closed. The class is matched by name and its header is not needed.
int loadingBars()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->inherits("LoadingBar") ? 1 : 0;
    return count;
}

QUndoStack* undoStack(ModelMainWindow& window)
{
    // Finds the stack as a child object of the window; the result is null if there is none.
    return window.findChild<QUndoStack*>();
}

} // namespace

// Every test makes its own window and answerer. The window's work goes on in the event loop, so
// results are mostly awaited with the QTRY macros, while a plain check follows where the effect
// must be there at once.
class TestModelFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openRoutes_data();
    void openRoutes();
    void secondOpenWhileFirstReads();
    void dropOpensEveryFile();
    void saveAsAndReopen();
    void saveWithoutPlugin();

    void exportProposesMachineName();
    void exportSuffixes_data();
    void exportSuffixes();
    void importSwitchesMachine();
    void failedImportSaysSo();

    void mergedMovesUndoInOneStep();
    void undoAfterDeletion();

private:
    std::unique_ptr<FirstStart> mFirstStart;
    std::unique_ptr<QTemporaryDir> mFiles;
};

void TestModelFiles::initTestCase()
{
    // A native file dialog would not offer the Qt widgets that the answerer looks into, so this
    // has to be set before any dialog opens.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    mFirstStart = std::make_unique<FirstStart>();
    QVERIFY(mFirstStart->isValid());
    // Checked once here, because the helpers call this object without looking whether it was
    // loaded.
    QVERIFY(heldPlugin());
}

void TestModelFiles::init()
{
    // Has to run before a window is made, so that the window starts from the first-start folders
    // and empty settings.
    mFirstStart->restore();
    // Replacing the pointer also removes the folder of the test before.
    mFiles = std::make_unique<QTemporaryDir>();
    QVERIFY(mFiles->isValid());
}

void TestModelFiles::openRoutes_data()
{
    QTest::addColumn<QString>("name");
    // The number of models before the held reads are completed; each held read then adds one.
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("heldReads");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("box");
    QTest::newRow("stl through the STL plugin") << "cube.stl" << 1 << 0 << true << QString();
    QTest::newRow("suffix in capitals") << "CUBE.STL" << 1 << 0 << true << QString();
    // No model at first and one held read: the model appears only after completeReads, which makes
    // one in the end.
    QTest::newRow("obj through its own plugin") << "part.obj" << 0 << 1 << true << QString();
    // A path that cannot be read is passed over in silence: no model, no entry among the recent
    // files and no message.
    QTest::newRow("missing file") << "gone.stl" << 0 << 0 << false << QString();
    QTest::newRow("folder") << "folder.stl" << 0 << 0 << false << QString();
}

void TestModelFiles::openRoutes()
{
    QFETCH(QString, name);
    QFETCH(int, models);
    QFETCH(int, heldReads);
    QFETCH(bool, recorded);
    QFETCH(QString, box);
    const QString path = mFiles->filePath(name);
    // The name decides what lies at the path: a folder, nothing, or a cube. The obj file gets STL
    // bytes as well, which does not matter, as its plugin never reads them.
    if (name.startsWith(QLatin1String("folder")))
        QVERIFY(QDir().mkpath(path));
    else if (!name.startsWith(QLatin1String("gone")))
        QVERIFY(writeCubeStl(path));

    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    window.ProcessFile(path);
    QCOMPARE(pendingReads(), heldReads);
    // The leading colons are needed, because the local number called models hides the function of
    // that name.
    QTRY_COMPARE(int(::models(window).size()), models);
    // A loading bar stays for each read that has not finished, so the number of bars equals that
    // of the held reads.
    QTRY_COMPARE(loadingBars(), heldReads);
    completeReads();
    QTRY_COMPARE(int(::models(window).size()), models + heldReads);
    QTRY_COMPARE(loadingBars(), 0);
    QCOMPARE(window.project()->GetRecentFiles().contains(path), recorded);
    // A path that was refused leaves the setting absent, as init has emptied the store.
    QCOMPARE(QSettings().value(QStringLiteral("WorkingDir")).toString(),
             recorded ? QFileInfo(path).absolutePath() : QString());
    QCOMPARE(answerer.boxes.join(QLatin1Char('\n')), box);
}

void TestModelFiles::secondOpenWhileFirstReads()
{
    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    QVERIFY(writeCubeStl(mFiles->filePath(QStringLiteral("first.obj"))));
    QVERIFY(writeCubeStl(mFiles->filePath(QStringLiteral("second.obj"))));
    window.ProcessFile(mFiles->filePath(QStringLiteral("first.obj")));
    window.ProcessFile(mFiles->filePath(QStringLiteral("second.obj")));
    QCOMPARE(pendingReads(), 2);
    // The window's newest file object replaced the first; the first must still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Released file objects go through deleteLater, so a lost one would drop out of this count
    // only after the deferred deletions above were carried out.
    QCOMPARE(pendingReads(), 2);
    completeReads();
    QTRY_COMPARE(int(models(window).size()), 2);
    QTRY_COMPARE(loadingBars(), 0);
    QTRY_COMPARE(pendingReads(), 0);
    QVERIFY(answerer.boxes.isEmpty());
}

void TestModelFiles::dropOpensEveryFile()
{
    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    QList<QUrl> urls;
    // The STL file stands between two held ones: it has to load although the read before it is
    // still open.
    for (const QString name : {QStringLiteral("a.obj"), QStringLiteral("b.stl"), QStringLiteral("c.obj")}) {
        QVERIFY(writeCubeStl(mFiles->filePath(name)));
        urls << QUrl::fromLocalFile(mFiles->filePath(name));
    }

    QMimeData text;
    text.setText(QStringLiteral("a.obj"));
    // Plain text is refused even when it reads like a file name; only URLs make the window accept
    // the drag.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData files;
    files.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the reads have already been asked for in the next line, and
    // the data on the stack outlives its use.
    QApplication::sendEvent(&window, &drop);

    QCOMPARE(pendingReads(), 2);
    QTRY_COMPARE(int(models(window).size()), 1);
    completeReads();
    QTRY_COMPARE(int(models(window).size()), 3);
    QTRY_COMPARE(loadingBars(), 0);
    QStringList recent;
    // The last file opened comes first among the recent files, so the expected order is c, b, a.
    for (auto it = urls.crbegin(); it != urls.crend(); ++it)
        recent << it->toLocalFile();
    QCOMPARE(window.project()->GetRecentFiles().mid(0, 3), recent);
}

void TestModelFiles::saveAsAndReopen()
{
    const QString cube = mFiles->filePath(QStringLiteral("cube.stl"));
    QVERIFY(writeCubeStl(cube));
    // A folder other than the cube's: opening the cube has already set the working folder, and
    // only a different one can show that saving sets it too.
    QVERIFY(QDir().mkpath(mFiles->filePath(QStringLiteral("out"))));
    const QString saved = mFiles->filePath(QStringLiteral("out/saved.stl"));

    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    window.ProcessFile(cube);
    QTRY_COMPARE(int(models(window).size()), 1);

    answerer.answers << saved;
    window.SaveAsFile();
    QTRY_COMPARE(answerer.boxes, QStringList{QStringLiteral("Write Model File|Export Model File Completed.")});
    QTRY_COMPARE(loadingBars(), 0);
    QCOMPARE(QSettings().value(QStringLiteral("WorkingDir")).toString(), QFileInfo(saved).absolutePath());
    // 80 bytes of header, 4 for the count and 12 triangles of 50 bytes make 684.
    QCOMPARE(QFileInfo(saved).size(), qint64(84 + 12 * 50));

    window.ProcessFile(saved);
    // Opening adds to the scene and does not replace it, so the first cube is still there.
    QTRY_COMPARE(int(models(window).size()), 2);
    auto* reopened = dynamic_cast<InstNode*>(models(window).back());
    QVERIFY(reopened);
    QCOMPARE(window.project()->GetRecentFiles().first(), saved);

    // A save without models writes no triangle and says nothing.
    window.deleteAllModels();
    // Drops the message of the first save, so that the check at the end speaks only of the empty
    // one.
    answerer.boxes.clear();
    answerer.answers << mFiles->filePath(QStringLiteral("out/empty.stl"));
    window.SaveAsFile();
    QTRY_VERIFY(QFileInfo::exists(mFiles->filePath(QStringLiteral("out/empty.stl"))));
    QTRY_COMPARE(loadingBars(), 0);
    // That nothing appears cannot be awaited, so the test gives a message box time to show up
    // before it looks.
    QTest::qWait(50);
    QVERIFY(answerer.boxes.isEmpty());
}

void TestModelFiles::saveWithoutPlugin()
{
    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    answerer.answers << mFiles->filePath(QStringLiteral("model.ply"));
    window.SaveAsFile();
    QTRY_COMPARE(answerer.boxes, QStringList{QStringLiteral("Error|Could not support the file format")});
    QVERIFY(!QFileInfo::exists(mFiles->filePath(QStringLiteral("model.ply"))));
    // A save that fails must not move the working folder; init has emptied the settings, so the
    // key would be new.
    QVERIFY(!QSettings().contains(QStringLiteral("WorkingDir")));

    // A cancelled dialog does nothing.
    answerer.boxes.clear();
    window.SaveAsFile();
    // The second entry belongs to this dialog; the first came from the ply attempt.
    QTRY_COMPARE(answerer.proposed.size(), 2);
    QTest::qWait(50);
    QVERIFY(answerer.boxes.isEmpty());
}

void TestModelFiles::exportProposesMachineName()
{
    // Set before the window is made, to give the proposed path a known folder.
    QSettings().setValue(QStringLiteral("WorkingDir"), mFiles->path());
    DialogAnswerer answerer;
    ModelMainWindow window;
    const QString machine = window.project()->GetMachine().type;
    window.exportFile();
    QTRY_COMPARE(answerer.proposed.size(), 1);
    QCOMPARE(answerer.proposed.first(), mFiles->path() + QLatin1Char('/') + machine + QStringLiteral(".conf"));
    QTest::qWait(50);
    QVERIFY(answerer.boxes.isEmpty());
}

void TestModelFiles::exportSuffixes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow("conf") << "setup.conf" << true;
    QTest::newRow("CONF in capitals") << "setup.CONF" << true;
    // Another suffix writes no file and shows no message, so the test can only wait and then look
    // for both.
    QTest::newRow("ini") << "setup.ini" << false;
}

void TestModelFiles::exportSuffixes()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    DialogAnswerer answerer;
    ModelMainWindow window;
    answerer.answers << mFiles->filePath(name);
    window.exportFile();
    QTRY_COMPARE(answerer.proposed.size(), 1);
    if (written)
        QTRY_COMPARE(answerer.boxes, QStringList{QStringLiteral("|Configuration File Export Complete!")});
    QTest::qWait(50);
    QCOMPARE(QFileInfo::exists(mFiles->filePath(name)), written);
    if (!written)
        QVERIFY(answerer.boxes.isEmpty());
}

void TestModelFiles::importSwitchesMachine()
{
    const QString conf = mFiles->filePath(QStringLiteral("saved.conf"));
    DialogAnswerer answerer;
    ModelMainWindow window;
    const QString saved = window.project()->GetMachine().type;
    QString other;
    // Takes the first row whose type differs from the current one, whichever machine the program
    // starts with.
    for (const LcdMachine& row : LcdMachineTypes) {
        if (row.type != saved) {
            other = row.type;
            break;
        }
    }
    QVERIFY(!other.isEmpty());

    answerer.answers << conf;
    window.exportFile();
    // The export has to be finished before the machine is changed, or the file could hold the
    // other machine.
    QTRY_COMPARE(answerer.boxes.size(), 1);
    window.project()->machineTypeChanged(other);
    QCOMPARE(window.project()->GetMachine().type, other);

    // The first dialog has used up its answer, so the name is queued again.
    answerer.answers << conf;
    window.importFile();
    QTRY_COMPARE(answerer.proposed.size(), 2);
    QTRY_COMPARE(window.project()->GetMachine().type, saved);
    QStringList checked;
    for (QAction* action : window.findChildren<QAction*>()) {
        // Looks only at actions that carry one of the two machine types, since other checked
        // actions have no part in this. The list must then hold just the imported machine, so the
        // entry of the other one has been unchecked.
        if (action->isChecked() && (action->data().toString() == other || action->data().toString() == saved))
            checked << action->data().toString();
    }
    QCOMPARE(checked, QStringList{saved});
    QTest::qWait(50);
    // Still the message of the export alone: an import that works says nothing.
    QCOMPARE(answerer.boxes.size(), 1);
}

void TestModelFiles::failedImportSaysSo()
{
    // A section header without its bracket makes the file unreadable as settings.
    const QString folder = mFiles->filePath(QStringLiteral("broken.conf"));
    QFile broken(folder);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("[machineSetting\nmachineName=Nobody\n");
    broken.close();
    DialogAnswerer answerer;
    ModelMainWindow window;
    const QString before = window.project()->GetMachine().type;
    answerer.answers << folder;
    window.importFile();
    QTRY_COMPARE(answerer.boxes, QStringList{QStringLiteral("|Configuration File Import failed!")});
    QCOMPARE(window.project()->GetMachine().type, before);
}

void TestModelFiles::mergedMovesUndoInOneStep()
{
    const QString cube = mFiles->filePath(QStringLiteral("cube.stl"));
    QVERIFY(writeCubeStl(cube));
    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    window.ProcessFile(cube);
    QTRY_COMPARE(int(models(window).size()), 1);
    BaseNode* node = models(window).front();
    RenderWorldWindow* view = window.renderWorldWindow();
    QUndoStack* stack = undoStack(window);
    // Opening a file leaves nothing to undo, so the counts below start from zero.
    QVERIFY(!stack->canUndo());
    // Needed for duplicateSelected further down, which works on the selection.
    view->getScene()->SelectedOnly(node, QStringLiteral("InstNode"));

    const QVector3D start = node->GetWPos();
    QVector3D previous = start;
    for (int step = 1; step <= 3; ++step) {
        node->SetWPos(start + QVector3D(step * 2.0f, 0, 0));
        // The signal carries only the old position, so the node is moved first. The three steps go
        // from 0 to 2, 2 to 4 and 4 to 6 along x, and together they must make one undo step.
        emit view->moveInstCmd(node, previous);
        previous = node->GetWPos();
    }
    QCOMPARE(stack->count(), 1);
    const QVector3D scaleBefore = node->GetWScaleBound(nullptr);
    node->SetWScaleBound(scaleBefore * 2.0f, true);
    emit view->scaleInstCmd(node, scaleBefore);
    // A change of scale is not merged into the moves before it, even though the node is the same.
    QCOMPARE(stack->count(), 2);

    // Duplicate is not on the stack.
    window.duplicateSelected();
    QTRY_COMPARE(int(models(window).size()), 2);
    QCOMPARE(stack->count(), 2);

    stack->undo();
    QCOMPARE(node->GetWScaleBound(nullptr), scaleBefore);
    // The first undo takes back only the scale; the node stays at the end of its moves.
    QCOMPARE(node->GetWPos().x(), previous.x());
    stack->undo();
    // One undo covers the whole way from x + 6 back to the start, and the redo below goes the
    // whole way forward again.
    QCOMPARE(node->GetWPos(), start);
    stack->redo();
    QCOMPARE(node->GetWPos(), previous);
}

void TestModelFiles::undoAfterDeletion()
{
    const QString cube = mFiles->filePath(QStringLiteral("cube.stl"));
    QVERIFY(writeCubeStl(cube));
    DialogAnswerer answerer;
    ModelMainWindow window;
    window.show();
    window.ProcessFile(cube);
    window.ProcessFile(cube);
    QTRY_COMPARE(int(models(window).size()), 2);
    BaseNode* kept = models(window).front();
    BaseNode* doomed = models(window).back();
    RenderWorldWindow* view = window.renderWorldWindow();
    QUndoStack* stack = undoStack(window);

    Scene* scene = view->getScene();
    scene->SelectedOnly(kept, QStringLiteral("InstNode"));
    const QVector3D keptStart = kept->GetWPos();
    kept->SetWPos(keptStart + QVector3D(0, 5, 0));
    emit view->moveInstCmd(kept, keptStart);
    // Also decides what deleteSelected removes later; without it the other model would go.
    scene->SelectedOnly(doomed, QStringLiteral("InstNode"));
    const QVector3D doomedStart = doomed->GetWPos();
    doomed->SetWPos(doomedStart + QVector3D(5, 0, 0));
    emit view->moveInstCmd(doomed, doomedStart);
    // Moves of different models stay separate steps, although one directly follows the other.
    QCOMPARE(stack->count(), 2);

    window.deleteSelected();
    QTRY_COMPARE(int(models(window).size()), 1);
    // Deleting neither adds a step nor clears the stack, so the step of the deleted model is still
    // on top. From here on the test reads only the model that was kept.
    QCOMPARE(stack->count(), 2);

    // The stale step leaves the stack and changes nothing; the next undo is the other move.
    const QVector3D keptMoved = kept->GetWPos();
    stack->undo();
    QCOMPARE(kept->GetWPos(), keptMoved);
    // An ordinary undo leaves the count as it is and only moves the stack's position, so the fall
    // from 2 to 1 shows that the step was removed.
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(kept->GetWPos(), keptStart);
}

QTEST_MAIN(TestModelFiles)
#include "tst_modelfiles.moc"
