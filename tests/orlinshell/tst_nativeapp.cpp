// The application object as main() builds it: process-wide names and formats, the frame with
// the model window inside, the command-line files opened in order once the frame shows, and
// desktop file hand-overs that open nothing.

#include "appmainframewindow.h"
#include "modelmainwindow.h"
#include "nativeapp.h"
#include "orltest.h"
#include "instnode.h"
#include "meshnode.h"
#include "projectfile.h"
#include "renderworldwindow.h"
#include "scene.h"
#include "stlfixture.h"

#include <QFileOpenEvent>
#include <QLoggingCategory>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class TestNativeApp : public QObject {
    Q_OBJECT

private slots:
    void processWideSettings();
    void debugLinesOffWarningsOn();
    void frameHoldsModelWindow();
    void fileOpenEventOpensNothing();
    void commandLineFilesOpenInOrder();

private:
    NativeApp* app() const { return static_cast<NativeApp*>(qApp); }
};

namespace {
// The command line the application is built with: the program and two mesh files.
QTemporaryDir* commandLineFolder()
{
    static QTemporaryDir folder;
    return &folder;
}
const char* const kFirstMesh = "first.stl";
const char* const kSecondMesh = "second.stl";
} // namespace

void TestNativeApp::processWideSettings()
{
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("VELMORIA"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orlindesk_V2.1.24"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("V2.1.24.RC7"));
    // Every default-constructed store of the system lands in one scope.
    const QString store = QSettings().fileName();
    QVERIFY2(store.contains(QLatin1String("VELMORIA/Orlindesk_V2.1.24")), qPrintable(store));

    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    QCOMPARE(format.depthBufferSize(), 24);
    QCOMPARE(format.stencilBufferSize(), 8);
    QCOMPARE(format.samples(), 4);
    QCOMPARE(format.profile(), QSurfaceFormat::CompatibilityProfile);
    QVERIFY(format.testOption(QSurfaceFormat::DeprecatedFunctions));
}

void TestNativeApp::debugLinesOffWarningsOn()
{
    QLoggingCategory category("orl.shell.check");
    QVERIFY(!category.isDebugEnabled());
    QVERIFY(category.isWarningEnabled());
}

void TestNativeApp::frameHoldsModelWindow()
{
    AppMainFrameWindow* frame = app()->frame();
    QVERIFY(frame);
    QCOMPARE(frame->objectName(), QStringLiteral("AppMainFrameWindow"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("Orlindesk V2.1.24.RC7"));
    ModelMainWindow* content = frame->content();
    QVERIFY(content);
    QCOMPARE(content->objectName(), QStringLiteral("ModelMainWindow"));
    QVERIFY(frame->isAncestorOf(content));
}

void TestNativeApp::fileOpenEventOpensNothing()
{
    ModelMainWindow* content = app()->frame()->content();
    const QStringList before = content->project()->GetRecentFiles();
    QFileOpenEvent event(QStringLiteral("/models/handed-over.stl"));
    QVERIFY(QCoreApplication::sendEvent(app(), &event));
    QCOMPARE(content->project()->GetRecentFiles(), before);
}

void TestNativeApp::commandLineFilesOpenInOrder()
{
    ModelMainWindow* content = app()->frame()->content();
    InstNode* root = content->renderWorldWindow()->getScene()->GetMeshRoot();
    QVERIFY(!root || root->GetChildren().empty());
    app()->frame()->show();
    app()->openCommandLineFiles();
    QTRY_VERIFY(root = content->renderWorldWindow()->getScene()->GetMeshRoot());
    QTRY_COMPARE(int(root->GetChildren().size()), 2);
    const QStringList opened({commandLineFolder()->filePath(kFirstMesh), commandLineFolder()->filePath(kSecondMesh)});
    // The reads run in parallel and each model lands when its read completes, so the scene
    // holds both files in either order; the opening order shows in the recent files.
    QStringList paths;
    for (BaseNode* node : root->GetChildren())
        paths << dynamic_cast<MeshNode*>(node)->getFilePath();
    paths.sort();
    QCOMPARE(paths, opened);
    // Most recent first: the second file was opened last; the program itself is not there.
    QCOMPARE(content->project()->GetRecentFiles(), QStringList({opened.at(1), opened.at(0)}));
}

int main(int argc, char** argv)
{
    OrlTest::ScratchFolders folders;
    QByteArray first = commandLineFolder()->filePath(kFirstMesh).toLocal8Bit();
    QByteArray second = commandLineFolder()->filePath(kSecondMesh).toLocal8Bit();
    if (!OrlTest::writeTetrahedronStl(QString::fromLocal8Bit(first))
        || !OrlTest::writeTetrahedronStl(QString::fromLocal8Bit(second)))
        return 1;
    std::vector<char*> commandLine{argv[0], first.data(), second.data(), nullptr};
    int commandLineCount = 3;

    NativeApp::setUpProcess();
    NativeApp app(commandLineCount, commandLine.data());
    TestNativeApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nativeapp.moc"
