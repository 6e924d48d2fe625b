// The application object as main() builds it: process-wide names and formats, the frame with
// the model window inside, and desktop file hand-overs that open nothing.

#include "appmainframewindow.h"
#include "modelmainwindow.h"
#include "nativeapp.h"
#include "orltest.h"
#include "projectfile.h"

#include <QFileOpenEvent>
#include <QLoggingCategory>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTest>

class TestNativeApp : public QObject {
    Q_OBJECT

private slots:
    void processWideSettings();
    void debugLinesOffWarningsOn();
    void frameHoldsModelWindow();
    void fileOpenEventOpensNothing();

private:
    NativeApp* app() const { return static_cast<NativeApp*>(qApp); }
};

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

int main(int argc, char** argv)
{
    OrlTest::ScratchFolders folders;
    NativeApp::setUpProcess();
    NativeApp app(argc, argv);
    TestNativeApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nativeapp.moc"
