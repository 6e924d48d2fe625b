#include "appmainframewindow.h"
#include "nativeapp.h"

#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!NativeApp::hasDisplay()) {
        std::fprintf(stderr, "Orlindesk needs a display (DISPLAY or WAYLAND_DISPLAY is not set); "
                             "for a headless try: xvfb-run -a ./run.sh FILE\n");
        return 1;
    }
    NativeApp::setUpProcess();

    QFile styleFile(QStringLiteral(":/Tools/ToolWidget.qss"));
    styleFile.open(QIODevice::ReadOnly);
    NativeApp app(argc, argv);
    // After the windows exist, so that their own style sheets are in place beneath it.
    app.setStyleSheet(QString::fromUtf8(styleFile.readAll()));

    QSettings settings;
    QPixmap pixmap(QStringLiteral(":/Platform/Icon/splash%1.png").arg(7));
    QSplashScreen splash(pixmap);
    splash.show();
    settings.setValue(QStringLiteral("splash"), 0);

    app.frame()->show();
    splash.finish(app.frame());
    // After the frame is visible, so that the progress windows of the files appear over it.
    app.openCommandLineFiles();
    return app.exec();
}
