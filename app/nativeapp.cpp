/*
 * Sets Qt's process-wide defaults, builds the main window and later opens the files named at
 * start. setUpProcess is static because it has to run before the constructor. The constructor
 * copies the command line, and openCommandLineFiles reads that copy.
 */
#include "nativeapp.h"

#include "appmainframewindow.h"
#include "modelmainwindow.h"
#include "shelllog_p.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSurfaceFormat>

NativeApp::NativeApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    m_frame = new AppMainFrameWindow(nullptr);
    auto* content = new ModelMainWindow(nullptr);
    m_frame->setContent(content);
    m_frame->setWindowTitle(QStringLiteral("Orlindesk ") + QCoreApplication::applicationVersion());
    // QApplication has already removed the options it understands from argc and argv, so
    // "-platform xcb a.olk" leaves only the program path and a.olk.
    m_argc = argc;
    for (int i = 0; i < argc; ++i)
        m_arguments << QString::fromLocal8Bit(argv[i]);
}

NativeApp::~NativeApp()
{
    // Widgets must go while the application object still exists, hence here and not after the base
    // destructor.
    delete m_frame;
}

void NativeApp::setUpProcess()
{
    // Environment rules come after these, so QT_LOGGING_RULES can still switch debug lines on.
    QLoggingCategory::setFilterRules(QStringLiteral("orl.*.debug=false"));

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setOrganizationName(QStringLiteral("VELMORIA"));
    QCoreApplication::setApplicationName(QStringLiteral("Orlindesk_V2.1.24"));
    QCoreApplication::setApplicationVersion(QStringLiteral("V2.1.24.RC7"));
    qCDebug(lcShell) << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    // Without it Mesa answers a compatibility request with a core context.
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    // Applies only to contexts created afterwards, so it must precede the first OpenGL widget.
    QSurfaceFormat::setDefaultFormat(format);
}

bool NativeApp::hasDisplay()
{
    // Only presence counts: a variable set to an empty value passes too.
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

void NativeApp::openCommandLineFiles()
{
    if (m_argc <= 1)
        return;
    m_frame->openFiles(m_arguments.mid(1));
}

bool NativeApp::event(QEvent* event)
{
    // Returning true marks the event as handled.
    if (event->type() == QEvent::FileOpen)
        return true;
    return QApplication::event(event);
}
